#pragma once
// Colours for the interface: straight (not premultiplied) RGBA in 0..1.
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
};

}  // namespace mervak
