/*
 * Checks the chain of ever smaller RGBA pictures made from a base picture. The base is not in the
 * result, so levels[0] is already the halved one. The last argument chooses whether colour is
 * averaged in linear light or as stored bytes.
 */
#include "engine/render/mip_chain.h"

#include <gtest/gtest.h>

namespace mervak {
namespace {

TEST(MipChain, HalvesDownToOneTexelRoundingOddSizesDown) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    // Each side is halved, rounded down and kept at 1 or more: 5 × 3 gives 2 × 1, then 1 × 1.
    const Case cases[] = {
        {256, 64, {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.w) * c.h * 4, 7);
        const auto levels = build_mip_chain(pixels.data(), c.w, c.h, false);
        ASSERT_EQ(levels.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first);
            EXPECT_EQ(levels[i].height, c.sizes[i].second);
            EXPECT_EQ(levels[i].rgba.size(), static_cast<std::size_t>(levels[i].width) * levels[i].height * 4);
            EXPECT_EQ(levels[i].rgba[0], 7) << "an even picture stays even";
        }
    }
}

TEST(MipChain, ColourAveragesInLinearLightOnlyForSrgbAlphaAlwaysAsItStands) {
    // A black and a white column over two rows, fully transparent on the left, opaque on the right.
    const std::vector<std::uint8_t> pixels = {0, 0, 0, 0, 255, 255, 255, 255,  //
                                              0, 0, 0, 0, 255, 255, 255, 255};
    // Linear 0 and 1 average to 0.5, which encodes to about 0.735, or 188 of 255. Transparent
    // texels count in full: weighting by alpha would give 255.
    const auto srgb = build_mip_chain(pixels.data(), 2, 2, true);
    ASSERT_EQ(srgb.size(), 1u);
    EXPECT_EQ(srgb[0].rgba[0], 188) << "half the light is sRGB 188, not 128";
    // Two texels of 0 and two of 255 average to 127.5, rounded up.
    EXPECT_EQ(srgb[0].rgba[3], 128);
    const auto plain = build_mip_chain(pixels.data(), 2, 2, false);
    EXPECT_EQ(plain[0].rgba[0], 128);
    EXPECT_EQ(plain[0].rgba[3], 128);
}

TEST(MipChain, EachTexelIsItsOwnTwoByTwoBlock) {
    // Four blocks of distinct grey: the 2 × 2 level keeps them apart.
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    // The blocks hold 40, 80, 120 and 160, row by row: x = 3, y = 1 gives 40 * (1 + 0 + 1) = 80.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) pixels[(y * 4 + x) * 4 + c] = static_cast<std::uint8_t>(40 * (1 + (y / 2) * 2 + x / 2));
    const auto levels = build_mip_chain(pixels.data(), 4, 4, false);
    ASSERT_EQ(levels[0].width, 2);
    EXPECT_EQ(levels[0].rgba[0], 40);
    EXPECT_EQ(levels[0].rgba[4], 80);
    EXPECT_EQ(levels[0].rgba[8], 120);
    EXPECT_EQ(levels[0].rgba[12], 160);
    // The next level merges all four blocks: 400 / 4 = 100.
    EXPECT_EQ(levels[1].rgba[0], 100);
}

}  // namespace
}  // namespace mervak
