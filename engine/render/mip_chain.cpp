/*
 * Builds every smaller level of an RGBA8 picture on the CPU, each by averaging 2x2 blocks of the
 * level before it, and uploads the whole chain to the texture currently bound to GL_TEXTURE_2D.
 * The sRGB flag decides only how colours are averaged; the storage format is passed separately.
 */
#include "engine/render/mip_chain.h"

#include "engine/core/color.h"

#include "engine/render/gl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mervak {

namespace {

const std::array<float, 256>& srgb_decode_table() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = srgb_to_linear(static_cast<float>(i) / 255.0f);
        return t;
    }();
    return table;
}

// Sizes halve rounding down but never below 1. Clamping the taps keeps them inside a side of
// length 1: there both columns are 0, so the same texel simply counts twice.
MipLevel half_of(const std::uint8_t* src, int w, int h, bool srgb) {
    MipLevel out;
    out.width = std::max(1, w / 2);
    out.height = std::max(1, h / 2);
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    const auto& decode = srgb_decode_table();
    for (int y = 0; y < out.height; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const std::uint8_t* taps[4] = {src + (static_cast<std::size_t>(y0) * w + x0) * 4,
                                           src + (static_cast<std::size_t>(y0) * w + x1) * 4,
                                           src + (static_cast<std::size_t>(y1) * w + x0) * 4,
                                           src + (static_cast<std::size_t>(y1) * w + x1) * 4};
            std::uint8_t* dst = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            for (int c = 0; c < 4; ++c) {
                // Colour is averaged as linear light and encoded again, so two black and two white
                // texels give about 188 instead of 128. Alpha is already linear and takes the
                // plain path.
                if (srgb && c < 3) {
                    float sum = 0.0f;
                    for (const std::uint8_t* t : taps) sum += decode[t[c]];
                    dst[c] = linear_to_srgb_byte(sum * 0.25f);
                } else {
                    unsigned sum = 0;
                    for (const std::uint8_t* t : taps) sum += t[c];
                    // Adding 2 rounds to nearest: 0, 0, 255 and 255 sum to 510 and give 128.
                    dst[c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
    }
    return out;
}

}  // namespace

std::vector<MipLevel> build_mip_chain(const std::uint8_t* rgba, int width, int height, bool srgb) {
    std::vector<MipLevel> levels;
    const std::uint8_t* src = rgba;
    int w = width, h = height;
    // An 8x2 picture yields 4x1, 2x1 and 1x1, while a 1x1 picture yields no levels.
    while (w > 1 || h > 1) {
        levels.push_back(half_of(src, w, h, srgb));
        // Points at the pixels the new level owns, which the next pass reads in full before the
        // list grows again.
        src = levels.back().rgba.data();
        w = levels.back().width;
        h = levels.back().height;
    }
    return levels;
}

void upload_mip_chain(const std::uint8_t* rgba, int width, int height, int internal_format, bool srgb) {
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const std::vector<MipLevel> levels = build_mip_chain(rgba, width, height, srgb);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const MipLevel& l = levels[i];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), internal_format, l.width, l.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, l.rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The highest index equals the number of smaller levels, since the full picture is level 0;
    // 8x2 gives 3.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
}

}  // namespace mervak
