#pragma once
// What surrounds a 3D view: the colour behind everything (shown where the interface's background
// layers leave gaps), the ambient light every surface gets, and the tone mapping of the picture.
#include <glm/glm.hpp>

namespace mervak {

enum class ToneMapper { Linear, Filmic };

struct Environment {
    // sRGB-encoded. Alpha 0 gives a transparent background (offscreen previews).
    glm::vec4 background_color{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec3 ambient_color{0.0f};  // sRGB-encoded
    float ambient_energy = 1.0f;
    ToneMapper tonemap = ToneMapper::Linear;
    float exposure = 1.0f;
    float tonemap_white = 1.0f;  // the linear level that comes out as full white
};

}  // namespace mervak
