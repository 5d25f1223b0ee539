/*
 * Reads hex colour text two digits at a time, with one fallback colour for a wrong length or a bad
 * digit.
 */
#include "engine/ui/color.h"

namespace mervak {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return {1.0f, 0.0f, 1.0f, 1.0f};
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        int hi = hex_digit(text[i * 2]);
        int lo = hex_digit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) return {1.0f, 0.0f, 1.0f, 1.0f};
        // "80" gives 8 * 16 + 0 = 128, about 0.502. Six digits leave c[3] at 1, so the colour is
        // opaque.
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace mervak
