#pragma once
// The fixed simulation tick's accumulator: frame times go in, whole ticks come out. A stall longer
// than the catch-up bound is dropped, so a slow frame can never snowball into ever more ticks.
#include <cmath>

namespace mervak {

class FixedStep {
public:
    explicit FixedStep(double tick_seconds = 1.0 / 60.0, int max_ticks_per_frame = 8)
        : tick_(tick_seconds), max_ticks_(max_ticks_per_frame) {}

    // How many ticks to run for a frame that took `frame_seconds`.
    int advance(double frame_seconds) {
        if (!(frame_seconds > 0.0)) return 0;  // also refuses NaN
        accumulated_ += frame_seconds;
        // Frame times near a whole tick must not flicker between 0 and 2 ticks through rounding.
        const double due = std::floor((accumulated_ + tolerance) / tick_);
        const int ticks = due > max_ticks_ ? max_ticks_ : static_cast<int>(due);
        // Dropped ticks go entirely; only the part of a tick already begun carries over.
        accumulated_ -= due * tick_;
        if (accumulated_ < 0.0) accumulated_ = 0.0;
        return ticks;
    }

    double tick_seconds() const { return tick_; }
    int max_ticks_per_frame() const { return max_ticks_; }
    double accumulated() const { return accumulated_; }
    void reset() { accumulated_ = 0.0; }

private:
    static constexpr double tolerance = 1e-9;
    double tick_;
    int max_ticks_;
    double accumulated_ = 0.0;
};

}  // namespace mervak
