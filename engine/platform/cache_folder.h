#pragma once
// Where the game keeps what it can always make again (pictures drawn once and kept for the next
// start), and what tells such a file that the program that wrote it is not the one running now.
// Also the per-user base folders of Linux desktops, which the progress file's folder comes from too.
#include <filesystem>
#include <string>

namespace mervak {

#if !defined(_WIN32) && !defined(__ANDROID__)
// $`variable` (XDG_DATA_HOME, XDG_CACHE_HOME) when it is an absolute path (a relative one is to be
// ignored), else `fallback` (".local/share", ".cache") under the home folder; empty without a home.
std::filesystem::path xdg_base_dir(const char* variable, const char* fallback);
#endif

// The per-user cache folder for the game, made when missing: $XDG_CACHE_HOME/mervak (an absolute
// one), else ~/.cache/mervak; on Windows and Android a "cache" folder in the game's own user folder; in
// the browser a "cache" folder beside the saves, which the page keeps in IndexedDB.
// Empty when there is none, and then nothing is cached.
std::string user_cache_dir();

// The running program's file, as its size and modification time: a rebuilt or updated game has
// another. Empty when it cannot be told, and then nothing is cached.
std::string running_code_stamp();

}  // namespace mervak
