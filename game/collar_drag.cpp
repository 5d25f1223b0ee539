// Taking hold of the collar, stretching it with elastic resistance past the normal range, and the
// spring-back when it is let go.
#include "engine/scene/camera3d.h"
#include "game/main.h"

#include <algorithm>
#include <cmath>

namespace mervak {

namespace {
constexpr double GRAB_DISTANCE = 25.0;  // pixels from the collar's drawn edge
}

double GameController::_elastic_stretch(double value) {
    const double m = std::abs(value);
    if (m <= 1.0) return value;
    const double s = EXTRA_STRETCH;
    return std::copysign(1.0 + s * (1.0 - std::exp(-(m - 1.0) / s)), value);
}

// The exact inverse of the compression, so a collar taken again mid-stretch continues without a jump.
double GameController::_unresisted_stretch(double value) {
    const double m = std::abs(value);
    if (m <= 1.0) return value;
    const double s = EXTRA_STRETCH;
    return std::copysign(1.0 - s * std::log(std::max(0.000001, 1.0 - (m - 1.0) / s)), value);
}

bool GameController::_over_collar(glm::dvec2 point) const {
    if (!camera || collar.size() < 2) return false;
    glm::dvec2 a = camera->unproject_position(_outer(0));
    for (int i = 0; i + 1 < static_cast<int>(collar.size()); ++i) {
        const glm::dvec2 b = camera->unproject_position(_outer(i + 1));
        if (glm::distance(nearest_point_on_segment(point, a, b), point) < GRAB_DISTANCE) return true;
        a = b;
    }
    return false;
}

void GameController::_begin_drag(glm::dvec2 point, int id) {
    if (mogg_phase != MoggPhase::idle) return;
    _record_activity();
    if (pointer_id != -2 || !_over_collar(point)) return;
    pointer_id = id;
    press_position = point;
    press_lateral = lateral;
    press_pull = pull;
    // The collar stays where it was taken until the pointer moves.
    target_lateral = lateral;
    target_pull = pull;
}

void GameController::_drag(glm::dvec2 point) {
    if (mogg_phase != MoggPhase::idle || !camera) return;
    _record_activity();
    const glm::dvec2 offset = point - press_position;
    const glm::dvec2 view = _viewport_size();
    // One unit of lateral is 0.585 world units of pointer travel at the camera's scale.
    const double side_pixels = 0.65 * 0.9 * view.x / camera->size;
    // The camera looks along +z, so its right is world -x: dragging left stretches toward +lateral.
    const double r = camera_right_x_;
    target_lateral = _elastic_stretch(_unresisted_stretch(press_lateral) + offset.x / side_pixels * r);
    // The room below the grab point, less a margin, makes one unit of pull.
    const double available = std::clamp(view.y - press_position.y - 24.0, 40.0, 135.0);
    target_pull = _elastic_stretch(std::max(0.0, _unresisted_stretch(press_pull) + offset.y / available));
    target_pull = std::max(target_pull, std::abs(target_lateral));
    lateral = target_lateral;
    pull = target_pull;
    _apply_collar();
}

void GameController::_release() {
    return_from = {lateral, pull};
    return_elapsed = 0.0;
    const double extension = std::max(std::abs(lateral), pull);
    // The harder the stretch, the faster the snap back.
    return_duration = 0.3 / (1.0 + 2.0 * extension);
    pointer_id = -2;
    target_lateral = 0.0;
    target_pull = 0.0;
}

void GameController::_close_collar_at_once() {
    _release();
    pull = 0.0;
    lateral = 0.0;
    return_from = glm::dvec2(0.0);
    return_elapsed = 1.0;
    _apply_collar();
}

void GameController::_step_collar(double delta) {
    if (pointer_id != -2) {
        lateral = target_lateral;
        pull = std::max(target_pull, std::abs(lateral));
        return;
    }
    return_elapsed += delta;
    const double t = std::clamp(return_elapsed / return_duration, 0.0, 1.0);
    // Both coordinates shrink by the same factor: pull never grows and never drops below |lateral|.
    const double k = (1.0 - t) * (1.0 - t);
    lateral = return_from.x * k;
    pull = std::max(return_from.y * k, std::abs(lateral));
}

}  // namespace mervak
