/*
 * Keeps a mesh's derived data in step with its surfaces and works out what blend-shape weights do
 * to it. Surfaces are edited directly, so bounds, shape reaches and the revision stay stale until
 * mark_changed() recomputes them. deformed_aabb() reads just those stored values and never visits
 * a vertex, while evaluate_blend_shapes() reads the surface's own arrays and so needs no such call
 * first.
 */
#include "engine/scene/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace mervak {

void Surface::clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    blend_shapes.clear();
    aabb = Aabb{};
}

void Surface::add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // An indexed surface stays indexed: the new corners get their own indices.
    if (!indices.empty()) {
        // Must be read before the corners are appended: with 4 positions already there, the new
        // indices are 4, 5 and 6.
        const auto base = static_cast<std::uint32_t>(positions.size());
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle with no area has a zero cross product, so it gets +z instead of a division by
    // zero.
    n = len > 0.0f ? n / len : glm::vec3(0.0f, 0.0f, 1.0f);
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {n, n, n});
    // Optional arrays already in use are padded to stay one per position; empty ones stay empty.
    if (!uvs.empty()) uvs.insert(uvs.end(), 3, glm::vec2(0.0f));
    if (!colors.empty()) colors.insert(colors.end(), 3, glm::vec4(1.0f));
}

int Mesh::find_blend_shape(std::string_view n) const {
    for (std::size_t i = 0; i < blend_shape_names.size(); ++i)
        if (blend_shape_names[i] == n) return static_cast<int>(i);
    return -1;
}

void Mesh::mark_changed() {
    aabb_ = Aabb{};
    closed_outward.reset();
    for (auto& s : surfaces) {
        // Levels index the old vertices, so they cannot outlive an edit.
        s.lod_levels.reset();
        s.aabb = Aabb{};
        for (const auto& p : s.positions) s.aabb.expand(glm::dvec3(p));
        aabb_.merge(s.aabb);
    }
    // Resizing keeps the weights already set and gives 0 just to added shapes.
    default_weights.resize(blend_shape_names.size(), 0.0f);
    shape_reach_.assign(blend_shape_names.size(), 0.0f);
    for (const auto& s : surfaces)
        for (std::size_t k = 0; k < s.blend_shapes.size() && k < shape_reach_.size(); ++k)
            for (const auto& d : s.blend_shapes[k].position_offsets)
                shape_reach_[k] = std::max(shape_reach_[k], glm::length(d));
    revision_ = fresh_revision();
}

std::uint64_t Mesh::fresh_revision() {
    // One counter serves every mesh. Relaxed order is enough, since the atomic add alone makes
    // each number unique across threads.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Aabb Mesh::deformed_aabb(std::span<const float> weights) const {
    double grow = 0.0;
    // No vertex can move further than the sum of |weight| * reach. Weights 0.5 and -2 with reaches
    // 0.2 and 0.1 give 0.1 + 0.2 = 0.3, added on every side.
    for (std::size_t k = 0; k < weights.size() && k < shape_reach_.size(); ++k)
        grow += std::abs(static_cast<double>(weights[k])) * shape_reach_[k];
    Aabb out = aabb_;
    if (!out.empty() && grow > 0.0) {
        out.min -= glm::dvec3(grow);
        out.max += glm::dvec3(grow);
    }
    return out;
}

void evaluate_blend_shapes(const Surface& s, std::span<const float> weights,
                           std::vector<glm::vec3>& positions, std::vector<glm::vec3>* normals) {
    positions = s.positions;
    const bool want_normals = normals && s.normals.size() == s.positions.size();
    if (normals) {
        if (want_normals)
            *normals = s.normals;
        else
            normals->clear();
    }
    const std::size_t count = std::min(weights.size(), s.blend_shapes.size());
    for (std::size_t k = 0; k < count; ++k) {
        const float w = weights[k];
        if (w == 0.0f) continue;
        const BlendShapeData& shape = s.blend_shapes[k];
        // A shape with fewer offsets than the surface has vertices moves just the first ones.
        const std::size_t n = std::min(shape.position_offsets.size(), positions.size());
        for (std::size_t i = 0; i < n; ++i) positions[i] += w * shape.position_offsets[i];
        if (want_normals) {
            const std::size_t nn = std::min(shape.normal_offsets.size(), normals->size());
            for (std::size_t i = 0; i < nn; ++i) (*normals)[i] += w * shape.normal_offsets[i];
        }
    }
    // Adding offsets changes a normal's length: (0, 0, 1) plus 0.5 * (0, 2, 0) is (0, 1, 1),
    // scaled back to about (0, 0.71, 0.71). One that cancels to zero is left so.
    if (want_normals && count > 0) {
        for (auto& nrm : *normals) {
            const float len = glm::length(nrm);
            if (len > 0.0f) nrm /= len;
        }
    }
}

}  // namespace mervak
