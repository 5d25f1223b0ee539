#include "props/spiked_collar.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/color.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/primitive_mesh.h"

namespace mervak {

namespace {

constexpr glm::dvec2 PROFILE[SpikedCollar::PROFILE_POINTS] = {
    {-0.012, -0.045}, {-0.008, -0.05}, {-0.004, -0.05}, {0.0, -0.045},
    {0.0, 0.045},     {-0.004, 0.05},  {-0.008, 0.05},  {-0.012, 0.045},
};

// How far out from the band's outer face the spike's centre and the base ring's centre stand.
constexpr double SPIKE_LIFT = 0.035;
constexpr double RING_LIFT = 0.004;

std::shared_ptr<Material> leather() {
    auto m = std::make_shared<Material>();
    m->name = "Oxblood leather #8B0000";
    m->albedo = Color::hex(SpikedCollar::BAND_COLOR).rgba();
    m->roughness = 0.62f;
    return m;
}

std::shared_ptr<Material> silver() {
    auto m = std::make_shared<Material>();
    m->name = "Polished silver";
    m->albedo = Color::hex("c8cdd2").rgba();
    m->metallic = 0.85f;
    m->roughness = 0.26f;
    return m;
}

// The ellipse's outward normal at parameter angle a.
glm::dvec3 outward_at(double a) {
    const glm::dvec2 r = SpikedCollar::RADII;
    return glm::normalize(glm::dvec3(std::cos(a) / r.x, 0.0, std::sin(a) / r.y));
}

// A spike place's frame: the up axis turned by the shortest rotation onto the outward normal, at the
// band's outer face lifted by `lift` along it.
glm::dmat4 place_pose(int k, double lift) {
    const double a = 2.0 * std::numbers::pi * k / SpikedCollar::SPIKE_PLACES;
    const glm::dvec3 radial{std::cos(a), 0.0, std::sin(a)};
    const glm::dvec3 out = outward_at(a);
    const glm::dvec3 up{0.0, 1.0, 0.0};
    // The normal is horizontal, so the turn is a quarter turn about up x out.
    const glm::dquat turn = glm::angleAxis(std::acos(glm::clamp(glm::dot(up, out), -1.0, 1.0)),
                                           glm::normalize(glm::cross(up, out)));
    const glm::dvec3 base = SpikedCollar::CENTER + glm::dvec3(radial.x * SpikedCollar::RADII.x, 0.0,
                                                              radial.z * SpikedCollar::RADII.y);
    return glm::translate(glm::dmat4(1.0), base + out * lift) * glm::mat4_cast(turn);
}

std::vector<glm::dmat4> place_poses(double lift) {
    std::vector<glm::dmat4> poses;
    for (int k = 0; k < SpikedCollar::SPIKE_PLACES; ++k)
        if (k != SpikedCollar::BUCKLE_PLACE) poses.push_back(place_pose(k, lift));
    return poses;
}

glm::dmat4 bar(const glm::dvec3& scale, const glm::dvec3& offset) {
    return glm::scale(glm::translate(glm::dmat4(1.0), SpikedCollar::CENTER + offset), scale);
}

}  // namespace

SpikedCollar::SpikedCollar() : Node3D("Dunvel_Spiked_Collar") {
    const auto band_material = leather();
    const auto metal = silver();
    auto* band = make_child<MeshInstance3D>("Hollow_Leather_Band");
    band->set_mesh(_band_mesh());
    band->material_override = band_material;
    band->cast_shadows = false;
    band->set_position(CENTER);
    _batch("Silver_Spikes", make_cone_mesh(0.015, 0.001, 0.065, 12, 1), metal, spike_poses());
    _batch("Spike_Base_Rings", make_torus_mesh(0.012, 0.02, 12, 6), metal, ring_poses());
    _batch("Silver_Buckle", make_box_mesh(glm::dvec3(1.0)), metal, buckle_poses());
}

std::shared_ptr<Mesh> SpikedCollar::_band_mesh() {
    Surface s;
    const int n = PROFILE_POINTS;
    s.positions.reserve((SEGMENTS + 1) * n);
    s.normals.reserve((SEGMENTS + 1) * n);
    s.indices.reserve(SEGMENTS * n * 6);
    const glm::dvec3 up{0.0, 1.0, 0.0};
    for (int i = 0; i <= SEGMENTS; ++i) {
        const double a = 2.0 * std::numbers::pi * i / SEGMENTS;
        const glm::dvec3 radial_normal = outward_at(a);
        for (int j = 0; j < n; ++j) {
            const glm::dvec2 p = PROFILE[j];
            s.positions.emplace_back((RADII.x + p.x) * std::cos(a), p.y, (RADII.y + p.x) * std::sin(a));
            // Along the section the walk turns counter-clockwise (inner bottom, outer side up, top,
            // inner side down), so its tangent turned a quarter clockwise points out of the section.
            const glm::dvec2 tangent = PROFILE[(j + 1) % n] - PROFILE[(j + n - 1) % n];
            s.normals.emplace_back(glm::normalize(radial_normal * tangent.y - up * tangent.x));
            if (i < SEGMENTS) {
                const auto va = static_cast<std::uint32_t>(i * n + j);
                const auto vb = static_cast<std::uint32_t>(i * n + (j + 1) % n);
                const auto vc = va + n;
                const auto vd = vb + n;
                // Counter-clockwise seen from outside the section.
                s.indices.insert(s.indices.end(), {va, vb, vc, vb, vd, vc});
            }
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Hollow_Leather_Band";
    mesh->surfaces.push_back(std::move(s));
    mesh->mark_changed();
    return mesh;
}

std::vector<glm::dmat4> SpikedCollar::spike_poses() { return place_poses(SPIKE_LIFT); }
std::vector<glm::dmat4> SpikedCollar::ring_poses() { return place_poses(RING_LIFT); }

std::vector<glm::dmat4> SpikedCollar::buckle_poses() {
    // On the band's outer face at his throat: a frame of four rails and the prong through it.
    const double face = RADII.y + 0.006;
    return {
        bar({0.08, 0.008, 0.01}, {0.0, 0.033, face}),
        bar({0.08, 0.008, 0.01}, {0.0, -0.033, face}),
        bar({0.008, 0.066, 0.01}, {0.036, 0.0, face}),
        bar({0.008, 0.066, 0.01}, {-0.036, 0.0, face}),
        bar({0.006, 0.052, 0.012}, {0.0, 0.0, face + 0.009}),
    };
}

MultiMeshInstance3D* SpikedCollar::_batch(std::string label, std::shared_ptr<const Mesh> mesh,
                                          std::shared_ptr<Material> material, std::vector<glm::dmat4> poses) {
    auto* batch = make_child<MultiMeshInstance3D>(std::move(label));
    batch->mesh = std::move(mesh);
    batch->material_override = std::move(material);
    batch->transforms = std::move(poses);
    batch->cast_shadows = false;
    return batch;
}

}  // namespace mervak
