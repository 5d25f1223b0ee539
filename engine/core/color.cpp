#include "engine/core/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/bit_cast.h"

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
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

float srgb_to_linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float c) {
    if (c <= 0.0f) return 0.0f;
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

namespace {

std::uint8_t byte_by_power(float c) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(linear_to_srgb(c), 0.0f, 1.0f) * 255.0f));
}

// thresholds[v]: the least non-negative float that encodes to v + 1 or more. Floats of one sign
// order as their bit patterns do, so each is found by halving a range of patterns. first[i]: the
// byte of the least float whose top 16 bits are i; a bucket that narrow spans at most two bytes.
struct SrgbBytes {
    std::array<float, 255> thresholds{};
    std::vector<std::uint8_t> first;
};

const SrgbBytes& srgb_bytes() {
    static const SrgbBytes table = [] {
        SrgbBytes t;
        for (int v = 1; v <= 255; ++v) {
            std::uint32_t low = 0, high = bit_cast<std::uint32_t>(1.0f);  // encodes to 0 … 255
            while (low < high) {
                const std::uint32_t mid = low + (high - low) / 2;
                if (byte_by_power(bit_cast<float>(mid)) >= v) high = mid;
                else low = mid + 1;
            }
            t.thresholds[static_cast<std::size_t>(v - 1)] = bit_cast<float>(low);
        }
        const std::uint32_t buckets = (bit_cast<std::uint32_t>(1.0f) >> 16) + 1;
        t.first.resize(buckets);
        for (std::uint32_t i = 0; i < buckets; ++i) {
            const float least = bit_cast<float>(i << 16);
            t.first[i] = static_cast<std::uint8_t>(
                std::upper_bound(t.thresholds.begin(), t.thresholds.end(), least) - t.thresholds.begin());
        }
        return t;
    }();
    return table;
}

}  // namespace

std::uint8_t linear_to_srgb_byte(float c) {
    if (!(c > 0.0f)) return 0;  // NaN too
    if (c >= 1.0f) return 255;
    const SrgbBytes& t = srgb_bytes();
    unsigned v = t.first[bit_cast<std::uint32_t>(c) >> 16];
    while (v < 255 && c >= t.thresholds[v]) ++v;
    return static_cast<std::uint8_t>(v);
}

glm::vec3 srgb_to_linear(const glm::vec3& c) {
    return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)};
}

glm::vec3 linear_to_srgb(const glm::vec3& c) {
    return {linear_to_srgb(c.r), linear_to_srgb(c.g), linear_to_srgb(c.b)};
}

}  // namespace mervak
