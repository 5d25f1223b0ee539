// The loop rests while nothing on screen would change: what asks for a frame, and what does not.
#include "engine/platform/app.h"
#include "engine/ui/control.h"
#include "engine/ui/shader_rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mervak {
namespace {

// A test App after its first frame, with nothing asked of it since.
std::unique_ptr<App> settled_app() {
    // A new app already has a frame due. Drawing it here means that a frame due later comes from
    // what the test itself did.
    auto app = App::create_for_tests();
    app->step_frame(App::TICK_SECONDS);
    return app;
}

TEST(AppRest, NothingChangedMeansNoFrameAndNoTimer) {
    auto app = App::create_for_tests();
    EXPECT_TRUE(app->frame_due()) << "the first frame is always drawn";
    app->step_frame(App::TICK_SECONDS);
    EXPECT_FALSE(app->frame_due());
    // Infinity stands for no timer at all, so a caller can take the smallest of several waits
    // without a special case.
    EXPECT_TRUE(std::isinf(app->seconds_to_next_timer()));
}

TEST(AppRest, WhatAsksForTheNextFrameIsServedByIt) {
    struct Case {
        const char* what;
        // Gets the app and the node "n"; the control rows look up its child "c" by name, so the
        // names given in the loop must match.
        std::function<void(App&, Node&)> ask;
    };
    const Case cases[] = {
        {"request_frame", [](App& app, Node&) { app.tree().request_frame(); }},
        {"deferred call", [](App& app, Node&) { app.tree().call_deferred([] {}); }},
        {"after-frame call", [](App& app, Node&) { app.call_after_next_frame([] {}); }},
        {"node hidden", [](App&, Node& n) { n.set_visible(false); }},
        {"node added", [](App&, Node& n) { n.make_child<Node>("new"); }},
        {"control moved", [](App&, Node& n) { static_cast<Control*>(n.find("c"))->set_position({5.0f, 5.0f}); }},
        {"control resized", [](App&, Node& n) { static_cast<Control*>(n.find("c"))->set_size({20.0f, 9.0f}); }},
    };
    for (const Case& c : cases) {
        auto app = settled_app();
        Node* node = app->tree().root().make_child<Node>("n");
        node->make_child<Control>("c");
        // Adding the nodes asks for a frame of its own. This step uses it up, and the ASSERT after
        // it stops the test if one is still due, since the check after ask() would then pass
        // without proving anything.
        app->step_frame(App::TICK_SECONDS);
        ASSERT_FALSE(app->frame_due()) << c.what;
        c.ask(*app, *node);
        EXPECT_TRUE(app->frame_due()) << c.what;
        app->step_frame(App::TICK_SECONDS);
        EXPECT_FALSE(app->frame_due()) << c.what << ": one frame serves it";
    }
}

TEST(AppRest, AShaderParameterAsksOnlyWhenItChanges) {
    auto app = settled_app();
    auto* sheen = app->tree().root().make_child<ShaderRect>("dir", "sheen");
    // The first value is a change too, so it needs a frame before the comparison with an equal
    // value can start from rest.
    sheen->set_shader_parameter("travel", 1.0f);
    app->step_frame(App::TICK_SECONDS);
    ASSERT_FALSE(app->frame_due());
    sheen->set_shader_parameter("travel", 1.0f);
    EXPECT_FALSE(app->frame_due()) << "the same value changes nothing on screen";
    sheen->set_shader_parameter("travel", 2.0f);
    EXPECT_TRUE(app->frame_due());
}

TEST(AppRest, AMovingAnimationKeepsFramesComingUntilItEnds) {
    auto app = settled_app();
    double value = 0.0;
    auto tween = app->tree().create_tween();
    tween->tween_property(&value, 1.0, 0.1);
    int frames = 0;
    // The cap of 100 ends the test with a failure, not a hang, if the animation never finishes.
    while (app->frame_due() && frames < 100) {
        app->step_frame(App::TICK_SECONDS);
        ++frames;
    }
    EXPECT_DOUBLE_EQ(value, 1.0);
    // At sixty frames a second 0.1 s takes six frames; the range up to eight leaves room for
    // rounding and a closing frame.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8) << "the loop rests once the animation has ended";
}

TEST(AppRest, AnAnimationHeldByThePauseAsksForNothing) {
    auto app = settled_app();
    double value = 0.0;
    app->tree().create_tween()->set_pause_mode(TweenPauseMode::Stop)->tween_property(&value, 1.0, 1.0);
    EXPECT_TRUE(app->frame_due());
    app->tree().set_paused(true);
    EXPECT_FALSE(app->frame_due()) << "it would not move";
    // The tree is still paused and the first animation still held, so the frame now due comes from
    // this second one alone.
    app->tree().create_tween()->set_pause_mode(TweenPauseMode::Process)->tween_property(&value, 1.0, 1.0);
    EXPECT_TRUE(app->frame_due()) << "one that runs through the pause moves";
}

TEST(AppRest, HeldFramesComeEveryFrameUntilEveryHolderLetsGo) {
    auto app = settled_app();
    // Only the addresses matter: they tell the two holders apart, and the values are never read.
    int round = 0, other = 0;
    app->tree().hold_frames(&round, true);
    app->tree().hold_frames(&other, true);
    app->tree().hold_frames(&round, true);  // holding twice is holding once
    // Unlike a single request, a hold is not used up by the frame it causes.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(app->frame_due());
        app->step_frame(App::TICK_SECONDS);
    }
    // One release is enough although this holder asked twice; the frame still due afterwards
    // belongs to the other holder.
    app->tree().hold_frames(&round, false);
    EXPECT_TRUE(app->frame_due());
    app->tree().hold_frames(&other, false);
    EXPECT_FALSE(app->frame_due());
}

TEST(AppRest, ATimerIsTheEarliestAskedForAndWaitsOneFrameAtMost) {
    auto app = settled_app();
    app->tree().request_frame_in(0.5);
    app->tree().request_frame_in(0.2);
    app->tree().request_frame_in(0.9);
    EXPECT_FALSE(app->frame_due()) << "a timer is not a frame due now";
    app->step_frame(App::TICK_SECONDS);
    EXPECT_FALSE(app->frame_due());
    EXPECT_DOUBLE_EQ(app->seconds_to_next_timer(), 0.2) << "a frame before the timer does not end it";
    // Far less than 0.2 s has been stepped, yet this second frame after the requests clears the
    // timer, and the later 0.5 and 0.9 go with it. Whoever still needs a wake-up has to ask again.
    app->step_frame(App::TICK_SECONDS);
    EXPECT_TRUE(std::isinf(app->seconds_to_next_timer())) << "the frame after it is its frame";
    app->tree().request_frame_in(0.0);
    EXPECT_TRUE(app->frame_due()) << "no wait is the next frame";
}

}  // namespace
}  // namespace mervak
