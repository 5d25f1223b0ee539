// The idle hint: after eight seconds without a touch during a round, arrows grow out of the
// collar's middle and pulse, showing where to take hold and which way to pull. Any activity hides
// them and starts the wait again.
#include "engine/scene/camera3d.h"
#include "game/main.h"
#include "props/collar_hint_3d.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace mervak {

namespace {
constexpr double FADE_IN = 0.35;       // seconds from invisible to full
constexpr double PULSE_PERIOD = 1.8;   // seconds from short to long and back
constexpr double SHORT_ARROW = 40.0;   // pixels
constexpr double LONG_ARROW = 90.0;
// The arrows lie just beyond the litter's plane, so what falls passes in front of them.
constexpr double HINT_Z = FALL_Z + 0.09;
}  // namespace

bool GameController::_create_idle_hint() {
    idle_hint = make_child<CollarHint3D>("Collar_Hint_3D");
    idle_hint->set_visible(false);
    return true;
}

void GameController::_record_activity() {
    idle_seconds = 0.0;
    hint_phase = 0.0;
    if (idle_hint) idle_hint->set_visible(false);
}

void GameController::_step_idle_hint(double delta) {
    if (!idle_hint) return;
    // No hint outside a running round, while something else holds the player's eye, while the
    // collar is held, or while the game is in the background; the wait starts afresh afterwards.
    const bool forbidden = in_menu || game_over || mogg_phase != MoggPhase::idle || fuse_remaining >= 0.0 ||
                           pointer_id != -2 || !app_focused;
    if (forbidden) {
        _record_activity();
        return;
    }
    idle_seconds += delta;
    if (idle_seconds < IDLE_HINT_DELAY) {
        idle_hint->set_visible(false);
        return;
    }
    hint_phase += delta;
    idle_hint->set_visible(true);
    _draw_idle_hint();
}

void GameController::_draw_idle_hint() {
    if (!idle_hint || !camera || collar.empty()) return;
    const int middle = static_cast<int>(collar.size()) / 2;
    const glm::dvec2 origin = camera->unproject_position(_outer(middle));
    const double alpha = std::clamp((idle_seconds - IDLE_HINT_DELAY) / FADE_IN, 0.0, 1.0);
    const double wave = 0.5 - 0.5 * std::cos(hint_phase * glm::two_pi<double>() / PULSE_PERIOD);
    const double length = SHORT_ARROW + (LONG_ARROW - SHORT_ARROW) * wave;
    idle_hint->update_hint(*camera, origin, length, alpha, HINT_Z);
}

}  // namespace mervak
