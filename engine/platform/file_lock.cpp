#include "engine/platform/file_lock.h"

#include "engine/core/file_open.h"
#include "engine/core/windows_api.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace mervak {

#ifdef _WIN32

FileLock hold_file_lock(const std::string& path) {
    // A handle that shares the file with nobody: while it is open no other process can open the file,
    // and Windows closes it when the process ends. It is not inherited by programs the game starts.
    const HANDLE file = CreateFileW(file_path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return FileLock::taken;  // left open on purpose
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? FileLock::held_elsewhere
                                                                             : FileLock::unavailable;
}

#else

FileLock hold_file_lock(const std::string& path) {
    // Closed on exec, so a program the game starts (the browser for the board link) never inherits
    // the lock and keeps it after the game has gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FileLock::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock::taken;  // fd left open on purpose
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? FileLock::held_elsewhere : FileLock::unavailable;
}

#endif

}  // namespace mervak
