#pragma once
// Meshes built from a few numbers, centred on the origin, with normals and UVs, one surface each.
#include "engine/scene/mesh.h"

#include <memory>

namespace mervak {

// A box of the given full size: 24 vertices (4 per face, flat normals), 12 triangles.
std::shared_ptr<Mesh> make_box_mesh(const glm::dvec3& size = glm::dvec3(1.0));
// A flat rectangle in the xy plane facing +z: 4 vertices, 2 triangles.
std::shared_ptr<Mesh> make_quad_mesh(const glm::dvec2& size = glm::dvec2(1.0));
// A capped cone or cylinder along y, from -height/2 (bottom radius) to +height/2 (top radius);
// `rings` extra vertex rows between the ends. A radius of 0 leaves that cap out.
// Side: (radial_segments + 1) * (rings + 2) vertices; each cap: radial_segments + 2.
std::shared_ptr<Mesh> make_cone_mesh(double bottom_radius, double top_radius, double height,
                                     int radial_segments = 64, int rings = 4);
// A ring around the y axis with the hole of `inner_radius` and outer edge at `outer_radius`;
// `rings` segments around the axis, `ring_segments` around the tube.
// (rings + 1) * (ring_segments + 1) vertices, rings * ring_segments * 2 triangles.
std::shared_ptr<Mesh> make_torus_mesh(double inner_radius, double outer_radius, int rings = 64,
                                      int ring_segments = 32);

}  // namespace mervak
