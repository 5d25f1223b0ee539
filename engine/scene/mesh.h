#pragma once
// Triangle meshes in main memory. A mesh has surfaces (one material each) and may carry blend
// shapes: per-vertex position and normal offsets that a weight scales. Weights may go beyond 1
// (the shape is extrapolated) or below 0. Meshes loaded from a model are shared by every instance
// and never change; a mesh built in code may be rebuilt at any time, after which `mark_changed()`
// recomputes its bounds and makes every renderer upload it again.
#include "engine/scene/aabb.h"
#include "engine/scene/material.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mervak {

// One blend shape's offsets for one surface (normal offsets may be empty).
struct BlendShapeData {
    std::vector<glm::vec3> position_offsets;
    std::vector<glm::vec3> normal_offsets;
};

// A simpler index list over a surface's own vertices, for drawing it small, with the largest
// distance (in mesh units) by which it strays from the full surface (see mesh_lod.h).
struct LodLevel {
    std::vector<std::uint32_t> indices;
    float error = 0.0f;
};

struct Surface {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // empty, or one per position
    std::vector<glm::vec2> uvs;          // empty, or one per position
    std::vector<glm::vec4> colors;       // empty, or one per position (linear, as glTF stores them)
    std::vector<std::uint32_t> indices;  // triangle list; empty means positions taken in threes
    // One entry per blend shape of the mesh, in the mesh's order.
    std::vector<BlendShapeData> blend_shapes;
    std::shared_ptr<Material> material;
    Aabb aabb;  // of the undeformed positions
    // Detail levels made ahead, as the model loads (make_detail_levels); without them the renderer
    // makes its own the first time it draws the surface. Editing the surface drops them.
    std::optional<std::vector<LodLevel>> lod_levels;

    std::size_t vertex_count() const { return positions.size(); }
    std::size_t triangle_count() const {
        return (indices.empty() ? positions.size() : indices.size()) / 3;
    }
    void clear();
    // Appends an unindexed triangle whose normal is that of its face (counter-clockwise front).
    void add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
};

class Mesh {
public:
    std::string name;
    std::vector<Surface> surfaces;
    std::vector<std::string> blend_shape_names;
    std::vector<float> default_weights;  // one per blend shape (0 unless the model says otherwise)
    // Made ahead with the detail levels: whether the surfaces close up into the outward skin of a
    // solid (is_closed_outward); unknown until then, and again after an edit.
    std::optional<bool> closed_outward;

    // Index of the blend shape named `name`, or -1.
    int find_blend_shape(std::string_view name) const;
    std::size_t blend_shape_count() const { return blend_shape_names.size(); }

    // Bounds of every surface's undeformed positions.
    const Aabb& aabb() const { return aabb_; }
    // Bounds that hold the mesh as any of these weights may deform it (the rest bounds grown by
    // each shape's largest offset times its weight): cheap and never too small.
    Aabb deformed_aabb(std::span<const float> weights) const;
    // Call after editing the surfaces: recomputes the bounds, bumps the revision.
    void mark_changed();
    std::uint64_t revision() const { return revision_; }

private:
    Aabb aabb_;
    std::vector<float> shape_reach_;  // per blend shape: the longest offset of any vertex
    // Unique among all meshes, so a mesh made where another was freed never passes for it.
    std::uint64_t revision_ = fresh_revision();
    static std::uint64_t fresh_revision();
};

// Positions (and normals, when `normals` is given and the surface has them) of a surface deformed
// by the blend-shape weights: base + sum(weight_i * offset_i). Weights beyond the shapes' count
// are ignored; missing ones count as 0.
void evaluate_blend_shapes(const Surface& surface, std::span<const float> weights,
                           std::vector<glm::vec3>& positions,
                           std::vector<glm::vec3>* normals = nullptr);

}  // namespace mervak
