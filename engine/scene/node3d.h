#pragma once
// A node with a place in 3D: position, orientation and per-axis scale relative to its parent.
// Orientation is kept as a quaternion; Euler angles (x, y, z) compose as rotation about y, then
// about x, then about z applied first (R = Ry * Rx * Rz). A node looks along its local -z.
// Parents that are not Node3D (plain grouping nodes) pass their children's transforms through.
#include "engine/core/node.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mervak {

class Node3D : public Node {
public:
    explicit Node3D(std::string name = {});

    const glm::dvec3& position() const { return position_; }
    void set_position(const glm::dvec3& p) { position_ = p; }

    // Euler angles in radians, composed Ry * Rx * Rz.
    glm::dvec3 rotation() const;
    void set_rotation(const glm::dvec3& euler);
    const glm::dquat& quaternion() const { return rotation_; }
    void set_quaternion(const glm::dquat& q);

    const glm::dvec3& scale() const { return scale_; }
    void set_scale(const glm::dvec3& s) { scale_ = s; }
    void set_scale(double uniform) { scale_ = glm::dvec3(uniform); }

    // Local transform T * R * S, relative to the nearest Node3D ancestor.
    glm::dmat4 transform() const;
    // Decomposes into position, rotation and per-axis scale (shear is lost).
    void set_transform(const glm::dmat4& m);

    glm::dmat4 global_transform() const;
    glm::dvec3 global_position() const;
    // Places the node so that its global transform becomes `m`.
    void set_global_transform(const glm::dmat4& m);
    void set_global_position(const glm::dvec3& p);
    // Orthonormal axes of the global transform: columns right (+x), up (+y), back (+z).
    glm::dmat3 global_basis() const;

    glm::dvec3 to_global(const glm::dvec3& local_point) const;
    glm::dvec3 to_local(const glm::dvec3& global_point) const;

    // Turns the node so that its -z axis points at the global point `target`, with `up` as the
    // vertical hint. Does nothing when the target is the node's own position or lies along `up`.
    void look_at(const glm::dvec3& target, const glm::dvec3& up = glm::dvec3(0, 1, 0));
    void look_at_from_position(const glm::dvec3& position, const glm::dvec3& target,
                               const glm::dvec3& up = glm::dvec3(0, 1, 0));

    // Transform of the nearest Node3D ancestor (identity at the top).
    glm::dmat4 parent_global_transform() const;

private:
    glm::dvec3 position_{0.0};
    glm::dquat rotation_{1.0, 0.0, 0.0, 0.0};
    glm::dvec3 scale_{1.0};
};

// Rotation matrix of Euler angles composed Ry * Rx * Rz.
glm::dmat3 euler_to_basis(const glm::dvec3& euler);
// Inverse of euler_to_basis for a rotation matrix (x in -pi/2..pi/2).
glm::dvec3 basis_to_euler(const glm::dmat3& rotation);
// Rotation that turns -z toward `forward` with `up` as the vertical hint.
glm::dmat3 looking_basis(const glm::dvec3& forward, const glm::dvec3& up);

}  // namespace mervak
