#pragma once
// Colours as the artist writes them: sRGB-encoded components 0..1 with straight (not premultiplied)
// alpha, "40c977" or "8b0000cc". The interface draws them as they are; the 3D renderer turns them
// into linear light where it computes lighting, with the conversions below.
#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

namespace mervak {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "40c977", "#40c977" or with alpha "40c977cc". Anything else gives opaque magenta, so a typo shows.
    static Color hex(std::string_view text);
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Component-wise product: how modulation combines.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color& o) const = default;

    // As the 3D side and shader parameters hold colours.
    glm::vec4 rgba() const { return {r, g, b, a}; }
    glm::vec3 rgb() const { return {r, g, b}; }
};

float srgb_to_linear(float c);
float linear_to_srgb(float c);
glm::vec3 srgb_to_linear(const glm::vec3& c);
glm::vec3 linear_to_srgb(const glm::vec3& c);
// The byte round(clamp(linear_to_srgb(c), 0, 1) * 255) (halves away from zero), found among 255
// thresholds rather than by a power: the pictures read back from the GPU and the mipmap levels
// encode every texel so, and the power was most of their cost.
std::uint8_t linear_to_srgb_byte(float c);

}  // namespace mervak
