// The main menu, the level dialog and the statistics dialog on the small-data controller: what the
// menu shows and covers, the ranks, one dialog at a time, the column's width, and the statistics'
// counts and previews.
#include "tests/game/round_fixture.h"

#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "engine/scene/offscreen_view.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/texture_rect.h"
#include "ui/menu_dialog.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace mervak {
namespace {

using test::shown;

// A round fixture taken on to the main menu, with helpers to open a dialog and to find the model
// in a preview.
struct MenuGame : test::RoundGame {
    // Checked with EXPECT because ASSERT cannot return from a constructor. The previews are staged
    // only if the menu was made, and startup_error says which step failed.
    explicit MenuGame(AppOptions options = {}) : RoundGame(std::move(options)) {
        // The previews' litter is staged with the scene, after the menu is made.
        EXPECT_TRUE(c._create_main_menu() && c._stage_stat_previews()) << c.startup_error;
        c._show_menu();
        settle();
    }
    // A dialog opened and through its animation.
    void open_fully(void (GameController::*opener)()) {
        (c.*opener)();
        // Longer than the opening, whose last row is fully shown about 0.62 s after the first
        // frame.
        frames(0.8);
    }
    // Adds two yes-or-no answers, so 2 would mean that both dialogs are up together.
    int visible_dialogs() const { return shown(c.level_dialog) + shown(c.stats_dialog); }
    // The litter model a preview shows: the root's child that is neither its camera nor its light.
    static Node3D* preview_model(OffscreenView& view) {
        for (const auto& child : view.root().children())
            if (child.get() != &view.camera() && child->name() != "Preview_Light") return dynamic_cast<Node3D*>(child.get());
        // Reached when the view holds nothing but its camera and light. The cast above gives null
        // as well for a child that is not a Node3D, so callers check the result.
        return nullptr;
    }
};

TEST(Menu, TheGameWaitsInTheMenuAndPlayDropsOneItem) {
    MenuGame g;
    GameController& c = g.c;
    EXPECT_TRUE(c.in_menu);
    EXPECT_TRUE(shown(c.menu_screen));
    EXPECT_TRUE(c.active_items.empty());
    EXPECT_EQ(c.menu_layer->layer(), 30);
    EXPECT_GT(c.menu_layer->layer(), c.round_screens_layer->layer());
    EXPECT_TRUE(c.play_button->has_focus());
    EXPECT_EQ(g.visible_dialogs(), 0);
    // The menu takes every press: the collar behind it cannot be grabbed.
    g.pose(0.0, 0.0);
    // A point near the bottom of the window, where no button needs to be: any control found there
    // keeps the press from reaching the collar.
    EXPECT_NE(ui_control_at(g.app->tree(), {250.0f, 880.0f}), nullptr);

    // Starts the round through a real click on the button, so its connection to the game is tested
    // too.
    g.press(*c.play_button);
    EXPECT_FALSE(c.in_menu);
    EXPECT_FALSE(shown(c.menu_screen));
    ASSERT_EQ(c.active_items.size(), 1u);
    EXPECT_EQ(c.active_items[0]->state, LitterState::falling);
}

TEST(Menu, TheFocusedControlTakesTheAcceptKey) {
    MenuGame g;
    GameController& c = g.c;
    InputEvent down;
    down.kind = InputKind::Key;
    down.key = Key::Down;
    down.pressed = true;
    g.app->inject_event(down);
    // Play has the focus when the menu appears, and one step down leads to the points panel.
    EXPECT_TRUE(c.points_panel->has_focus());
    InputEvent enter = down;
    // A copy of the first event with another key, so it is still a press. The focused panel
    // answers it as it would a click.
    enter.key = Key::Enter;
    g.app->inject_event(enter);
    EXPECT_TRUE(shown(c.level_dialog));
}

TEST(Menu, ComingBackShowsTheBankAndLeavesNothingOfTheRound) {
    MenuGame g;
    GameController& c = g.c;
    c.total_points = 1234;
    // The menu is shown again so that it picks up the bank set by hand.
    c._show_menu();
    g.press(*c.play_button);
    g.catch_item(0);
    g.catch_item(4);
    g.catch_item(6);
    // Ending the round adds its points to the bank, which is why the total read below has grown
    // past 1234.
    c._finish_game();
    ASSERT_TRUE(shown(c.game_over_screen));
    const std::int64_t bank = c.total_points;
    EXPECT_GT(bank, 1234);
    // The label is already up to date while the result screen is still in front of it.
    EXPECT_EQ(c.menu_total->text(), std::to_string(bank));
    g.press(*c.result_menu_button);
    EXPECT_TRUE(c.in_menu);
    EXPECT_TRUE(shown(c.menu_screen));
    EXPECT_FALSE(shown(c.game_over_screen));
    // The result's count-up may not exist at all or may have stopped. It must not go on running
    // behind the menu.
    EXPECT_FALSE(c.earned_tween && c.earned_tween->is_running());
    EXPECT_EQ(c.menu_total->text(), std::to_string(bank));
    EXPECT_TRUE(c.play_button->has_focus());
    // The statistics count every catch, the three cans on one counter.
    EXPECT_EQ(c.stats_labels.at("cola")->text(), std::to_string(c.catch_totals.at("cola")));
    // Three catches but a count of 2: two of the items were cans of different kinds, and they
    // share the counter.
    EXPECT_EQ(c.catch_totals.at("cola"), 2);
    for (const auto& [key, label] : c.stats_labels) EXPECT_EQ(label->text(), std::to_string(c.catch_totals.at(key))) << key;

    // A bank below zero is shown with its sign and not raised to 0.
    c.total_points = -40;
    c._show_menu();
    EXPECT_EQ(c.menu_total->text(), "-40");
}

TEST(Menu, TheRankFollowsTheBank) {
    // The steps lie at 1000, 10000 and 100000, and the lower bound belongs to the higher rank: 999
    // is still mtn, 1000 is htn. A negative bank gets the lowest rank.
    const struct {
        std::int64_t bank;
        const char* rank;
    } cases[] = {{-5, "mtn"},  {0, "mtn"},      {999, "mtn"},        {1000, "htn"},
                 {9999, "htn"}, {10000, "chad"}, {99999, "chad"}, {100000, "true adam"}};
    for (const auto& c : cases) EXPECT_EQ(GameController::_level_for_aura(c.bank), c.rank) << c.bank;
    // The space in the rank's name becomes an underscore in the file name.
    EXPECT_EQ(GameController::_level_portrait_path("true adam"), "assets/menu/level_true_adam.png");

    MenuGame g;
    // Exactly on a step, so the dialog has to show the higher of the two ranks.
    g.c.total_points = 10000;
    g.open_fully(&GameController::_open_level);
    EXPECT_EQ(g.c.level_name->text(), "chad");
    ASSERT_TRUE(g.c.level_portrait->texture());
    EXPECT_EQ(g.c.level_portrait->texture()->width, 400);
    EXPECT_GE(g.c.level_portrait->size().y, 310.0f);
    // Looked up again at the next opening.
    g.c.level_dialog->close();
    g.frames(0.3);
    // When the closing has run to its end, the focus goes back to the panel that opens this
    // dialog.
    EXPECT_TRUE(g.c.points_panel->has_focus());
    // Changed while the dialog is hidden. The name must follow at the next opening and not stay at
    // the rank looked up before.
    g.c.total_points = 100000;
    g.c._open_level();
    EXPECT_EQ(g.c.level_name->text(), "true adam");
    EXPECT_NE(g.c.level_portrait->texture(), g.c.level_portraits.begin()->second);
}

TEST(Menu, OneDialogAtATimeAndOnlyInTheMenu) {
    using Opener = void (GameController::*)();
    // Both orders are tried, so a check built into just one of the two openers would fail a case.
    const struct {
        Opener first, second;
        const char* name;
    } cases[] = {{&GameController::_open_level, &GameController::_open_statistics, "level, then statistics"},
                 {&GameController::_open_statistics, &GameController::_open_level, "statistics, then level"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        MenuGame g;
        GameController& c = g.c;
        // Finds the dialog that belongs to each opener, so that the steps below read the same for
        // both orders.
        MenuDialog* first = k.first == &GameController::_open_level ? c.level_dialog : c.stats_dialog;
        MenuDialog* second = first == c.level_dialog ? c.stats_dialog : c.level_dialog;
        g.open_fully(k.first);
        (c.*k.second)();
        EXPECT_FALSE(shown(second));
        first->close();
        g.frames(0.1);  // still closing: still counts as visible
        (c.*k.second)();
        EXPECT_FALSE(shown(second));
        // Together 0.2 s, past the closing's 0.18 s. Once the first dialog is hidden, the same
        // call that was refused twice succeeds.
        g.frames(0.1);
        EXPECT_FALSE(shown(first));
        (c.*k.second)();
        EXPECT_TRUE(shown(second));
    }
    MenuGame g;
    // Outside the menu both openers do nothing, even with no other dialog in the way.
    g.c.in_menu = false;
    g.c._open_statistics();
    g.c._open_level();
    EXPECT_EQ(g.visible_dialogs(), 0);
}

TEST(Menu, LeavingOrShowingTheMenuShutsADialogAtOnceWithoutMovingTheFocus) {
    using Leave = void (*)(MenuGame&);
    // The two ways to shut a dialog from outside: showing the menu anew and starting a round.
    const Leave leaves[] = {[](MenuGame& g) { g.c._show_menu(); }, [](MenuGame& g) { g.c._start_game(); }};
    for (Leave leave : leaves) {
        for (const bool closing : {false, true}) {
            MenuGame g;
            GameController& c = g.c;
            // The focus starts on a button that is not the level dialog's own, so a focus handed
            // back by its closing would show on the points panel.
            c.statistics_button->grab_focus();
            g.open_fully(&GameController::_open_level);
            if (closing) {
                c.level_dialog->close();
                // Stops early in the 0.18 s closing, so the animation is still running when the
                // menu is left.
                g.frames(0.05);
            }
            leave(g);
            EXPECT_EQ(g.visible_dialogs(), 0);
            // Gives a closing that was not really stopped the time to finish and show itself
            // through the focus.
            g.frames(0.4);
            // No closing animation ran to its end, so nothing gave the focus back.
            EXPECT_FALSE(c.points_panel->has_focus()) << "closing: " << closing;
            EXPECT_FALSE(c.statistics_button->has_focus()) << "closing: " << closing;
            EXPECT_EQ(g.visible_dialogs(), 0);
            // The dialog turned this off when it opened, so shutting it at once has to restore it
            // as a normal closing does.
            EXPECT_TRUE(g.app->quit_on_back());
        }
    }
}

// On the narrowest screens both dialogs keep the panel's width rule, whatever their titles need on
// one line: "Текущий уровень" wraps instead of pushing the panel past both edges of the screen.
TEST(Menu, TheDialogsKeepTheirPanelWidthOnANarrowScreen) {
    // The screen's width less 48, but at least 240: 338 gives 290, 300 gives 252, and 250 would
    // give 202 and is raised to 240. That still leaves 10 units of screen free.
    const struct {
        int screen;
        float panel;
    } cases[] = {{250, 240.0f}, {300, 252.0f}, {338, 290.0f}, {400, 352.0f}};
    for (const auto& k : cases) {
        MenuGame g;
        g.app->set_test_window_size(k.screen, 900);
        // Lets the layout follow the new window size before a dialog is opened in it.
        g.settle();
        for (void (GameController::*opener)() : {&GameController::_open_level, &GameController::_open_statistics}) {
            g.open_fully(opener);
            MenuDialog* dialog = opener == &GameController::_open_level ? g.c.level_dialog : g.c.stats_dialog;
            SCOPED_TRACE(dialog->title->text() + " on " + std::to_string(k.screen) + " px");
            const Rect2 panel = dialog->panel->global_rect();
            EXPECT_FLOAT_EQ(panel.size.x, k.panel);
            EXPECT_GE(panel.position.x, 0.0f);
            EXPECT_LE(panel.end().x, static_cast<float>(k.screen));
            const Rect2 title = dialog->title->global_rect();
            EXPECT_GE(title.position.x, panel.position.x);
            EXPECT_LE(title.end().x, panel.end().x);
            // Compares the width of the laid-out text with its box. Half a unit is allowed for
            // rounding.
            EXPECT_LE(dialog->title->layout().width, title.size.x + 0.5f) << "the title fits inside it";
            // Without this the other opener would be refused, since it opens nothing while a
            // dialog is visible.
            dialog->reset_immediate();
            g.settle();
        }
    }
}

TEST(Menu, TheColumnIsAsWideAsTheScreenAllows) {
    // The column is the screen's width less 48, but at most 420: 400 gives 352, while 501 would
    // give 453 and is cut to 420.
    const struct {
        int screen;
        float column;
    } cases[] = {{400, 352.0f}, {501, 420.0f}, {600, 420.0f}};
    for (const auto& k : cases) {
        MenuGame g;
        g.app->set_test_window_size(k.screen, 900);
        g.settle();
        EXPECT_FLOAT_EQ(g.c.menu_column->size().x, k.column) << k.screen;
        EXPECT_FLOAT_EQ(g.c.menu_actions->size().x, k.column) << k.screen;
        EXPECT_FLOAT_EQ(g.c.play_button->size().x, k.column) << k.screen;
        EXPECT_FLOAT_EQ(g.c.statistics_button->size().x, k.column) << k.screen;
        // The logo keeps its shape and is drawn with hard pixels.
        const auto* logo = g.c.menu_screen->find_as<TextureRect>("The_Mervak_Pixel_Logo");
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->filter(), TextureFilter::Nearest);
        Rect2 dest, source;
        // Fills in where the picture is drawn, which can be smaller than the control when its
        // shape differs.
        logo->placement(dest, source);
        // The logo is 375 by 126, a ratio of about 2.98. Checking the drawn rectangle catches
        // stretching that the control's own size would not show.
        EXPECT_NEAR(dest.size.x / dest.size.y, 375.0 / 126.0, 0.02);
        EXPECT_LE(dest.size.x, k.column + 0.5f);
    }
}

TEST(Statistics, SevenRowsInOrderWithTheirCountsAndModels) {
    MenuGame g;
    GameController& c = g.c;
    ASSERT_EQ(c.stats_labels.size(), 7u);
    ASSERT_EQ(c.stats_previews.size(), 7u);
    ASSERT_EQ(c.stats_dialog->staged_rows.size(), 7u);
    // Must stand in the order of STAT_ROWS, as the loop pairs the two lists by index.
    const char* models[] = {"paper_ball", "coke_can_2", "pen_cap", "apple_core", "coin", "purina_one", "grenade"};
    for (std::size_t i = 0; i < 7; ++i) {
        const auto& row = GameController::STAT_ROWS[i];
        Node3D* model = MenuGame::preview_model(*c.stats_previews[i]);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->name(), models[i]) << row.key;
        // The row holds the picture, its label and the count, in that order.
        const auto& parts = c.stats_dialog->staged_rows[i]->children();
        ASSERT_EQ(parts.size(), 3u);
        // The row shows the preview's own image and not a copy, so whatever the view draws appears
        // in the row.
        EXPECT_EQ(dynamic_cast<TextureRect*>(parts[0].get())->texture(), c.stats_previews[i]->image());
        EXPECT_EQ(dynamic_cast<Label*>(parts[1].get())->text(), row.label);
        EXPECT_EQ(parts[2].get(), c.stats_labels.at(std::string(row.key)));
    }
    // A counter the progress never had reads 0.
    c.catch_totals.erase("apple");
    // Both changes are made while the dialog is hidden and without telling it, so the labels can
    // only be right if the opening reads the totals again.
    c.catch_totals["coin"] = 12;
    g.open_fully(&GameController::_open_statistics);
    EXPECT_EQ(c.stats_labels.at("apple")->text(), "0");
    EXPECT_EQ(c.stats_labels.at("coin")->text(), "12");
    // The rows fade in one after another.
    c.stats_dialog->reset_immediate();
    // Opened again after an instant reset, so that the fade starts from its beginning.
    c._open_statistics();
    g.frames(0.2);
    // At 0.2 s the first row is well into its fade, while the last one starts only after about 0.4
    // s.
    EXPECT_GT(c.stats_dialog->staged_rows[0]->modulate().a, c.stats_dialog->staged_rows[6]->modulate().a);
    g.frames(0.6);
    c.stats_dialog->close();
    // Lets the closing finish, because the focus returns to the statistics button at its end.
    g.frames(0.3);
    EXPECT_TRUE(c.statistics_button->has_focus());
}

TEST(Statistics, ThePhoneLayoutShowsItsOwnPouch) {
    AppOptions phone;
    phone.user_args = {"--test-android-layout"};
    MenuGame g(phone);
    // Index 5 is the pouch's row, which holds purina_one in the desktop layout.
    EXPECT_EQ(MenuGame::preview_model(*g.c.stats_previews[5])->name(), "purina_one_android");
}

TEST(Statistics, EachModelIsTurnedAndFittedToEightyPercentOfItsPicture) {
    MenuGame g;
    const double d = glm::pi<double>() / 180.0;
    for (std::size_t i = 0; i < 7; ++i) {
        OffscreenView& view = *g.c.stats_previews[i];
        Node3D* model = MenuGame::preview_model(view);
        // Kind 1 is the coin, which gets a turn of its own. The other six rows share one.
        const bool coin = GameController::STAT_ROWS[i].kind == 1;
        const glm::dvec3 angles = coin ? glm::dvec3(70, -15, -10) * d : glm::dvec3(-12, 22, -12) * d;
        // The angles go through a node's own set_rotation, so the order in which they are applied
        // need not be repeated in the test.
        Node3D reference;
        reference.set_rotation(angles);
        // A quaternion and its negative describe the same rotation, so a dot product of 1 or -1 is
        // a match.
        EXPECT_NEAR(std::abs(glm::dot(model->quaternion(), reference.quaternion())), 1.0, 1e-9) << i;
        const Aabb box = meshes_global_aabb(*model);
        // The box is measured after the turn. Its longer side on screen is 1.6 of the camera's 2.0
        // units, which is the eighty percent.
        EXPECT_NEAR(std::max(box.size().x, box.size().y), 1.6, 1e-9) << i;
        // The model is centred by its box and not by its own origin, so it sits in the middle of
        // the picture.
        EXPECT_NEAR(glm::length(box.center()), 0.0, 1e-9) << i;
        // Seen from the front, 2 units across, lit from the upper left and the front.
        EXPECT_EQ(view.width(), 144);
        EXPECT_EQ(view.msaa, 2);
        // A clear background lets the dialog's panel show around the model.
        EXPECT_EQ(view.environment.background_color.a, 0.0f);
        EXPECT_EQ(view.camera().size, 2.0);
        EXPECT_EQ(view.camera().position(), glm::dvec3(0, 0, 3));
        EXPECT_FLOAT_EQ(view.environment.ambient_energy, 0.7f);
        const auto* light = view.root().find_as<DirectionalLight3D>("Preview_Light");
        ASSERT_TRUE(light);
        EXPECT_FLOAT_EQ(light->energy, 1.1f);
        // The expected vector is rounded to two places and is about 0.997 long, which the
        // tolerance of 0.01 covers.
        EXPECT_NEAR(glm::distance(light->direction(), glm::dvec3(0.52, -0.42, -0.74)), 0.0, 0.01);
    }
}

TEST(Statistics, PreviewsAreAskedForInTheMenuAndFrozenForTheRound) {
    MenuGame g;
    GameController& c = g.c;
    // True when every preview is in the given mode. An empty list would pass as well; the seven
    // entries are checked in the first statistics test.
    auto all = [&c](OffscreenView::UpdateMode mode) {
        return std::all_of(c.stats_previews.begin(), c.stats_previews.end(),
                           [mode](const auto& v) { return v->update_mode() == mode; });
    };
    // Held while the first menu frame goes out, asked for by the frame after it.
    EXPECT_TRUE(all(OffscreenView::UpdateMode::Frozen));
    // Showing the menu a second time before a frame has run must not release the previews early.
    c._show_menu();
    EXPECT_TRUE(all(OffscreenView::UpdateMode::Frozen));
    g.frames(0.05);
    EXPECT_TRUE(all(OffscreenView::UpdateMode::Once));
    c._start_game();
    EXPECT_TRUE(all(OffscreenView::UpdateMode::Frozen));
    // Neither ticks nor frames of a running round may ask for the previews again.
    g.ticks(30);
    g.frames(0.5);
    EXPECT_TRUE(all(OffscreenView::UpdateMode::Frozen));
    c._show_menu();
    // Once the first menu frame is past there is no more waiting: a return to the menu asks for
    // the pictures at once.
    EXPECT_TRUE(all(OffscreenView::UpdateMode::Once));
}

TEST(Statistics, AModelWithoutAMeshStopsTheStartUp) {
    MenuGame g;
    OffscreenView view(144, 144);
    // Has a path but no geometry, so there is no box to fit. The call must return false and name
    // the path in startup_error.
    Model empty;
    empty.path = "assets/empty.glb";
    EXPECT_FALSE(g.c._stage_stat_model(view, empty, 0));
    EXPECT_EQ(g.c.startup_error, "Statistics model must have geometry: assets/empty.glb");
}

}  // namespace
}  // namespace mervak
