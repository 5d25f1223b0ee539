// The modal menu dialog on a headless App: its opening after one frame with the staged rows, its
// closing, the ticket that silences a stale opening, the ways to close it and the quit-on-back
// setting it takes and gives back.
#include "engine/core/tween.h"
#include "engine/platform/app.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/theme.h"
#include "tests/game/round_fixture.h"
#include "ui/menu_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace mervak::test {
namespace {

// Length of a test frame in seconds. The animation times checked below are whole multiples of it.
constexpr double STEP = 0.01;

// Puts a dialog with seven rows on a headless app with a 400 x 700 viewport and counts how often
// it reports being closed.
struct DialogFixture : ::testing::Test {
    std::unique_ptr<App> app = App::create_for_tests();
    // Owned by the app's tree through its layer, so it lives as long as the app does.
    MenuDialog* dialog = nullptr;
    int closed = 0;

    DialogFixture() {
        // Static, so the face is created once and shared by the tests of this fixture.
        static const auto regular = packaged_face("NotoSans-Regular.ttf");
        default_theme().font = regular;
        set_ui_viewport_size(app->tree(), {400.0f, 700.0f});
        auto* layer = app->tree().root().make_child<CanvasLayer>(30, "Menu");
        dialog = layer->make_child<MenuDialog>(*app, "Статистика");
        for (int i = 0; i < 7; ++i) {
            auto* row = dialog->body->make_child<HBoxContainer>("Row");
            row->set_custom_minimum_size({0.0f, 48.0f});
            row->make_child<Label>("Строка");
            // The dialog fades in what is listed here. Adding a row to the body alone would not
            // stage it.
            dialog->staged_rows.push_back(row);
        }
        dialog->closed.connect([this] { ++closed; });
        settle();
    }
    void settle() { app->run_deferred(); }
    void run(double seconds) {
        // The small tolerance keeps the frame count exact: seven additions of 0.01 may land just
        // below 0.07, and without it an eighth frame would run.
        for (double t = 0.0; t < seconds - 1e-9; t += STEP) app->step_frame(STEP);
    }
    // Opened, with its one frame waited: the animation starts with the next frame.
    void open_and_wait() {
        dialog->open();
        app->step_frame(STEP);
    }
    float opacity(Control* c) const { return c->modulate().a; }
    float panel_scale() const { return dialog->panel->scale().x; }
    bool press(glm::vec2 at) {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = at;
        e.pressed = true;
        // The answer for the press is kept before the release is sent, because the release may be
        // handled differently. Sending both makes a complete click.
        const bool taken = route_input(app->tree(), e);
        e.pressed = false;
        route_input(app->tree(), e);
        return taken;
    }
    bool key(Key k) {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        return route_input(app->tree(), e);
    }
};

TEST_F(DialogFixture, OpensAfterOneFrameAndFadesItsRowsInOneAfterAnother) {
    dialog->open();
    EXPECT_TRUE(dialog->visible());
    EXPECT_TRUE(dialog->opened());
    // Waiting for its frame: transparent panel, no blur, every row hidden.
    EXPECT_EQ(dialog->blur_amount(), 0.0);
    EXPECT_EQ(opacity(dialog->panel), 0.0);
    EXPECT_FLOAT_EQ(panel_scale(), 0.96f);
    for (Control* row : dialog->staged_rows) EXPECT_EQ(opacity(row), 0.0);
    EXPECT_FALSE(dialog->back->has_focus());
    // This frame ends the wait. The back button gets the focus, and the panel's pivot moves to
    // half its size so that it grows from 0.96 about its centre.
    app->step_frame(STEP);
    EXPECT_TRUE(dialog->back->has_focus());
    EXPECT_EQ(dialog->panel->pivot_offset(), dialog->panel->size() * 0.5f);

    // From here the times add up from the end of the waiting frame: 0.07, 0.13, 0.40, 0.42, 0.60
    // and 0.62 s. They bracket the last row's fade, which starts after 0.40 s and is done by 0.62
    // s.
    run(0.07);
    EXPECT_EQ(opacity(dialog->staged_rows[0]), 0.0);
    run(0.06);  // 0.13 s: halfway through the blur's sine ease-out
    // The blur takes 0.26 s, so at 0.13 s the ease-out stands at sin(pi/2 * 0.5) = sin(pi/4),
    // about 0.707.
    EXPECT_NEAR(dialog->blur_amount(), std::sin(std::numbers::pi / 4.0), 1e-3);
    EXPECT_GT(opacity(dialog->staged_rows[0]), 0.0);
    run(0.27);  // 0.40 s: the last row has not begun
    EXPECT_EQ(opacity(dialog->staged_rows[6]), 0.0);
    EXPECT_GT(opacity(dialog->staged_rows[5]), 0.0);
    run(0.02);  // 0.42 s
    EXPECT_GT(opacity(dialog->staged_rows[6]), 0.0);
    run(0.18);  // 0.60 s
    EXPECT_LT(opacity(dialog->staged_rows[6]), 1.0);
    run(0.02);  // 0.62 s
    EXPECT_EQ(opacity(dialog->staged_rows[6]), 1.0);
    EXPECT_EQ(dialog->blur_amount(), 1.0);
    EXPECT_EQ(opacity(dialog->panel), 1.0);
    EXPECT_EQ(panel_scale(), 1.0f);
    EXPECT_FALSE(dialog->transition()->is_running());
    EXPECT_EQ(closed, 0);
}

TEST_F(DialogFixture, OpenedAndClosedInOneFrameOnlyCloses) {
    dialog->open();
    // The opening is still waiting for its frame here. It has to notice that it was overtaken, or
    // it would take the focus and raise the blur during the closing.
    dialog->close();
    EXPECT_TRUE(dialog->visible());
    EXPECT_FALSE(dialog->opened());
    run(0.09);
    // No opening ran: nothing rose from zero.
    EXPECT_EQ(dialog->blur_amount(), 0.0);
    EXPECT_EQ(opacity(dialog->panel), 0.0);
    for (Control* row : dialog->staged_rows) EXPECT_EQ(opacity(row), 0.0);
    EXPECT_FALSE(dialog->back->has_focus());
    // Now at 0.17 s, just short of the closing's 0.18 s. The dialog stays visible until that has
    // run out, and then reports once.
    run(0.08);
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(closed, 0);
    run(0.02);
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogFixture, ClosingDuringTheOpeningFallsFromTheBlurReached) {
    open_and_wait();
    run(0.1);
    const double reached = dialog->blur_amount();
    // The blur must be on its way but not finished, or the fall could not be told from one
    // starting at 1. After 0.1 s of 0.26 s it is at about sin(0.604) = 0.57.
    ASSERT_GT(reached, 0.3);
    ASSERT_LT(reached, 1.0);
    dialog->close();
    run(0.09);  // halfway down the linear fall
    // Half of the 0.18 s has passed, so about 0.57 has fallen to about 0.28. A fall from 1 would
    // still be at 0.5.
    EXPECT_NEAR(dialog->blur_amount(), reached / 2.0, 0.02);
    run(0.08);
    EXPECT_EQ(closed, 0);
    run(0.02);
    EXPECT_EQ(dialog->blur_amount(), 0.0);
    EXPECT_EQ(opacity(dialog->panel), 0.0);
    // The closing shrinks the panel to 0.97, not back to the 0.96 an opening starts from.
    EXPECT_FLOAT_EQ(panel_scale(), 0.97f);
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogFixture, ReopeningWhileClosingStartsOverAndNeverReportsTheClose) {
    open_and_wait();
    run(0.7);
    dialog->close();
    run(0.1);
    // Interrupts the closing at 0.1 s of 0.18 s. The values return to the opening's start at once
    // instead of rising from where the fall had got to.
    dialog->open();
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(dialog->blur_amount(), 0.0);
    EXPECT_EQ(opacity(dialog->panel), 0.0);
    EXPECT_EQ(opacity(dialog->staged_rows[0]), 0.0);
    // Long enough for the new opening to finish and for the abandoned closing to have reported,
    // had it still been running.
    run(1.0);
    EXPECT_TRUE(dialog->visible());
    EXPECT_EQ(dialog->blur_amount(), 1.0);
    EXPECT_EQ(closed, 0);
}

TEST_F(DialogFixture, ResetDuringTheClosingHidesAtOnceWithoutReportingIt) {
    open_and_wait();
    run(0.7);
    dialog->close();
    run(0.05);
    const std::uint64_t before = dialog->generation();
    dialog->reset_immediate();
    EXPECT_FALSE(dialog->visible());
    // The count moves on with a reset, so work started under the older number can tell that it is
    // out of date.
    EXPECT_GT(dialog->generation(), before);
    run(0.5);
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(closed, 0);
}

TEST_F(DialogFixture, AStaleOpeningStaysSilentAfterAReset) {
    // Two openings are cancelled before a frame has passed, so neither may act when the frame it
    // waited for comes.
    dialog->open();
    dialog->reset_immediate();
    dialog->open();
    dialog->reset_immediate();
    run(0.5);
    EXPECT_FALSE(dialog->visible());
    EXPECT_EQ(dialog->blur_amount(), 0.0);
    EXPECT_FALSE(dialog->back->has_focus());
    EXPECT_EQ(closed, 0);
}

TEST_F(DialogFixture, PressesInThePanelStayButOneOnTheBackdropCloses) {
    open_and_wait();
    run(0.7);
    // The rectangles are read once the opening is through and the panel is back at full scale.
    // Read earlier, they could miss where the panel ends up.
    const Rect2 panel = dialog->panel->global_rect();
    const Rect2 title = dialog->title->global_rect();
    const Rect2 row = dialog->staged_rows[3]->global_rect();
    for (glm::vec2 inside : {title.center(), row.center(), panel.position + glm::vec2(6.0f, 6.0f),
                             panel.end() - glm::vec2(6.0f, 6.0f)}) {
        EXPECT_TRUE(press(inside));
        EXPECT_TRUE(dialog->opened()) << inside.x << ", " << inside.y;
    }
    // Eight units left of the panel lies on the backdrop. The press closes the dialog and is also
    // taken, so it does not reach anything behind.
    EXPECT_TRUE(press({panel.position.x - 8.0f, panel.center().y}));
    EXPECT_FALSE(dialog->opened());
    run(0.2);
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogFixture, TheBackButtonAndTheCancelKeyClose) {
    open_and_wait();
    run(0.7);
    EXPECT_TRUE(press(dialog->back->global_rect().center()));
    EXPECT_FALSE(dialog->opened());
    // The cancel key while closing or hidden is not the dialog's.
    EXPECT_FALSE(key(Key::Escape));
    run(0.2);
    EXPECT_FALSE(key(Key::Escape));
    EXPECT_EQ(closed, 1);
    open_and_wait();
    // One frame after opening is enough for the key to work. The fade need not be finished.
    EXPECT_TRUE(key(Key::Escape));
    EXPECT_FALSE(dialog->opened());
}

TEST_F(DialogFixture, TheBackRequestClosesInsteadOfQuittingAndTheSettingComesBack) {
    // Both values are tried, so that giving back a fixed true or false would fail one of the
    // passes.
    for (const bool setting : {true, false}) {
        SCOPED_TRACE(setting);
        app->set_quit_on_back(setting);
        open_and_wait();
        EXPECT_FALSE(app->quit_on_back());
        EXPECT_TRUE(dialog->owns_back_request());
        // Opened again while open: the setting it remembers is still the player's.
        dialog->open();
        EXPECT_EQ(dialog->previous_quit_on_back(), setting);
        app->step_frame(STEP);
        app->inject_notification(AppNotification::BackRequested);
        EXPECT_FALSE(app->quit_requested());
        EXPECT_FALSE(dialog->opened());
        // Closing: another request neither quits nor gives the setting back yet.
        app->inject_notification(AppNotification::BackRequested);
        EXPECT_FALSE(app->quit_requested());
        EXPECT_FALSE(app->quit_on_back());
        run(0.2);
        EXPECT_FALSE(dialog->visible());
        // The setting returns when the closing has ended, not when it begins.
        EXPECT_EQ(app->quit_on_back(), setting);
        EXPECT_FALSE(dialog->owns_back_request());
    }
    // Hidden, the request is the application's as usual.
    app->set_quit_on_back(true);
    // This comes last because the loop above relies on no quit having been requested yet.
    app->inject_notification(AppNotification::BackRequested);
    EXPECT_TRUE(app->quit_requested());
}

TEST_F(DialogFixture, ResetGivesTheSettingBackAndReopeningWhileClosingKeepsIt) {
    open_and_wait();
    dialog->close();
    run(0.05);
    // The closing has not given the setting back yet, so the app still holds the dialog's false.
    // The remembered true must survive this second opening, and the reset then restores it.
    dialog->open();
    EXPECT_FALSE(app->quit_on_back());
    EXPECT_TRUE(dialog->previous_quit_on_back());
    dialog->reset_immediate();
    EXPECT_TRUE(app->quit_on_back());
    EXPECT_FALSE(dialog->owns_back_request());
}

TEST_F(DialogFixture, ThePanelTakesTheWidthTheScreenLeaves) {
    // The panel takes the screen's width less 48, held between 240 and 450: 400 gives 352, 250
    // would give 202 and is raised to 240, and 600 would give 552 and is cut to 450.
    const struct {
        float screen, panel;
    } cases[] = {{250.0f, 240.0f}, {400.0f, 352.0f}, {600.0f, 450.0f}, {1200.0f, 450.0f}};
    for (const auto& c : cases) {
        set_ui_viewport_size(app->tree(), {c.screen, 700.0f});
        open_and_wait();
        // Runs the deferred layout, so that the size read next belongs to the new screen width.
        settle();
        EXPECT_FLOAT_EQ(dialog->panel->size().x, c.panel) << c.screen;
        // Hides the dialog at once, so the next width starts with a fresh opening.
        dialog->reset_immediate();
    }
}

}  // namespace
}  // namespace mervak::test
