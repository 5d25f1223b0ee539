// Where, when and what falls: the accelerating stream, its waves and traps, and the lanes from which
// the open collar can really catch.
#include "engine/media/sound_player.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/node3d.h"
#include "game/main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mervak {

namespace {
constexpr double LANE_PROBE_OFFSET = 0.075;  // the largest item radius: both edges must fit in
constexpr double TRAP_CHANCE = 0.18;
constexpr double LONE_GRENADE_CHANCE = 0.02;
}  // namespace

double GameController::_speed_multiplier() const { return 1.0 + 0.045 * static_cast<double>(score); }

void GameController::_advance_stream(double delta) {
    const double speed = _speed_multiplier();
    // The fall speed ramps toward a limit that grows with the speed multiplier.
    fall_velocity = std::min(fall_velocity + delta * 0.4 * speed * speed, 1.65 * speed);
    const double distance = fall_velocity * delta;
    _step_items(delta, distance);
    next_spawn_distance -= distance;
    if (next_spawn_distance <= 0.0 && static_cast<int>(active_items.size()) <= MAX_ACTIVE - 2) _spawn_wave();
}

void GameController::_spawn_wave(bool force_trap) {
    if (reachable_lanes.empty()) return;
    const double x = reachable_lanes[static_cast<std::size_t>(
        rng.randi_range(0, static_cast<std::int64_t>(reachable_lanes.size()) - 1))];
    // Start above the sky line and at least a wave gap above everything still falling.
    double y = _sky_height();
    for (const Litter* item : active_items) {
        if (item->state != LitterState::falling) continue;
        const glm::dvec3 p = item->node->position();
        y = std::max(y, p.y + _wave_gap(x, p.x));
    }
    const bool trap = force_trap || rng.randf() < TRAP_CHANCE;
    int kind = 0;  // a trap is a pen cap with a grenade right above it
    if (!trap) {
        if (rng.randf() < LONE_GRENADE_CHANCE) {
            kind = GRENADE_KIND;
        } else {
            kind = SAFE_ITEMS[static_cast<std::size_t>(rng.randi_range(0, SAFE_ITEMS.size() - 1))];
        }
    }
    _spawn_item(kind, x, y);
    double trap_gap = 0.0;
    if (trap) {
        trap_gap = std::max(0.62, fall_velocity * 0.42);
        _spawn_item(GRENADE_KIND, x, y + trap_gap);
    }
    next_spawn_distance = 0.95 + trap_gap;
}

// Distant lanes get more vertical room, so the player has time to move the collar across.
double GameController::_wave_gap(double x, double previous_x) const {
    return std::max(0.82 + std::abs(x - previous_x) * 0.8, fall_velocity * 0.6);
}

// Just above the top edge of the viewport, whatever its size.
double GameController::_sky_height() const {
    if (!camera) return 0.0;
    const glm::dvec2 view = _viewport_size();
    return camera->project_position({view.x * 0.5, -60.0}, 9.0).y + 0.3;
}

void GameController::_reset_stream() {
    _clear_items();
    if (catch_audio) catch_audio->stop();
    catch_sound_count = 0;
    fall_velocity = 0.7;
    next_spawn_distance = 0.9;
    if (reachable_lanes.empty()) return;
    // Every round's first item is a cap.
    const double x = reachable_lanes[static_cast<std::size_t>(
        rng.randi_range(0, static_cast<std::int64_t>(reachable_lanes.size()) - 1))];
    _spawn_item(0, x, _sky_height());
}

bool GameController::_lane_reachable(double x) {
    // Both edges of the largest item must fall into the opening at one and the same stretch.
    for (int step = 0; step <= 40; ++step) {
        lateral = -1.0 + step / 20.0;
        const bool left = _catch_segment({x - LANE_PROBE_OFFSET, 4.0, FALL_Z}, {x - LANE_PROBE_OFFSET, -1.0, FALL_Z})
                              .has_value();
        if (left && _catch_segment({x + LANE_PROBE_OFFSET, 4.0, FALL_Z}, {x + LANE_PROBE_OFFSET, -1.0, FALL_Z})
                        .has_value()) {
            return true;
        }
    }
    return false;
}

bool GameController::_build_reachable_lanes() {
    const double saved_lateral = lateral;
    const double saved_pull = pull;
    pull = 1.0;
    reachable_lanes.clear();
    // Only the catch geometry is evaluated for the trial poses; the garment is not touched.
    for (int i = -80; i <= 80; ++i) {
        const double x = i * 0.01;
        if (_lane_reachable(x)) reachable_lanes.push_back(x);
    }
    lateral = saved_lateral;
    pull = saved_pull;
    if (reachable_lanes.empty()) {
        startup_error = "No reachable spawn lanes";
        return false;
    }
    char line[96];
    std::snprintf(line, sizeof line, "REACHABLE_SPAWN_X: %.14g .. %.14g", reachable_lanes.front(),
                  reachable_lanes.back());
    app.print(line);
    return true;
}

}  // namespace mervak
