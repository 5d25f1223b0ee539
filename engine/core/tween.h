#pragma once
// Property animation for the interface. An animation is a list of steps run one after another; the
// parts of one step run side by side. A property part starts from the property's value at the moment
// it begins to move, and starting a part on a property stops whatever part was moving that property,
// leaving the value where it was. Parts without a named easing are linear.
//
//   auto t = tree.create_tween(panel);
//   t->tween_property(PropertyKey{panel, "scale"}, get_scale, set_scale, 1.0, 0.3).set_ease(Ease::BackOut);
//   t->parallel()->tween_property(&panel->opacity, 1.0, 0.15);
//   t->tween_callback([] { ... });
//
// Stopping a part on its property does not stop the rest of its animation: an owner that must keep a
// later callback of the old animation from running kills that animation first.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/signal.h"

namespace mervak {

class Node;
class SceneTree;
class TweenManager;

// The standard easings: ease-out curves decelerate into the end value; BackOut overshoots a little
// (constant 1.70158) and settles.
enum class Ease { Linear, SineOut, QuadOut, CubicOut, BackOut, CubicInOut };

// The eased progress for a linear progress t in 0 … 1 (t is clamped).
double ease(Ease kind, double t);
// t² × (3 − 2t), with t clamped to 0 … 1.
double smoothstep(double t);

// Identifies one animated property: the object it belongs to and a name within that object.
struct PropertyKey {
    const void* object = nullptr;
    std::string name;
    bool operator==(const PropertyKey&) const = default;
};

// Whether an animation runs while the scene is paused. Bound follows the node the animation was made
// for (it runs while that node can process and is in a tree; without a node it acts as Stop).
// Stop halts it while the scene is paused; Process keeps it running always.
enum class TweenPauseMode { Bound, Stop, Process };

// double, float and the glm vectors (dvec2, dvec3, vec4 colours, ...).
template <class T>
concept Tweenable = std::floating_point<T> || requires(const T& a, const T& b) {
    typename T::value_type;
    { a + (b - a) * typename T::value_type(1) } -> std::convertible_to<T>;
};

template <Tweenable T>
T lerp_value(const T& a, const T& b, double s) {
    if constexpr (std::floating_point<T>) {
        return a + (b - a) * static_cast<T>(s);
    } else {
        return a + (b - a) * static_cast<typename T::value_type>(s);
    }
}

// One part of a step.
class Tweener {
public:
    virtual ~Tweener() = default;
    Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    bool is_finished() const { return finished_; }

protected:
    friend class Tween;
    friend class TweenManager;
    // Advances by dt. Returns true once the part is complete and puts the unused time in `rest`.
    virtual bool step(double dt, double& rest) = 0;

    PropertyKey key_;  // object == nullptr: animates no property (callbacks, pauses, method calls)
    double elapsed_ = 0.0;
    double delay_ = 0.0;
    bool finished_ = false;
};

template <Tweenable T>
class PropertyTweener final : public Tweener {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    PropertyTweener(PropertyKey key, Getter get, Setter set, T final_value, double duration, Ease ease_kind)
        : get_(std::move(get)), set_(std::move(set)), final_(final_value), duration_(std::max(0.0, duration)),
          ease_(ease_kind) {
        key_ = std::move(key);
    }

    PropertyTweener& set_ease(Ease kind) {
        ease_ = kind;
        return *this;
    }
    PropertyTweener& set_delay(double seconds) {
        delay_ = std::max(0.0, seconds);
        return *this;
    }
    // Starts from this value instead of the property's current one.
    PropertyTweener& from(const T& value) {
        from_ = value;
        has_from_ = true;
        return *this;
    }

private:
    bool step(double dt, double& rest) override {
        elapsed_ += dt;
        if (elapsed_ < delay_) return false;
        if (!moving_) {
            initial_ = has_from_ ? from_ : get_();
            moving_ = true;
        }
        const double t = elapsed_ - delay_;
        if (t >= duration_) {
            set_(final_);  // the last step lands exactly on the end value
            finished_ = true;
            rest = t - duration_;
            return true;
        }
        set_(lerp_value(initial_, final_, ease(ease_, t / duration_)));
        return false;
    }

    Getter get_;
    Setter set_;
    T final_;
    T initial_{};
    T from_{};
    double duration_;
    Ease ease_;
    bool has_from_ = false;
    bool moving_ = false;
};

class CallbackTweener final : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}
    CallbackTweener& set_delay(double seconds) {
        delay_ = std::max(0.0, seconds);
        return *this;
    }

private:
    bool step(double dt, double& rest) override;
    std::function<void()> fn_;
};

class IntervalTweener final : public Tweener {
public:
    explicit IntervalTweener(double seconds) { delay_ = std::max(0.0, seconds); }

private:
    bool step(double dt, double& rest) override;
};

class Tween {
public:
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Animates a property read and written through accessors.
    template <Tweenable T>
    PropertyTweener<T>& tween_property(PropertyKey key, std::type_identity_t<std::function<T()>> get,
                                       std::type_identity_t<std::function<void(const T&)>> set, T final_value,
                                       double duration) {
        return add(std::make_unique<PropertyTweener<T>>(std::move(key), std::move(get), std::move(set), final_value,
                                                        duration, default_ease_));
    }
    // Animates a plain field; the field's address is its key.
    template <Tweenable T>
    PropertyTweener<T>& tween_property(T* target, std::type_identity_t<T> final_value, double duration) {
        return add(std::make_unique<PropertyTweener<T>>(
            PropertyKey{target, {}}, [target] { return *target; }, [target](const T& v) { *target = v; },
            final_value, duration, default_ease_));
    }
    // Calls `set` with values running from `from` to `to`, once per animation step. It claims no
    // property, so it never stops another part.
    template <Tweenable T>
    PropertyTweener<T>& tween_method(std::type_identity_t<std::function<void(const T&)>> set, T from, T to,
                                     double duration) {
        auto& part = add(std::make_unique<PropertyTweener<T>>(
            PropertyKey{}, [from] { return from; }, std::move(set), to, duration, default_ease_));
        return part.from(from);
    }
    CallbackTweener& tween_callback(std::function<void()> fn);
    IntervalTweener& tween_interval(double seconds);

    // The next part runs side by side with the one before it.
    Tween* parallel() {
        parallel_next_ = true;
        return this;
    }
    // Every following part runs side by side with the one before it (until switched off).
    Tween* set_parallel(bool on = true) {
        parallel_all_ = on;
        return this;
    }
    // The easing of parts added from now on, unless they name their own.
    Tween* set_ease(Ease kind) {
        default_ease_ = kind;
        return this;
    }
    Tween* set_pause_mode(TweenPauseMode mode) {
        pause_mode_ = mode;
        return this;
    }
    TweenPauseMode pause_mode() const { return pause_mode_; }

    // Stops the animation where it is: no further values are set, no callback runs, `finished` is
    // not raised.
    void kill() { running_ = false; }
    // Neither finished nor killed.
    bool is_running() const { return running_; }
    // Seconds this animation has advanced.
    double total_elapsed() const { return total_elapsed_; }

    // Raised once, when the last step has ended.
    Signal<> finished;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, const SceneTree* tree, Node* bound);

    template <class Part>
    Part& add(std::unique_ptr<Part> part) {
        Part& ref = *part;
        append(std::move(part));
        return ref;
    }
    void append(std::unique_ptr<Tweener> part);
    void begin_step(std::size_t index);
    bool can_run();
    bool would_run() const;
    void advance(double dt);

    struct Step {
        std::vector<std::unique_ptr<Tweener>> parts;
    };

    TweenManager* manager_;
    const SceneTree* tree_;
    Node* bound_;
    std::weak_ptr<void> bound_alive_;
    std::vector<Step> steps_;
    std::size_t current_ = 0;
    double total_elapsed_ = 0.0;
    Ease default_ease_ = Ease::Linear;
    TweenPauseMode pause_mode_ = TweenPauseMode::Bound;
    bool parallel_next_ = false;
    bool parallel_all_ = false;
    bool running_ = true;
    bool advancing_ = false;
};

// Owns every running animation; the App advances it once per frame, paused or not, and each
// animation decides by its pause mode whether it moves.
class TweenManager {
public:
    explicit TweenManager(const SceneTree* tree = nullptr) : tree_(tree) {}
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A new animation that starts at once. `bound` (optional) is the node it belongs to: it follows
    // that node's pause mode and dies with it.
    std::shared_ptr<Tween> create(Node* bound = nullptr);
    // Animations made while advancing wait for the next advance.
    void advance(double delta);
    void kill_all();
    std::size_t running_count() const;
    // Whether the next advance would move anything: an animation runs and its pause mode lets it.
    bool moving() const;

private:
    friend class Tween;
    // Stops every other moving part on `key`.
    void claim(const PropertyKey& key, const Tweener* taker);

    const SceneTree* tree_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    int depth_ = 0;  // advances under way (one from inside another's callback makes two)
};

}  // namespace mervak
