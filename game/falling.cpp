// One step of every active item: spin, fall, drift with the vest's rebound, then be caught, missed or
// pushed by the cloth. Also the character's short dip after a catch.
#include "engine/media/sound_player.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/node3d.h"
#include "game/main.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace mervak {

namespace {
constexpr double MISS_MARGIN = 80.0;     // pixels below the viewport's bottom edge
constexpr double REBOUND_DECAY = 0.7;    // world units per second, per second
constexpr double BOUNCE_LENGTH = 0.2;    // seconds
constexpr double BOUNCE_DEPTH = 0.045;   // world units
}  // namespace

void GameController::_step_items(double delta, double distance) {
    // Walk a copy, so records retired during the step do not disturb the walk.
    step_walk_.assign(active_items.begin(), active_items.end());
    const glm::dquat spin = glm::angleAxis(0.8 * delta, glm::dvec3(0.0, 0.0, 1.0)) *
                            glm::angleAxis(1.4 * delta, glm::dvec3(1.0, 0.0, 0.0));
    const double miss_line = _viewport_size().y + MISS_MARGIN;
    // The camera is orthographic, so a point's screen height is affine in its position: four
    // projections per step instead of one per item.
    glm::dvec4 screen_y{0.0};
    if (camera) {
        const double origin = camera->unproject_position(glm::dvec3(0.0)).y;
        screen_y = {camera->unproject_position({1.0, 0.0, 0.0}).y - origin,
                    camera->unproject_position({0.0, 1.0, 0.0}).y - origin,
                    camera->unproject_position({0.0, 0.0, 1.0}).y - origin, origin};
    }
    for (Litter* item : step_walk_) {
        Node3D& node = *item->node;
        // Spin about the world's x axis, then its z axis, on top of the current orientation.
        node.set_quaternion(spin * node.quaternion());
        if (item->state == LitterState::sinking) {
            _step_sink(*item, delta);
            continue;
        }
        const glm::dvec3 previous = node.position();
        glm::dvec3 position = previous;
        position.y -= distance;
        position.x += item->rebound.x * delta;
        position.y += item->rebound.y * delta;
        // The rebound fades toward zero without turning round.
        const double speed = glm::length(item->rebound);
        const double decay = REBOUND_DECAY * delta;
        item->rebound = speed <= decay ? glm::dvec2(0.0) : item->rebound * ((speed - decay) / speed);
        node.set_position(position);

        if (!item->deflected) {
            if (const auto hit = _catch_segment(previous, position)) {
                _on_item_caught(*item, *hit);
                continue;
            }
        }
        if (camera && glm::dot(screen_y, glm::dvec4(position, 1.0)) > miss_line) {
            missed_count += 1;
            _register_aura_miss(item->kind);
            _retire_item(*item);
            continue;
        }
        // The cloth is met in sub-steps shorter than the item, so nothing tunnels through it.
        const glm::dvec3 travel = position - previous;
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(travel) / (item->radius * 0.75))));
        const glm::dvec3 step = travel / static_cast<double>(steps);
        node.set_position(previous);
        for (int i = 0; i < steps; ++i) {
            node.set_position(node.position() + step);
            _deflect_from_vest(*item);
        }
    }
}

void GameController::_on_item_caught(Litter& item, const CatchHit& hit) {
    item.state = LitterState::sinking;
    item.sink_time = 0.0;
    item.along = hit.along;
    item.across = hit.across;
    item.entry_pull = pull;
    item.node->set_position(hit.position);
    // The sinking starts exactly at the crossing and lets the gap to the curved opening fade out.
    item.entry_error = hit.position - _opening_point(hit.along, hit.across);
    bounce_elapsed = 0.0;
    if (catch_audio) catch_audio->play();
    catch_sound_count += 1;
    // A lifetime counter at the top of its range stays there: wrapping round would make it negative,
    // and a negative counter is refused by every save from then on.
    std::int64_t& caught = catch_totals[std::string(ITEM_STAT_KEYS[item.kind])];
    if (caught < std::numeric_limits<std::int64_t>::max()) caught += 1;
    if (item.kind == GRENADE_KIND) {
        _start_grenade_fuse();
    } else {
        score += 1;
        aura_miss_streak_loss = 0;  // a real catch ends the miss streak
    }
    _queue_progress_save();
    _update_score_line();
    _update_aura_ui();
}

void GameController::_step_bounce(double delta) {
    bounce_elapsed = std::min(bounce_elapsed + delta, BOUNCE_LENGTH);
    const double dip = BOUNCE_DEPTH * std::sin(std::numbers::pi * bounce_elapsed / BOUNCE_LENGTH);
    if (model) model->set_position(DUNVEL_BASE - glm::dvec3(0.0, dip, 0.0));
}

// The catch sound overlaps itself on up to eight voices.
bool GameController::_create_catch_sound() {
    std::string error;
    catch_audio = make_child<SoundPlayer>("Catch_Audio");
    if (!catch_audio->load(data_path(CATCH_SOUND), error)) return _fail(error);
    catch_audio->set_max_polyphony(8);
    catch_audio->set_volume_db(-5.0);
    return true;
}

}  // namespace mervak
