/*
 * Pins down the animation system from outside: ease curves against hand-computed values, then
 * animations driven by explicit advance() calls in seconds, so results don't depend on real time.
 * A TweenManager creates each Tween and moves it. A Tween runs its steps one after another unless
 * they are made parallel, and a property part claims its property, which stops an older part
 * running there. Later tests change or advance the manager from inside its own callbacks, and use
 * SceneTree to tie animations to nodes, to the pause and to a node's lifetime.
 */
#include "engine/core/tween.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace mervak {
namespace {

struct EaseCase {
    Ease kind;
    double t;
    double expected;
};

TEST(Ease, StandardCurvesAtKnownPoints) {
    // Worked by hand: QuadOut is 1 − (1 − t)², so 0.25 gives 1 − 0.5625 = 0.4375. SineOut at a
    // third is the sine of 30 degrees, 0.5. CubicInOut is 4t³ in the first half, 0.0625 at 0.25,
    // and mirrors that in the second, 1 − 0.0625 at 0.75.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25, 0.25},
        {Ease::SineOut, 0.5, std::sqrt(0.5)},
        {Ease::SineOut, 1.0 / 3.0, 0.5},
        {Ease::QuadOut, 0.25, 0.4375},
        {Ease::QuadOut, 0.5, 0.75},
        {Ease::CubicOut, 0.5, 0.875},
        {Ease::CubicOut, 0.25, 1.0 - 0.421875},
        // 1 − 2.70158·u³ + 1.70158·u² with u = 1 − t
        {Ease::BackOut, 0.5, 1.0 - 2.70158 * 0.125 + 1.70158 * 0.25},
        {Ease::BackOut, 0.25, 1.0 - 2.70158 * 0.421875 + 1.70158 * 0.5625},
        {Ease::CubicInOut, 0.25, 0.0625},
        {Ease::CubicInOut, 0.5, 0.5},
        {Ease::CubicInOut, 0.75, 0.9375},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ease(c.kind, c.t), c.expected, 1e-12) << "ease " << int(c.kind) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsOutside) {
    for (Ease kind : {Ease::Linear, Ease::SineOut, Ease::QuadOut, Ease::CubicOut, Ease::BackOut, Ease::CubicInOut}) {
        // EXPECT_DOUBLE_EQ allows four representable steps, which next to zero is practically
        // nothing, so the start must be exact. The end may miss 1 by a rounding error.
        EXPECT_DOUBLE_EQ(ease(kind, 0.0), 0.0);
        EXPECT_NEAR(ease(kind, 1.0), 1.0, 1e-15);
        EXPECT_DOUBLE_EQ(ease(kind, -0.5), 0.0);
        EXPECT_NEAR(ease(kind, 1.5), 1.0, 1e-15);
    }
}

TEST(Ease, BackOutOvershootsByAboutTenPercentThenSettles) {
    double peak = 0.0;
    // The curve peaks where u = 2 · 1.70158 / (3 · 2.70158) ≈ 0.42, that is at t ≈ 0.58, with a
    // value of about 1.10. A thousand steps come close enough to it for the bounds below.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, ease(Ease::BackOut, i / 1000.0));
    EXPECT_GT(peak, 1.09);
    EXPECT_LT(peak, 1.11);
}

TEST(Ease, Smoothstep) {
    // From t²(3 − 2t): 0.0625 · 2.5 = 0.15625.
    EXPECT_DOUBLE_EQ(smoothstep(0.25), 0.15625);
    EXPECT_DOUBLE_EQ(smoothstep(0.5), 0.5);
    EXPECT_DOUBLE_EQ(smoothstep(0.75), 0.84375);
    EXPECT_DOUBLE_EQ(smoothstep(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(smoothstep(2.0), 1.0);
}

// Two plain fields and a property reached through accessors, the three ways animations see state.
struct Props {
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
    // The object's address and the name together identify the property, so two animations compete
    // when both match. The accessor lambdas below capture this as well, so a Props must stay in
    // place while its animation runs.
    PropertyKey scale_key() const { return {this, "scale"}; }
    PropertyTweener<double>& tween_scale(Tween& t, double to, double duration) {
        return t.tween_property<double>(scale_key(), [this] { return scale; }, [this](const double& v) { scale = v; },
                                        to, duration);
    }
};

TEST(Tween, PropertyMovesFromItsCurrentValueWithTheNamedEasing) {
    TweenManager tweens;
    Props p;
    p.x = 2.0;
    auto t = tweens.create();
    t->tween_property(&p.x, 4.0, 1.0).set_ease(Ease::QuadOut);
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(p.x, 2.0 + 2.0 * 0.75);
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(p.x, 4.0);
    EXPECT_FALSE(t->is_running());
}

TEST(Tween, VectorAndColourValues) {
    TweenManager tweens;
    glm::dvec2 a{0.0, 0.0};
    glm::dvec3 b{1.0, 1.0, 1.0};
    glm::vec4 colour{0.0f, 0.0f, 0.0f, 1.0f};
    auto t = tweens.create();
    t->tween_property(&a, glm::dvec2(2.0, -2.0), 1.0);
    // parallel() puts this part into the same step as the one before. Without it b would wait for
    // a to finish and still be at its start after 0.5 s.
    t->parallel()->tween_property(&b, glm::dvec3(3.0, 5.0, 1.0), 1.0);
    t->parallel()->tween_property(&colour, glm::vec4(1.0f, 0.5f, 0.0f, 0.0f), 1.0);
    tweens.advance(0.5);
    EXPECT_EQ(a, glm::dvec2(1.0, -1.0));
    EXPECT_EQ(b, glm::dvec3(2.0, 3.0, 1.0));
    EXPECT_EQ(colour, glm::vec4(0.5f, 0.25f, 0.0f, 0.5f));
}

// What happens to a running animation when another one starts on the same or another property.
struct StopCase {
    std::string name;
    std::function<void(TweenManager&, Props&)> first;   // at t = 0
    std::function<void(TweenManager&, Props&)> second;  // at t = 0.5
    double x_at_1;                                       // x at t = 1.0
    double y_at_1;
    double scale_at_1;
    double x_at_3;  // long after: a stopped part must not have come back to life
};

TEST(Tween, StartingAnAnimationStopsTheRunningOneOnThatPropertyWhereItIs) {
    auto x_to = [](double to, double duration) {
        // Captures by value, since to and duration are gone by the time the case runs. The handle
        // from create() is dropped at once, so the manager itself has to keep the animation alive.
        return [=](TweenManager& m, Props& p) { m.create()->tween_property(&p.x, to, duration); };
    };
    const std::vector<StopCase> cases = {
        // x reached 5 at 0.5; the new one runs 5 → 0 over 1 s and is half-way at 1.0.
        // x reached 5 at 0.5; the new one runs 5 → 0 over 1 s and is half-way at 1.0.
        {"same field", x_to(10.0, 1.0), x_to(0.0, 1.0), 2.5, 0.0, 1.0, 0.0},
        {"other field keeps going", x_to(10.0, 1.0),
         [](TweenManager& m, Props& p) { m.create()->tween_property(&p.y, 1.0, 1.0); }, 10.0, 0.5, 1.0, 10.0},
        {"same accessor property", [](TweenManager& m, Props& p) { p.tween_scale(*m.create(), 2.0, 1.0); },
         [](TweenManager& m, Props& p) { p.tween_scale(*m.create(), 0.0, 0.5); }, 0.0, 0.0, 0.0, 0.0},
        {"same object, other property name", [](TweenManager& m, Props& p) { p.tween_scale(*m.create(), 2.0, 1.0); },
         [](TweenManager& m, Props& p) {
             // The getter and setter are dummies, as the case turns on the key: same object as
             // scale but another name, so scale still reaches 2.
             m.create()->tween_property<double>(PropertyKey{&p, "opacity"}, [] { return 0.0; }, [](const double&) {},
                                                1.0, 1.0);
         },
         0.0, 0.0, 2.0, 0.0},
        {"method calls claim nothing", x_to(10.0, 1.0),
         [](TweenManager& m, Props& p) {
             // A method call names no property, so nothing is stopped: x goes on to 10 while y is
             // half-way at 1.0.
             m.create()->tween_method<double>([&p](const double& v) { p.y = v; }, 0.0, 1.0, 1.0);
         },
         10.0, 0.5, 1.0, 10.0},
        // The new part waits 0.25 s before moving: the old one is stopped at 5 from the start, and the
        // new one then starts from 5, reaching 2.5 at 1.0 (0.25 s into its 0.5 s).
        {"delayed part stops the old one at once", x_to(10.0, 1.0),
         [](TweenManager& m, Props& p) { m.create()->tween_property(&p.x, 0.0, 0.5).set_delay(0.25); }, 2.5, 0.0,
         1.0, 0.0},
        // A later step takes the property only when it begins: x → 10 over 2 s is at 2.5 when the
        // second animation's pause ends, and from there the second one runs it to 0.
        {"later step takes over when it begins",
         [](TweenManager& m, Props& p) {
             m.create()->tween_property(&p.x, 10.0, 2.0);
             // Both animations start at t = 0 here, so this case has no second function. The
             // takeover at 2.5 leaves 0.5 s of a 1 s run to 0, hence 1.25 at t = 1.
             auto t = m.create();
             t->tween_interval(0.5);
             t->tween_property(&p.x, 0.0, 1.0);
         },
         nullptr, 1.25, 0.0, 1.0, 0.0},
        {"finished animation leaves its end value to start from", x_to(5.0, 0.5), x_to(7.0, 1.0), 6.0, 0.0, 1.0, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenManager tweens;
        Props p;
        c.first(tweens, p);
        tweens.advance(0.5);
        if (c.second) c.second(tweens, p);
        tweens.advance(0.5);
        EXPECT_DOUBLE_EQ(p.x, c.x_at_1);
        EXPECT_DOUBLE_EQ(p.y, c.y_at_1);
        EXPECT_DOUBLE_EQ(p.scale, c.scale_at_1);
        // Brings the time to 3.0, beyond the end of the longest part, so a stopped part that was
        // still alive would have shown itself in x.
        tweens.advance(2.0);
        EXPECT_DOUBLE_EQ(p.x, c.x_at_3);
    }
}

TEST(Tween, StoppedPartLetsTheRestOfItsAnimationRun) {
    TweenManager tweens;
    Props p;
    std::vector<std::string> events;
    auto old = tweens.create();
    old->tween_property(&p.x, 10.0, 1.0);
    old->tween_callback([&] { events.push_back("old callback"); });
    old->finished.connect([&] { events.push_back("old finished"); });
    tweens.advance(0.5);
    // Takes x away from the old animation half-way. Its stopped part counts as done, so the
    // callback and the finished signal come with the next advance instead of at 1.0.
    tweens.create()->tween_property(&p.x, 0.0, 1.0);
    tweens.advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"old callback", "old finished"}));
}

TEST(Tween, KillLeavesTheValueAndRunsNothingMore) {
    TweenManager tweens;
    Props p;
    int callbacks = 0, finished = 0;
    auto t = tweens.create();
    t->tween_property(&p.x, 10.0, 1.0);
    t->tween_callback([&] { ++callbacks; });
    t->finished.connect([&] { ++finished; });
    tweens.advance(0.3);
    // Unlike a part stopped by a rival, a killed animation skips its remaining steps and doesn't
    // emit finished; x stays at 10 · 0.3 = 3.
    t->kill();
    tweens.advance(1.0);
    EXPECT_DOUBLE_EQ(p.x, 3.0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(tweens.running_count(), 0u);
}

TEST(Tween, StartValueIsReadWhenThePartBeginsToMove) {
    TweenManager tweens;
    Props p;
    tweens.create()->tween_property(&p.x, 10.0, 1.0).set_delay(0.5);
    tweens.advance(0.25);
    EXPECT_DOUBLE_EQ(p.x, 0.0);  // nothing is written during the delay
    p.x = 6.0;
    // The first 0.25 s use up the rest of the delay, and the remaining 0.5 s move x.
    tweens.advance(0.75);
    EXPECT_DOUBLE_EQ(p.x, 8.0);  // 6 → 10, half-way
}

TEST(Tween, StepsRunInOrderAndCarryLeftoverTimeAcrossFrames) {
    TweenManager tweens;
    Props p;
    std::vector<std::string> order;
    auto t = tweens.create();
    t->tween_property(&p.x, 1.0, 0.1);
    t->tween_callback([&] { order.push_back("between"); });
    t->tween_property(&p.y, 1.0, 0.2);
    t->tween_interval(0.1);
    t->tween_callback([&] { order.push_back("end"); });
    t->finished.connect([&] { order.push_back("finished"); });
    // The first step takes 0.1 s, the callback none, and the 0.15 s left over cover three quarters
    // of y's 0.2 s.
    tweens.advance(0.25);  // one long frame spans the first step and half of the third
    EXPECT_DOUBLE_EQ(p.x, 1.0);
    EXPECT_NEAR(p.y, 0.75, 1e-12);
    EXPECT_EQ(order, std::vector<std::string>{"between"});
    // The steps add up to 0.4 s. Stopping at 0.399 and then at 0.401 tests the end from both sides
    // without depending on rounding at the exact moment.
    tweens.advance(0.149);
    EXPECT_EQ(order, std::vector<std::string>{"between"});
    tweens.advance(0.002);
    EXPECT_EQ(order, (std::vector<std::string>{"between", "end", "finished"}));
}

// Staged rows as a dialog shows them: the first 0.08 s in, each next one 0.055 s later, 0.2 s each.
TEST(Tween, ParallelPartsWithDelaysEndWithTheLast) {
    TweenManager tweens;
    std::vector<double> rows(7, 0.0);
    bool finished = false;
    auto t = tweens.create();
    t->set_parallel();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The animation keeps the address of each element, so rows must not be resized while it
        // runs.
        t->tween_property(&rows[i], 1.0, 0.2).set_delay(0.08 + 0.055 * static_cast<double>(i));
    }
    t->finished.connect([&] { finished = true; });
    // Stops at 0.40 s: the sixth row began at 0.08 + 5 · 0.055 = 0.355 and has moved, the seventh
    // has not.
    for (int frame = 0; frame < 40; ++frame) tweens.advance(0.01);
    EXPECT_EQ(rows[6], 0.0);  // the last row begins at 0.41
    EXPECT_GT(rows[5], 0.0);
    for (int frame = 0; frame < 20; ++frame) tweens.advance(0.01);
    EXPECT_FALSE(finished);  // and is fully shown at 0.61
    EXPECT_LT(rows[6], 1.0);
    tweens.advance(0.02);
    EXPECT_TRUE(finished);
    EXPECT_EQ(rows, std::vector<double>(7, 1.0));
}

TEST(Tween, MethodCountUpEndsExactlyOnItsValue) {
    TweenManager tweens;
    std::vector<double> shown;
    tweens.create()->tween_method<double>([&](const double& v) { shown.push_back(v); }, 0.0, 15.0, 0.894)
        .set_ease(Ease::QuadOut);
    // Two seconds of frames for a run of 0.894 s: it ends in the 54th frame, and the 66 after that
    // must add no further call.
    for (int i = 0; i < 120; ++i) tweens.advance(1.0 / 60.0);
    ASSERT_FALSE(shown.empty());
    // Exact equality on purpose: the last call has to pass the end value itself, not a sum that
    // lands near it.
    EXPECT_EQ(shown.back(), 15.0);
    EXPECT_GT(shown.front(), 0.0);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 15.0), 1);  // it stops calling once done
}

TEST(Tween, ZeroLengthPartsAndEmptyAnimationsFinishOnTheirFirstAdvance) {
    TweenManager tweens;
    Props p;
    int finished = 0;
    auto a = tweens.create();
    a->tween_property(&p.x, 3.0, 0.0);
    a->finished.connect([&] { ++finished; });
    auto empty = tweens.create();
    empty->finished.connect([&] { ++finished; });
    // An advance of zero seconds is enough, both for a part without length and for an animation
    // without parts.
    tweens.advance(0.0);
    EXPECT_DOUBLE_EQ(p.x, 3.0);
    EXPECT_EQ(finished, 2);
}

TEST(Tween, CallbacksMayKillCreateAndExtendSafely) {
    TweenManager tweens;
    Props p;
    std::shared_ptr<Tween> made;
    auto self = tweens.create();
    self->tween_callback([&] {
        // The x step queued below must not run after this, although the animation is killed in the
        // middle of its own step.
        self->kill();  // kills itself from inside
        made = tweens.create();
        made->tween_property(&p.y, 1.0, 1.0);
    });
    self->tween_property(&p.x, 1.0, 1.0);
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.y, 0.0);  // made during the advance: it moves from the next one
    tweens.advance(0.5);
    EXPECT_DOUBLE_EQ(p.y, 0.5);

    auto growing = tweens.create();
    // The callback is the last step when it runs, so the animation may not be taken as finished
    // before it returns; the added step runs within the same advance.
    growing->tween_callback([&] { growing->tween_property(&p.x, 4.0, 0.0); });
    tweens.advance(0.01);
    EXPECT_DOUBLE_EQ(p.x, 4.0);
}

// A scripted run may step whole frames by hand from inside a callback.
TEST(Tween, AdvancingAgainFromInsideACallbackIsSafe) {
    TweenManager tweens;
    Props p;
    int nested = 0;
    auto other = tweens.create();
    other->tween_property(&p.y, 1.0, 1.0);
    auto scripted = tweens.create();
    scripted->tween_callback([&] {
        for (int i = 0; i < 3; ++i) {
            ++nested;
            tweens.advance(0.25);  // the others move; this animation waits until its callback returns
        }
    });
    scripted->tween_property(&p.x, 1.0, 1.0);
    tweens.advance(0.25);
    // A count above 3 would mean that a nested advance had entered the same callback again.
    EXPECT_EQ(nested, 3);
    EXPECT_DOUBLE_EQ(p.y, 1.0);   // 0.25 + 3 × 0.25
    EXPECT_DOUBLE_EQ(p.x, 0.25);  // its own step carried on with the outer frame's time only
    EXPECT_FALSE(other->is_running());
    tweens.advance(0.75);
    EXPECT_DOUBLE_EQ(p.x, 1.0);
}

// Which animations move while the scene is paused.
TEST(Tween, PauseModes) {
    SceneTree tree;
    Node* world = tree.root().make_child<Node>("World");
    Node* hud = tree.root().make_child<Node>("HUD");
    hud->set_process_mode(ProcessMode::Always);
    Node* hud_button = hud->make_child<Node>("Button");
    auto detached = std::make_unique<Node>("Detached");

    struct Case {
        std::string name;
        Node* bound;
        TweenPauseMode mode;
        bool moves_while_paused;
    };
    // Bound follows the node's process mode, while Process and Stop override it. With no node, or
    // one outside the tree, Bound follows the scene's pause.
    const Case cases[] = {
        {"unbound", nullptr, TweenPauseMode::Bound, false},
        {"unbound, process", nullptr, TweenPauseMode::Process, true},
        {"pausable node", world, TweenPauseMode::Bound, false},
        {"pausable node, process", world, TweenPauseMode::Process, true},
        {"always-running node", hud, TweenPauseMode::Bound, true},
        {"child inheriting always", hud_button, TweenPauseMode::Bound, true},
        {"always-running node, stop", hud, TweenPauseMode::Stop, false},
        {"node outside the tree", detached.get(), TweenPauseMode::Bound, false},
    };
    tree.set_paused(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double v = 0.0;
        auto t = tree.create_tween(c.bound);
        t->set_pause_mode(c.mode);
        t->tween_property(&v, 1.0, 1.0);
        tree.tweens().advance(0.5);
        EXPECT_EQ(v > 0.0, c.moves_while_paused);
        // v lives for one round of the loop and the animation holds its address, so it must be
        // gone before a later advance could write there.
        t->kill();
    }

    tree.set_paused(false);
    double v = 0.0;
    tree.create_tween(world)->tween_property(&v, 1.0, 1.0);
    tree.tweens().advance(0.5);
    EXPECT_DOUBLE_EQ(v, 0.5);  // unpaused, the pausable node's animation runs
}

TEST(Tween, DiesWithItsNode) {
    SceneTree tree;
    Node* panel = tree.root().make_child<Node>("Panel");
    double v = 0.0;
    auto t = tree.create_tween(panel);
    t->tween_property(&v, 1.0, 1.0);
    tree.tweens().advance(0.25);
    // remove_child hands over ownership and reset() destroys the panel. The handle t keeps the
    // Tween object itself alive, so its state can still be asked for below.
    tree.root().remove_child(panel).reset();
    tree.tweens().advance(0.25);
    EXPECT_DOUBLE_EQ(v, 0.25);
    EXPECT_FALSE(t->is_running());
}

}  // namespace
}  // namespace mervak
