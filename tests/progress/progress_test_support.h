/*
 * Lets the progress tests run the real store against real files. A test takes paths from a
 * ScratchDir, fills them with write_text or a save, and compares the loaded ProgressRecord with
 * one built by record and counts_of. Time comes from FakeClock, so retry delays pass only when a
 * test sets now.
 */
#pragma once
// Small helpers shared by the progress tests: a scratch folder per test, whole-file writes and reads,
// and a hand-advanced clock.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "progress/progress_store.h"

namespace mervak {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgressRecord.
inline void PrintTo(const ProgressRecord& r, std::ostream* os) {
    *os << "{total " << r.total_points << ";";
    for (const auto& [key, n] : r.counts) *os << " " << key << " " << n;
    *os << "}";
}

}  // namespace mervak

namespace mervak::test {

class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp overwrites the six X in place, hence the mutable string.
        std::string templ = (std::filesystem::temp_directory_path() / "mervak_progress_XXXXXX").string();
        if (!mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
        dir_ = templ;
    }
    ~ScratchDir() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// An unreadable path gives nullopt, while an empty file gives an empty string.
inline std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Counters in statistics order: paper, cola, cap, apple, coin, purina, grenade.
inline StatCounts counts_of(int64_t paper, int64_t cola, int64_t cap, int64_t apple, int64_t coin,
                            int64_t purina, int64_t grenade) {
    return {{"paper", paper}, {"cola", cola},     {"cap", cap},        {"apple", apple},
            {"coin", coin},   {"purina", purina}, {"grenade", grenade}};
}

inline ProgressRecord record(int64_t total, StatCounts counts = empty_counts()) {
    return ProgressRecord{total, std::move(counts)};
}

struct FakeClock {
    int64_t now = 0;
    // The lambda keeps a pointer to this clock, so the clock must outlive its user and stay in
    // place.
    auto fn() {
        return [this] { return now; };
    }
};

}  // namespace mervak::test
