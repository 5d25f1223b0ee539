#pragma once
// Work deferred to the end of the frame: it runs on the main thread in the order it was scheduled.
#include <cstddef>
#include <functional>
#include <vector>

namespace mervak {

class DeferredQueue {
public:
    void call_deferred(std::function<void()> fn) { queue_.push_back(std::move(fn)); }
    std::size_t pending() const { return queue_.size(); }

    // Runs everything scheduled so far, in order. Calls scheduled while flushing run in the same
    // flush, after the ones before them, so a chain of deferrals settles within one frame end.
    void flush() {
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            auto fn = std::move(queue_[i]);
            fn();
        }
        queue_.clear();
    }

private:
    std::vector<std::function<void()>> queue_;
};

}  // namespace mervak
