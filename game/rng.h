#pragma once
// The stream's random generator: a 64-bit Mersenne Twister with our own uniform draws, so a fixed
// seed gives the same stream on every compiler and system (the standard distributions may differ).
#include <cstdint>
#include <random>

namespace mervak {

class StreamRng {
public:
    StreamRng() : engine_(0x6d657276616bULL) {}

    void seed(std::uint64_t value) { engine_.seed(value); }
    // Seeds from the system's entropy source.
    void randomize() {
        std::random_device device;
        seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }

    // Uniform in [0, 1), 53 random bits.
    double randf() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    // Uniform in [from, to].
    double randf_range(double from, double to) { return from + (to - from) * randf(); }
    // Uniform integer in [from, to] (both included), without modulo bias.
    std::int64_t randi_range(std::int64_t from, std::int64_t to) {
        if (to <= from) return from;
        const std::uint64_t span = static_cast<std::uint64_t>(to - from) + 1;
        const std::uint64_t limit = span == 0 ? 0 : (~std::uint64_t{0} - span + 1) % span;
        std::uint64_t draw = engine_();
        while (span != 0 && draw < limit) draw = engine_();
        return from + static_cast<std::int64_t>(span == 0 ? draw : draw % span);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace mervak
