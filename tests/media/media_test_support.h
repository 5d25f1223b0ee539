#pragma once
// Helpers for the media tests: run the per-frame poll like the game's main loop until something
// happens, bounded by a generous timeout so a loaded machine cannot fail a test by being slow.
#include <chrono>
#include <string>
#include <thread>

#include "engine/media/media_hub.h"

namespace mervak::media_test {

inline constexpr const char* kToneMp3 = "tests/media/fixtures/tone.mp3";
inline constexpr const char* kToneOgg = "tests/media/fixtures/tone.ogg";
inline constexpr const char* kClip = "tests/media/fixtures/clip.ogv";
inline constexpr const char* kSilentClip = "tests/media/fixtures/silent.ogv";
inline constexpr double kTimeout = 10.0;

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Polls every player about every 4 ms (a fast frame rate) until `done()` or the timeout; true if done.
template <class Done>
bool poll_until(Done done, double timeout = kTimeout) {
    const auto start = Clock::now();
    for (;;) {
        MediaHub::poll();
        if (done()) return true;
        if (seconds_since(start) > timeout) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

// Polls for a fixed time, for checks that something does NOT happen meanwhile.
inline void poll_for(double seconds) {
    poll_until([] { return false; }, seconds);
}

}  // namespace mervak::media_test
