#pragma once
// Where the packaged data lives. The data root is, in this order: $MERVAK_DATA_DIR when set; the
// installed copy beside the executable (../share/mervak, or the executable's own folder as on Windows)
// when it holds assets/; the source tree the game was built from. One root serves every file, so a half-installed copy never mixes with the sources.
#include <string>
#include <string_view>

namespace mervak {

// The folder holding assets/ and shaders/.
std::string data_root();
// `rel` (for example "assets/dunvel.glb") under the data root.
std::string data_path(std::string_view rel);
// The engine's own shaders, found the same way as the data: $MERVAK_ENGINE_SHADER_DIR when set, then
// engine_shaders/ under the data root (an installed copy), then the source tree's engine/render/shaders.
std::string engine_shader_dir();

}  // namespace mervak
