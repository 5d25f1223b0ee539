#pragma once
// The one way the game reads a file: opened without blocking (a FIFO or a device at a packaged path or
// at the progress file must never hang the start-up), its type checked on the open handle, then read
// whole. Anything but a regular file is refused with a short reason that names what stands there, so
// every refusal can say "assets/dunvel.glb: is a folder" on one line. Paths are UTF-8.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace mervak {

// Larger than any packaged file (the largest is under 2 MB) by far, small enough to allocate.
inline constexpr std::size_t MAX_ASSET_BYTES = std::size_t{256} << 20;

struct FileRead {
    std::optional<std::string> bytes;  // the whole content, or nothing on any fault
    bool missing = false;              // nothing stands at the path (as opposed to something wrong)
    std::string fault;                 // "no such file", "is a folder", "is a FIFO", "is larger than …"
};

// The whole content of the regular file at `path`, at most `max_bytes` of it (a larger file is not read).
FileRead read_regular_file(const std::string& path, std::size_t max_bytes = MAX_ASSET_BYTES);

// The regular file at `path` opened for reading through stdio, for decoders that stream a file; null with
// `fault` said (as above) when it is missing or is not a regular file.
std::FILE* open_regular_file(const std::string& path, std::string& fault);

// Empty when a regular file stands at `path`, else the fault (as above), for a file read only later.
std::string regular_file_fault(const std::string& path);

}  // namespace mervak
