// The self-check: the game's rules run on the real objects, one named check after another, with the
// fixed tick stopped so nothing moves but what the scenario steps. It prints its success line only
// when every check held.
#include "engine/media/sound_player.h"
#include "engine/media/video_player.h"
#include "engine/platform/app.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/main.h"
#include "game/scripted_run.h"
#include "progress/progress_store.h"
#include "ui/animated_ears_switch.h"

#include <algorithm>
#include <cmath>

namespace mervak {

namespace {

bool visible_with_scale(const Litter& item) {
    return item.node->visible() && item.node->scale().x > 0.0;
}

}  // namespace

// Queues the scenarios; none of them runs inside this method's own code. They share one game and
// its bank, and a scenario begins with what the one before it left: the statistics catches, for
// example, come while the fuse of the payout scenario still burns. Changing their order can
// therefore break checks that hold today.
void GameController::_run_tests() {
    ScriptedRun& run = *scripted_run;
    // Each step is one scenario of the rules; a failed check ends the run where it is.
    run.then([this] { _self_check_menu_and_setup(); });
    run.then([this] { _self_check_collar(); });
    run.then([this] { _self_check_catches(); });
    run.then([this] { _self_check_stream(); });
    run.then([this] { _self_check_grab(); });
    run.then([this] { _self_check_grenade_and_payout(); });
    run.then([this] { _self_check_statistics(); });
    run.then([this] { _self_check_finish(); });
    run.then([this] { _self_check_guard(); });
    run.then([this] {
        // Last in the queue, so a failure earlier on clears it before it can print.
        app.print("MERVAK_TESTS_PASSED: catches, deflection/reversal, manual finish, fuse, single payout, "
                  "statistics, restart");
    });
}

// Starts in the menu and leaves a running round for the scenarios that follow. A failed check
// makes the method return, since failing empties the queue but does not stop the code already
// running.
void GameController::_self_check_menu_and_setup() {
    if (!_check(in_menu && active_items.empty(), "Menu precedes game")) return;
    // The picture itself, not the table it was made from: the cola row shows the middle can's model.
    if (!_check(stats_labels.size() == 7 && stats_previews.size() == 7 && STAT_ROWS[1].key == "cola" &&
                    _preview_shows_kind(1, 5),
                "One statistics row per category, middle can preview")) {
        return;
    }
    _press_play();
    if (!_check(!in_menu && active_items.size() == 1, "Play starts game")) return;
    // The round already has its first item; from here the generator runs from a known point, so
    // the draws that follow can be repeated.
    rng.seed(42);
    if (!_check(catch_audio && catch_audio->length() > 0.0 && catch_audio->max_polyphony() == 8,
                "Catch sound loaded with overlapping playback")) {
        return;
    }
    if (!_check(garment.size() == 2 && cat_ears && !cat_ears->visible(), "Character setup")) return;
    _press(ears_toggle);
    if (!_check(cat_ears->visible() && cat_ears->parent() == model, "Ears attached")) return;
    _press(ears_toggle);
}

void GameController::_self_check_collar() {
    if (!_check(_return_time(1.45) < _return_time(0.35), "Stronger stretch returns sooner")) return;
    const glm::dvec3 top{0.0, 4.0, FALL_Z};
    const glm::dvec3 bottom{0.0, 0.0, FALL_Z};
    lateral = 0.0;
    pull = 0.0;
    // lateral and pull are plain inputs; the collar's shape follows them once _apply_collar runs,
    // so the catch test has to come after it.
    _apply_collar();
    if (!_check(!_catch_segment(top, bottom), "Closed collar misses")) return;
    pull = 1.0;
    _apply_collar();
    const glm::dvec3 outside{1.4, 0.0, 0.0};
    if (!_check(!_catch_segment(top + outside, bottom + outside), "Outside misses")) return;
    // An empty lane list counts as a failure; the loop alone would pass it.
    bool reachable = !reachable_lanes.empty();
    for (double x : reachable_lanes) reachable = reachable && _lane_reachable(x);
    lateral = 0.0;
    pull = 0.0;
    _apply_collar();
    _check(reachable, "Spawn lanes are reachable");
}

// Three parts: a full sink for the safe kinds, a sink while the collar drags and springs back, and
// two catches in one step. Counters are compared with values taken just before, because score and
// sounds add up over the whole method.
void GameController::_self_check_catches() {
    for (int kind : SAFE_ITEMS) {
        const std::int64_t score_before = score;
        const std::int64_t sounds_before = catch_sound_count;
        Litter* item = _test_catch(kind);
        if (!item) return;
        if (!_check(score == score_before + 1 && catch_sound_count == sounds_before + 1,
                    "One score and one sound per catch")) {
            return;
        }
        const double spawn_scale = ITEM_SCALES[static_cast<std::size_t>(kind)];
        if (!_check(std::abs(item->node->scale().x - spawn_scale) < 1e-9, "Spawn scale")) return;
        _step_sink(*item, 0.15);
        const double shrunk = item->node->scale().x;
        if (!_check(item->node->visible() && shrunk < spawn_scale && shrunk > 0.0, "Animated shrink")) return;
        // 0.15 s has to leave the item part-way and 0.45 s in total has to finish it, so moving
        // SINK_DURATION past either bound breaks this check.
        _step_sink(*item, 0.3);
        if (!_check(item->state == LitterState::idle && !item->node->visible() && score == score_before + 1,
                    "Finish without double scoring")) {
            return;
        }
    }
    // From one end of the stretch to the other, as 1.45 is the largest lateral the grab scenario
    // accepts.
    for (double side : {-1.45, -1.0, 0.0, 1.0, 1.45}) {
        Litter* item = _test_catch(4, side);
        if (!item) return;
        lateral *= 0.96;
        _apply_collar();
        _step_bounce(0.05);
        _step_sink(*item, 0.08);
        if (!_check(visible_with_scale(*item), "Lateral drag does not hide caught item")) return;
        _release();
        if (!_check(item->node->visible(), "Release does not instantly hide")) return;
        // Taken after the release, so the comparison below sees the shrink of one closing step of
        // 0.016 s alone.
        const double before = item->node->scale().x;
        _step_collar(0.016);
        _apply_collar();
        _step_sink(*item, 0.016);
        if (!_check(item->node->visible() && item->node->scale().x < before, "Closing continuously shrinks caught item")) {
            return;
        }
    }
    _clear_items();
    lateral = 0.0;
    pull = 1.0;
    _apply_collar();
    const std::int64_t score_before = score;
    const std::int64_t sounds_before = catch_sound_count;
    Litter& first = _spawn_item(0, 0.0, 3.9);
    Litter& second = _spawn_item(0, 0.0, 4.0);
    // One step of 3.1 would carry the pair from 3.9 and 4.0 down to about 0.8 and 0.9, so both
    // have to be caught within the same call.
    _step_items(0.016, 3.1);
    if (!_check(first.state == LitterState::sinking && second.state == LitterState::sinking && &first != &second &&
                    first.node != second.node,
                "Simultaneous copies are independent")) {
        return;
    }
    _check(score == score_before + 2 && catch_sound_count == sounds_before + 2, "Simultaneous catches each score and sound");
}

// Looks at the forced pair first, then lets a long stream run past a closed collar and checks its
// limits after each step.
void GameController::_self_check_stream() {
    _clear_items();
    _spawn_wave(true);
    if (!_check(active_items.size() == 2 && active_items[0]->kind == 0 && active_items[1]->kind == GRENADE_KIND,
                "Cap/grenade trap")) {
        return;
    }
    const glm::dvec3 cap = active_items[0]->node->position();
    const glm::dvec3 grenade = active_items[1]->node->position();
    if (!_check(cap.x == grenade.x && grenade.y - cap.y > 0.6, "Grenade follows above cap")) return;

    _clear_items();
    lateral = 0.0;
    pull = 0.0;
    _release();
    _apply_collar();
    const std::int64_t missed_before = missed_count;
    std::size_t most_on_screen = 0;
    // 1200 steps of 0.1 make 120 units of fall. The scenario lowers next_spawn_distance and spawns
    // the waves itself, in place of the stopped tick.
    for (int step = 0; step < 1200; ++step) {
        _step_items(0.06, 0.1);
        next_spawn_distance -= 0.1;
        // A wave can bring two items, as the pair above does, so two places must be free or the
        // pool could pass MAX_ACTIVE.
        if (next_spawn_distance <= 0.0 && static_cast<int>(active_items.size()) <= MAX_ACTIVE - 2) _spawn_wave();
        if (!_check(static_cast<int>(active_items.size()) <= MAX_ACTIVE, "Bounded item pool")) return;
        std::size_t on_screen = 0;
        for (const Litter* a : active_items) {
            const double screen_y = camera->unproject_position(a->node->position()).y;
            if (screen_y >= 0.0 && screen_y <= 900.0) ++on_screen;
            for (const Litter* b : active_items) {
                // A rebound moves an item out of its lane, so deflected ones are left out of the
                // spacing rule.
                if (a == b || a->deflected || b->deflected) continue;
                if (a->state != LitterState::falling || b->state != LitterState::falling) continue;
                const glm::dvec3 pa = a->node->position();
                const glm::dvec3 pb = b->node->position();
                // Items more than 0.25 apart sideways need 0.8 between their heights, or the
                // collar would have to be in two places at once. A cap and its grenade share one
                // x, so the rule does not touch them.
                if (std::abs(pa.x - pb.x) > 0.25 &&
                    !_check(std::abs(pa.y - pb.y) >= 0.8, "No distant simultaneous lanes at same height")) {
                    return;
                }
            }
        }
        most_on_screen = std::max(most_on_screen, on_screen);
    }
    if (!_check(most_on_screen >= 3 && missed_count > missed_before, "Several items visible, misses recycled")) return;
}

// Sends input events through the app, so the hit test and the drag code are reached by way of
// event handling rather than called directly. A left drag raises lateral and a right drag lowers
// it.
void GameController::_self_check_grab() {
    _clear_items();
    _close_collar_at_once();
    InputEvent press;
    press.kind = InputKind::MouseButton;
    press.button = MouseButton::Left;
    press.pressed = true;
    press.position = {5.0, 500.0};
    app.inject_event(press);
    // Read while the button is down, since the release below lets go; -2 stands for no pointer.
    const bool grabbed_background = pointer_id != -2;
    press.pressed = false;
    app.inject_event(press);
    if (!_check(!grabbed_background, "Background cannot grab")) return;

    const glm::dvec2 grab = camera->unproject_position(_outer(static_cast<int>(collar.size()) / 2));
    InputEvent touch;
    touch.kind = InputKind::TouchPress;
    touch.pressed = true;
    touch.touch_index = 0;
    touch.position = grab;
    app.inject_event(touch);
    if (!_check(pointer_id == 0, "Touch grabs collar")) return;
    InputEvent drag;
    drag.kind = InputKind::TouchDrag;
    drag.touch_index = 0;
    drag.position = grab - glm::dvec2(1000.0, 0.0);
    app.inject_event(drag);
    // 1000 px is far more than the collar can follow, so the result is the elastic limit of 1.45
    // at most, with pull at least as large as the sideways part.
    if (!_check(lateral > 1.0 && lateral <= 1.45 && pull >= std::abs(lateral), "Elastic extra range")) return;
    drag.position = grab + glm::dvec2(1000.0, 0.0);
    app.inject_event(drag);
    // One event swings from far left to far right, and lateral has to be at its target without a
    // step in between.
    if (!_check(lateral < -1.0 && lateral == target_lateral, "Instant reversal")) return;
    bool morph_follows = true;
    for (MeshInstance3D* mesh : garment) {
        const int index = mesh->find_blend_shape("Pull_Back_Down");
        morph_follows = morph_follows && std::abs(mesh->blend_shape_value(index) - pull) < 1e-5;
    }
    if (!_check(morph_follows, "Visible morph follows collision surface")) return;
    // Both spans are 0.2 of input; the one that starts further out has to give less stretch.
    if (!_check(_elastic_stretch(1.6) - _elastic_stretch(1.4) < _elastic_stretch(1.2) - 1.0, "Increasing resistance")) {
        return;
    }
    // The two functions must undo each other: taking hold again at 1.25 has to give 1.25 back.
    if (!_check(std::abs(_elastic_stretch(_unresisted_stretch(1.25)) - 1.25) < 1e-9, "No regrab jump")) return;
    touch.pressed = false;
    app.inject_event(touch);
    score = 10;
    const double faster = _speed_multiplier();
    score = 0;
    _check(faster > _speed_multiplier(), "Acceleration preserved");
}

void GameController::_self_check_grenade_and_payout() {
    _clear_items();
    Litter& missed = _spawn_item(GRENADE_KIND, 0.0, -10.0);
    _step_items(0.01, 0.01);
    if (!_check(missed.state == LitterState::idle && fuse_remaining < 0.0, "Missed grenade safe")) return;
    const std::int64_t score_before = score;
    if (!_test_catch(GRENADE_KIND)) return;
    if (!_check(score == score_before && fuse_remaining == 4.0 && danger_panel->visible(), "Grenade warns without score")) {
        return;
    }
    _step_fuse(3.99);
    if (!_check(!game_over, "No early explosion")) return;
    const double remaining = fuse_remaining;
    if (!_test_catch(GRENADE_KIND)) return;
    if (!_check(fuse_remaining == remaining, "Second grenade cannot postpone explosion")) return;
    _step_fuse(0.01);
    if (!_check(game_over && explosion_screen->visible() && !game_over_screen->visible(), "Video before result")) return;

    // The clip's end, as the player would see it, then the restart.
    _on_explosion_finished();
    _press(restart_button);
    if (!_check(!game_over && score == 0 && fuse_remaining < 0.0 && active_items.size() == 1 && pull == 0.0,
                "Clean restart")) {
        return;
    }

    const std::int64_t bank_before = total_points;
    score = 10;
    _start_grenade_fuse();
    // 15 for a score of 10 puts the speed at about 1.5 there. The bank grows as the fuse starts,
    // not when the round ends.
    if (!_check(round_points == 15 && total_points == bank_before + 15, "Caught count times pre-grenade speed, rounded")) {
        return;
    }
    // Read back from the file, so a total that was updated in memory alone would fail.
    if (!_check(load_progress(save_path).total_points == total_points, "Points persist immediately")) return;
    if (!_test_catch(0)) return;
    _start_grenade_fuse();
    // A catch, a second fuse and a direct credit come after the award is frozen, and the three
    // together must add nothing.
    _credit_round();
    if (!_check(round_points == 15 && total_points == bank_before + 15,
                "Fuse-time catches and repeat grenades cannot change frozen reward")) {
        return;
    }

    _step_fuse(fuse_remaining);
    _on_explosion_finished();
    _press(result_menu_button);
    if (!_check(in_menu && menu_total->text() == std::to_string(total_points), "Menu displays bank")) return;
    _press_play();
    score = 4;
    _start_grenade_fuse();
    // A score of 4 pays 5; with the 15 from before, the bank stands 20 above bank_before.
    _check(round_points == 5 && total_points == bank_before + 20, "New sessions add to saved total");
}

void GameController::_self_check_statistics() {
    const std::int64_t cola_before = catch_totals["cola"];
    for (int kind : {4, 5, 6}) {
        if (!_test_catch(kind)) return;
    }
    if (!_check(catch_totals["cola"] == cola_before + 3, "Three can variants share one counter")) return;
    const std::int64_t grenades_before = catch_totals["grenade"];
    Litter* grenade = _test_catch(GRENADE_KIND);
    if (!grenade) return;
    if (!_check(catch_totals["grenade"] == grenades_before + 1, "Grenades counted too")) return;
    _step_sink(*grenade, SINK_DURATION + 0.1);
    if (!_check(catch_totals["grenade"] == grenades_before + 1, "Sink completion cannot count twice")) return;
    _save_progress();
    if (!_check(load_progress(save_path).counts == catch_totals, "Latest statistics persist after flushing pending catches")) {
        return;
    }
    _show_menu();
    if (!_check(stats_labels["cola"]->text() == std::to_string(catch_totals["cola"]), "Statistics update when returning to menu")) return;
    const auto counters = catch_totals;
    _press_play();
    _check(catch_totals == counters, "New round keeps lifetime counters");
}

void GameController::_self_check_finish() {
    std::int64_t bank_before = total_points;
    score = 10;
    // Finish pressed again: once the round is over it is hidden, so the second press comes while
    // it can still be pressed, hard on the first.
    _press_twice(finish_button);
    if (!_check(game_over_screen->visible() && !explosion_screen->visible() && !explosion_player->is_playing(),
                "Manual finish skips video")) {
        return;
    }
    // At least 15 here, exactly 15 below: a double credit passes the first check and fails the
    // second, which tells the two failures apart.
    if (!_check(round_points == 15 && total_points >= bank_before + 15, "Manual finish credits current score times speed")) {
        return;
    }
    if (!_check(total_points == bank_before + 15, "Repeated finish cannot credit twice")) return;

    _press(restart_button);
    score = 10;
    _start_grenade_fuse();
    // Taken after the fuse has banked its 15, so the finish has to add nothing, even with the
    // score raised to 20.
    bank_before = total_points;
    score = 20;
    _press_finish();
    if (!_check(total_points == bank_before && round_points == 15 && !danger_panel->visible(),
                "Manual finish during fuse preserves frozen reward")) {
        return;
    }
    _press(restart_button);
}

// First shows that an open collar still catches with the deflection running, then that a collar
// swept sideways into an item throws it off. The second part takes in the grenade as well, by
// looping over the kinds by number.
void GameController::_self_check_guard() {
    for (double side : {-1.35, 0.0, 1.35}) {
        for (int kind : SAFE_ITEMS) {
            _clear_items();
            lateral = side;
            // Keeps pull at least as large as the sideways part: 1.35 at either side, 1.0 in the
            // middle.
            pull = std::max(1.0, std::abs(side));
            _apply_collar();
            Litter& item = _spawn_item(kind, side * 0.3, 4.0);
            // At most 400 steps of 0.016, or 6.4 units, enough to fall from 4.0 to below zero; an
            // item that is missed leaves the loop too and fails the check.
            for (int step = 0; step < 400 && item.state == LitterState::falling; ++step) _step_items(0.01, 0.016);
            if (!_check(item.state == LitterState::sinking, "Small-step catches remain possible with guard enabled")) {
                return;
            }
        }
    }
    for (double side : {-1.35, 1.35}) {
        for (int kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
            _clear_items();
            const auto point = _test_contact_point(side);
            if (!point) return;
            Litter& item = _spawn_item(kind, point->x, point->y);
            const glm::dvec3 before = item.node->position();
            _deflect_from_vest(item);
            if (!_check(!item.deflected && item.node->position() == before, "No contact means no premature displacement")) {
                return;
            }
            lateral = side;
            pull = std::abs(side);
            // The collar jumps to its new pose in a single call, and that call has to find the
            // item in its way; no item step comes between.
            _apply_collar();
            if (!_check(item.deflected && item.node->visible(), "Fast cloth sweep produces a real rebound")) return;
            if (!_check(item.node->position().z == FALL_Z, "Rebound never shifts the fall plane")) return;
            const double x_before = item.node->position().x;
            const auto totals_before = catch_totals;
            const std::int64_t score_before = score;
            const std::int64_t sounds_before = catch_sound_count;
            _step_items(0.1, 0.1);
            if (!_check(std::abs(item.node->position().x - x_before) > 0.035, "Rebound is visibly lateral")) return;
            if (!_check(catch_totals == totals_before && score == score_before && catch_sound_count == sounds_before &&
                            item.state == LitterState::falling,
                        "Rebound does not count as catch")) {
                return;
            }
            lateral = 0.0;
            pull = 0.0;
            _apply_collar();
        }
    }
}

}  // namespace mervak
