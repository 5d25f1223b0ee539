#pragma once
// A monotonic millisecond clock. The App owns one: real in the game, fake in tests, where it moves
// only when a test advances it. Board taps and the save retry read it; nothing else reads the wall clock.
#include <chrono>
#include <cstdint>

namespace mervak {

class Clock {
public:
    // A real clock counts from the moment it is made; a fake one starts at 0 and stands still.
    explicit Clock(bool fake = false) : fake_(fake), start_(std::chrono::steady_clock::now()) {}

    bool is_fake() const { return fake_; }

    std::int64_t ticks_usec() const {
        std::int64_t real = 0;
        if (!fake_) {
            real = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
                       .count();
        }
        return real + offset_usec_;
    }
    std::int64_t ticks_msec() const { return ticks_usec() / 1000; }

    // Moves the clock forward (a fake clock only moves this way). Negative amounts are ignored:
    // the clock never runs backwards.
    void advance(std::int64_t msec) {
        if (msec > 0) offset_usec_ += msec * 1000;
    }

private:
    bool fake_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t offset_usec_ = 0;
};

}  // namespace mervak
