#include "progress/progress_store.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/file_open.h"
#include "engine/core/file_read.h"
#include "engine/platform/durable_file.h"

namespace mervak {

namespace {

using nlohmann::json;

// A real file is about 150 bytes. Anything far larger is not progress, and reading and parsing it whole
// (on start-up and again before every save) would stall the game for seconds: it counts as damaged.
constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

// The first two file versions kept only non-negative banks; the third lets the bank go below zero.
constexpr int64_t CURRENT_VERSION = 3;

// A stored number as a whole 64-bit integer, or nothing. Integers are taken exactly, so a large bank
// survives a save and a load unchanged; reals count when they are finite and whole (15.0 is 15). A value
// outside the signed 64-bit range has no faithful integer and makes the value bad.
std::optional<int64_t> whole_number(const json& value) {
    switch (value.type()) {
        case json::value_t::number_integer:
            return value.get<int64_t>();
        case json::value_t::number_unsigned: {
            const auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return static_cast<int64_t>(u);
        }
        case json::value_t::number_float: {
            const double d = value.get<double>();
            if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
            // [-2^63, 2^63): both ends are exact doubles, and every whole double inside converts exactly.
            if (d < -0x1p63 || d >= 0x1p63) return std::nullopt;
            return static_cast<int64_t>(d);
        }
        default:
            return std::nullopt;  // text, true/false, null, arrays, objects
    }
}

std::optional<int64_t> valid_aura(const json& value) { return whole_number(value); }

std::optional<int64_t> valid_count(const json& value) {
    const auto n = whole_number(value);
    if (!n || *n < 0) return std::nullopt;
    return n;
}

const json* member(const json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// True when `file` was written no earlier than `than` (either may be missing: then false).
bool not_older(const std::string& file, const std::string& than) {
    std::error_code ec, ec2;
    const auto a = std::filesystem::last_write_time(file_path(file), ec);
    const auto b = std::filesystem::last_write_time(file_path(than), ec2);
    return !ec && !ec2 && a >= b;
}

// The temporary file holds a save that was cut short before its last rename (a crash, or something
// that is not a file standing at the progress file's name): it is the newest state when it is complete
// (it reads as valid) and the progress file does not load or is not newer. Only the progress file itself
// is compared: a save writes the backup after the temporary file, so a backup is newer in every save cut
// short between the two renames. The progress file is read only when there is such a temporary file,
// so an ordinary save pays one failed open for this.
std::optional<ProgressRecord> unfinished_save(const std::string& path) {
    const std::string tmp = path + ".tmp";
    auto record = read_progress(tmp);
    if (!record || (!not_older(tmp, path) && read_progress(path))) return std::nullopt;
    return record;
}

// Moves whatever stands at `from` (a damaged file, a folder, a FIFO…) to `to`, replacing an older
// copy there, by a rename that reaches the disk like the progress file's own. Nothing is read, so a
// file too large to load is kept whole too. False when it stays where it was.
bool keep_aside(const std::string& from, const std::string& to) {
    if (replace_file(from, to)) return true;
    // A folder and a file cannot be renamed onto each other: then the older copy goes first (a folder
    // only when it is empty, so nothing inside one is ever deleted). Any other failure deletes nothing.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status moving = fs::symlink_status(file_path(from), ec);
    const fs::file_status older = fs::symlink_status(file_path(to), ec);
    if (!fs::exists(older) || fs::is_directory(older) == fs::is_directory(moving)) return false;
    fs::remove(file_path(to), ec);
    return replace_file(from, to);
}

// A file at `path` that does not load is kept once as `path`.damaged before a save replaces it.
bool keep_if_damaged(const std::string& path, const FileRead& current) {
    if (current.missing || (current.bytes && parse_progress(*current.bytes))) return true;
    return keep_aside(path, path + ".damaged");
}

// Puts the complete file `fresh` in the place of the progress file: a good current file is first copied
// to the backup (replaced whole through ".backup.tmp", its name reaching the disk with the folder sync
// of the last rename), a damaged one is kept aside rather than destroyed, and so is a damaged backup
// before a good file takes its place. Only a good file is worth keeping as the backup: a damaged one
// must not push out the backup that can replace it.
bool put_in_place(const std::string& path, const std::string& fresh) {
    const FileRead current = read_regular_file(path, MAX_FILE_BYTES);
    if (current.bytes && parse_progress(*current.bytes)) {
        const std::string backup = path + ".backup";
        if (!keep_if_damaged(backup, read_regular_file(backup, MAX_FILE_BYTES))) return false;
        if (!write_new_file(backup + ".tmp", *current.bytes) || !replace_file(backup + ".tmp", backup, /*sync_folder=*/false))
            return false;
    } else if (!keep_if_damaged(path, current)) {
        return false;
    }
    return replace_file(fresh, path);
}

}  // namespace

StatCounts empty_counts() {
    StatCounts counts;
    for (const auto key : STAT_KEYS) counts.emplace(std::string(key), 0);
    return counts;
}

std::optional<ProgressRecord> parse_progress(std::string_view text) {
    const json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;

    const json* version_value = member(doc, "version");
    const auto version = version_value ? whole_number(*version_value) : std::nullopt;
    if (!version || *version < 1 || *version > CURRENT_VERSION) return std::nullopt;

    const json* total_value = member(doc, "total_points");
    if (!total_value) return std::nullopt;
    const auto total = *version == CURRENT_VERSION ? valid_aura(*total_value) : valid_count(*total_value);
    if (!total) return std::nullopt;

    ProgressRecord record{*total, empty_counts()};
    if (*version == 1) return record;  // counters came later; whatever "counts" holds is not ours

    const json* counts = member(doc, "counts");
    if (!counts || !counts->is_object()) return std::nullopt;
    for (const auto key : STAT_KEYS) {
        const json* stored = member(*counts, key);
        if (!stored) continue;  // a kind added after the file was written starts at 0
        const auto n = valid_count(*stored);
        if (!n) return std::nullopt;
        record.counts[std::string(key)] = *n;
    }
    return record;
}

std::optional<ProgressRecord> read_progress(const std::string& path) {
    const auto text = read_file_bytes(path, MAX_FILE_BYTES);
    if (!text) return std::nullopt;
    return parse_progress(*text);
}

ProgressRecord load_progress(const std::string& path) {
    if (auto record = unfinished_save(path)) return *record;
    if (auto record = read_progress(path)) return *record;
    if (auto record = read_progress(path + ".backup")) return *record;
    return ProgressRecord{0, empty_counts()};
}

int64_t load_total(const std::string& path) { return load_progress(path).total_points; }

std::string progress_json(int64_t total, const StatCounts& counts) {
    // nlohmann's objects keep their keys sorted, which is the order the file is written in.
    json counters = json::object();
    for (const auto& [key, n] : counts) counters[key] = n;
    const json doc = {{"counts", std::move(counters)}, {"total_points", total}, {"version", CURRENT_VERSION}};
    return doc.dump();
}

bool save_progress(const std::string& path, int64_t total, const StatCounts& counts) {
    StatCounts clean = empty_counts();
    for (auto& [key, n] : clean) {
        const auto it = counts.find(key);
        if (it == counts.end()) continue;
        if (it->second < 0) return false;
        n = it->second;
    }

    if (path.empty()) return false;  // nowhere to keep it; never the working folder
    // The folder may have been missing at start-up (or removed since); a save that finds it back
    // recovers on its own, and the retries after a failure get their chance.
    if (!make_parent_folder(path)) return false;
    const std::string tmp = path + ".tmp";
    // A save cut short earlier left the newest state on the disk only in the temporary file, which the
    // new one is about to replace: it is finished first, so no moment of this save has less on the disk
    // than the last start loaded. When it cannot be (a folder that cannot be moved), the state in memory,
    // which holds it, goes into the temporary file again.
    if (unfinished_save(path)) put_in_place(path, tmp);
    if (!write_new_file(tmp, progress_json(total, clean))) return false;
    return put_in_place(path, tmp);
}

}  // namespace mervak
