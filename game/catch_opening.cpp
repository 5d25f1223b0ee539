// The opening between the collar's inner and outer edges as triangles for the current pose, the
// crossing of a path with it, and the sinking of a caught item.
#include "engine/scene/node3d.h"
#include "game/main.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace mervak {

void GameController::_cache_opening_geometry() {
    const glm::dvec2 pose{lateral, pull};
    const glm::dvec3 m = _model_position();
    if (pose == opening_pose && m == opening_model_position) return;
    opening_pose = pose;
    opening_model_position = m;
    const int n = static_cast<int>(collar.size());
    if (n < 2) {
        opening_triangles.clear();
        opening_triangle_min_.clear();
        opening_triangle_max_.clear();
        return;
    }
    opening_triangles.resize(static_cast<std::size_t>(n - 1) * 6);
    glm::dvec3 d = _outer(0);
    for (int i = 0; i + 1 < n; ++i) {
        const glm::dvec3 a = collar[i].inner + m;
        const glm::dvec3 b = collar[i + 1].inner + m;
        const glm::dvec3 c = _outer(i + 1);
        glm::dvec3* out = &opening_triangles[static_cast<std::size_t>(i) * 6];
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = a;
        out[4] = c;
        out[5] = d;
        d = c;
    }
    const std::size_t triangles = opening_triangles.size() / 3;
    opening_triangle_min_.resize(triangles);
    opening_triangle_max_.resize(triangles);
    opening_bounds_min = opening_bounds_max = opening_triangles[0];
    for (std::size_t k = 0; k < triangles; ++k) {
        const glm::dvec3* t = &opening_triangles[k * 3];
        opening_triangle_min_[k] = glm::min(glm::min(t[0], t[1]), t[2]);
        opening_triangle_max_[k] = glm::max(glm::max(t[0], t[1]), t[2]);
        opening_bounds_min = glm::min(opening_bounds_min, opening_triangle_min_[k]);
        opening_bounds_max = glm::max(opening_bounds_max, opening_triangle_max_[k]);
    }
    opening_bounds_min -= glm::dvec3(0.00001);
    opening_bounds_max += glm::dvec3(0.00001);
}

std::optional<CatchHit> GameController::_catch_segment(const glm::dvec3& start, const glm::dvec3& finish) {
    // A collar opened less than this catches nothing.
    if (pull < MIN_CATCH_PULL) return std::nullopt;
    _cache_opening_geometry();
    if (opening_triangles.empty()) return std::nullopt;
    const glm::dvec3 lo = glm::min(start, finish);
    const glm::dvec3 hi = glm::max(start, finish);
    for (int axis = 0; axis < 3; ++axis) {
        if (lo[axis] > opening_bounds_max[axis] || hi[axis] < opening_bounds_min[axis]) return std::nullopt;
    }
    const double segments = static_cast<double>(collar.size() - 1);
    double best = INF;
    std::optional<CatchHit> result;
    const std::size_t triangles = opening_triangles.size() / 3;
    for (std::size_t k = 0; k < triangles; ++k) {
        // A triangle whose box the segment's box misses cannot be crossed (widened for rounding).
        const glm::dvec3& tmin = opening_triangle_min_[k];
        const glm::dvec3& tmax = opening_triangle_max_[k];
        if (lo.x > tmax.x + 1e-9 || hi.x < tmin.x - 1e-9 || lo.y > tmax.y + 1e-9 || hi.y < tmin.y - 1e-9 ||
            lo.z > tmax.z + 1e-9 || hi.z < tmin.z - 1e-9) {
            continue;
        }
        const glm::dvec3& a = opening_triangles[k * 3];
        const glm::dvec3& b = opening_triangles[k * 3 + 1];
        const glm::dvec3& c = opening_triangles[k * 3 + 2];
        const std::optional<glm::dvec3> crossing = segment_triangle_crossing(start, finish, a, b, c);
        if (!crossing) continue;
        const glm::dvec3 gap = *crossing - start;
        const double distance2 = glm::dot(gap, gap);
        if (!(distance2 < best)) continue;  // among equally near crossings the earlier triangle stays
        const glm::dvec3 w = triangle_weights(*crossing, a, b, c);
        const double i = static_cast<double>(k / 2);
        double along = 0.0;
        double across = 0.0;
        if (k % 2 == 0) {  // inner i, inner i + 1, outer i + 1
            along = (i + w.y + w.z) / segments;
            across = w.z;
        } else {  // inner i, outer i + 1, outer i
            along = (i + w.y) / segments;
            across = w.y + w.z;
        }
        best = distance2;
        result = CatchHit{*crossing, std::clamp(along, 0.0, 1.0), std::clamp(across, 0.0, 1.0)};
    }
    return result;
}

glm::dvec3 GameController::_triangle_weights(const glm::dvec3& point, const glm::dvec3& a, const glm::dvec3& b,
                                             const glm::dvec3& c) {
    return triangle_weights(point, a, b, c);
}

// The item slides a little toward the collar's middle and deeper in, drops and shrinks to nothing,
// squeezed smaller still when the collar closes around it. It rides with the collar's current pose.
void GameController::_step_sink(Litter& item, double delta) {
    item.sink_time += delta;
    const double t = std::clamp(item.sink_time / SINK_DURATION, 0.0, 1.0);
    const double s = t * t * (3.0 - 2.0 * t);
    const double along = item.along + (0.5 - item.along) * 0.18 * s;
    const double across = item.across + (0.6 - item.across) * s;
    item.node->set_position(_opening_point(along, across) + item.entry_error * (1.0 - s) +
                            glm::dvec3(0.0, -0.28 * s, 0.0));
    const double closing = std::clamp(pull / std::max(item.entry_pull, MIN_CATCH_PULL), 0.0, 1.0);
    const double scale = ITEM_SCALES[item.kind] * std::pow(1.0 - t, 0.85) * closing;
    item.node->set_scale(glm::dvec3(scale));
    if (t >= 1.0) _retire_item(item);
}

}  // namespace mervak
