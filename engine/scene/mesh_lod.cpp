#include "engine/scene/mesh_lod.h"

#include <meshoptimizer.h>

#include <cstring>
#include <unordered_map>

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

bool is_closed_outward(const Mesh& mesh) {
    struct KeyHash {
        std::size_t operator()(const glm::vec3& p) const {
            std::uint32_t b[3];
            std::memcpy(b, &p.x, sizeof b);
            return (b[0] * 73856093u) ^ (b[1] * 19349663u) ^ (b[2] * 83492791u);
        }
    };
    std::unordered_map<glm::vec3, std::uint32_t, KeyHash> weld;
    std::unordered_map<std::uint64_t, int> edges;  // directed edge -> times used
    double volume = 0.0;
    std::size_t triangles = 0;
    for (const Surface& s : mesh.surfaces) {
        if (s.indices.empty()) return false;
        std::vector<std::uint32_t> id(s.positions.size());
        for (std::size_t i = 0; i < s.positions.size(); ++i)
            id[i] = weld.emplace(s.positions[i], static_cast<std::uint32_t>(weld.size())).first->second;
        for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) {
            const std::uint32_t v[3] = {id[s.indices[t]], id[s.indices[t + 1]], id[s.indices[t + 2]]};
            for (int c = 0; c < 3; ++c) {
                const std::uint64_t key = (static_cast<std::uint64_t>(v[c]) << 32) | v[(c + 1) % 3];
                if (++edges[key] > 1) return false;
            }
            const glm::dvec3 a(s.positions[s.indices[t]]), b(s.positions[s.indices[t + 1]]), c(s.positions[s.indices[t + 2]]);
            volume += glm::dot(a, glm::cross(b, c));
            ++triangles;
        }
    }
    if (triangles == 0) return false;
    for (const auto& [key, count] : edges) {
        const std::uint64_t back = (key << 32) | (key >> 32);
        if (edges.find(back) == edges.end()) return false;
    }
    return volume > 0.0;
}

void make_detail_levels(Mesh& mesh) {
    // A shape could open up what culling would hide, so shaped meshes never count as closed.
    mesh.closed_outward = mesh.blend_shape_count() == 0 && is_closed_outward(mesh);
    for (Surface& s : mesh.surfaces) s.lod_levels = build_lod_levels(s);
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
