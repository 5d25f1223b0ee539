/*
 * Builds the arrows and their dot as flat triangle meshes. Shapes are worked out in screen pixels,
 * then each corner follows the camera's ray onto a plane of constant z and is brought into this
 * node's space. The result fits only the camera and node transform it was built with, so a change
 * in either needs another update_hint.
 */
#include "props/collar_hint_3d.h"

#include "engine/scene/camera3d.h"
#include "engine/scene/mesh.h"
#include "engine/scene/mesh_instance3d.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace mervak {

namespace {

struct Layer {
    double width;
    double dot_radius;
    // Added to z, so a positive value lies farther away only for a camera looking toward +z.
    double depth_offset;  // beyond the face's plane, as the camera sees it
};
// The dark rim is 2.5 pixels on each side of a stroke, (10 - 5) / 2, and 4 around the dot, 11 - 7.
constexpr Layer OUTLINE{10.0, 11.0, 0.001};
constexpr Layer FACE{5.0, 7.0, 0.0};
constexpr double SHAFT_START = 16.0;  // the shafts leave the dot this far out
constexpr double HEAD_LENGTH = 14.0;
constexpr double HEAD_HALF_WIDTH = 8.0;
constexpr int DOT_SEGMENTS = 24;

// A quarter turn that keeps the length: (0, 1) becomes (1, 0).
glm::dvec2 orthogonal(glm::dvec2 v) { return {v.y, -v.x}; }

std::shared_ptr<Material> hint_material(int priority) {
    auto m = std::make_shared<Material>();
    m->unshaded = true;
    m->alpha_mode = AlphaMode::Blend;
    // Drawn from both sides, so the winding of the lifted triangles does not matter.
    m->double_sided = true;
    m->depth_test = true;
    m->vertex_colors = false;
    m->render_priority = priority;
    return m;
}

std::shared_ptr<Mesh> hint_mesh(const char* name, std::shared_ptr<Material> material) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->surfaces.emplace_back().material = std::move(material);
    return mesh;
}

}  // namespace

CollarHint3D::CollarHint3D(std::string name) : Node3D(std::move(name)) {
    // The outline goes down first, so the face always lies on top of it.
    outline_material_ = hint_material(-1);
    face_material_ = hint_material(0);
    outline_mesh_ = hint_mesh("Collar_Hint_Outline", outline_material_);
    face_mesh_ = hint_mesh("Collar_Hint_Face", face_material_);
    for (const auto& [label, mesh] : {std::pair{"Outline", outline_mesh_}, std::pair{"Face", face_mesh_}}) {
        auto* instance = make_child<MeshInstance3D>(label);
        instance->cast_shadows = false;
        instance->set_mesh(mesh);
    }
}

glm::dvec3 CollarHint3D::plane_point(const Camera3D& camera, glm::dvec2 point, double plane_z) {
    const glm::dvec3 origin = camera.project_ray_origin(point);
    const glm::dvec3 ray = camera.project_ray_normal(point);
    if (std::abs(ray.z) < 1e-12) return origin;  // a view parallel to the plane never meets it
    // Solves origin.z + t * ray.z = plane_z for t: from z -5 with ray.z 0.5, the plane at 0 gives
    // t = 10. A plane behind the origin gives a negative t and still a point.
    return origin + ray * ((plane_z - origin.z) / ray.z);
}

void CollarHint3D::triangle(Surface& mesh, const Camera3D& camera, glm::dvec2 a, glm::dvec2 b, glm::dvec2 c,
                            double z) {
    // The w of 1 makes the node's translation count; rounding to float comes last.
    const auto lift = [&](glm::dvec2 p) { return glm::vec3(to_local_ * glm::dvec4(plane_point(camera, p, z), 1.0)); };
    mesh.add_triangle(lift(a), lift(b), lift(c));
}

void CollarHint3D::line(Surface& mesh, const Camera3D& camera, glm::dvec2 a, glm::dvec2 b, double width, double z) {
    // Without a direction normalize would divide by zero and fill the corners with NaN; a shaft
    // gets here when length equals SHAFT_START.
    if (a == b) return;
    const glm::dvec2 offset = orthogonal(glm::normalize(b - a)) * (width * 0.5);
    triangle(mesh, camera, a - offset, a + offset, b + offset, z);
    triangle(mesh, camera, a - offset, b + offset, b - offset, z);
}

void CollarHint3D::circle(Surface& mesh, const Camera3D& camera, glm::dvec2 center, double radius, double z) {
    // A fan of 24 slices, 15 degrees each.
    const double step = glm::two_pi<double>() / DOT_SEGMENTS;
    for (int i = 0; i < DOT_SEGMENTS; ++i) {
        const double t0 = i * step, t1 = (i + 1) * step;
        triangle(mesh, camera, center, center + radius * glm::dvec2(std::cos(t0), std::sin(t0)),
                 center + radius * glm::dvec2(std::cos(t1), std::sin(t1)), z);
    }
}

void CollarHint3D::update_hint(const Camera3D& camera, glm::dvec2 origin, double length, double alpha, double z) {
    origin_ = origin;
    length_ = length;
    alpha_ = alpha;
    face_material_->albedo = {1.0f, 1.0f, 1.0f, static_cast<float>(alpha)};
    outline_material_->albedo = {0.0f, 0.0f, 0.0f, static_cast<float>(alpha * 0.6)};
    to_local_ = glm::inverse(global_transform());
    // Screen y grows downward: straight down, down-left and down-right.
    const glm::dvec2 directions[3] = {{0.0, 1.0}, glm::normalize(glm::dvec2(-1.0, 1.0)),
                                      glm::normalize(glm::dvec2(1.0, 1.0))};
    for (const auto& [layer, mesh] : {std::pair{OUTLINE, outline_mesh_.get()}, std::pair{FACE, face_mesh_.get()}}) {
        const double plane = z + layer.depth_offset;
        Surface& surface = mesh->surfaces.front();
        surface.clear();
        for (const glm::dvec2 d : directions) {
            // The directions have unit length, so pixel distances hold on the diagonals too. A
            // length of 40 runs the shaft from 16 to 40 pixels out.
            const glm::dvec2 start = origin + d * SHAFT_START;
            const glm::dvec2 tip = origin + d * length;
            const glm::dvec2 side = orthogonal(d) * HEAD_HALF_WIDTH;
            line(surface, camera, start, tip, layer.width, plane);
            // With the origin at (0, 0) and length 40, the downward arrow's head strokes join (8,
            // 26) and (-8, 26) to the tip at (0, 40).
            line(surface, camera, tip - d * HEAD_LENGTH + side, tip, layer.width, plane);
            line(surface, camera, tip, tip - d * HEAD_LENGTH - side, layer.width, plane);
        }
        circle(surface, camera, origin, layer.dot_radius, plane);
        mesh->mark_changed();
    }
}

}  // namespace mervak
