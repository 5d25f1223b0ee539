#pragma once
// A list of callbacks fired together: a button's press, a clip's end, a size change.
#include <functional>
#include <utility>
#include <vector>

namespace mervak {

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    // Returns an id for disconnect().
    int connect(Slot slot) {
        slots_.push_back({next_id_, std::move(slot)});
        return next_id_++;
    }
    void disconnect(int id) {
        for (auto& entry : slots_) {
            if (entry.id == id) entry.slot = nullptr;
        }
    }
    void disconnect_all() { slots_.clear(); }
    bool empty() const {
        for (const auto& entry : slots_) {
            if (entry.slot) return false;
        }
        return true;
    }
    // Slots connected while emitting wait for the next emit; disconnected ones are skipped.
    void emit(Args... args) const {
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Slot slot = slots_[i].slot;  // a copy, so a slot may disconnect itself
            if (slot) slot(args...);
        }
    }

private:
    struct Entry {
        int id;
        Slot slot;
    };
    std::vector<Entry> slots_;
    int next_id_ = 1;
};

}  // namespace mervak
