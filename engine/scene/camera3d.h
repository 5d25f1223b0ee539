#pragma once
// The orthographic camera, keeping the width: `size` is the visible width in world units and the
// visible height follows the viewport's aspect. All projections are plain math on the node's
// global transform, so they work headless. The view offsets slide the picture along the camera's
// right and up axes without moving the node (the impact shake uses them).
// Viewport pixels have their origin at the top-left and y growing downward.
#include "engine/scene/node3d.h"

namespace mervak {

class Camera3D : public Node3D {
public:
    explicit Camera3D(std::string name = "Camera3D") : Node3D(std::move(name)) {}

    double size = 1.0;        // visible width, world units
    double z_near = 0.05;     // distances along the view direction
    double z_far = 4000.0;
    double h_offset = 0.0;    // world units along the camera's right axis
    double v_offset = 0.0;    // world units along the camera's up axis
    bool current = false;     // the view to render when a renderer is given no camera
    // The viewport the projections refer to, in viewport pixels. Whoever lays out the view sets it.
    glm::dvec2 viewport_size{501.0, 924.0};

    double visible_width() const { return size; }
    double visible_height() const;

    // Global transform with orthonormal axes and the view offsets applied: the eye of the picture.
    glm::dmat4 camera_transform() const;
    glm::dmat4 view_matrix() const;
    // OpenGL clip space (-1..1 depth).
    glm::dmat4 projection_matrix() const;

    // Viewport pixel where the world point appears.
    glm::dvec2 unproject_position(const glm::dvec3& world) const;
    // World point `depth` units in front of the camera under the viewport pixel.
    glm::dvec3 project_position(const glm::dvec2& pixel, double depth) const;
    // Start of the view ray through the pixel, on the near plane.
    glm::dvec3 project_ray_origin(const glm::dvec2& pixel) const;
    // Unit direction of that ray: for this camera every ray runs along the view direction.
    glm::dvec3 project_ray_normal(const glm::dvec2& pixel) const;
    // True when the point lies behind the near plane.
    bool is_position_behind(const glm::dvec3& world) const;

private:
    // Camera-space (x, y) of a viewport pixel.
    glm::dvec2 pixel_to_view(const glm::dvec2& pixel) const;
};

// First camera under `root` (depth first) marked current, or else the first camera found.
Camera3D* find_current_camera(const Node& root);

}  // namespace mervak
