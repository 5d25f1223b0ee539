/*
 * Checks generated shapes and hand-built meshes by their counts, bounds, normals and winding. A
 * table covers the primitive makers, and each entry also goes through expect_outward_winding. The
 * remaining tests cover a mesh rebuilt in place, where mark_changed() has to follow the edits, and
 * a batch that draws one mesh at many transforms.
 */
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/primitive_mesh.h"

#include <gtest/gtest.h>

using namespace mervak;

namespace {

// Every triangle must wind counter-clockwise seen from the side its vertex normals face.
void expect_outward_winding(const Surface& s, const std::string& label) {
    int wrong = 0;
    for (std::size_t t = 0; t < s.triangle_count(); ++t) {
        const auto a = s.indices[t * 3], b = s.indices[t * 3 + 1], c = s.indices[t * 3 + 2];
        // The cross product points to the side from which the corners run counter-clockwise. A dot
        // product of zero or less with the summed normals means the triangle faces the wrong way.
        const glm::vec3 face = glm::cross(s.positions[b] - s.positions[a], s.positions[c] - s.positions[a]);
        if (glm::length(face) < 1e-9f) continue;  // the degenerate seam of a cap or a pole
        if (glm::dot(face, s.normals[a] + s.normals[b] + s.normals[c]) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << label;
}

}  // namespace

TEST(PrimitiveMesh, CountsBoundsAndWinding) {
    struct Case {
        std::string label;
        std::shared_ptr<Mesh> mesh;
        std::size_t vertices, triangles;
        glm::dvec3 min, max;
    };
    // A box needs 4 vertices per face to keep its edges sharp: 24, with 12 triangles. Round shapes
    // repeat the first column at the seam, so 12 segments have 13 columns, and a cap adds a
    // centre: 14. The pointed cone has no cap at its tip, which leaves 9 * 2 + 10. The ring's tube
    // radius is (0.02 - 0.012) / 2 = 0.004, and its highest vertex is at 0.004 * sin 60 degrees.
    const Case cases[] = {
        {"box", make_box_mesh({0.8, 0.2375, 0.03125}), 24, 12, {-0.4, -0.11875, -0.015625}, {0.4, 0.11875, 0.015625}},
        {"quad", make_quad_mesh({0.75, 0.21}), 4, 2, {-0.375, -0.105, 0}, {0.375, 0.105, 0}},
        // The spiked collar's spike: 13 * 3 side vertices and two caps of 14.
        {"spike", make_cone_mesh(0.015, 0.001, 0.065, 12, 1), 13 * 3 + 14 * 2, 12 * 2 * 2 + 12 * 2,
         {-0.015, -0.0325, -0.015}, {0.015, 0.0325, 0.015}},
        {"pointed cone", make_cone_mesh(0.5, 0.0, 2.0, 8, 0), 9 * 2 + 10, 8 * 2 + 8, {-0.5, -1, -0.5}, {0.5, 1, 0.5}},
        // The spike's base ring: 13 * 7 vertices; with 6 tube segments its top is at 60 degrees.
        {"ring", make_torus_mesh(0.012, 0.02, 12, 6), 13 * 7, 12 * 6 * 2, {-0.02, -0.004 * std::sqrt(0.75), -0.02},
         {0.02, 0.004 * std::sqrt(0.75), 0.02}},
    };
    for (const auto& c : cases) {
        // Fatal on purpose, because the next line takes the first surface.
        ASSERT_EQ(c.mesh->surfaces.size(), 1u) << c.label;
        const Surface& s = c.mesh->surfaces[0];
        EXPECT_EQ(s.vertex_count(), c.vertices) << c.label;
        EXPECT_EQ(s.triangle_count(), c.triangles) << c.label;
        EXPECT_EQ(s.normals.size(), s.positions.size()) << c.label;
        EXPECT_EQ(s.uvs.size(), s.positions.size()) << c.label;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.mesh->aabb().min[k], c.min[k], 1e-6) << c.label << " axis " << k;
            EXPECT_NEAR(c.mesh->aabb().max[k], c.max[k], 1e-6) << c.label << " axis " << k;
        }
        expect_outward_winding(s, c.label);
    }
}

TEST(PrimitiveMesh, QuadFacesPlusZ) {
    const auto quad = make_quad_mesh();
    for (const auto& n : quad->surfaces[0].normals) EXPECT_EQ(n, glm::vec3(0, 0, 1));
}

TEST(DynamicMesh, RebuildBumpsRevisionAndBounds) {
    auto mesh = std::make_shared<Mesh>();
    mesh->surfaces.emplace_back();
    Surface& s = mesh->surfaces[0];
    s.add_triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    mesh->mark_changed();
    // Kept from before the rebuild, so the later comparison shows that the second mark_changed()
    // raised it.
    const auto rev = mesh->revision();
    EXPECT_EQ(s.normals[0], glm::vec3(0, 0, 1));
    EXPECT_NEAR(mesh->aabb().max.x, 1.0, 1e-9);

    s.clear();
    // The edges (0, 3, 0) and (3, 0, 0) have the cross product (0, 0, -9), so the normal follows
    // the corner order.
    s.add_triangle({0, 0, 0}, {0, 3, 0}, {3, 0, 0});  // clockwise from +z: faces -z
    mesh->mark_changed();
    EXPECT_GT(mesh->revision(), rev);
    // One triangle, not two: clear() must drop the earlier geometry before the new one is added.
    EXPECT_EQ(s.triangle_count(), 1u);
    EXPECT_EQ(s.normals[0], glm::vec3(0, 0, -1));
    EXPECT_NEAR(mesh->aabb().max.y, 3.0, 1e-9);
}

TEST(MultiMesh, InstancesShareOneMeshAndMergeBounds) {
    auto cube = make_box_mesh();
    Node3D root;
    root.set_position({0, 1, 0});
    auto* batch = root.make_child<MultiMeshInstance3D>("Silver_Buckle");
    batch->mesh = cube;
    for (double x : {-2.0, 3.0}) {
        glm::dmat4 t(1.0);
        // glm matrices are stored by column, so the fourth column holds the translation.
        t[3] = glm::dvec4(x, 0, 0, 1);
        batch->transforms.push_back(t);
    }
    EXPECT_EQ(cube.use_count(), 2);  // held once by the batch, not copied per instance
    const Aabb box = meshes_global_aabb(root);
    // The unit cube reaches 0.5 from its centre: -2 - 0.5 = -2.5 and 3 + 0.5 = 3.5. The root's
    // shift of 1 puts the lowest point at y = 0.5.
    EXPECT_NEAR(box.min.x, -2.5, 1e-9);
    EXPECT_NEAR(box.max.x, 3.5, 1e-9);
    EXPECT_NEAR(box.min.y, 0.5, 1e-9);
}
