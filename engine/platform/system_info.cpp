// Facts about the system: the process, the per-user data folder, the browser.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/file_open.h"
#include "engine/platform/app.h"
#include "engine/platform/cache_folder.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#include <cstdio>
#else
#include <unistd.h>
#endif

namespace mervak {

void attach_parent_console() {
#ifdef _WIN32
    if (GetStdHandle(STD_OUTPUT_HANDLE) != nullptr) return;  // redirected, or a console of its own
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;        // started by a double click
    std::FILE* f = nullptr;
    freopen_s(&f, "CONOUT$", "w", stdout);
    freopen_s(&f, "CONOUT$", "w", stderr);
#endif
}

std::int64_t App::process_id() const {
#ifdef _WIN32
    return static_cast<std::int64_t>(_getpid());
#else
    return static_cast<std::int64_t>(getpid());
#endif
}

std::string App::user_data_dir() {
    std::filesystem::path dir;
#if !defined(_WIN32) && !defined(__ANDROID__)
    const std::filesystem::path base = xdg_base_dir("XDG_DATA_HOME", ".local/share");
    if (!base.empty()) dir = base / "mervak";
#else
    if (char* pref = SDL_GetPrefPath("", "mervak")) {
        dir = file_path(pref).parent_path();  // drop the trailing separator
        SDL_free(pref);
    }
#endif
    if (dir.empty()) return {};
    // A folder that cannot be made shows up as a failed save, which the game retries.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return path_string(dir);
}

std::string App::user_data_path(std::string_view file) {
    const std::string dir = user_data_dir();
    if (dir.empty()) return {};  // nowhere to keep it: saves fail visibly instead of landing in the cwd
    return path_string(file_path(dir) / file_path(std::string(file)));
}

bool App::open_url(const std::string& url) {
    if (for_tests_) {
        opened_urls_.push_back(url);
        return true;
    }
    // SDL hands the address to the system's opener directly, never to a shell.
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace mervak
