// The sRGB byte found among thresholds is the byte the power gives, for every float that matters.
#include "engine/core/color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mervak {
namespace {

std::uint8_t by_power(float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(linear_to_srgb(c), 0.0f, 1.0f) * 255.0f));
}

TEST(SrgbByte, MatchesThePowerOnEveryFloatUpToOne) {
    // Every float from 0 to 1, one bit pattern in 16, and every pattern near each step between bytes.
    int mismatches = 0;
    const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    for (std::uint32_t bits = 0; bits <= one; bits += 16) {
        const float c = std::bit_cast<float>(bits);
        mismatches += linear_to_srgb_byte(c) != by_power(c);
    }
    for (int v = 1; v < 256; ++v) {
        const float step = srgb_to_linear((static_cast<float>(v) - 0.5f) / 255.0f);
        const std::uint32_t mid = std::bit_cast<std::uint32_t>(step);
        for (std::uint32_t bits = mid - 64; bits <= mid + 64; ++bits) {
            const float c = std::bit_cast<float>(bits);
            mismatches += linear_to_srgb_byte(c) != by_power(c);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SrgbByte, OutOfRangeClampsAndNothingIsNotANumber) {
    EXPECT_EQ(linear_to_srgb_byte(-0.5f), 0);
    EXPECT_EQ(linear_to_srgb_byte(0.0f), 0);
    EXPECT_EQ(linear_to_srgb_byte(1.0f), 255);
    EXPECT_EQ(linear_to_srgb_byte(7.0f), 255);
    EXPECT_EQ(linear_to_srgb_byte(std::numeric_limits<float>::infinity()), 255);
    EXPECT_EQ(linear_to_srgb_byte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(linear_to_srgb_byte(0.5f), 188);  // 0.7354 of 255
}

}  // namespace
}  // namespace mervak
