#pragma once
// Mipmap levels made on the CPU and uploaded with the picture, instead of asking the driver to
// make them (glGenerateMipmap): a software renderer compiles a whole blit pipeline the first time
// it is asked, which cost the first frame over 100 ms, and many phone drivers do the same. For the
// small pictures the game textures with, the box filter here takes well under a millisecond.
#include <cstdint>
#include <vector>

namespace mervak {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Levels 1 … n of an RGBA8 picture (level 0 is the picture itself), each half the size of the one
// before, rounded down and at least 1, down to 1 × 1. Every texel is the average of the 2 × 2
// texels above it (the last row or column of an odd size is left out, as the driver's own box
// filter does). With `srgb` the colour is averaged in linear light and encoded again; alpha is
// always averaged as it stands.
std::vector<MipLevel> build_mip_chain(const std::uint8_t* rgba, int width, int height, bool srgb);

// glTexImage2D of every level of the chain into the bound GL_TEXTURE_2D (level 0 included), with the
// given internal format; the unpack alignment must already allow tightly packed rows.
void upload_mip_chain(const std::uint8_t* rgba, int width, int height, int internal_format, bool srgb);

}  // namespace mervak
