// The spiked collar as built in code: its parts and their counts, a band closed round the ellipse
// whose faces and normals point out of the leather, spikes standing straight out of it (none at the
// buckle), and nothing that casts a shadow.
#include "engine/core/color.h"
#include "engine/scene/mesh.h"
#include "engine/scene/mesh_instance3d.h"
#include "props/spiked_collar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mervak {
namespace {

TEST(SpikedCollar, ItsPartsInOrderWithTheirCountsAndMaterials) {
    SpikedCollar collar;
    EXPECT_EQ(collar.name(), "Dunvel_Spiked_Collar");
    ASSERT_EQ(collar.children().size(), 4u);
    const auto* band = dynamic_cast<const MeshInstance3D*>(collar.children()[0].get());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->name(), "Hollow_Leather_Band");
    EXPECT_EQ(band->position(), SpikedCollar::CENTER);
    EXPECT_FALSE(band->cast_shadows);
    ASSERT_EQ(band->mesh()->surfaces.size(), 1u);
    EXPECT_EQ(band->mesh()->surfaces[0].vertex_count(), 65u * 8u);
    EXPECT_EQ(band->mesh()->surfaces[0].triangle_count(), 64u * 8u * 2u);
    EXPECT_EQ(band->material_override->name, "Oxblood leather #8B0000");
    EXPECT_EQ(band->material_override->albedo, Color::hex("8b0000").rgba());
    EXPECT_FLOAT_EQ(band->material_override->roughness, 0.62f);

    struct Batch {
        const char* name;
        std::size_t count;
    };
    const Batch batches[] = {{"Silver_Spikes", 11}, {"Spike_Base_Rings", 11}, {"Silver_Buckle", 5}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* batch = dynamic_cast<const MultiMeshInstance3D*>(collar.children()[i + 1].get());
        ASSERT_NE(batch, nullptr) << i;
        EXPECT_EQ(batch->name(), batches[i].name);
        EXPECT_EQ(batch->transforms.size(), batches[i].count) << batches[i].name;
        EXPECT_FALSE(batch->cast_shadows) << batches[i].name;
        EXPECT_EQ(batch->material_override->albedo, Color::hex("c8cdd2").rgba());
        EXPECT_FLOAT_EQ(batch->material_override->metallic, 0.85f);
        EXPECT_FLOAT_EQ(batch->material_override->roughness, 0.26f);
    }
}

TEST(SpikedCollar, TheBandIsClosedAndFacesOutOfTheLeather) {
    const auto mesh = SpikedCollar::_band_mesh();
    const Surface& s = mesh->surfaces[0];
    ASSERT_EQ(s.normals.size(), s.positions.size());
    // The last ring repeats the first, so the seam has its own vertices.
    for (int j = 0; j < 8; ++j) {
        EXPECT_NEAR(glm::distance(s.positions[64 * 8 + j], s.positions[j]), 0.0f, 1e-6f) << j;
        EXPECT_NEAR(glm::distance(s.normals[64 * 8 + j], s.normals[j]), 0.0f, 1e-6f) << j;
    }
    for (const glm::vec3& n : s.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    // Every face turns its front (counter-clockwise) the way its corners' normals point, and those
    // point away from the middle of the leather's section.
    for (std::size_t t = 0; t < s.indices.size(); t += 3) {
        const glm::vec3 a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]], c = s.positions[s.indices[t + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        const glm::vec3 normals = s.normals[s.indices[t]] + s.normals[s.indices[t + 1]] + s.normals[s.indices[t + 2]];
        EXPECT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t / 3;
    }
    for (std::size_t v = 0; v < s.positions.size(); ++v) {
        const glm::vec3 p = s.positions[v];
        const float a = std::atan2(p.z, p.x);
        // The middle of the section at this angle: 6 mm inside the ellipse, at mid-height.
        const glm::vec3 middle{static_cast<float>(SpikedCollar::RADII.x - 0.006) * std::cos(a), 0.0f,
                               static_cast<float>(SpikedCollar::RADII.y - 0.006) * std::sin(a)};
        EXPECT_GT(glm::dot(s.normals[v], p - middle), 0.0f) << v;
    }
    // A strip 12 mm thick inside the ellipse and 10 cm high.
    const Aabb box = mesh->aabb();
    EXPECT_NEAR(box.max.x, SpikedCollar::RADII.x, 1e-6);
    EXPECT_NEAR(box.max.z, SpikedCollar::RADII.y, 1e-4);
    EXPECT_NEAR(box.min.y, -0.05, 1e-6);
    EXPECT_NEAR(box.max.y, 0.05, 1e-6);
}

TEST(SpikedCollar, SpikesStandStraightOutOfTheBandAndLeaveTheBucklesPlaceFree) {
    const auto spikes = SpikedCollar::spike_poses();
    const auto rings = SpikedCollar::ring_poses();
    ASSERT_EQ(spikes.size(), 11u);
    ASSERT_EQ(rings.size(), 11u);
    const glm::dvec3 c = SpikedCollar::CENTER;
    const glm::dvec2 r = SpikedCollar::RADII;
    for (std::size_t i = 0; i < spikes.size(); ++i) {
        const glm::dvec3 at = glm::dvec3(spikes[i][3]);
        const glm::dvec3 axis = glm::normalize(glm::dvec3(spikes[i][1]));  // the cone's local up
        // Standing on the ellipse at neck height, its axis along the ellipse's outward normal.
        const glm::dvec3 base = at - axis * 0.035;
        EXPECT_NEAR(base.y, c.y, 1e-9);
        EXPECT_NEAR(std::hypot((base.x - c.x) / r.x, (base.z - c.z) / r.y), 1.0, 1e-9) << i;
        const glm::dvec3 normal = glm::normalize(glm::dvec3((base.x - c.x) / (r.x * r.x), 0.0, (base.z - c.z) / (r.y * r.y)));
        EXPECT_NEAR(glm::dot(axis, normal), 1.0, 1e-9) << i;
        EXPECT_NEAR(glm::length(glm::dvec3(spikes[i][0])), 1.0, 1e-9) << "not scaled";
        // Its ring sits on the same axis, just off the leather.
        EXPECT_NEAR(glm::distance(glm::dvec3(rings[i][3]), base + axis * 0.004), 0.0, 1e-9);
        // Nothing toward +z, where the buckle is.
        EXPECT_LT(glm::dot(glm::normalize(glm::dvec3(base.x - c.x, 0.0, base.z - c.z)), glm::dvec3(0, 0, 1)), 0.9) << i;
    }
    const auto buckle = SpikedCollar::buckle_poses();
    ASSERT_EQ(buckle.size(), 5u);
    for (const glm::dmat4& bar : buckle) {
        // On the band's outer face at the throat, within the band's height.
        EXPECT_GT(bar[3].z - c.z, r.y);
        EXPECT_LT(bar[3].z - c.z, r.y + 0.02);
        EXPECT_LE(std::abs(bar[3].y - c.y) + bar[1].y / 2.0, 0.05);
    }
}

}  // namespace
}  // namespace mervak
