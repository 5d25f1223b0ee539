#pragma once
// The collar's geometry as a function of its pose (lateral, pull), shared by the bake tool and the
// game controller. Everything here is pure: no scene, no state, double precision, points relative to
// the character model unless a model position is passed in.
#include "game/collar_sample.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mervak {

// Names of the garment's blend shapes, in the order the controller keeps their indices.
inline constexpr const char* BLEND_PULL_LEFT = "Pull_Left";
inline constexpr const char* BLEND_PULL_RIGHT = "Pull_Right";
inline constexpr const char* BLEND_PULL_BACK_DOWN = "Pull_Back_Down";
// Below this pull the collar is too closed to catch anything.
inline constexpr double MIN_CATCH_PULL = 0.08;

// ---- pose -> blend shapes -------------------------------------------------------------------
// Only one side shape is active at a time; weights run up to 1.45 (the shapes are extrapolated).
struct GarmentWeights {
    double pull_left = 0.0;       // max(-lateral, 0)
    double pull_right = 0.0;      // max(lateral, 0)
    double pull_back_down = 0.0;  // pull
};
GarmentWeights garment_weights(double lateral, double pull);

// ---- the collar's outer edge and the opening ---------------------------------------------------
// Outer edge point of one sample for a pose (model-relative).
glm::dvec3 collar_outer(const CollarSample& sample, double lateral, double pull);
// The point of the opening at (along, across), model-relative: along 0 at the first sample, 1 at the
// last (clamped); across 0 on the inner edge, 1 on the outer edge (not clamped). Needs >= 2 samples.
glm::dvec3 collar_opening_point(const std::vector<CollarSample>& samples, double lateral, double pull,
                                double along, double across);
// The opening as triangles, two per collar segment (6 points each, (N - 1) * 6 in all): for segment i
// with a = inner(i), b = inner(i + 1), c = outer(i + 1), d = outer(i) the triangles (a, b, c), (a, c, d),
// each point plus `model_position`.
void collar_opening_triangles(const std::vector<CollarSample>& samples, double lateral, double pull,
                              const glm::dvec3& model_position, std::vector<glm::dvec3>& out);

// Where a path crosses the opening, in the opening's own coordinates.
struct CatchHit {
    glm::dvec3 position{0.0};
    double along = 0.0;   // 0 at the first sample, 1 at the last
    double across = 0.0;  // 0 on the inner edge, 1 on the outer edge
};
// The crossing of the segment start -> finish with the triangles of collar_opening_triangles that lies
// nearest to `start` (the earlier triangle wins a tie), with along/across clamped into 0..1. No pull or
// bounding-box test here: the controller does those around its cached triangles.
std::optional<CatchHit> nearest_opening_crossing(const std::vector<glm::dvec3>& triangles,
                                                 const glm::dvec3& start, const glm::dvec3& finish);

// ---- small geometry ---------------------------------------------------------------------------
// The point where the segment start -> finish passes through triangle (a, b, c), hit from either
// side; nothing when it misses or runs parallel to the triangle's plane. Crossings exactly on the
// segment's ends and on the triangle's edges count.
std::optional<glm::dvec3> segment_triangle_crossing(const glm::dvec3& start, const glm::dvec3& finish,
                                                    const glm::dvec3& a, const glm::dvec3& b,
                                                    const glm::dvec3& c);
// Barycentric weights (wa, wb, wc) of p for triangle (a, b, c); (1, 0, 0) for a degenerate triangle.
glm::dvec3 triangle_weights(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b,
                            const glm::dvec3& c);
// The point of segment a-b nearest to p (projection onto the line, clamped to the ends; a when a == b).
glm::dvec2 nearest_point_on_segment(const glm::dvec2& p, const glm::dvec2& a, const glm::dvec2& b);

// ---- the garment -----------------------------------------------------------------------------
// One garment mesh of the model, flattened into model space: every surface's vertices, the triangle
// list over them and the three blend shapes' position offsets per vertex.
struct GarmentMesh {
    std::string name;
    std::vector<glm::dvec3> positions;
    std::vector<std::uint32_t> indices;  // triangles
    std::vector<glm::dvec3> pull_left, pull_right, pull_back_down;
    std::vector<std::string> surface_materials;       // material name of each surface
    std::vector<std::uint32_t> triangle_surfaces;     // the surface each triangle came from
};
// The garment meshes of the model file (the meshes that carry "Pull_Back_Down"), in scene order.
// Fails with one line naming the file when it cannot be read or a garment mesh lacks a shape.
std::optional<std::vector<GarmentMesh>> read_garment_meshes(const std::string& model_path, std::string& error);
// The mesh's vertices shaped for a pose: rest + offsets x weights, extrapolated beyond 1.
void deform_garment(const GarmentMesh& mesh, double lateral, double pull, std::vector<glm::dvec3>& out);
// The section of a triangle mesh with the plane z = `z`, as 2D (x, y) point pairs, one pair per
// triangle that the plane cuts (a triangle lying in the plane gives nothing).
void section_with_plane_z(const std::vector<glm::dvec3>& positions, const std::vector<std::uint32_t>& indices,
                          double z, std::vector<glm::dvec2>& pairs);

}  // namespace mervak
