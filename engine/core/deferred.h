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
    // A call may flush again from inside (a scripted run stepping a frame by hand): each call still
    // runs exactly once.
    void flush() {
        while (!queue_.empty()) {
            std::vector<std::function<void()>> batch;
            batch.swap(queue_);
            for (auto& fn : batch) {
                if (fn) fn();
            }
        }
    }

private:
    std::vector<std::function<void()>> queue_;
};

}  // namespace mervak
