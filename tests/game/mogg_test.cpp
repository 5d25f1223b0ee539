// The mogg finisher: who may start it, the slow-down and the kick, the sting that ends the round as
// won, and everything put back when a round ends, restarts or gives way to the menu.
#include "tests/game/round_fixture.h"
#include "tests/media/media_test_support.h"

#include "engine/core/color.h"
#include "engine/media/sound_player.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/button.h"
#include "props/mogged_tag.h"
#include "ui/hud_icon_button.h"
#include "ui/mogg_button.h"

#include <cmath>

namespace mervak {
namespace {

using test::shown;
using Phase = GameController::MoggPhase;

// Adds to the shared finisher fixture the two states these tests start from: a round at a chosen
// aura, and a finisher that has just reached its sting. The tests drive the controller's own
// methods and fields through `c`, and time passes only by explicit ticks, so phases can be checked
// to the exact tick.
struct MoggGame : test::FinisherGame {
    // A round whose aura is `aura` exactly, with nothing in flight: 57 catches make 203.
    void start_with_aura(std::int64_t aura) {
        start_at(57);
        // The loss is set to whatever separates 203 from the wanted aura: 199 gives a loss of 4,
        // and 250 gives -47, which raises the aura above what the catches earned. The score stays
        // at 57 either way.
        c.aura_lost = 203 - aura;
        EXPECT_EQ(c._current_aura(), aura);
    }
    // The finisher begun and slowed until the sting starts, on the 48th tick.
    void to_sound() {
        // Needs an aura of at least 200, or the start is refused and the phase check below fails.
        // 48 ticks of 1/60 s are the 0.8 s of the slow-down.
        c._begin_mogg();
        ticks(48);
        EXPECT_EQ(c.mogg_phase, Phase::sound);
    }
    glm::dvec2 offsets() const { return {c.camera->h_offset, c.camera->v_offset}; }
};

// Tries both sides of the threshold, first through the button and then by calling the start
// itself, so the limit has to hold in the controller and not just in the button's state.
TEST(Mogg, TwoHundredAuraStartsItAndOneHundredNinetyNineDoesNot) {
    for (const std::int64_t aura : {199, 200}) {
        MoggGame g;
        GameController& c = g.c;
        g.start_with_aura(aura);
        const bool enough = aura >= 200;
        // The aura was changed by writing the loss field directly, so the HUD is refreshed by hand
        // before the button is read.
        c._update_aura_ui();
        EXPECT_EQ(c.mogg_button->available(), enough) << aura;
        g.press(*c.mogg_button);
        EXPECT_EQ(c.mogg_phase, enough ? Phase::slowing : Phase::idle) << aura;
        // With 200 the press has already begun the finisher, so this second call must leave it in
        // the slowing phase, with its elapsed time and fall scale still at their starting values.
        c._begin_mogg();  // called straight, past the button, 199 is still not enough
        EXPECT_EQ(c.mogg_phase, enough ? Phase::slowing : Phase::idle) << aura;
        EXPECT_EQ(c.mogg_elapsed, 0.0);
        EXPECT_EQ(c.mogg_fall_scale, 1.0);
        EXPECT_FALSE(c.mogg_button->available()) << "unavailable once under way, or never";
        EXPECT_EQ(c.finish_button->disabled(), enough) << "no finishing during the finisher";
    }
}

// Each case has plenty of aura, 250, so that only the state set up by the case can be the reason
// for the refusal.
TEST(Mogg, ItStartsOnlyInARunningRoundAndOnlyOnce) {
    struct Case {
        const char* what;
        void (*set)(GameController&);
    };
    const Case cases[] = {
        {"in the menu", [](GameController& c) { c.in_menu = true; }},
        {"after the round", [](GameController& c) { c._finish_game(); }},
        {"already under way", [](GameController& c) { c.mogg_phase = Phase::sound; }},
    };
    for (const Case& k : cases) {
        MoggGame g;
        g.start_with_aura(250);
        k.set(g.c);
        const Phase before = g.c.mogg_phase;
        // Any value other than -2, which means nobody holds the collar, shows whether a refused
        // start touches the grip. A start that let go before checking its conditions would leave
        // -2 here.
        g.c.pointer_id = -1;
        g.c._begin_mogg();
        EXPECT_EQ(g.c.mogg_phase, before) << k.what;
        EXPECT_EQ(g.c.pointer_id, -1) << k.what << ": the collar is not even let go";
    }
}

// A miss first sits in a pending loss before it is added to the lost aura. Beginning the finisher
// settles it at once, and as the current aura already subtracts the pending part, the total must
// not move: only the split between pending and lost changes.
TEST(Mogg, BeginningTakesThePendingLossLetsGoAndSilencesTheCatch) {
    MoggGame g;
    GameController& c = g.c;
    g.start_with_aura(210);
    c._register_aura_miss(0);  // the aura counts it already: still 200 or more
    ASSERT_GT(c.aura_pending_loss, 0);
    ASSERT_GE(c._current_aura(), 200);
    const std::int64_t aura = c._current_aura();
    c.pointer_id = 0;
    c.catch_audio->play();
    c._begin_mogg();
    EXPECT_EQ(c.aura_pending_loss, 0);
    EXPECT_EQ(c._current_aura(), aura);
    EXPECT_EQ(c.pointer_id, -2);
    EXPECT_FALSE(c.catch_audio->playing());
}

// Catching a grenade credits the round immediately and fixes its award, so the finisher that
// follows may change the outcome to a win but must not pay a second time.
TEST(Mogg, BegunDuringAFuseItPutsTheFuseOutAndWinsWithTheFrozenAward) {
    MoggGame g;
    GameController& c = g.c;
    g.start_with_aura(203);
    g.catch_item(GRENADE_KIND);
    ASSERT_EQ(c.fuse_remaining, 4.0);
    ASSERT_TRUE(c.round_credited);
    ASSERT_EQ(c.total_points, 203);
    ASSERT_TRUE(c._aura_display().mogg_available) << "the frozen 203 opens the finisher during the fuse";
    c._begin_mogg();
    EXPECT_LT(c.fuse_remaining, 0.0);
    EXPECT_FALSE(shown(c.danger_panel));
    // 300 ticks are 5 s against the fuse's 4 s. A fuse that was merely hidden would have exploded
    // and ended the round by now.
    g.ticks(300);  // longer than the fuse had left: it burns no more
    EXPECT_FALSE(c.game_over);
    EXPECT_FALSE(shown(c.explosion_screen));
    // Catches during the finisher raise the score but not a frozen award.
    g.catch_item(0);
    EXPECT_EQ(c.score, 58);
    // Calls the handler for the sting's end directly, so the test does not depend on real playback
    // time.
    c._on_mogg_sound_finished();
    EXPECT_TRUE(c.game_over);
    EXPECT_EQ(c.result_title->text(), "Победа!");
    EXPECT_EQ(c.round_points, 203);
    EXPECT_EQ(c.total_points, 203) << "credited once";
    EXPECT_EQ(g.bank_on_disk(), 203);
}

// The counterpart of the fuse case: with no award frozen beforehand, the aura is read when the
// sting ends, so the catch made during the finisher is paid out too.
TEST(Mogg, AFinisherOfAnUncreditedRoundBanksWhatItEndsWith) {
    MoggGame g;
    GameController& c = g.c;
    g.start_with_aura(203);
    g.to_sound();
    EXPECT_FALSE(c.round_credited) << "not before the sting ends";
    g.catch_item(0);
    const std::int64_t aura = c._current_aura();
    EXPECT_GT(aura, 203) << "a catch during the finisher counts";
    c._on_mogg_sound_finished();
    EXPECT_EQ(c.round_points, aura);
    EXPECT_EQ(c.total_points, aura);
    EXPECT_EQ(g.bank_on_disk(), aura);
    EXPECT_TRUE(shown(c.game_over_screen));
    EXPECT_EQ(c.result_title->text(), "Победа!");
}

// Runs the same checks in both phases, since a guard that tested for just one of them would leave
// the other open.
TEST(Mogg, DuringTheFinisherNoGrabNoFinishNoFuseAndMissesAreFree) {
    for (const Phase phase : {Phase::slowing, Phase::sound}) {
        MoggGame g;
        GameController& c = g.c;
        g.start_with_aura(203);
        c._begin_mogg();
        if (phase == Phase::sound) g.ticks(48);
        ASSERT_EQ(c.mogg_phase, phase);
        const glm::dvec2 edge = g.screen(c._outer(2));
        // Touch and mouse are both tried on the collar's edge, because either one could take hold
        // of it.
        g.touch(0, edge, true);
        g.mouse(edge, true);
        EXPECT_EQ(c.pointer_id, -2);
        EXPECT_TRUE(c.finish_button->disabled());
        g.press(*c.finish_button);
        // The disabled button stops the press above; this direct call checks that the controller
        // refuses as well.
        c._finish_game();
        EXPECT_FALSE(c.game_over);
        // Outside the finisher this catch would light the fuse and credit the round. Here it must
        // do neither, and as a grenade adds nothing to the score, the aura is still 203 at the
        // end.
        g.catch_item(GRENADE_KIND);
        EXPECT_LT(c.fuse_remaining, 0.0);
        EXPECT_FALSE(c.round_credited);
        EXPECT_FALSE(shown(c.danger_panel));
        // An item past the bottom is missed by the tick's own item step, for nothing.
        c._spawn_item(0, 0.0, -20.0);
        // Read after the spawn and before the tick, so the difference is the one item that lies
        // below the bottom. The miss is still counted, although it costs no aura.
        const std::int64_t missed = c.missed_count;
        g.ticks(1);
        EXPECT_EQ(c.missed_count, missed + 1);
        EXPECT_EQ(c.aura_pending_loss, 0);
        EXPECT_EQ(c._current_aura(), 203);
    }
}

// The scale is 1 - 0.955 * s, where s = t * t * (3 - 2 * t) and t is the tick divided by 48. At
// tick 12, t is 0.25 and s is 0.15625, giving 0.8508; at tick 24, s is 0.5, giving 0.5225.
TEST(Mogg, TheLitterSlowsAlongASmoothstepToFourAndAHalfPercent) {
    MoggGame g;
    GameController& c = g.c;
    g.start_with_aura(203);
    c._begin_mogg();
    struct Mark {
        int tick;  // of 1/60 s since the finisher began
        double scale;
    };
    int done = 0;
    for (const Mark m : {Mark{12, 0.8508}, Mark{24, 0.5225}, Mark{36, 0.1942}, Mark{47, 0.0462}}) {
        // The marks count from the start of the finisher, so only the ticks since the previous
        // mark are run: 12, 12, 12 and then 11.
        g.ticks(m.tick - done);
        done = m.tick;
        EXPECT_NEAR(c.mogg_fall_scale, m.scale, 0.00005) << "tick " << m.tick;
        EXPECT_EQ(c.mogg_phase, Phase::slowing) << "tick " << m.tick;
        EXPECT_FALSE(c.mogged_tag->visible());
    }
    g.ticks(1);
    EXPECT_EQ(c.mogg_fall_scale, 0.045) << "the 48th tick ends the slow-down";
    EXPECT_EQ(c.mogg_phase, Phase::sound);
    EXPECT_TRUE(c.mogged_tag->visible());
    EXPECT_TRUE(c.mogg_audio->playing());
    // And there it stays; an item falls at 4.5 % of its speed.
    c._spawn_item(0, 0.0, 4.0);
    const double y = c.active_items.back()->node->position().y;
    g.ticks(120);
    EXPECT_EQ(c.mogg_fall_scale, 0.045);
    // 120 ticks are 2 s, so the item drops by 0.09 of its one-second fall. The tight tolerance
    // would expose even one tick run at another scale.
    EXPECT_NEAR(c.active_items.back()->node->position().y, y - c.fall_velocity * 2.0 * 0.045, 1e-9);
}

TEST(Mogg, TheKickSwingsThreeTimesAcrossAndTwiceUpAndDiesAwayInNineTicks) {
    MoggGame g;
    GameController& c = g.c;
    g.start_with_aura(203);
    c._begin_mogg();
    g.ticks(47);
    EXPECT_EQ(g.offsets(), glm::dvec2(0.0)) << "no kick while slowing";
    g.ticks(1);
    // At time zero the cosine is 1 and the sine 0, so the kick opens with its full sideways offset
    // and no vertical one.
    EXPECT_EQ(g.offsets(), glm::dvec2(0.006, 0.0)) << "the first offset lands with the bar";
    for (int tick = 1; tick <= 9; ++tick) {
        g.ticks(1);
        // The kick lasts 0.14 s, which is not a whole number of ticks: the 8th ends at 0.133 s and
        // the 9th at 0.15 s. The clamp makes t exactly 1 on the 9th, so the strength is exactly 0
        // and the view comes to rest without a remainder.
        const double t = std::min(tick / 60.0, 0.14) / 0.14;
        const double strength = (1 - t) * (1 - t);
        EXPECT_NEAR(c.camera->h_offset, std::cos(t * 6 * M_PI) * 0.006 * strength, 1e-12) << tick;
        EXPECT_NEAR(c.camera->v_offset, std::sin(t * 4 * M_PI) * 0.004 * strength, 1e-12) << tick;
        if (tick < 9) {
            EXPECT_NE(g.offsets(), glm::dvec2(0.0)) << "still shaking after " << tick;
        }
    }
    // The elapsed time stops at the kick's length instead of running on; this is also its value at
    // rest, which the tests of leaving the finisher expect.
    EXPECT_EQ(c.impact_elapsed, 0.14);
    EXPECT_EQ(g.offsets(), glm::dvec2(0.0)) << "exactly still after the 9th tick";
    g.ticks(30);
    EXPECT_EQ(g.offsets(), glm::dvec2(0.0));
}

// The end of the sound can be reported when the finisher no longer waits for it. Each case first
// reaches the sting properly and then changes one condition, so the handler has to check all
// three.
TEST(Mogg, TheStingsEndAfterTheRoundOrInTheMenuChangesNothing) {
    struct Case {
        const char* what;
        void (*set)(GameController&);
    };
    const Case cases[] = {
        {"still slowing", [](GameController& c) { c.mogg_phase = Phase::slowing; }},
        {"after the round ended", [](GameController& c) { c.game_over = true; }},
        {"in the menu", [](GameController& c) { c.in_menu = true; }},
    };
    for (const Case& k : cases) {
        MoggGame g;
        GameController& c = g.c;
        g.start_with_aura(203);
        g.to_sound();
        k.set(c);
        c._on_mogg_sound_finished();
        EXPECT_FALSE(shown(c.game_over_screen)) << k.what;
        EXPECT_FALSE(c.round_credited) << k.what;
        EXPECT_EQ(c.total_points, 0) << k.what;
    }
    // A second notice after the finisher won the round.
    MoggGame g;
    g.start_with_aura(203);
    g.to_sound();
    g.c._on_mogg_sound_finished();
    // The first call has already ended the round; paying again would make the total 406.
    g.c._on_mogg_sound_finished();
    EXPECT_EQ(g.c.total_points, 203);
}

TEST(Mogg, EveryWayOutOfTheFinisherPutsTheBarTheViewAndTheSoundBack) {
    struct Case {
        const char* what;
        void (*leave)(GameController&);
    };
    const Case cases[] = {
        {"won by the sting", [](GameController& c) { c._on_mogg_sound_finished(); }},
        {"ended", [](GameController& c) { c._end_round(false); }},
        {"restarted", [](GameController& c) { c._start_game(); }},
        {"left for the menu", [](GameController& c) { c._show_menu(); }},
    };
    for (const Case& k : cases) {
        MoggGame g;
        GameController& c = g.c;
        g.start_with_aura(203);
        g.to_sound();
        // The view must be visibly off centre and the sting playing before leaving, otherwise the
        // checks after it would pass without anything having been put back.
        g.ticks(2);  // mid-kick
        ASSERT_NE(g.offsets(), glm::dvec2(0.0));
        ASSERT_TRUE(c.mogg_audio->playing());
        k.leave(c);
        EXPECT_EQ(c.mogg_phase, Phase::idle) << k.what;
        EXPECT_FALSE(c.mogged_tag->visible()) << k.what;
        EXPECT_EQ(g.offsets(), glm::dvec2(0.0)) << k.what;
        EXPECT_EQ(c.impact_elapsed, 0.14) << k.what;
        EXPECT_FALSE(c.mogg_audio->playing()) << k.what;
        EXPECT_EQ(c.mogg_fall_scale, 1.0) << k.what;
        EXPECT_EQ(c.mogg_elapsed, 0.0) << k.what;
        EXPECT_FALSE(c.finish_button->disabled()) << k.what;
    }
}

// First pauses halfway through the slow-down, then during the kick and the sting, because the
// ticks and the audio playback have to be held separately.
TEST(Mogg, PausingHoldsTheSlowDownTheKickAndTheSting) {
    MoggGame g;
    GameController& c = g.c;
    g.start_with_aura(203);
    c._begin_mogg();
    g.ticks(24);
    g.press(*c.pause_button);  // the HUD's own pause button, which works through the pause
    ASSERT_TRUE(c.game_paused);
    // More than the 24 ticks the slow-down still needs, so a finisher that ignored the pause would
    // have reached the sting.
    g.ticks(60);
    EXPECT_NEAR(c.mogg_fall_scale, 0.5225, 0.00005) << "the slow-down waits";
    g.press(*c.pause_button);
    ASSERT_FALSE(c.game_paused);
    EXPECT_EQ(c.mogg_phase, Phase::slowing);
    EXPECT_TRUE(c.finish_button->disabled()) << "un-pausing does not reopen finishing";
    EXPECT_FALSE(c.mogg_button->available()) << "nor the finisher";
    g.ticks(24);
    ASSERT_EQ(c.mogg_phase, Phase::sound);

    // The sting is held through the pause: a short tone stands in for it, so the wait stays short.
    std::string error;
    ASSERT_TRUE(c.mogg_audio->load(media_test::kToneOgg, error)) << error;
    c.mogg_audio->play();
    g.ticks(2);
    const glm::dvec2 kick = g.offsets();
    c._set_game_paused(true);
    // Waits in real time for longer than the whole tone lasts, so a sound that kept playing would
    // have ended and won the round.
    media_test::poll_for(c.mogg_audio->length() + 0.4);
    g.ticks(10);
    EXPECT_EQ(g.offsets(), kick) << "the kick waits";
    EXPECT_FALSE(c.game_over) << "a held sting does not end";
    EXPECT_TRUE(c.mogg_audio->playing());
    c._set_game_paused(false);
    // Nothing calls the handler here: the win has to come from the player itself reaching the end
    // of the tone after the pause.
    EXPECT_TRUE(media_test::poll_until([&] { return c.game_over; }));
    EXPECT_EQ(c.result_title->text(), "Победа!");
}

TEST(Mogg, TheStingFollowsTheApplicationToTheBackgroundAndBack) {
    MoggGame g;
    GameController& c = g.c;
    g.start_with_aura(203);
    g.to_sound();
    g.app->inject_notification(AppNotification::Paused);
    EXPECT_TRUE(c.mogg_audio->stream_paused());
    g.app->inject_notification(AppNotification::Resumed);
    EXPECT_FALSE(c.mogg_audio->stream_paused());
    EXPECT_TRUE(c.mogg_audio->playing());
}

TEST(MoggedTag, ABlackBarWithTheLetteringOnBothFacesLevelWithTheEyes) {
    MoggGame g;
    const MoggedTag& tag = *g.c.mogged_tag;
    EXPECT_EQ(tag.name(), "MOGGED_Eye_Bar");
    EXPECT_EQ(tag.parent(), g.c.model);
    // The position is relative to the model, the bar's parent, so the bar moves along with it.
    EXPECT_EQ(tag.position(), glm::dvec3(0.0, 3.27, 0.265));
    EXPECT_FALSE(tag.visible());
    ASSERT_EQ(tag.children().size(), 3u);
    EXPECT_EQ(tag.backing->name(), "Black_Backing");
    const Aabb box = tag.backing->aabb();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(box.size()[axis], MoggedTag::BACKING_SIZE[axis], 1e-6) << axis;
    EXPECT_EQ(MoggedTag::BACKING_SIZE, glm::dvec3(0.8, 0.2375, 0.03125));
    EXPECT_EQ(tag.backing->surface_material(0)->albedo, Color::hex("050505").rgba());
    EXPECT_TRUE(tag.backing->surface_material(0)->unshaded);

    // One quad mesh and one material on both faces, just outside the box, back to back.
    EXPECT_EQ(tag.lettering_front->name(), "Lettering_Front");
    EXPECT_EQ(tag.lettering_back->name(), "Lettering_Back");
    EXPECT_EQ(tag.lettering_front->mesh(), tag.lettering_back->mesh());
    EXPECT_EQ(tag.lettering_front->surface_material(0), tag.lettering_back->surface_material(0));
    // 0.75 by 0.21 has the same proportions as the 1000 by 280 picture checked below, so the
    // lettering is not stretched.
    EXPECT_NEAR(tag.lettering_front->aabb().size().x, 0.75, 1e-6);
    EXPECT_NEAR(tag.lettering_front->aabb().size().y, 0.21, 1e-6);
    // Half the backing's depth is 0.015625, which leaves the lettering about 0.001 in front of the
    // face. Lying level with it, the two surfaces would compete for the same depth and flicker.
    EXPECT_EQ(tag.lettering_front->position(), glm::dvec3(0.0, 0.0, 0.0167));
    EXPECT_EQ(tag.lettering_back->position(), glm::dvec3(0.0, 0.0, -0.0167));
    EXPECT_GT(tag.lettering_front->position().z, box.max.z);
    EXPECT_LT(tag.lettering_back->position().z, box.min.z);
    EXPECT_NEAR(tag.lettering_front->global_basis()[2].z, 1.0, 1e-12) << "faces +z";
    EXPECT_NEAR(tag.lettering_back->global_basis()[2].z, -1.0, 1e-12) << "faces -z";
    // A half turn about the vertical reverses both x and z and keeps y, so the lettering reads the
    // right way round from behind. Reversing z alone would mirror it.
    EXPECT_NEAR(tag.lettering_back->global_basis()[0].x, -1.0, 1e-12) << "turned about the vertical, not flipped";

    const Material& letters = *tag.lettering_material;
    EXPECT_EQ(letters.shader, "mogged_logo");
    // A missing parameter or one of another type throws here, which fails the test before the
    // picture's size is read.
    const auto& logo = std::get<std::shared_ptr<Image>>(letters.params.at("logo"));
    EXPECT_EQ(logo->width, 1000);
    EXPECT_EQ(logo->height, 280);
    EXPECT_EQ(letters.alpha_mode, AlphaMode::Blend) << "transparent where the picture is";
    for (const MeshInstance3D* part : {tag.backing, tag.lettering_front, tag.lettering_back})
        EXPECT_FALSE(part->cast_shadows) << part->name();
}

}  // namespace
}  // namespace mervak
