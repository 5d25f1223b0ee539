#include "engine/platform/cache_folder.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/file_open.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace mervak {

namespace {

std::filesystem::path cache_base() {
#if defined(__EMSCRIPTEN__)
    // Inside the folder the page keeps in the browser's store (web/mervak_pre.js).
    const std::filesystem::path base = xdg_base_dir("XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : base / "mervak" / "cache";
#elif !defined(_WIN32) && !defined(__ANDROID__)
    const std::filesystem::path base = xdg_base_dir("XDG_CACHE_HOME", ".cache");
    return base.empty() ? base : base / "mervak";
#else
    std::filesystem::path dir;
    if (char* pref = SDL_GetPrefPath("", "mervak")) {
        dir = file_path(pref) / "cache";
        SDL_free(pref);
    }
    return dir;
#endif
}

// The file the running code came from: the executable, or on Android the game's shared library.
std::filesystem::path running_code_file() {
#if defined(__EMSCRIPTEN__)
    return "/code_stamp";  // packaged beside the data, new at every link (cmake/web.cmake)
#elif defined(_WIN32)
    wchar_t name[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, name, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::filesystem::path(std::wstring(name, n));
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&running_code_stamp), &info) == 0 || !info.dli_fname) return {};
    std::filesystem::path file = info.dli_fname;
    // The main program is named as it was started; its real file is behind /proc/self/exe.
    std::error_code ec;
    if (file.is_relative() || !std::filesystem::is_regular_file(file, ec)) file = "/proc/self/exe";
    return file;
#endif
}

}  // namespace

#if !defined(_WIN32) && !defined(__ANDROID__)
std::filesystem::path xdg_base_dir(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) return {};
    return std::filesystem::path(home) / fallback;
}
#endif

std::string user_cache_dir() {
    const std::filesystem::path dir = cache_base();
    if (dir.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return {};
    return path_string(dir);
}

std::string running_code_stamp() {
    const std::filesystem::path file = running_code_file();
    if (file.empty()) return {};
#if defined(__EMSCRIPTEN__)
    // The page's files are all made when it loads: the stamp is what the file says.
    std::ifstream in(file, std::ios::binary);
    std::string stamp;
    std::getline(in, stamp);
    return stamp;
#else
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    const auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    // (libc++ counts file times in 128 bits, which std::to_string does not take.)
    return std::to_string(size) + ":" + std::to_string(static_cast<long long>(written.time_since_epoch().count()));
#endif
}

}  // namespace mervak
