#pragma once
// How a surface is drawn. A material is plain data shared by pointer: changing a field shows at
// the next drawn frame. Colours are sRGB-encoded with straight alpha (see engine/core/color.h).
// A material with a `shader` name is a custom shader material: the renderer loads
// `<shader dir>/<shader>.vert/.frag` and sets each entry of `params` on the uniform of that name
// (names the shader lacks are ignored; pictures are bound to texture units in name order and read
// as linear light). Such a shader gets the vertex attributes at locations 0 position, 1 normal,
// 2 uv, 3 colour and 4-7 the instance transform (identity for plain meshes), the uniforms
// u_model, u_view, u_projection and u_depth_pull (the material's `depth_pull`, to add to the
// view-space z), and writes linear light with straight alpha. Its alpha mode, sidedness, depth and
// priority settings below apply as for the built-in shader.
#include "engine/core/image.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace mervak {

enum class AlphaMode { Opaque, Blend, Mask };

using ShaderParam = std::variant<float, int, glm::vec2, glm::vec3, glm::vec4, glm::mat4,
                                 std::shared_ptr<Image>>;

struct Material {
    // How pictures are sampled: smoothly (with mipmaps) or as crisp texels.
    enum class Filter { Linear, Nearest };

    std::string name;

    bool unshaded = false;            // albedo as it is, no lighting
    glm::vec4 albedo{1.0f};           // base colour; alpha used by Blend and Mask
    std::shared_ptr<Image> albedo_texture;   // sRGB-encoded, multiplied with albedo
    float metallic = 0.0f;
    float roughness = 1.0f;
    // glTF layout: roughness in green, metallic in blue; multiplied with the factors above.
    std::shared_ptr<Image> metallic_roughness_texture;
    Filter texture_filter = Filter::Linear;
    bool texture_repeat = true;       // else UVs outside 0..1 take the edge texel
    glm::vec3 emission{0.0f};         // added light, sRGB-encoded
    float emission_energy = 1.0f;
    bool vertex_colors = true;        // multiply by the mesh's vertex colours where it has them

    AlphaMode alpha_mode = AlphaMode::Opaque;
    float alpha_cutoff = 0.5f;        // Mask: fragments below are dropped
    bool double_sided = false;        // no back-face culling; back faces lit from their own side
    // Order among transparent surfaces: lower first; equal priorities go back to front.
    int render_priority = 0;
    bool depth_test = true;
    bool no_depth_write = false;      // transparent surfaces never write depth
    // Depth as if the surface stood this many units nearer along the view, where it stays on screen
    // (exactly so for an orthographic view): a prop can show through what stands just in front of it.
    float depth_pull = 0.0f;

    std::string shader;               // custom shader name; empty for the built-in one
    std::map<std::string, ShaderParam> params;

    bool is_transparent() const { return alpha_mode == AlphaMode::Blend; }
    bool is_custom() const { return !shader.empty(); }
};

}  // namespace mervak
