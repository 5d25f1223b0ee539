#pragma once
// The player's progress file: the lifetime aura bank and the catch counter of every kind of litter.
// Every operation takes the file's path and works on the disk directly; nothing is kept in memory, so the
// same calls serve the main thread and the background writer.
//
// Reading never fails: a missing or damaged file gives way to its ".backup" sibling, and that to an empty
// record. A file over 64 KiB (a real one holds about 150 bytes) is damaged and never read whole. Writing
// never leaves a half-written file behind the player's back: the new text goes to a freshly created
// ".tmp" sibling and onto the disk, the current good file is copied to ".backup" the same way (through
// ".backup.tmp"), and only then does the temporary file replace the current one. A missing folder is
// made again by the save.
//
// Nothing the player earned is destroyed by a save: a progress file (or backup) that does not load, or
// anything that is not a file at its name (a folder, a FIFO), is first moved aside to a ".damaged"
// sibling, replacing an older one there. A complete ".tmp" left by a save cut short before its last
// rename is the newest state: it is loaded in place of an older progress file, and the next save puts
// it in place before writing its own.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mervak {

// The counters, in the order the statistics show them. The three cola cans share "cola".
inline constexpr std::array<std::string_view, 7> STAT_KEYS = {"paper", "cola", "cap", "apple",
                                                              "coin",  "purina", "grenade"};

// Catch counters by statistic key. A loaded or cleaned map holds exactly the seven keys.
using StatCounts = std::map<std::string, int64_t>;

struct ProgressRecord {
    int64_t total_points = 0;  // the lifetime aura bank; may be negative
    StatCounts counts;         // all seven keys, none negative

    bool operator==(const ProgressRecord&) const = default;
};

// The seven keys, each 0.
StatCounts empty_counts();

// The bank and counters of a complete ".tmp" no older than the progress file at `path` (or standing in
// for one that does not load), else of the progress file, else of its backup, else zero everywhere.
ProgressRecord load_progress(const std::string& path);

// Just the bank of load_progress(path).
int64_t load_total(const std::string& path);

// Writes a new progress file. False, with nothing written, when a counter is negative; false on any file
// error, which leaves the progress file and its backup readable as before. Counters missing from `counts`
// are stored as 0 and keys other than the seven are dropped.
bool save_progress(const std::string& path, int64_t total, const StatCounts& counts);

// The checks of one file: the record it holds, or nothing when it is missing, not JSON, of an unknown
// version, or has a bad bank or counter. A file with one bad counter is rejected as a whole.
std::optional<ProgressRecord> read_progress(const std::string& path);

// The same checks on the file's text.
std::optional<ProgressRecord> parse_progress(std::string_view text);

// The text of a current-version progress file: compact JSON, keys in alphabetical order, no newline.
// `counts` must already hold the seven keys and nothing else.
std::string progress_json(int64_t total, const StatCounts& counts);

}  // namespace mervak
