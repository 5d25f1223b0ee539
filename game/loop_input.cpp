// The four entry points the runtime drives the game through, with the guards that silence them in
// the menu, on the result screen, during the finisher and while the game is paused.
#include "engine/media/media_hub.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/gui.h"
#include "game/main.h"

namespace mervak {

void GameController::on_fixed_tick(double delta) {
    if (!can_process()) return;  // the game pause stops the controller
    if (smoke_test || scripted_tick_stopped || in_menu) return;
    _step_aura_loss(delta);
    if (mogg_phase != MoggPhase::idle) {
        // The finisher: items go on at the slowed rate; no fuse, no collar, no speed-up, no waves.
        _step_mogg(delta);
        _step_bounce(delta);
        const double slowed = delta * mogg_fall_scale;
        _step_items(slowed, fall_velocity * slowed);
        return;
    }
    _step_fuse(delta);
    if (game_over) return;  // a fuse that ran out ends this very tick
    _step_bounce(delta);
    _step_collar(delta);
    _apply_collar();
    _advance_stream(delta);
}

void GameController::on_frame(double delta) {
    // A running round moves every frame (the litter, the collar, the fuse); the menu, the result
    // screen and a paused round are drawn only when something on them changes.
    app.tree().hold_frames(this, !in_menu && !game_over && !game_paused);
    // Sound end notices and the players' pause holds follow every frame, paused or not.
    MediaHub::poll();
    ui_process(app.tree(), delta);  // the tooltip's hover delay
    _step_hud(delta);               // the HUD runs on through the pause
    if (!can_process() || scripted_frame_stopped) return;
    _poll_progress_save();
    _step_idle_hint(delta);
}

void GameController::on_input(InputEvent& event) {
    const bool running = can_process();
    if (running && !in_menu && !game_over && mogg_phase == MoggPhase::idle) {
        const bool press = (event.kind == InputKind::TouchPress && event.pressed) ||
                           (event.kind == InputKind::MouseButton && event.pressed) ||
                           event.kind == InputKind::TouchDrag;
        if (press) _record_activity();
    }
    // The interface sees every event (the HUD keeps working while paused); what no control consumed
    // goes on to the pointer routing.
    const bool consumed = route_input(app.tree(), event);
    if (running && !consumed) _route_pointer(event);
}

void GameController::_route_pointer(InputEvent& event) {
    if (game_over || in_menu || mogg_phase != MoggPhase::idle) return;
    // The board link sees presses first; a touch and its synthesised mouse twin count as one tap.
    const bool tap = (event.kind == InputKind::TouchPress && event.pressed) ||
                     (event.kind == InputKind::MouseButton && event.pressed && event.button == MouseButton::Left &&
                      !event.from_touch);
    if (tap && _handle_board_tap(event.position)) return;
    switch (event.kind) {
    case InputKind::MouseButton:
        if (event.button != MouseButton::Left) return;
        if (event.pressed) {
            _begin_drag(event.position, -1);
        } else if (pointer_id == -1) {
            _release();
        }
        return;
    case InputKind::MouseMotion:
        if (pointer_id == -1) _drag(event.position);
        return;
    case InputKind::TouchPress:
        // Whichever of a touch and its mouse twin comes first holds the collar; the other is refused.
        if (event.pressed) {
            _begin_drag(event.position, event.touch_index);
        } else if (event.touch_index == pointer_id) {
            _release();
        }
        return;
    case InputKind::TouchDrag:
        if (event.touch_index == pointer_id) _drag(event.position);
        return;
    case InputKind::Key:
        return;
    }
}

void GameController::on_notification(AppNotification notification) {
    switch (notification) {
    case AppNotification::FocusLost:
        app_focused = false;
        _release();
        _record_activity();
        _pause_unattended_round();
        break;
    case AppNotification::FocusRegained:
        app_focused = true;
        _record_activity();
        if (camera) app.tree().call_deferred([this] { _layout_viewport(); });
        break;
    case AppNotification::Paused:
        // Sent away, the round waits for the player as it does when the window loses focus (a phone
        // usually says both).
        _pause_unattended_round();
        _save_progress_if_pending();  // the app may not come back: what is still waiting is written now
        _pause_mogg_sound(true);
        break;
    case AppNotification::CloseRequested:
        _bank_round_on_close();
        _save_progress_if_pending();
        break;
    case AppNotification::Resumed:
        _pause_mogg_sound(false);
        break;
    case AppNotification::BackRequested:
        break;
    }
}

}  // namespace mervak
