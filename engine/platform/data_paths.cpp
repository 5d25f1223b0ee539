#include "engine/platform/data_paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mervak {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// <folder of the executable>/../share/mervak, when it exists.
std::filesystem::path installed_share() {
    char* base = SDL_GetBasePath();  // works before SDL_Init
    if (!base) return {};
    const std::filesystem::path share = std::filesystem::path(base) / ".." / "share" / "mervak";
    SDL_free(base);
    std::error_code ec;
    if (!std::filesystem::is_directory(share, ec)) return {};
    return std::filesystem::weakly_canonical(share, ec);
}

}  // namespace

std::string data_root() {
    if (std::string dir = env("MERVAK_DATA_DIR"); !dir.empty()) return dir;
    if (std::filesystem::path share = installed_share(); !share.empty()) return share.string();
    return MERVAK_SOURCE_DIR;
}

std::string data_path(std::string_view rel) {
    return (std::filesystem::path(data_root()) / std::filesystem::path(rel)).string();
}

std::string engine_shader_dir() {
    if (std::string dir = env("MERVAK_ENGINE_SHADER_DIR"); !dir.empty()) return dir;
    // Beside the data, wherever that was found: an installed copy carries them in engine_shaders/.
    const std::filesystem::path beside_data = std::filesystem::path(data_root()) / "engine_shaders";
    std::error_code ec;
    if (std::filesystem::is_directory(beside_data, ec)) return beside_data.string();
    return MERVAK_ENGINE_SHADER_DIR;
}

}  // namespace mervak
