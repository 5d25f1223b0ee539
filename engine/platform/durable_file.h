#pragma once
// The few file operations the progress file needs, with the platform calls kept in one place: bounded
// whole-file reads, fresh files forced to the disk, and a rename over an existing file that survives a
// power loss. Paths are UTF-8.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mervak {

// The whole content of a regular file, or nothing when it is missing, is not a regular file (never
// opened blocking: a FIFO here cannot hang the game), cannot be read, or holds more than `max_bytes`
// (such a file is not read at all). The checked reader of engine/core/file_read.h does the reading.
std::optional<std::string> read_file_bytes(const std::string& path, std::size_t max_bytes);

// Writes `bytes` into a new file at `path` and onto the disk (fsync), so a rename that follows can never
// expose an empty or half-written file. Whatever stood at `path` before is unlinked first, not opened:
// a link planted there is removed rather than followed, and the file is created exclusively, so another
// file can never receive the data. False on any error. Without `to_disk` the data is left to the
// system's own schedule: for files that are checked when read and can always be made again (a
// cache), where waiting for the disk would only stall the game.
bool write_new_file(const std::string& path, std::string_view bytes, bool to_disk = true);

// Renames `from` to `to`, replacing `to`. On POSIX the folder is synced afterwards, so the new name is on
// the disk too; `sync_folder` false leaves that to a later rename in the same folder. True when the file
// is in place.
bool replace_file(const std::string& from, const std::string& to, bool sync_folder = true);

// Whether everything written so far is kept. The disk keeps a file once fsync returns: always true there.
// The browser keeps its files in IndexedDB behind an in-memory file system, copied there after each
// synced rename: empty while that copy is still under way, then whether it succeeded.
std::optional<bool> durable_writes_kept();

#ifndef __EMSCRIPTEN__
// Tests stand in for a store that keeps files only later: `kept` answers durable_writes_kept() until it
// is reset with an empty function.
void set_stand_in_store_for_tests(std::function<std::optional<bool>()> kept);
#endif

// Makes the folder that holds `path`, with its parents, when it is missing. True when it is there.
bool make_parent_folder(const std::string& path);

}  // namespace mervak
