#include "engine/render/mesh_lod.h"

#include <meshoptimizer.h>

namespace mervak {

namespace {
constexpr std::size_t kMinTriangles = 64;  // below this a mesh costs nothing worth saving
}

std::vector<LodLevel> build_lod_levels(const Surface& s) {
    std::vector<LodLevel> levels;
    if (s.indices.empty() || !s.blend_shapes.empty() || s.triangle_count() < kMinTriangles * 2) return levels;
    const float* positions = &s.positions[0].x;
    const std::size_t n = s.positions.size();
    const float scale = meshopt_simplifyScale(positions, n, sizeof(glm::vec3));
    std::size_t previous = s.indices.size();
    for (;;) {
        const std::size_t target = (previous / 3 / 2) * 3;
        if (target / 3 < kMinTriangles) break;
        LodLevel level;
        level.indices.resize(s.indices.size());
        float error = 0.0f;
        // Each level is simplified from the full surface, so its error is measured against it.
        // Borders stay where they are, so split seams (UV or normal edges) never open a crack.
        const std::size_t count = meshopt_simplify(level.indices.data(), s.indices.data(), s.indices.size(), positions,
                                                   n, sizeof(glm::vec3), target, 1.0f, meshopt_SimplifyLockBorder, &error);
        // A level that barely simplifies is not worth its memory; the ones after would not either.
        if (count == 0 || count > previous * 3 / 4) break;
        level.indices.resize(count);
        level.error = error * scale;
        if (!levels.empty()) level.error = std::max(level.error, levels.back().error);
        previous = count;
        levels.push_back(std::move(level));
    }
    return levels;
}

std::size_t choose_lod(const std::vector<float>& errors, double units_to_pixels, double threshold_px) {
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        if (static_cast<double>(errors[i]) * units_to_pixels > threshold_px) break;
        chosen = i + 1;
    }
    return chosen;
}

}  // namespace mervak
