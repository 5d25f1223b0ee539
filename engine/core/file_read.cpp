/*
 * Works on raw file descriptors: opens the file, checks its type on the open descriptor, and only
 * then reads it or hands it out. The two halves of the platform switch define the same helpers, so
 * the code after them needs no conditions. The public functions all go through open_regular, and
 * on success each owns the descriptor and must close it or pass it on. Failures travel back as
 * short texts built from errno before any further call can overwrite it.
 */
#include "engine/core/file_read.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "engine/core/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mervak {

namespace {

// ENOTDIR counts as missing too: it is what "a/b" gives when "a" is a plain file. open_regular
// compares against this exact text to set its `missing` flag, so the wording must change in both
// places together.
std::string errno_fault(int error) {
    if (error == ENOENT || error == ENOTDIR) return "no such file";
    return std::string("cannot be opened (") + std::strerror(error) + ")";
}

#ifdef _WIN32

using Stat = struct _stat64;
// The type is a value spread over the _S_IFMT bits, not a single flag, so it is masked out and
// compared whole.
bool is_regular(const Stat& st) { return (st.st_mode & _S_IFMT) == _S_IFREG; }
const char* kind_of(const Stat& st) {
    switch (st.st_mode & _S_IFMT) {
        case _S_IFDIR: return "is a folder";
        case _S_IFCHR: return "is a device";
        case _S_IFIFO: return "is a pipe";
        default: return "is not a regular file";
    }
}

// Opening a file never waits on Windows (a console or a pipe would wait on the read, which the type
// check below never lets happen). A folder cannot be opened by _wopen at all: it is told apart here.
int open_for_reading(const std::string& path, Stat& st, std::string& fault) {
    const std::wstring name = wide(path);
    // Without _O_BINARY the runtime would turn CR LF into LF and stop at a Ctrl-Z byte, damaging
    // binary content. _O_NOINHERIT keeps the descriptor out of child processes.
    const int fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        // Saved first, since the _wstat64 call below may set errno itself.
        const int error = errno;
        if (_wstat64(name.c_str(), &st) == 0 && !is_regular(st)) fault = kind_of(st);
        else fault = errno_fault(error);
        return -1;
    }
    if (_fstat64(fd, &st) != 0) {
        fault = errno_fault(errno);
        _close(fd);
        return -1;
    }
    return fd;
}

int read_some(int fd, char* into, std::size_t size) { return _read(fd, into, static_cast<unsigned>(size)); }
void close_fd(int fd) { _close(fd); }
std::FILE* stdio_of(int fd) { return _fdopen(fd, "rb"); }

#else

using Stat = struct stat;
bool is_regular(const Stat& st) { return S_ISREG(st.st_mode); }
const char* kind_of(const Stat& st) {
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (S_ISFIFO(st.st_mode)) return "is a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
    if (S_ISSOCK(st.st_mode)) return "is a socket";
    return "is not a regular file";
}

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever, and some devices
// wait too. The flag is taken off again once the file is known to be regular, where it means nothing.
int open_for_reading(const std::string& path, Stat& st, std::string& fault) {
    int fd;
    // A signal can interrupt the open with EINTR, which is no fault of the file, so it is tried
    // again. O_NOCTTY stops a terminal at the path from becoming the controlling one, and
    // O_CLOEXEC closes the descriptor in programs started later.
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fault = errno_fault(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        fault = errno_fault(errno);
        ::close(fd);
        return -1;
    }
    if (is_regular(st)) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

int read_some(int fd, char* into, std::size_t size) {
    ssize_t n;
    do n = ::read(fd, into, size);
    while (n < 0 && errno == EINTR);
    // The count fits an int because the caller asks for at most 64 KiB at a time.
    return static_cast<int>(n);
}
void close_fd(int fd) { ::close(fd); }
std::FILE* stdio_of(int fd) { return ::fdopen(fd, "rb"); }

#endif

// A regular file open for reading, or -1 with the fault said.
int open_regular(const std::string& path, Stat& st, std::string& fault, bool& missing) {
    // On success `fault` is left as it came in, which regular_file_fault relies on to return an
    // empty text.
    missing = false;
    const int fd = open_for_reading(path, st, fault);
    if (fd < 0) {
        missing = fault == "no such file";
        return -1;
    }
    if (!is_regular(st)) {
        fault = kind_of(st);
        close_fd(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FileRead read_regular_file(const std::string& path, std::size_t max_bytes) {
    FileRead result;
    Stat st{};
    const int fd = open_regular(path, st, result.fault, result.missing);
    if (fd < 0) return result;
    // Checked before reserve, so an oversized file costs no memory. A file of exactly max_bytes
    // passes.
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        result.fault = "is larger than " + std::to_string(max_bytes) + " bytes";
        close_fd(fd);
        return result;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    // Reads until end of file instead of trusting st_size, which may be out of date by now. With
    // max_bytes 100000, a file that grew from 90000 to 140000 bytes can give 65536 and then 65536
    // more: 131072 is over the limit and is refused.
    for (;;) {
        const int n = read_some(fd, buf, sizeof buf);
        if (n < 0) {
            result.fault = std::string("cannot be read (") + std::strerror(errno) + ")";
            close_fd(fd);
            return result;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) {  // grew while being read
            result.fault = "is larger than " + std::to_string(max_bytes) + " bytes";
            close_fd(fd);
            return result;
        }
    }
    close_fd(fd);
    // Set only here, so a read that fails half-way leaves no partial content behind. An empty file
    // yields an engaged optional holding an empty string, which differs from a fault.
    result.bytes = std::move(out);
    return result;
}

std::FILE* open_regular_file(const std::string& path, std::string& fault) {
    Stat st{};
    bool missing = false;
    const int fd = open_regular(path, st, fault, missing);
    if (fd < 0) return nullptr;
    // From here the FILE owns the descriptor and the caller's fclose closes both. If no stream
    // could be made, the descriptor is still ours to close.
    std::FILE* file = stdio_of(fd);
    if (!file) {
        fault = std::string("cannot be opened (") + std::strerror(errno) + ")";
        close_fd(fd);
    }
    return file;
}

std::string regular_file_fault(const std::string& path) {
    Stat st{};
    std::string fault;
    bool missing = false;
    // Really opens the file instead of only asking for its status, so a file without read
    // permission is reported as well.
    const int fd = open_regular(path, st, fault, missing);
    if (fd >= 0) close_fd(fd);
    return fault;
}

}  // namespace mervak
