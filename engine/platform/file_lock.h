#pragma once
// A lock held on a file for the rest of the process's life, so that two programs can tell whether
// the other is still there. The system lets go of it when the process ends, however it ends (a crash
// or a kill included), so a lock is never left behind by a program that has gone.
#include <string>

namespace mervak {

enum class FileLock {
    taken,           // this process holds it now, until it ends
    held_elsewhere,  // another running process holds it
    unavailable,     // the file cannot be opened or locked at all (no folder, a read-only disk)
};

// Takes the lock on the file at `path` (UTF-8), making the file when it is missing; never waits.
// The file's content is never read or changed.
FileLock hold_file_lock(const std::string& path);

}  // namespace mervak
