#pragma once
// Colours as the artist writes them: sRGB-encoded components 0..1 with straight alpha ("8b0000").
// Every colour in materials, lights and the environment is given this way; the renderer turns it
// into linear light where it computes lighting.
#include <glm/glm.hpp>

#include <string_view>

namespace mervak {

// "rrggbb" or "rrggbbaa", with or without a leading '#'. False (and `out` untouched) when malformed.
bool parse_color_hex(std::string_view hex, glm::vec4& out);
// As parse_color_hex, for literals in code; a malformed literal gives loud magenta.
glm::vec4 color_hex(std::string_view hex);

float srgb_to_linear(float c);
float linear_to_srgb(float c);
glm::vec3 srgb_to_linear(const glm::vec3& c);
glm::vec3 linear_to_srgb(const glm::vec3& c);

}  // namespace mervak
