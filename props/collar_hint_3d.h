#pragma once
// Three arrows with a dot at their root that show where to take the collar and which way to pull:
// a dark outline under a white face, laid out in screen pixels and lifted onto a plane of the
// world, so they keep their on-screen size at any zoom and are still hidden behind what stands in
// front of that plane.
#include "engine/scene/node3d.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace mervak {

class Camera3D;
class MeshInstance3D;
struct Material;
class Mesh;
struct Surface;

class CollarHint3D : public Node3D {
public:
    explicit CollarHint3D(std::string name = "Collar_Hint_3D");

    // Rebuilds both meshes: arrows of `length` pixels out of the screen point `origin`, at `alpha`
    // (0..1), the face on the plane z = `z` and the outline just beyond it.
    void update_hint(const Camera3D& camera, glm::dvec2 origin, double length, double alpha, double z);

    // Where the camera's view ray through the screen pixel `point` meets the plane z = `plane_z`.
    static glm::dvec3 plane_point(const Camera3D& camera, glm::dvec2 point, double plane_z);

    // What the last update drew, for the layout and the tests.
    glm::dvec2 origin() const { return origin_; }
    double length() const { return length_; }
    double alpha() const { return alpha_; }
    const Mesh& outline_mesh() const { return *outline_mesh_; }
    const Mesh& face_mesh() const { return *face_mesh_; }
    const Material& outline_material() const { return *outline_material_; }
    const Material& face_material() const { return *face_material_; }

private:
    // Screen-space shapes lifted onto the plane z = `z`, in this node's own space.
    void triangle(Surface& mesh, const Camera3D& camera, glm::dvec2 a, glm::dvec2 b, glm::dvec2 c, double z);
    void line(Surface& mesh, const Camera3D& camera, glm::dvec2 a, glm::dvec2 b, double width, double z);
    void circle(Surface& mesh, const Camera3D& camera, glm::dvec2 center, double radius, double z);

    std::shared_ptr<Mesh> outline_mesh_;
    std::shared_ptr<Mesh> face_mesh_;
    std::shared_ptr<Material> outline_material_;
    std::shared_ptr<Material> face_material_;
    glm::dmat4 to_local_{1.0};  // world to this node's space, for the update under way
    glm::dvec2 origin_{0.0};
    double length_ = 0.0;
    double alpha_ = 0.0;
};

}  // namespace mervak
