// The mogg finisher: once the round's aura reaches 200 the mogg button ends the round as a victory.
// The litter slows smoothly to a crawl, then the eye bar drops across Dunvel's eyes with a short
// kick of the view and the sting; when the sting ends, so does the round ("Победа!").
#include "engine/core/image.h"
#include "engine/media/sound_player.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/camera3d.h"
#include "game/main.h"
#include "props/mogged_tag.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace mervak {

namespace {
// 48 ticks of 1/60 s make the 0.8 s give or take a rounding; the slack lets the 48th end it even
// when the sum falls a hair short.
constexpr double SLOW_TOLERANCE = 0.000001;
constexpr double SHAKE_SIDEWAYS = 0.006;  // world units
constexpr double SHAKE_UPWARDS = 0.004;
}  // namespace

bool GameController::_create_mogged_tag() {
    std::string error;
    const std::string path = data_path(MOGG_LOGO);
    // Decoded while the window was made, when it could be; else here.
    auto logo = preloaded_mogg_logo ? std::move(preloaded_mogg_logo) : load_image_file(path, error);
    if (!logo) return _fail(path + ": cannot load the eye bar's lettering (" + error + ")");
    mogged_tag = model->add_child(std::make_unique<MoggedTag>(std::move(logo)));
    return true;
}

bool GameController::_create_mogg_sound() {
    std::string error;
    // A child of the controller, so the game pause holds the sting with everything else.
    mogg_audio = make_child<SoundPlayer>("Mogg_Audio");
    // Decoded while the window was made, when it could be; else here.
    const bool loaded = preloaded_mogg_sound
                            ? mogg_audio->adopt(data_path(MOGG_SOUND), std::move(*preloaded_mogg_sound), error)
                            : mogg_audio->load(data_path(MOGG_SOUND), error);
    preloaded_mogg_sound.reset();
    if (!loaded) return _fail(error);
    mogg_audio->finished.connect([this] { _on_mogg_sound_finished(); });
    return true;
}

void GameController::_begin_mogg() {
    if (in_menu || game_over || mogg_phase != MoggPhase::idle || _current_aura() < MOGG_AURA_REQUIRED) return;
    _commit_aura_loss();
    _record_activity();
    _release();
    mogg_phase = MoggPhase::slowing;
    mogg_elapsed = 0.0;
    mogg_fall_scale = 1.0;
    // A grenade that froze 200 or more leaves the finisher open during its fuse: the fuse goes out,
    // the frozen award stays banked.
    fuse_remaining = -1.0;
    _hide_grenade_warning();
    if (catch_audio) catch_audio->stop();
    _set_finish_enabled(false);
    _update_aura_ui();
}

void GameController::_step_mogg(double delta) {
    _step_impact_shake(delta);
    if (mogg_phase != MoggPhase::slowing) return;
    mogg_elapsed += delta;
    if (mogg_elapsed + SLOW_TOLERANCE < MOGG_SLOW_DURATION) {
        // Smoothstep: the items ease into the slow-down and settle into it.
        const double t = std::clamp(mogg_elapsed / MOGG_SLOW_DURATION, 0.0, 1.0);
        const double eased = t * t * (3.0 - 2.0 * t);
        mogg_fall_scale = 1.0 + (MOGG_FALL_SCALE - 1.0) * eased;
        return;
    }
    mogg_fall_scale = MOGG_FALL_SCALE;  // exactly, not 1 - 0.955 give or take a rounding
    mogg_phase = MoggPhase::sound;
    if (mogged_tag) mogged_tag->set_visible(true);
    if (mogg_audio) mogg_audio->play();
    // The kick lands with the bar: its first offset is in place for this very frame.
    impact_elapsed = 0.0;
    _step_impact_shake(0.0);
}

void GameController::_step_impact_shake(double delta) {
    if (impact_elapsed >= IMPACT_DURATION) return;
    impact_elapsed = std::min(impact_elapsed + delta, IMPACT_DURATION);
    const double t = impact_elapsed / IMPACT_DURATION;
    // Three swings across and two up and down, dying away to exactly nothing at the end.
    const double strength = (1.0 - t) * (1.0 - t);
    if (!camera) return;
    camera->h_offset = std::cos(t * 2.0 * std::numbers::pi * 3.0) * SHAKE_SIDEWAYS * strength;
    camera->v_offset = std::sin(t * 2.0 * std::numbers::pi * 2.0) * SHAKE_UPWARDS * strength;
}

void GameController::_on_mogg_sound_finished() {
    // A sting cut short by the round's end or the menu has nothing left to end.
    if (mogg_phase != MoggPhase::sound || game_over || in_menu) return;
    _end_round(true);
}

void GameController::_reset_mogg() {
    impact_elapsed = IMPACT_DURATION;
    if (camera) {
        camera->h_offset = 0.0;
        camera->v_offset = 0.0;
    }
    if (mogg_audio) mogg_audio->stop();
    if (mogged_tag) mogged_tag->set_visible(false);
    mogg_phase = MoggPhase::idle;
    mogg_elapsed = 0.0;
    mogg_fall_scale = 1.0;
    _set_finish_enabled(true);
}

void GameController::_pause_mogg_sound(bool paused) {
    if (mogg_audio) mogg_audio->set_stream_paused(paused);
}

// Drawn behind the menu, silently, so the finisher's first real use finds its shader built, its
// picture uploaded and its sound decoded and warm; Play waits for it. These frames draw the whole
// scene under the menu's screen as well, so the first round's frame finds the classroom, Dunvel
// and the HUD ready too.
void GameController::_warm_mogg_effect() {
    // In a browser the scene's data may still be on its way: the warm-up waits for it, a frame at
    // a time (a call after the next frame keeps frames coming).
    switch (app.packaged_data(startup_error)) {
    case App::DataArrival::Waiting:
        app.call_after_next_frame([this] { _warm_mogg_effect(); });
        return;
    case App::DataArrival::Failed:
        return _stop_before_play();
    case App::DataArrival::Ready:
        break;
    }
    if (!_load_after_first_frame()) return _stop_before_play();
    if (!in_menu || !mogg_audio || !mogged_tag) {
        _enable_play_when_built();
        return;
    }
    draw_under_menu = true;
    const double volume = mogg_audio->volume_db();
    mogg_audio->set_volume_db(-std::numeric_limits<double>::infinity());
    mogg_audio->play();
    mogged_tag->set_visible(true);
    app.call_after_next_frame([this, volume] {
        app.call_after_next_frame([this, volume] {
            if (mogg_phase == MoggPhase::idle) {
                mogged_tag->set_visible(false);
                mogg_audio->stop();
            }
            mogg_audio->set_volume_db(volume);
            draw_under_menu = false;
            // After this frame is on the screen, not before its swap.
            app.tree().call_deferred([this] { _enable_play_when_built(); });
        });
    });
}

// Play only once every 3D variant has been built; one that does not build ends the game here.
void GameController::_enable_play_when_built() {
    if (!_build_scene_variants()) return _stop_before_play();
    _set_play_enabled(true);
}

// What the warm-up found wrong ends the game before Play, with the line start-up would have given.
void GameController::_stop_before_play() {
    std::fprintf(stderr, "mervak: %s\n", startup_error.c_str());
    app.quit(1);
}

}  // namespace mervak
