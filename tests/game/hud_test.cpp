// The HUD over a round: folding together (and reversing mid-way), working through the pause, a round
// that always starts open, what folding hides, presses that go through to the collar, the panel's
// height following its content, the catch line, the accessory switches, and its place in the safe area.
#include "tests/game/round_fixture.h"

#include "engine/ui/canvas_layer.h"
#include "engine/ui/gui.h"
#include "props/spiked_collar.h"
#include "ui/animated_ears_switch.h"
#include "ui/aura_readout.h"
#include "ui/hud_fold.h"
#include "ui/hud_icon_button.h"
#include "ui/mogg_button.h"

namespace mervak {
namespace {

using test::shown;

// The round's screens with the HUD and the accessories on the small character.
struct HudGame : test::RoundGame {
    // The base fixture is built first, then the accessories and the HUD. Fatal gtest assertions
    // return from the function and cannot be used in a constructor, so a failed creation is
    // reported with startup_error and the test still runs on.
    explicit HudGame(AppOptions options = {}) : RoundGame(std::move(options)) {
        EXPECT_TRUE(c._create_accessories()) << c.startup_error;
        EXPECT_TRUE(c._create_hud()) << c.startup_error;
        // The HUD did not exist at any earlier layout, so the viewport is laid out again before a
        // test reads a rectangle or aims a press.
        c._layout_viewport();
        settle();
        c._start_game();
        // Anything the round start put in play is dropped, so that the score moves only through
        // what a test does itself.
        c._clear_items();
        settle();
    }
    // One reveal per fold, in the order of hud_folds, read at the same moment. The loops over this
    // result would pass on an empty list; the first test rules that out by requiring three folds.
    std::vector<double> reveals() const {
        std::vector<double> r;
        for (const HudFold* fold : c.hud_folds) r.push_back(fold->reveal());
        return r;
    }
    float panel_height() const { return c.hud->size().y; }
};

// A fold takes 0.26 s. The test stops at 0.13 s, presses again and checks that the second
// animation starts from the present reveal with a full duration of its own, instead of jumping to
// an end or running only the remaining half.
TEST(Hud, FoldButtonFoldsAllThreeTogetherAndASecondPressReversesFromWhereItStands) {
    HudGame g;
    GameController& c = g.c;
    ASSERT_EQ(c.hud_folds.size(), 3u);
    // The first fold is the one the tests read as hud_fold, so checks on it alone also speak for
    // this list.
    EXPECT_EQ(c.hud_folds[0], c.hud_fold);
    EXPECT_EQ(c.fold_button->tooltip_text(), "Свернуть меню");

    g.press(*c.fold_button);
    // The state, the chevron and the tooltip change at once; the folds take their time.
    EXPECT_TRUE(c.hud_fold->collapsed());
    EXPECT_TRUE(c.fold_button->active());
    EXPECT_EQ(c.fold_button->tooltip_text(), "Развернуть меню");
    // Screen y grows downwards. Stroke point 0 is an outer end and point 1 the tip, so an end with
    // the smaller y lies above the tip and the chevron points down.
    EXPECT_LT(c.fold_button->icon().strokes[0][0].y, c.fold_button->icon().strokes[0][1].y) << "points down";
    g.frames(0.13);
    const double halfway = c.hud_fold->reveal();
    EXPECT_NEAR(halfway, 0.5, 0.08) << "cubic ease-in-out: half way at half time";
    // Compared exactly, not within a tolerance: folds started by the same press and advanced by
    // the same frames must give the same number.
    for (double r : g.reveals()) EXPECT_EQ(r, halfway) << "the three folds in step";

    g.press(*c.fold_button);
    EXPECT_FALSE(c.hud_fold->collapsed());
    EXPECT_EQ(c.fold_button->tooltip_text(), "Свернуть меню");
    EXPECT_GT(c.fold_button->icon().strokes[0][0].y, c.fold_button->icon().strokes[0][1].y) << "points up";
    g.frames(1.0 / 60.0);
    EXPECT_NEAR(c.hud_fold->reveal(), halfway, 0.02) << "it turns back from where it stood, no jump";
    // About 0.237 s have passed since the second press, just short of 0.26. A way back shortened
    // to the distance left would already have reached 1. The 0.05 s after it goes past the end.
    g.frames(0.22);
    EXPECT_LT(c.hud_fold->reveal(), 1.0) << "the way back takes the full 0.26 s again";
    g.frames(0.05);
    for (double r : g.reveals()) EXPECT_EQ(r, 1.0);
}

// While paused, the HUD has to go on handling input and running its animations, although finishing
// the round and the mogg button are blocked. The same pause button then has to lift the pause,
// which it could not do if it stopped with the game.
TEST(Hud, FoldingAndTheSwitchesKeepWorkingWhileThePauseHoldsTheGame) {
    HudGame g;
    GameController& c = g.c;
    g.press(*c.pause_button);
    ASSERT_TRUE(c.game_paused);
    EXPECT_TRUE(c.pause_button->active());
    EXPECT_EQ(c.pause_button->tooltip_text(), "Продолжить игру");
    EXPECT_FALSE(c.pause_button->icon().fill.empty()) << "the play sign";
    EXPECT_TRUE(c.finish_button->disabled());
    EXPECT_FALSE(c.mogg_button->available());

    g.press(*c.fold_button);
    // Half of the 0.26 s. The limits are wide because the point is only that the fold is under way
    // during the pause; its exact curve is checked elsewhere.
    g.frames(0.13);
    EXPECT_GT(c.hud_fold->reveal(), 0.2);
    EXPECT_LT(c.hud_fold->reveal(), 0.8);
    g.frames(0.2);
    for (double r : g.reveals()) EXPECT_EQ(r, 0.0);
    g.press(*c.fold_button);
    g.frames(0.3);
    // press() aims at the centre of a control's rectangle, so the accessory switches must be
    // unfolded and laid out again before they are clicked.
    g.settle();
    g.press(*c.collar_toggle);
    g.press(*c.ears_toggle);
    EXPECT_TRUE(c.spiked_collar->visible());
    EXPECT_TRUE(c.cat_ears->visible());

    g.press(*c.pause_button);
    EXPECT_FALSE(c.game_paused) << "the pause button resumes from the HUD";
    EXPECT_EQ(c.pause_button->tooltip_text(), "Пауза");
    EXPECT_TRUE(c.pause_button->icon().fill.empty());
    EXPECT_EQ(c.pause_button->icon().strokes.size(), 2u) << "the two bars";
    EXPECT_FALSE(c.finish_button->disabled());
}

// The round ends 0.1 s into a 0.26 s fold, so the animation is still running when the next round
// starts. Starting must both open the folds at once and drop that animation.
TEST(Hud, ARoundStartedFoldedShowsTheHudOpenAtOnce) {
    HudGame g;
    GameController& c = g.c;
    g.press(*c.fold_button);
    g.frames(0.1);
    c._finish_game();
    EXPECT_FALSE(shown(c.hud)) << "the result screen hides it";
    c._start_game();
    EXPECT_TRUE(shown(c.hud));
    for (double r : g.reveals()) EXPECT_EQ(r, 1.0);
    for (const HudFold* fold : c.hud_folds) EXPECT_FALSE(fold->collapsed());
    EXPECT_FALSE(c.fold_button->active());
    EXPECT_EQ(c.fold_button->tooltip_text(), "Свернуть меню");
    // Longer than the whole fold, so a leftover animation would have pulled the reveal away from 1
    // by now.
    g.frames(0.3);
    for (double r : g.reveals()) EXPECT_EQ(r, 1.0) << "no fold left running";
    EXPECT_EQ(c.score_label->text(), "Поймано: 0");
}

// Compares the panel before and after a complete fold: which controls are gone, which stay, how
// tall the panel is, and where a press lands on the spot a hidden button used to take.
TEST(Hud, FoldedItKeepsOnlyTheHeaderTheAuraRowAndTheMoggButton) {
    HudGame g;
    GameController& c = g.c;
    const float open_height = g.panel_height();
    g.press(*c.fold_button);
    g.frames(0.3);
    g.settle();
    for (const Control* gone : std::initializer_list<const Control*>{c.score_label, c.hint_label, c.ears_toggle,
                                                                     c.collar_toggle, c.finish_button}) {
        EXPECT_FALSE(shown(gone)) << gone->name();
        // A hidden control still has a rectangle, and its centre is probed to show that hit
        // testing passes it over.
        const glm::vec2 at = gone->global_rect().center();
        EXPECT_NE(ui_control_at(c.app.tree(), at), gone) << gone->name() << " cannot be pressed";
    }
    for (const Control* kept : std::initializer_list<const Control*>{c.pause_button, c.fold_button, c.aura_label,
                                                                     c.aura_readout, c.mogg_button}) {
        EXPECT_TRUE(shown(kept)) << kept->name();
    }
    // The panel is just as tall as what is left in it.
    EXPECT_EQ(g.panel_height(), c.hud->combined_minimum_size().y);
    // The mogg button is the lowest thing left: its bottom edge lies inside the panel and less
    // than 20 px above the panel's own bottom, so the folded rows leave no empty band.
    EXPECT_LT(c.mogg_button->global_rect().end().y, c.hud->global_rect().end().y);
    EXPECT_GT(c.mogg_button->global_rect().end().y, c.hud->global_rect().end().y - 20.0f);
    EXPECT_LT(g.panel_height(), open_height - 150.0f);
    // A press where the finish button stood reaches the game instead.
    const glm::vec2 where = c.finish_button->global_rect().center();
    // Enabled by hand so that only the folding can keep the press away. With a disabled button the
    // check below would hold even if the button were still hit.
    c.finish_button->set_disabled(false);
    g.mouse(glm::dvec2(where), true);
    g.mouse(glm::dvec2(where), false);
    EXPECT_FALSE(c.game_over);
}

// The grab point on the collar stays fixed and the panel is moved under it, so one screen position
// tests every spot in the table. A press either goes through and takes hold of the collar, or is
// kept by the control on top.
TEST(Hud, PressesOnTheBackingAndTextsReachTheCollarButButtonsKeepTheirs) {
    HudGame g;
    GameController& c = g.c;
    // The point must really lie on the collar. Otherwise the spots expected to block the press
    // would pass without proving anything.
    const glm::dvec2 grab = g.screen(c._outer(1));
    ASSERT_TRUE(c._over_collar(grab));
    // The panel moved so that each spot in turn lies over the collar's edge.
    struct Spot {
        const char* what;
        // A function rather than a stored point, so the spot is worked out from the layout at the
        // moment it is used.
        std::function<glm::vec2()> local;  // in the panel's own pixels
        bool reaches_collar;
    };
    const Control* panel = c.hud;
    // Turns a fraction of a control's rectangle into panel pixels. Subtracting the panel's own
    // position makes the result independent of where the previous spot left the panel.
    auto inside = [panel](const Control* part, glm::vec2 frac) {
        const Rect2 r = part->global_rect();
        return r.position + r.size * frac - panel->global_rect().position;
    };
    const Spot spots[] = {
        {"backing", [&] { return glm::vec2(4.0f, c.hud->size().y - 4.0f); }, true},
        {"title", [&] { return inside(c.hud->find_as<Control>("HUD_Title"), {0.3f, 0.5f}); }, true},
        {"catch line", [&] { return inside(c.score_label, {0.2f, 0.5f}); }, true},
        {"hint", [&] { return inside(c.hint_label, {0.5f, 0.5f}); }, true},
        {"aura caption", [&] { return inside(c.aura_label, {0.2f, 0.5f}); }, true},
        {"aura readout", [&] { return inside(c.aura_readout, {0.5f, 0.5f}); }, true},
        {"mogg button (unavailable)", [&] { return inside(c.mogg_button, {0.5f, 0.5f}); }, false},
        {"ears switch", [&] { return inside(c.ears_toggle, {0.2f, 0.5f}); }, false},
        {"pause button", [&] { return inside(c.pause_button, {0.5f, 0.5f}); }, false},
    };
    for (const Spot& spot : spots) {
        // A hold left from the spot before would look like a hit, so it is let go first.
        c._release();
        // Panel position plus local spot equals the grab point, which puts the spot exactly under
        // the press.
        c.hud->set_position(glm::vec2(grab) - spot.local());
        g.mouse(grab, true);
        // A pointer_id of -1 stands for the mouse holding the collar, so it is expected exactly
        // where the press goes through. It is read before the button is released.
        EXPECT_EQ(c.pointer_id == -1, spot.reaches_collar) << spot.what;
        g.mouse(grab, false);
        // Two of the spots act when clicked. The pause and the ears switch are put back so that
        // the next spot starts from the same state.
        if (c.game_paused) c._set_game_paused(false);
        if (c.ears_toggle->button_pressed()) c.ears_toggle->set_pressed(false);
    }
}

// The scripted runs press as a player does: a hidden or disabled button takes no press, a shown and
// enabled one does (switches flip).
TEST(Hud, AScriptedPressReachesOnlyAButtonAPlayerCouldPress) {
    // Refused presses come first, for a hidden HUD and then for a disabled button, through each of
    // the press helpers. The accepted ones at the end show that those refusals were not caused by
    // helpers that do nothing.
    HudGame g;
    GameController& c = g.c;
    c._set_hud_visible(false);
    c._press(c.ears_toggle);
    EXPECT_FALSE(c.ears_toggle->button_pressed()) << "hidden with the HUD";
    c._press_finish();
    EXPECT_FALSE(c.game_over) << "hidden with the HUD";
    c._set_hud_visible(true);
    c._set_finish_enabled(false);
    c._press_finish();
    EXPECT_FALSE(c.game_over) << "disabled";
    c._press_twice(c.finish_button);
    EXPECT_FALSE(c.game_over) << "disabled";
    c._set_finish_enabled(true);
    c._press(c.ears_toggle);
    EXPECT_TRUE(c.ears_toggle->button_pressed());
    c._press_finish();
    EXPECT_TRUE(c.game_over);
}

// Narrowing the window from 501 to 360 px wraps the hint onto a second line and must make the
// panel taller. Widening it again must bring back the exact first height, so no old minimum size
// may linger.
TEST(Hud, ThePanelIsAsTallAsItsContentAndGrowsWhenTheHintWraps) {
    HudGame g;
    GameController& c = g.c;
    EXPECT_EQ(c.hud->global_rect().position, glm::vec2(12.0f, 12.0f));
    // A margin of 12 px on both sides: 501 - 24 = 477, and 336 in the narrow window below.
    EXPECT_EQ(c.hud->size().x, 501.0f - 24.0f);
    EXPECT_EQ(c.hint_label->line_count(), 1);
    const float wide_height = g.panel_height();
    EXPECT_EQ(wide_height, c.hud->combined_minimum_size().y);

    g.app->set_test_window_size(360, 924);
    g.settle();
    EXPECT_EQ(c.hud->size().x, 360.0f - 24.0f);
    EXPECT_GE(c.hint_label->line_count(), 2);
    EXPECT_EQ(g.panel_height(), c.hud->combined_minimum_size().y);
    // At least one more hint line, with 1 px allowed for rounding.
    EXPECT_GE(g.panel_height(), wide_height + c.hint_label->layout().line_height - 1.0f);
    EXPECT_LE(c.hint_label->global_rect().end().x, c.hud->global_rect().end().x) << "nothing sticks out";

    g.app->set_test_window_size(501, 924);
    g.settle();
    EXPECT_EQ(g.panel_height(), wide_height) << "and shrinks back";
}

TEST(Hud, OnAPhoneThePanelKeepsClearOfTheCutOut) {
    AppOptions options;
    options.platform = "android";
    HudGame g(options);
    GameController& c = g.c;
    // A 40 px notch across the top of a 360 x 780 screen, whose view is 540 units wide: 60 units.
    g.app->set_test_safe_area({0, 40, 360, 740});
    g.app->set_test_window_size(360, 780);
    g.settle();
    // The notch's 60 units plus the usual 12 give 72 at the top. The sides have no cut-out, so the
    // width is 540 - 24 = 516.
    EXPECT_EQ(c.hud->global_rect().position, glm::vec2(12.0f, 72.0f));
    EXPECT_EQ(c.hud->size().x, 516.0f);
    const auto* column = c.hud->find_as<BoxContainer>("HUD_Column");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->separation(), 6.0f) << "the phone's roomier spacing";
    EXPECT_EQ(c.hud_fold->content().separation(), 6.0f);
}

TEST(Hud, TheCatchLineCountsCatchesAndTheSpeedAndAGrenadeRewritesIt) {
    HudGame g;
    GameController& c = g.c;
    EXPECT_EQ(c.score_label->text(), "Поймано: 0");
    g.catch_item(0);
    // Cyrillic letters take two bytes each in UTF-8. The line comes to about 45 bytes, so 96
    // leaves room, and snprintf would cut rather than overrun.
    char expected[96];
    std::snprintf(expected, sizeof expected, "Поймано: 1 · Скорость: ×%.2f", c._speed_multiplier());
    EXPECT_EQ(c.score_label->text(), expected);
    // The expected text uses the game's own multiplier, so this checks the value separately: after
    // one catch it is at least 1 and below 2.
    EXPECT_NE(c.score_label->text().find("×1."), std::string::npos);
    // The grenade leaves the score alone, so the right text would be the same as before. The
    // marker makes it visible that the line was written again.
    c.score_label->set_text("stale");
    g.catch_item(GRENADE_KIND);
    EXPECT_EQ(c.score, 1);
    EXPECT_EQ(c.score_label->text(), expected) << "the same score, written again";
}

// The score is set directly, without a catch, so the aura display has to be refreshed by hand. A
// new round must then clear the value, the pending loss of a miss and the mogg button together.
TEST(Hud, TheAuraRowAndTheMoggButtonFollowTheRound) {
    HudGame g;
    GameController& c = g.c;
    c.score = 150;  // 150 x the speed multiplier is past 200
    c._update_aura_ui();
    EXPECT_TRUE(c.mogg_button->available());
    EXPECT_NE(c.aura_readout->value_label().text(), "+0");
    c._register_aura_miss(0);
    EXPECT_GT(c.aura_readout->pending(), 0);
    c._start_game();
    EXPECT_EQ(c.aura_readout->value_label().text(), "+0");
    EXPECT_EQ(c.aura_readout->pending(), 0);
    EXPECT_FALSE(c.mogg_button->available());
}

// Takes both accessories through on, new round and off. The collar's round ends with _finish_game
// and the ears' with _end_round(false), so the choice is shown to outlast either ending.
TEST(Hud, TheSwitchesDressDunvelAndTheChoiceOutlastsTheRound) {
    HudGame g;
    GameController& c = g.c;
    // Both hidden and both switches off to begin with, the accessories riding on the model.
    EXPECT_FALSE(c.ears_toggle->button_pressed());
    EXPECT_FALSE(c.collar_toggle->button_pressed());
    ASSERT_NE(c.spiked_collar, nullptr);
    ASSERT_NE(c.cat_ears, nullptr);
    EXPECT_EQ(c.spiked_collar->parent(), c.model);
    EXPECT_EQ(c.cat_ears->parent(), c.model);
    EXPECT_FALSE(c.spiked_collar->visible());
    EXPECT_FALSE(c.cat_ears->visible());
    EXPECT_EQ(c.ears_toggle->text(), "Включить ушки");
    EXPECT_EQ(c.collar_toggle->text(), "Включить ошейник");
    // The collar switch directly below the ears switch, with the same track.
    const Rect2 ears = c.ears_toggle->global_rect();
    const Rect2 collar = c.collar_toggle->global_rect();
    EXPECT_EQ(collar.position.x, ears.position.x);
    // The gap is exactly one separation of the fold's column, so no other row can stand between
    // the two switches.
    EXPECT_EQ(collar.position.y, ears.end().y + c.accessories_fold->content().separation());
    EXPECT_EQ(collar.size, ears.size);
    EXPECT_EQ(c.collar_toggle->switch_visual().size(), c.ears_toggle->switch_visual().size());

    g.press(*c.collar_toggle);
    EXPECT_TRUE(c.spiked_collar->visible());
    EXPECT_FALSE(c.cat_ears->visible()) << "each switch minds its own accessory";
    c._finish_game();
    c._start_game();
    EXPECT_TRUE(c.collar_toggle->button_pressed()) << "a new round keeps the choice";
    EXPECT_TRUE(c.spiked_collar->visible());
    g.press(*c.collar_toggle);
    EXPECT_FALSE(c.spiked_collar->visible());

    g.press(*c.ears_toggle);
    EXPECT_TRUE(c.cat_ears->visible());
    c._end_round(false);
    c._start_game();
    EXPECT_TRUE(c.cat_ears->visible());
    g.press(*c.ears_toggle);
    EXPECT_FALSE(c.cat_ears->visible());
}

TEST(Hud, ItLiesBetweenTheSceneAndTheGrenadeWarningAndRunsThroughThePause) {
    HudGame g;
    GameController& c = g.c;
    EXPECT_EQ(c.hud_layer->layer(), 1);
    EXPECT_LT(c.hud_layer->layer(), c.danger_layer->layer());
    EXPECT_EQ(c.hud->parent(), c.hud_layer);
    c._set_game_paused(true);
    // The HUD still processes in the pause while the controller does not, which is what lets its
    // buttons and folds work then.
    EXPECT_TRUE(c.hud->can_process());
    EXPECT_FALSE(c.can_process());
    // The fuse stands still during a pause, so the game has to resume before the ticks below can
    // burn it.
    c._set_game_paused(false);
    // Shown in a round, hidden by the explosion and the result screen.
    EXPECT_TRUE(shown(c.hud));
    c._start_grenade_fuse();
    // The four-second fuse at 60 ticks a second: the last of the 240 ends the round and brings up
    // the explosion.
    g.ticks(240);
    EXPECT_FALSE(shown(c.hud));
}

}  // namespace
}  // namespace mervak
