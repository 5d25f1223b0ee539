#pragma once
// Detail levels for meshes drawn small: simpler index lists over the same vertices, each with
// the largest distance (in mesh units) by which it strays from the full surface. The renderer
// draws the simplest level whose error stays under the quality's threshold in pixels. Surfaces
// with blend shapes keep full detail, since a shape could open up what simplification hid.
#include "engine/scene/mesh.h"

#include <cstdint>
#include <vector>

namespace mervak {

// Levels from the second (half the triangles) down; empty when the surface is too small or
// cannot be simplified. Each level has at most about half the triangles of the one before.
std::vector<LodLevel> build_lod_levels(const Surface& surface);

// True when the surfaces together close up into the outward-facing skin of a solid: every edge
// (vertices welded by position) is shared by exactly two triangles running it in opposite
// directions, and the enclosed volume is positive. From outside, such a mesh only ever shows its
// front faces, so its back faces may be culled even where the material is two-sided.
bool is_closed_outward(const Mesh& mesh);

// The detail levels of every surface and whether the mesh is closed, made now and kept in the mesh
// (Surface::lod_levels, Mesh::closed_outward), so that its first draw only uploads them. Any thread.
void make_detail_levels(Mesh& mesh);

// Index of the level to draw: 0 is full detail, i is levels[i - 1].
// `units_to_pixels` turns mesh units into pixels on screen.
std::size_t choose_lod(const std::vector<float>& level_errors, double units_to_pixels, double threshold_px);

}  // namespace mervak
