// The vest's cloth made solid for falling litter: the baked outline of the current pose cell pushes
// items out of it with a rebound, and a pose change sweeps the cloth through the cells in between.
#include "engine/scene/node3d.h"
#include "game/main.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace mervak {

namespace {

constexpr double SWEEP_STEP = 0.024;  // the most the pose moves between two cloth tests

double sign_of(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

}  // namespace

void GameController::_guard_sweep(glm::dvec2 pose) {
    // The very first application only picks the cell.
    const glm::dvec2 previous =
        std::isfinite(guard_pose.x) && std::isfinite(guard_pose.y) ? guard_pose : pose;
    // Who the cloth may touch is decided once, with the new pose already in place.
    sweep_candidates_.clear();
    for (Litter* item : active_items) {
        if (_can_touch_vest(*item)) sweep_candidates_.push_back(item);
    }
    int steps = 1;
    if (!sweep_candidates_.empty()) {
        steps = std::max(1, static_cast<int>(std::ceil(glm::distance(previous, pose) / SWEEP_STEP)));
    }
    // Every sub-step passes the whole move's sideways change, so one fast yank gives a strong rebound.
    const double sweep = pose.x - previous.x;
    for (int step = 1; step <= steps; ++step) {
        const glm::dvec2 sub = step == steps ? pose : previous + (pose - previous) * (double(step) / steps);
        _update_guard(sub);
        for (Litter* item : sweep_candidates_) _deflect_from_vest(*item, sweep, true);
    }
}

void GameController::_update_guard(glm::dvec2 pose) {
    guard_pose = pose;
    const int r = guard_data.resolution;
    // std::round takes halves away from zero.
    const int ix = std::clamp(static_cast<int>(std::round(pose.x * r / GUARD_POSE_LIMIT)), -r, r);
    const int iy = std::clamp(static_cast<int>(std::round(pose.y * r / GUARD_POSE_LIMIT)), std::abs(ix), r);
    const std::size_t index = static_cast<std::size_t>(iy) * guard_data.width + ix + r;
    guard_sections = guard_data.section(index);
    guard_bin_offsets = guard_data.bin_offsets(index);
    guard_bin_segments = guard_data.bin_segments;
}

bool GameController::_can_touch_vest(const Litter& item) {
    if (item.state != LitterState::falling) return false;
    const glm::dvec3 position = item.node->position();
    const glm::dvec3 p = position - _model_position();
    const double r = item.radius;
    if (p.y > 2.75 + r || p.y < 0.45 - r || std::abs(p.x) > 1.8 + r) return false;
    // An item still on its way into the open collar is left alone.
    if (!item.deflected) {
        const auto hit = _catch_segment({position.x, 10.0, position.z}, {position.x, -10.0, position.z});
        if (hit && position.y >= hit->position.y - 0.0001) return false;
    }
    return true;
}

void GameController::_deflect_from_vest(Litter& item, double sweep, bool eligibility_checked) {
    if (!eligibility_checked && !_can_touch_vest(item)) return;
    const glm::dvec3 m = _model_position();
    const glm::dvec3 position = item.node->position();
    glm::dvec2 q{position.x - m.x, position.y - m.y};
    const double r = item.radius;
    // A second and third pass free an item that, pushed out of one segment, still touches another.
    for (int pass = 0; pass < 3 && !guard_bin_offsets.empty(); ++pass) {
        const int bin = std::clamp(static_cast<int>(std::floor((q.y - 0.3) * 10.0)), 0, GUARD_BIN_COUNT - 1);
        const std::uint32_t first = guard_bin_offsets[static_cast<std::size_t>(bin)];
        const std::uint32_t last = guard_bin_offsets[static_cast<std::size_t>(bin) + 1];
        bool found = false;
        double best = r * r;
        glm::dvec2 nearest{0.0};
        glm::dvec2 direction{0.0};
        for (std::uint32_t j = first; j < last; ++j) {
            const std::size_t s = 2 * std::size_t{guard_bin_segments[j]};
            const glm::dvec2 a = guard_sections[s];
            const glm::dvec2 b = guard_sections[s + 1];
            if (q.y < std::min(a.y, b.y) - r || q.y > std::max(a.y, b.y) + r || q.x < std::min(a.x, b.x) - r ||
                q.x > std::max(a.x, b.x) + r) {
                continue;
            }
            const glm::dvec2 point = nearest_point_on_segment(q, a, b);
            const glm::dvec2 d = q - point;
            const double distance2 = glm::dot(d, d);
            if (distance2 < best) {  // the first segment wins a tie
                best = distance2;
                nearest = point;
                direction = d;
                found = true;
            }
        }
        if (!found) break;
        glm::dvec2 normal;
        const double length = glm::length(direction);
        if (length > 0.0) {
            normal = direction / length;
        } else {
            normal = {sweep != 0.0 ? sign_of(sweep) : 1.0, 0.0};
        }
        q = nearest + normal * (r + 0.002);  // just outside the cloth
        item.deflected = true;
        double side = 0.0;
        if (std::abs(normal.x) > 0.15) {
            side = sign_of(normal.x);
        } else if (sweep != 0.0) {
            side = sign_of(sweep);  // a flat contact goes the way the collar was swept
        } else {
            side = sign_of(q.x);  // or, without a sweep, away from the middle
        }
        if (side == 0.0) side = 1.0;
        item.rebound = {side * std::clamp(0.75 + std::abs(sweep) * 1.2, 0.75, 2.2), std::max(normal.y * 0.45, 0.12)};
    }
    item.node->set_position({q.x + m.x, q.y + m.y, FALL_Z});
}

}  // namespace mervak
