/*
 * Tests whether output can be saved by really writing a file, and quotes argument text for
 * messages. Both checks return a sentence naming the problem, or an empty string for success, and
 * stop at the first problem found. The folder check makes a missing folder while the file check
 * refuses one; both then finish in the same write probe. Paths in their messages go through the
 * quoting function, which walks the text one UTF-8 sequence at a time.
 */
#include "engine/platform/output_paths.h"

#include "engine/core/file_open.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define mervak_getpid _getpid
#else
#include <unistd.h>
#define mervak_getpid getpid
#endif

namespace mervak {

namespace {

constexpr std::size_t SHOWN_CHARACTERS = 80;

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t utf8_length(std::string_view s) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below. The caller must pass at least one byte.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    // C0 and C1 could only start overlong forms, and F5 upward would pass 0x10FFFF, so neither is
    // accepted as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, min = 0x80, cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, min = 0x800, cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, min = 0x10000, cp = lead & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, which is
    // above the minimum 0x800, so the length is 3.
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0u) != 0x80u) return 0;
        cp = (cp << 6) | (b(i) & 0x3Fu);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below 0x800), values past the end of Unicode, and
    // UTF-16 surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (cp >= 0x80 && cp <= 0x9F) return 0;  // the C1 controls are shown escaped like the C0 ones
    return n;
}

void escape_byte(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

std::string reason(const std::error_code& ec) { return ec.message(); }

// Writes and removes a small file in `folder`: the one test of "can be written" that every system
// answers truthfully (permissions, a read-only disk, a full one, access lists).
std::string write_probe(const std::filesystem::path& folder) {
    // The counter separates probes within a process and the process id separates processes, so
    // probes running together do not share a file.
    static std::atomic<int> counter{0};
    const std::filesystem::path probe =
        folder / (".mervak_write_check_" + std::to_string(mervak_getpid()) + "_" + std::to_string(counter++));
    const std::string name = path_string(probe);
    std::FILE* f = open_file(name, "wb");
    if (!f) return "cannot write in " + shown_value(path_string(folder));
    const bool written = std::fputc('\n', f) != EOF;
    // Output is buffered, so a full disk may show up only when the file is closed.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    // Removed before the results are looked at, so a failed write is cleaned up too; a failed
    // removal is not reported.
    std::filesystem::remove(probe, ec);
    if (!written || !closed) return "cannot write in " + shown_value(path_string(folder));
    return {};
}

}  // namespace

std::string shown_value(std::string_view value) {
    std::string out = "\"";
    std::size_t shown = 0;
    std::size_t i = 0;
    // The limit counts characters, not bytes; an escaped character counts as one however long its
    // \xNN form is.
    while (i < value.size() && shown < SHOWN_CHARACTERS) {
        const unsigned char byte = static_cast<unsigned char>(value[i]);
        const std::size_t n = utf8_length(value.substr(i));
        if (n == 0 || byte < 0x20 || byte == 0x7F) {
            // A C1 control is one character of two bytes; a stray byte is one of its own.
            const std::size_t bytes = (n == 0 && byte == 0xC2 && i + 1 < value.size() &&
                                       static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
                                       static_cast<unsigned char>(value[i + 1]) <= 0x9F)
                                          ? 2
                                          : 1;
            for (std::size_t k = 0; k < bytes; ++k) escape_byte(out, static_cast<unsigned char>(value[i + k]));
            i += bytes;
        } else {
            out.append(value.substr(i, n));
            i += n;
        }
        ++shown;
    }
    out += '"';
    if (i < value.size()) out += "...";
    return out;
}

std::string output_folder_problem(const std::string& folder) {
    const std::filesystem::path path = file_path(folder);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status)) {
        // status follows links, so a link to a folder passes.
        if (!std::filesystem::is_directory(status)) return shown_value(folder) + " is not a folder";
    } else if (!std::filesystem::create_directories(path, ec) && ec) {
        return "cannot make the folder " + shown_value(folder) + ": " + reason(ec);
    }
    return write_probe(path);
}

std::string output_file_problem(const std::string& file) {
    const std::filesystem::path path = file_path(file);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec) || !path.has_filename()) {
        return shown_value(file) + " is a folder, not a file name";
    }
    // A bare name such as "a.png" has no parent path and is saved in the working directory.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, ec)) return "there is no folder " + shown_value(path_string(folder));
    return write_probe(folder);
}

}  // namespace mervak
