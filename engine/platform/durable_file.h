#pragma once
// The few file operations the progress file needs, with the platform calls kept in one place: whole-file
// reads, writes that can be forced to the disk, and a rename over an existing file that survives a power
// loss. Paths are UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace mervak {

// The whole content of a regular file, or nothing when it is missing or cannot be read.
std::optional<std::string> read_file_bytes(const std::string& path);

// Creates or empties `path` and writes `bytes`. With `to_disk`, the data is on the disk before this returns
// (fsync), so a rename that follows can never expose an empty or half-written file. False on any error.
bool write_file_bytes(const std::string& path, std::string_view bytes, bool to_disk);

// Renames `from` to `to`, replacing `to`. On POSIX the folder is synced afterwards, so the new name is on
// the disk too. True when the file is in place.
bool replace_file(const std::string& from, const std::string& to);

}  // namespace mervak
