// A round from its start to the result screen: starting clean, finishing by the button or the
// finisher, and the game pause, which stops the controller while the HUD keeps working.
#include "engine/media/sound_player.h"
#include "engine/media/video_player.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/main.h"

namespace mervak {

void GameController::_start_game() {
    _set_game_paused(false);
    _expand_hud_folds_at_once();
    _end_whatever_was_going_on();
    in_menu = false;
    _hide_menu_screen();
    _stop_statistics_previews();

    round_points = 0;
    aura_lost = 0;
    aura_pending_loss = 0;
    aura_miss_streak_loss = 0;
    aura_loss_elapsed = 0.0;
    round_credited = false;
    _reset_aura_readout();

    _hide_round_end();
    game_over = false;
    fuse_remaining = -1.0;
    score = 0;
    missed_count = 0;

    // No catch dip left over; Dunvel back on his mark.
    bounce_elapsed = 1.0;
    if (model) model->set_position(DUNVEL_BASE);
    _close_collar_at_once();

    _reset_score_line();
    _set_result_mode(false);
    _update_aura_ui();
    _set_hud_visible(true);
    _reset_stream();
}

// The first steps of both a new round and the menu, in this order.
void GameController::_end_whatever_was_going_on() {
    _close_menu_dialogs_at_once();
    _record_activity();
    _reset_mogg();
    _reset_board_taps();
    _save_progress_if_pending();
    _stop_earned_count();
}

// The explosion, the result screen and the grenade warning put away, for a new round or the menu.
void GameController::_hide_round_end() {
    if (explosion_player) explosion_player->stop();
    if (explosion_screen) explosion_screen->set_visible(false);
    if (game_over_screen) game_over_screen->set_visible(false);
    _hide_grenade_warning();
}

void GameController::_restart_game() {
    if (!game_over_screen || !game_over_screen->visible()) return;
    _start_game();
}

void GameController::_finish_game() {
    if (in_menu || game_over || mogg_phase != MoggPhase::idle) return;
    // A burning fuse does not stop it: the round ends now, without the explosion.
    _end_round(false);
}

void GameController::_end_round(bool won) {
    if (in_menu || game_over) return;
    // A round can end while paused (the finisher's sound ending, a scripted run): the result screen's
    // count-up and buttons only live in a running tree.
    _set_game_paused(false);
    _record_activity();
    _freeze_award();  // unless a grenade already did
    game_over = true;
    fuse_remaining = -1.0;
    _clear_items();
    if (catch_audio) catch_audio->stop();
    _reset_mogg();
    _release();
    _hide_grenade_warning();
    _set_hud_visible(false);
    if (explosion_player) explosion_player->stop();
    if (explosion_screen) explosion_screen->set_visible(false);
    _set_result_mode(won);
    if (game_over_screen) game_over_screen->set_visible(true);
    _update_aura_ui();
    _animate_earned_points();
    if (restart_button) restart_button->grab_focus();
}

// A round left alone went on without the player, and every miss cost aura that was then banked. The
// playing round and a burning fuse pause (both still run, and the pause button works in both); the
// finisher plays out, since it costs nothing and ends the round by itself; the explosion, the result
// screen and the menu have nothing to pause. A scripted run plays by itself and is never left alone.
void GameController::_pause_unattended_round() {
    if (scripted_run || in_menu || game_over || game_paused || mogg_phase != MoggPhase::idle) return;
    _set_game_paused(true);
}

// Closing the window ends the process, not the round: without this the catches were counted but the
// round's aura never reached the bank. The award is frozen as the finish button freezes it; a round a
// grenade or an earlier close already banked is not banked again, and during the finisher the aura
// it would have ended with is banked now. The bank is saved before this returns.
void GameController::_bank_round_on_close() {
    if (in_menu || game_over) return;
    _freeze_award();
}

void GameController::_set_game_paused(bool value) {
    if (value && (in_menu || game_over)) return;
    game_paused = value;
    // Everything but what keeps running (the HUD) stops, the controller's own tick included, so the
    // fuse, the pending loss, the finisher and the collar's spring-back all wait.
    app.tree().set_paused(value);
    _set_pause_look(value);
    if (value) {
        // The collar is let go now and springs back once the game runs again.
        _release();
        _record_activity();
    }
    _set_finish_enabled(!value && mogg_phase == MoggPhase::idle);
    if (value) {
        _set_mogg_available(false);
    } else {
        _update_aura_ui();
    }
}

}  // namespace mervak
