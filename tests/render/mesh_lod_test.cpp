/*
 * Checks the simplified levels of a mesh surface, the choice among them, and the test for a closed
 * mesh that faces outward. build_lod_levels yields index lists, each with an error in mesh units;
 * choose_lod scales such errors to pixels and picks a level by a threshold. make_detail_levels
 * stores the levels and the closed flag on the mesh ahead of time, and mark_changed drops both.
 */
#include "engine/scene/mesh_lod.h"
#include "engine/scene/primitive_mesh.h"

#include <gtest/gtest.h>

using namespace mervak;

TEST(MeshLod, LevelsHalveTrianglesWithGrowingError) {
    const auto torus = make_torus_mesh(0.2, 0.5, 96, 48);
    const Surface& s = torus->surfaces[0];
    const auto levels = build_lod_levels(s);
    ASSERT_GE(levels.size(), 3u);
    std::size_t previous = s.triangle_count();
    float previous_error = 0.0f;
    for (const auto& level : levels) {
        const std::size_t tris = level.indices.size() / 3;
        // An exact half is not required: up to three quarters of the level before passes, so 1000
        // triangles may be followed by at most 750.
        EXPECT_LE(tris, previous * 3 / 4);
        EXPECT_GE(level.error, previous_error);
        // Levels index the surface's own vertices, so an index at or past their count would read
        // outside the array.
        for (auto i : level.indices) ASSERT_LT(i, s.positions.size());
        previous = tris;
        previous_error = level.error;
    }
    // Simplifying a smooth ring by half strays far less than its tube's radius.
    EXPECT_LT(levels.front().error, 0.15f * 0.1f);
}

TEST(MeshLod, SmallOrMorphingSurfacesKeepFullDetail) {
    EXPECT_TRUE(build_lod_levels(make_box_mesh()->surfaces[0]).empty());
    auto torus = make_torus_mesh(0.2, 0.5, 96, 48);
    Surface& s = torus->surfaces[0];
    s.blend_shapes.push_back({std::vector<glm::vec3>(s.positions.size(), glm::vec3(0.1f)), {}});
    EXPECT_TRUE(build_lod_levels(s).empty());
}

TEST(MeshLod, ChoosesTheSimplestLevelUnderTheThreshold) {
    // One error per simplified level, smallest first. The result counts from full detail: 0 is the
    // original surface, n is errors[n - 1].
    const std::vector<float> errors = {0.001f, 0.004f, 0.02f};
    struct Case {
        double units_to_pixels, threshold;
        std::size_t expected;
    };
    const Case cases[] = {
        {300.0, 1.0, 1},   // 0.3 px, 1.2 px: the first simpler level only
        {300.0, 2.0, 2},   // the phone's threshold goes one level further
        {300.0, 0.0, 0},   // no threshold: full detail
        {10.0, 1.0, 3},    // drawn tiny: the simplest level
        {5000.0, 1.0, 0},  // drawn huge: full detail
    };
    // In the second case 0.004 makes 1.2 px and passes, but 0.02 makes 6 px, over the threshold of
    // 2, so the answer is 2.
    for (const auto& c : cases) EXPECT_EQ(choose_lod(errors, c.units_to_pixels, c.threshold), c.expected);
    EXPECT_EQ(choose_lod({}, 1.0, 100.0), 0u);
}

TEST(ClosedMesh, OnlyOutwardSolidsMayLoseTheirBackFaces) {
    auto inverted = make_box_mesh();
    // Swapping two corners of each triangle reverses its winding: the box stays closed, but its
    // faces point inward.
    for (std::size_t t = 0; t < inverted->surfaces[0].indices.size(); t += 3)
        std::swap(inverted->surfaces[0].indices[t + 1], inverted->surfaces[0].indices[t + 2]);
    auto open_box = make_box_mesh();
    open_box->surfaces[0].indices.resize(30);  // one face gone
    struct Case {
        const char* label;
        std::shared_ptr<Mesh> mesh;
        bool closed;
    };
    const Case cases[] = {
        {"box (faces split, welded by position)", make_box_mesh(), true},
        {"torus", make_torus_mesh(0.2, 0.5, 24, 12), true},
        {"capped cylinder", make_cone_mesh(0.5, 0.3, 1.0, 16, 2), true},
        {"quad", make_quad_mesh(), false},
        {"box missing a face", open_box, false},
        {"box turned inside out", inverted, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_closed_outward(*c.mesh), c.closed) << c.label;
}

TEST(MeshLod, LevelsMadeAheadAreTheOnesTheRendererWouldMakeAndGoWithAnEdit) {
    auto torus = make_torus_mesh(0.2, 0.5, 96, 48);
    auto open_quad = make_quad_mesh();
    make_detail_levels(*torus);
    make_detail_levels(*open_quad);
    ASSERT_TRUE(torus->surfaces[0].lod_levels.has_value());
    const auto fresh = build_lod_levels(torus->surfaces[0]);
    ASSERT_EQ(torus->surfaces[0].lod_levels->size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ((*torus->surfaces[0].lod_levels)[i].indices, fresh[i].indices);
        EXPECT_EQ((*torus->surfaces[0].lod_levels)[i].error, fresh[i].error);
    }
    // The optional tells a mesh found open (false) from one not yet examined (empty).
    EXPECT_EQ(torus->closed_outward, std::optional<bool>(true));
    EXPECT_EQ(open_quad->closed_outward, std::optional<bool>(false));
    torus->mark_changed();
    EXPECT_FALSE(torus->surfaces[0].lod_levels.has_value()) << "an edited surface is simplified again";
    EXPECT_FALSE(torus->closed_outward.has_value());
}
