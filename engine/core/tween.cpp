#include "engine/core/tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/node.h"

namespace mervak {

double ease(Ease kind, double t) {
    // The ends are exact for every curve, so an animation starts and lands precisely.
    if (!(t > 0.0)) return 0.0;
    if (t >= 1.0) return 1.0;
    const double u = 1.0 - t;
    switch (kind) {
        case Ease::Linear:
            return t;
        case Ease::SineOut:
            return std::sin(t * std::numbers::pi / 2.0);
        case Ease::QuadOut:
            return 1.0 - u * u;
        case Ease::CubicOut:
            return 1.0 - u * u * u;
        case Ease::BackOut: {
            // Swings past the end by about 10 % and settles back.
            constexpr double overshoot = 1.70158;
            return 1.0 - (overshoot + 1.0) * u * u * u + overshoot * u * u;
        }
        case Ease::CubicInOut:
            if (t < 0.5) return 4.0 * t * t * t;
            return 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;
    }
    return t;
}

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

bool CallbackTweener::step(double dt, double& rest) {
    elapsed_ += dt;
    if (elapsed_ < delay_) return false;
    finished_ = true;
    rest = elapsed_ - delay_;
    auto fn = std::move(fn_);  // runs once, even if the callback re-enters the animation
    if (fn) fn();
    return true;
}

bool IntervalTweener::step(double dt, double& rest) {
    elapsed_ += dt;
    if (elapsed_ < delay_) return false;
    finished_ = true;
    rest = elapsed_ - delay_;
    return true;
}

Tween::Tween(TweenManager* manager, const SceneTree* tree, Node* bound)
    : manager_(manager), tree_(tree), bound_(bound) {
    if (bound_) bound_alive_ = bound_->lifetime_token();
}

Tween::~Tween() = default;

CallbackTweener& Tween::tween_callback(std::function<void()> fn) {
    return add(std::make_unique<CallbackTweener>(std::move(fn)));
}

IntervalTweener& Tween::tween_interval(double seconds) { return add(std::make_unique<IntervalTweener>(seconds)); }

void Tween::append(std::unique_ptr<Tweener> part) {
    const bool side_by_side = (parallel_next_ || parallel_all_) && !steps_.empty();
    parallel_next_ = false;
    if (!side_by_side) steps_.emplace_back();
    Tweener* raw = part.get();
    steps_.back().parts.push_back(std::move(part));
    // A part joining the step that is running now starts at once (a new animation's first step
    // runs from the moment it is made).
    if (running_ && steps_.size() - 1 == current_ && manager_ && raw->key_.object) {
        manager_->claim(raw->key_, raw);
    }
}

void Tween::begin_step(std::size_t index) {
    if (!manager_) return;
    // Index loops: a part's claim never adds parts, but keep to indices so nothing dangles.
    for (std::size_t i = 0; i < steps_[index].parts.size(); ++i) {
        Tweener* part = steps_[index].parts[i].get();
        if (part->key_.object && !part->finished_) manager_->claim(part->key_, part);
    }
}

bool Tween::would_run() const {
    if (!running_) return false;
    if (bound_ && bound_alive_.expired()) return false;
    switch (pause_mode_) {
        case TweenPauseMode::Process:
            return true;
        case TweenPauseMode::Bound:
            if (bound_) return bound_->tree() != nullptr && bound_->can_process();
            [[fallthrough]];
        case TweenPauseMode::Stop:
            return !(tree_ && tree_->paused());
    }
    return true;
}

bool Tween::can_run() {
    if (bound_ && bound_alive_.expired()) {
        running_ = false;  // the node it animated is gone
        return false;
    }
    return would_run();
}

void Tween::advance(double dt) {
    // A frame stepped by hand from inside one of our callbacks leaves us alone until we are done.
    if (!running_ || advancing_) return;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(advancing_);
    total_elapsed_ += dt;
    double remaining = dt;
    while (current_ < steps_.size()) {
        bool all_done = true;
        double rest_after_last = remaining;
        // Parts may be appended (by a callback) while the step runs: walk by index.
        for (std::size_t i = 0; i < steps_[current_].parts.size(); ++i) {
            Tweener* part = steps_[current_].parts[i].get();
            if (part->finished_) continue;
            double rest = 0.0;
            if (part->step(remaining, rest)) {
                rest_after_last = std::min(rest_after_last, rest);
            } else {
                all_done = false;
            }
            if (!running_) return;  // a callback killed us
        }
        if (!all_done) return;
        // The step ended part-way through this advance; the next step gets what is left.
        remaining = std::max(0.0, rest_after_last);
        ++current_;
        if (current_ < steps_.size()) begin_step(current_);
    }
    running_ = false;
    finished.emit();
}

TweenManager::~TweenManager() {
    for (auto& t : tweens_) {
        t->manager_ = nullptr;
        t->running_ = false;
    }
}

std::shared_ptr<Tween> TweenManager::create(Node* bound) {
    std::shared_ptr<Tween> t(new Tween(this, tree_, bound));
    tweens_.push_back(t);
    return t;
}

void TweenManager::advance(double delta) {
    if (delta < 0.0) delta = 0.0;
    // A callback may step a whole frame by hand (a scripted run), advancing us again from inside:
    // the list only shrinks once the outermost advance is done.
    ++depth_;
    const std::size_t count = tweens_.size();  // ones made during this advance wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];  // keeps it alive while its callbacks run
        if (t->running_ && t->can_run()) t->advance(delta);
    }
    if (--depth_ == 0) std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->running_; });
}

void TweenManager::kill_all() {
    // Dropped at the end of the next advance: this may be called from inside one.
    for (auto& t : tweens_) t->running_ = false;
}

std::size_t TweenManager::running_count() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->running_; }));
}

bool TweenManager::moving() const {
    return std::any_of(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->would_run(); });
}

void TweenManager::claim(const PropertyKey& key, const Tweener* taker) {
    for (auto& t : tweens_) {
        if (!t->running_ || t->current_ >= t->steps_.size()) continue;
        for (auto& part : t->steps_[t->current_].parts) {
            if (part.get() != taker && !part->finished_ && part->key_ == key) part->finished_ = true;
        }
    }
}

}  // namespace mervak
