/*
 * Drives an App made by create_for_tests, which has no GL context, and checks what the game hears
 * from it and what state it reports. Most tests attach a delegate, push the app on with advance,
 * step_frame or an injected event, and then compare a log or the app's getters with the expected
 * values. advance turns elapsed time into fixed ticks before it draws a frame, while step_frame
 * draws one frame with the given delta and runs no ticks. The tests build their own App, but the
 * environment variables changed by the data directory test belong to the whole process and have to
 * be put back.
 */
#include "engine/platform/app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mervak {
namespace {

// Writes down every call the App makes, in order.
struct Recorder : AppDelegate {
    std::vector<std::string> log;
    std::function<void()> during_frame;
    // Logs the delta in 1/600 s as a whole number, so a tick of 1/60 s reads "tick 10" and no
    // floating-point text has to match.
    void on_fixed_tick(double delta) override { log.push_back("tick " + std::to_string(int(std::lround(delta * 600)))); }
    void on_frame(double) override {
        log.push_back("frame");
        // The hook is emptied before it is called, so it runs in one frame only, even if it were
        // to step further frames itself.
        if (during_frame) std::exchange(during_frame, nullptr)();
    }
    void on_input(InputEvent& e) override { log.push_back("input " + std::to_string(int(e.kind))); }
    void on_notification(AppNotification n) override { log.push_back("note " + std::to_string(int(n))); }
};

using Log = std::vector<std::string>;

TEST(App, OneFrameRunsTicksFrameAnimationsWaitersThenDeferredCalls) {
    auto app = App::create_for_tests();
    Recorder r;
    app->set_delegate(&r);
    // Queued in the opposite order to the one expected in the log, which shows that the phase of
    // the frame decides the order, not who asked first.
    r.during_frame = [&] {
        app->tree().call_deferred([&] { r.log.push_back("deferred"); });
        app->call_after_next_frame([&] { r.log.push_back("after frame"); });
        app->tree().create_tween()->tween_callback([&] { r.log.push_back("animation"); });
    };
    // Two sixtieths give two ticks but a single frame. What on_frame queued is served before that
    // same frame ends.
    app->advance(2.0 / 60.0);
    EXPECT_EQ(r.log, (Log{"tick 10", "tick 10", "frame", "animation", "after frame", "deferred"}));
    EXPECT_EQ(app->frames_drawn(), 1);
}

TEST(App, WaitingFromADeferredCallMeansTheFollowingFrame) {
    auto app = App::create_for_tests();
    Recorder r;
    app->set_delegate(&r);
    r.during_frame = [&] {
        // Deferred calls run after the frame's waiters have been served, so a waiter added from
        // here is first called in frame 2. The one it adds in turn waits for frame 3 and does not
        // join the pass already running.
        app->tree().call_deferred([&] {
            app->call_after_next_frame([&] {
                r.log.push_back("drawn " + std::to_string(app->frames_drawn()));
                app->call_after_next_frame([&] { r.log.push_back("drawn " + std::to_string(app->frames_drawn())); });
            });
        });
    };
    for (int i = 0; i < 4; ++i) app->step_frame(1.0 / 60.0);
    EXPECT_EQ(r.log, (Log{"frame", "frame", "drawn 2", "frame", "drawn 3", "frame"}));
}

// Scripted runs start at the end of a frame and may step further frames by hand from there.
TEST(App, ADeferredCallMayStepFramesByHand) {
    auto app = App::create_for_tests();
    Recorder r;
    app->set_delegate(&r);
    double fade = 0.0;
    app->tree().create_tween()->tween_property(&fade, 1.0, 0.5);
    app->tree().call_deferred([&] {
        // Both calls are queued from inside a deferred call and are served by the first frame
        // stepped by hand, before "script done"; they do not wait for the outer step_frame to
        // return.
        app->call_after_next_frame([&] { r.log.push_back("waited"); });
        app->tree().call_deferred([&] { r.log.push_back("inner deferred"); });
        for (int i = 0; i < 3; ++i) app->step_frame(0.1);
        r.log.push_back("script done");
    });
    app->step_frame(0.1);
    EXPECT_EQ(r.log, (Log{"frame", "frame", "waited", "inner deferred", "frame", "frame", "script done"}));
    EXPECT_EQ(app->frames_drawn(), 4);
    // One outer frame and three by hand, 0.1 s each, make 0.4 s of a 0.5 s animation: 0.4 / 0.5 =
    // 0.8. A delta lost or counted twice by the nesting would show here.
    EXPECT_DOUBLE_EQ(fade, 0.8);
}

TEST(App, StallsCatchUpAtMostEightTicks) {
    auto app = App::create_for_tests();
    Recorder r;
    app->set_delegate(&r);
    // A full second holds 60 ticks of 1/60 s; 8 are run and the frame is still drawn after them.
    app->advance(1.0);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "tick 10"), 8);
    EXPECT_EQ(r.log.back(), "frame");
}

TEST(App, FramesOptionQuitsAfterThatManyFrames) {
    AppOptions o;
    o.frames = 3;
    auto app = App::create_for_tests(o);
    app->step_frame(0.016);
    app->step_frame(0.016);
    // Two of three frames are drawn, so quitting must not be requested yet; the third frame's own
    // step sets it.
    EXPECT_FALSE(app->quit_requested());
    app->step_frame(0.016);
    EXPECT_TRUE(app->quit_requested());
    EXPECT_EQ(app->exit_code(), 0);
}

TEST(App, NotificationsReachTheGameAndCloseOrAcceptedBackQuits) {
    struct Case {
        AppNotification n;
        // On for the focus and pause rows, to show that they do not quit even then, and off for
        // the close request, which quits regardless.
        bool quit_on_back;
        bool quits;
    };
    const Case cases[] = {
        {AppNotification::FocusLost, true, false},     {AppNotification::FocusRegained, true, false},
        {AppNotification::Paused, true, false},        {AppNotification::Resumed, true, false},
        {AppNotification::CloseRequested, false, true}, {AppNotification::BackRequested, true, true},
        {AppNotification::BackRequested, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.n));
        auto app = App::create_for_tests();
        Recorder r;
        app->set_delegate(&r);
        app->set_quit_on_back(c.quit_on_back);
        app->inject_notification(c.n);
        // The game hears the notification exactly once, whether or not the app goes on to quit.
        EXPECT_EQ(r.log, Log{"note " + std::to_string(int(c.n))});
        EXPECT_EQ(app->quit_requested(), c.quits);
    }
}

// A dialog that takes the back request switches the setting off while handling it; the request
// was made while it was on, so it still quits, and the other way round.
TEST(App, BackRequestUsesTheSettingAsItWasWhenAsked) {
    struct Toggler : AppDelegate {
        App* app = nullptr;
        // Flips the setting from inside the handler, so the app has to read it before calling the
        // delegate. First request: off when asked, on afterwards, no quit. Second: on when asked,
        // off afterwards, quit.
        void on_notification(AppNotification) override { app->set_quit_on_back(!app->quit_on_back()); }
    };
    auto app = App::create_for_tests();
    Toggler t;
    t.app = app.get();
    app->set_delegate(&t);
    app->set_quit_on_back(false);
    app->inject_notification(AppNotification::BackRequested);
    EXPECT_FALSE(app->quit_requested());
    EXPECT_TRUE(app->quit_on_back());
    app->inject_notification(AppNotification::BackRequested);
    EXPECT_TRUE(app->quit_requested());
}

TEST(App, InjectedEventsReachTheGameAsTheyAre) {
    struct Catcher : AppDelegate {
        std::vector<InputEvent> events;
        // Keeps a copy, since the event is only passed by reference.
        void on_input(InputEvent& e) override { events.push_back(e); }
    } c;
    auto app = App::create_for_tests();
    app->set_delegate(&c);
    InputEvent e;
    e.kind = InputKind::TouchPress;
    e.pressed = true;
    e.touch_index = 1;
    e.position = {10.0, 20.0};
    app->inject_event(e);
    // Stops here on a wrong count, because the lines below index the first element.
    ASSERT_EQ(c.events.size(), 1u);
    EXPECT_EQ(c.events[0].kind, InputKind::TouchPress);
    EXPECT_EQ(c.events[0].touch_index, 1);
    EXPECT_EQ(c.events[0].position, glm::dvec2(10.0, 20.0));
}

// platform is the option handed in and os the name expected back, so an empty platform is expected
// to report Linux. The remaining fields are read back after apply_window_rules.
struct WindowCase {
    std::string platform;
    bool phone_layout;
    std::string os;
    bool fullscreen, resizable, maximizable;
    glm::ivec2 min_size, max_size;
};

// Every desktop gets the fixed window; the phone layout keeps its own, and a view 540 units wide
// whatever the window's pixels.
TEST(App, WindowRulesFollowTheReportedSystem) {
    // A size of 0 x 0 means that no limit is set.
    const glm::ivec2 none{0, 0}, fixed{501, 924};
    const WindowCase cases[] = {
        {"", false, "Linux", false, false, false, fixed, fixed},
        {"", true, "Linux", false, true, true, none, none},
        {"windows", false, "Windows", false, false, false, fixed, fixed},
        {"windows", true, "Windows", false, true, true, none, none},  // the phone layout on a desktop
        {"android", false, "Android", true, true, true, none, none},
        {"android", true, "Android", true, true, true, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform + (c.phone_layout ? " phone" : ""));
        AppOptions o;
        o.platform = c.platform;
        auto app = App::create_for_tests(o);
        app->apply_window_rules(c.phone_layout);
        EXPECT_EQ(app->os_name(), c.os);
        EXPECT_EQ(app->is_fullscreen(), c.fullscreen);
        EXPECT_EQ(app->is_resizable(), c.resizable);
        EXPECT_EQ(app->is_maximizable(), c.maximizable);
        EXPECT_EQ(app->window_min_size(), c.min_size);
        EXPECT_EQ(app->window_max_size(), c.max_size);
        // The rules change limits and flags, not the size: even the fullscreen rows still report
        // 501 x 924 here.
        EXPECT_EQ(app->window_size(), fixed);
        EXPECT_EQ(app->display_name(), "headless");
        const glm::dvec2 view = app->view_size();
        EXPECT_DOUBLE_EQ(view.x, c.phone_layout ? 540.0 : 501.0);
        // The phone view keeps the window's proportions: 540 * 924 / 501 is about 995.9 units
        // high.
        EXPECT_NEAR(view.y, c.phone_layout ? 540.0 * 924.0 / 501.0 : 924.0, 1e-9);
    }
}

// The view against the window's pixels: a scaled window shows the same view, a dense screen draws
// it at more pixels, and the phone layout is 540 units wide at any pixel count.
TEST(App, TheViewKeepsItsUnitsAtAnyScaleOrDensity) {
    struct Case {
        double window_scale;
        int density;
        bool phone;
        // Widths are whole pixels and the height follows the width actually used: at 0.75, 375.75
        // becomes 375, and 924 * 375 / 501 = 691.6 becomes 691. The view is then 691 * 501 / 375,
        // about 923.2 units high and not quite 924.
        glm::ivec2 window;        // opened for a view of 501 x 924
        glm::dvec2 view;
        // Counts drawable pixels, so density enters as well: 501 * 3 = 1503 pixels over 540 units
        // in the last row.
        double view_scale;        // drawable pixels per view unit
    };
    const Case cases[] = {
        {1.0, 1, false, {501, 924}, {501.0, 924.0}, 1.0},
        {0.75, 1, false, {375, 691}, {501.0, 691.0 * 501.0 / 375.0}, 375.0 / 501.0},
        {2.0, 1, false, {1002, 1848}, {501.0, 924.0}, 2.0},
        {1.0, 2, false, {501, 924}, {501.0, 924.0}, 2.0},
        {1.0, 3, true, {501, 924}, {540.0, 540.0 * 924.0 / 501.0}, 1503.0 / 540.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_scale << " x" << c.density << (c.phone ? " phone" : ""));
        AppOptions o;
        o.window_scale = c.window_scale;
        auto app = App::create_for_tests(o);
        app->set_test_pixel_density(c.density);
        app->apply_window_rules(c.phone);
        EXPECT_EQ(app->window_size(), c.window);
        EXPECT_NEAR(app->view_size().x, c.view.x, 1e-9);
        EXPECT_NEAR(app->view_size().y, c.view.y, 1e-9);
        EXPECT_NEAR(app->view_scale(), c.view_scale, 1e-9);
    }
}

TEST(App, ViewportResizeIsAnnouncedOnlyWhenTheSizeChanges) {
    auto app = App::create_for_tests();
    std::vector<glm::ivec2> sizes;
    app->viewport_resized.connect([&](int w, int h) { sizes.push_back({w, h}); });
    // The window already has this size, so nothing is announced; the list below starts with the
    // second call.
    app->set_test_window_size(501, 924);
    app->set_test_window_size(1080, 2400);
    // Fixing the window also resizes it, from 1080 x 2400 back to 501 x 924, and that counts as a
    // change like any other.
    app->configure_fixed_window(501, 924);
    EXPECT_EQ(sizes, (std::vector<glm::ivec2>{{1080, 2400}, {501, 924}}));
    EXPECT_EQ(app->drawable_size(), glm::ivec2(501, 924));
    EXPECT_EQ(app->safe_area(), IntRect{});
    app->set_test_safe_area({0, 80, 1080, 2300});
    EXPECT_EQ(app->safe_area(), (IntRect{0, 80, 1080, 2300}));
}

// Restores an environment variable when the test ends.
struct EnvGuard {
    std::string name;
    // Empty means that the variable was not set, which differs from set to an empty string: the
    // destructor unsets the one and writes back the other.
    std::optional<std::string> old;
    explicit EnvGuard(std::string n) : name(std::move(n)) {
        // Copied into a string at once, since the pointer from getenv may no longer hold after a
        // later setenv.
        if (const char* v = std::getenv(name.c_str())) old = v;
    }
    ~EnvGuard() {
        if (old) setenv(name.c_str(), old->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

TEST(App, UserDataDirFollowsXdgAndIsCreatedOnDemand) {
    // Declared first and so destroyed last: both variables are restored after the app is gone, and
    // also when an exception leaves the test.
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto tmp = std::filesystem::temp_directory_path() / ("mervak_app_test_" + std::to_string(getpid()));
    // Leftovers from an earlier run with the same id would let the directory check pass without
    // anything being created.
    std::filesystem::remove_all(tmp);
    auto app = App::create_for_tests();

    // Set after the app was created, and changed again below on the same app: the directory is
    // worked out at the call, not remembered from the start.
    setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
    EXPECT_EQ(app->user_data_dir(), (tmp / "xdg" / "mervak").string());
    // Relies on the user_data_dir call just before, which creates the directory and its missing
    // parents.
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "xdg" / "mervak"));
    EXPECT_EQ(app->user_data_path("progress.json"), (tmp / "xdg" / "mervak" / "progress.json").string());

    // A relative XDG_DATA_HOME is not to be used; so is an unset one.
    setenv("HOME", (tmp / "home").c_str(), 1);
    for (const char* xdg_value : {"relative/dir", ""}) {
        setenv("XDG_DATA_HOME", xdg_value, 1);
        EXPECT_EQ(app->user_data_dir(), (tmp / "home" / ".local" / "share" / "mervak").string());
    }
    // Unset for real this time; the loop covered the empty value, and both must fall back to HOME.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(app->user_data_dir(), (tmp / "home" / ".local" / "share" / "mervak").string());
    std::filesystem::remove_all(tmp);
}

TEST(App, SystemFactsAndRecordedSideEffects) {
    auto app = App::create_for_tests();
    EXPECT_EQ(app->process_id(), getpid());
    // The test app notes the address in opened_urls, where it can be checked; print is recorded
    // the same way in printed_lines.
    EXPECT_TRUE(app->open_url("https://example.org/board"));
    EXPECT_EQ(app->opened_urls(), Log{"https://example.org/board"});
    app->print("REACHABLE_SPAWN_X: -0.4 .. 0.4");
    EXPECT_EQ(app->printed_lines(), Log{"REACHABLE_SPAWN_X: -0.4 .. 0.4"});
    EXPECT_TRUE(app->quit_on_back());
    EXPECT_FALSE(app->has_gl());
    // Without GL there are no pixels to read back, and the result is an empty image, not an error.
    EXPECT_TRUE(app->read_frame().empty());

    // The test clock moves only when told, frames or not.
    EXPECT_EQ(app->ticks_msec(), 0);
    // Runs ticks and a frame for a whole second, yet ticks_msec stays at 0. Code that reads the
    // clock needs fake_clock().advance, which takes milliseconds.
    app->advance(1.0);
    EXPECT_EQ(app->ticks_msec(), 0);
    app->fake_clock().advance(2000);
    EXPECT_EQ(app->ticks_msec(), 2000);
}

TEST(App, UserArgumentsAreLookedUpExactly) {
    AppOptions o;
    // Set directly, without going through parse_app_args, so only the lookup is under test.
    o.user_args = {"--capture-progression", "--test-android-layout"};
    auto app = App::create_for_tests(o);
    EXPECT_TRUE(app->has_user_arg("--capture-progression"));
    // "--capture" is the beginning of an argument that is present, so a lookup by prefix would
    // wrongly find it.
    EXPECT_FALSE(app->has_user_arg("--capture"));
    EXPECT_TRUE(app->has_user_arg("--test-android-layout"));
}

}  // namespace
}  // namespace mervak
