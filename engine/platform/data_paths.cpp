#include "engine/platform/data_paths.h"

#include "engine/core/file_open.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace mervak {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The folder of the executable (empty when the system cannot tell).
std::filesystem::path exe_dir() {
    char* base = SDL_GetBasePath();  // works before SDL_Init
    if (!base) return {};
    const std::filesystem::path dir = file_path(base);
    SDL_free(base);
    return dir;
}

// The installed data: <folder of the executable>/../share/mervak (a Unix prefix), else the executable's
// own folder when assets/ sits beside it (the Windows folder). Empty when neither holds it.
std::filesystem::path installed_share() {
    const std::filesystem::path exe = exe_dir();
    if (exe.empty()) return {};
    std::error_code ec;
    for (const std::filesystem::path& dir : {exe / ".." / "share" / "mervak", exe}) {
        if (std::filesystem::is_directory(dir / "assets", ec)) return std::filesystem::weakly_canonical(dir, ec);
    }
    return {};
}

}  // namespace

std::string data_root() {
    if (std::string dir = env("MERVAK_DATA_DIR"); !dir.empty()) return dir;
    if (std::filesystem::path share = installed_share(); !share.empty()) return path_string(share);
    // A build without a source tree to fall back on (cross-built) looks beside itself, so a missing file
    // is reported where the player would put it.
    if (std::string_view(MERVAK_SOURCE_DIR).empty()) return path_string(exe_dir());
    return MERVAK_SOURCE_DIR;
}

std::string data_path(std::string_view rel) {
    return path_string(file_path(data_root()) / file_path(std::string(rel)));
}

std::string engine_shader_dir() {
    if (std::string dir = env("MERVAK_ENGINE_SHADER_DIR"); !dir.empty()) return dir;
    // Beside the data, wherever that was found: an installed copy carries them in engine_shaders/. A
    // build without a source tree to fall back on (cross-built) has them there or nowhere.
    const std::filesystem::path beside_data = file_path(data_root()) / "engine_shaders";
    std::error_code ec;
    if (std::string_view(MERVAK_SOURCE_DIR).empty() || std::filesystem::is_directory(beside_data, ec)) {
        return path_string(beside_data);
    }
    return MERVAK_ENGINE_SHADER_DIR;
}

}  // namespace mervak
