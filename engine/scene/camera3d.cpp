/*
 * An orthographic camera: converts between world positions, view space and viewport pixels, and
 * finds the camera in charge of a scene. `size` is the visible width in view units, and the height
 * follows from the viewport's shape.
 */
#include "engine/scene/camera3d.h"

namespace mervak {

// A size of 10 on 1600 x 900 pixels shows 5.625 units of height; without a viewport width the view
// is taken as square.
double Camera3D::visible_height() const {
    if (viewport_size.x <= 0.0) return size;
    return size * viewport_size.y / viewport_size.x;
}

glm::dmat4 Camera3D::camera_transform() const {
    const glm::dmat3 b = global_basis();
    glm::dmat4 m(1.0);
    for (int c = 0; c < 3; ++c) m[c] = glm::dvec4(b[c], 0.0);
    // The offsets slide the camera along its own right and up axes, not the world's.
    m[3] = glm::dvec4(global_position() + b[0] * h_offset + b[1] * v_offset, 1.0);
    return m;
}

glm::dmat4 Camera3D::view_matrix() const { return glm::inverse(camera_transform()); }

glm::dmat4 Camera3D::projection_matrix() const {
    const double hw = size * 0.5;
    const double hh = visible_height() * 0.5;
    glm::dmat4 p(1.0);
    p[0][0] = 1.0 / hw;
    p[1][1] = 1.0 / hh;
    // Maps view z of -z_near to -1 and of -z_far to 1, as GL clip space expects.
    p[2][2] = -2.0 / (z_far - z_near);
    p[3][2] = -(z_far + z_near) / (z_far - z_near);
    return p;
}

glm::dvec2 Camera3D::pixel_to_view(const glm::dvec2& px) const {
    const double w = viewport_size.x > 0.0 ? viewport_size.x : 1.0;
    const double h = viewport_size.y > 0.0 ? viewport_size.y : 1.0;
    // Pixel rows count downwards and view y upwards, hence the flip. With size 10, pixel x 400 of
    // 1600 gives -2.5.
    return {(px.x / w - 0.5) * size, (0.5 - px.y / h) * visible_height()};
}

glm::dvec2 Camera3D::unproject_position(const glm::dvec3& world) const {
    const glm::dvec3 v = glm::dvec3(view_matrix() * glm::dvec4(world, 1.0));
    const double h = visible_height();
    return {(v.x / size + 0.5) * viewport_size.x, (0.5 - v.y / h) * viewport_size.y};
}

glm::dvec3 Camera3D::project_position(const glm::dvec2& px, double depth) const {
    const glm::dvec2 v = pixel_to_view(px);
    // The camera looks along its negative z, so a depth in front becomes -depth.
    return glm::dvec3(camera_transform() * glm::dvec4(v, -depth, 1.0));
}

glm::dvec3 Camera3D::project_ray_origin(const glm::dvec2& px) const {
    return project_position(px, z_near);
}

// The pixel does not matter, as orthographic rays are parallel.
glm::dvec3 Camera3D::project_ray_normal(const glm::dvec2&) const { return -global_basis()[2]; }

bool Camera3D::is_position_behind(const glm::dvec3& world) const {
    const glm::dvec3 v = glm::dvec3(view_matrix() * glm::dvec4(world, 1.0));
    return -v.z < z_near;
}

// Walks depth first, parents before children, without testing `root` itself. The first camera
// flagged current wins, else the first one met; null when there is none.
Camera3D* find_current_camera(const Node& root) {
    Camera3D* first = nullptr;
    Camera3D* current = nullptr;
    auto walk = [&](auto&& self, const Node& n) -> void {
        for (const auto& c : n.children()) {
            if (current) return;
            if (auto* cam = dynamic_cast<Camera3D*>(c.get())) {
                if (!first) first = cam;
                if (cam->current) {
                    current = cam;
                    return;
                }
            }
            self(self, *c);
        }
    };
    walk(walk, root);
    return current ? current : first;
}

}  // namespace mervak
