/*
 * Converts between the position, quaternion and scale a node stores and the matrices and Euler
 * angles callers use. World transforms are not cached: each query multiplies up the parent chain,
 * so a moved ancestor shows at once, at a cost that grows with depth. World-space setters go the
 * other way, taking the parent's transform out and handing the rest to set_transform(), which
 * splits it into the three stored parts.
 */
#include "engine/scene/node3d.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace mervak {

Node3D::Node3D(std::string name) : Node(std::move(name)) {}

glm::dmat3 euler_to_basis(const glm::dvec3& e) {
    const double cx = std::cos(e.x), sx = std::sin(e.x);
    const double cy = std::cos(e.y), sy = std::sin(e.y);
    const double cz = std::cos(e.z), sz = std::sin(e.z);
    // glm is column-major: each glm::dmat3 argument triple below is one column.
    glm::dmat3 rx(1, 0, 0, 0, cx, sx, 0, -sx, cx);
    glm::dmat3 ry(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
    glm::dmat3 rz(cz, sz, 0, -sz, cz, 0, 0, 0, 1);
    // Applied to a vector from right to left: z first, then x, then y. basis_to_euler() relies on
    // this order.
    return ry * rx * rz;
}

glm::dvec3 basis_to_euler(const glm::dmat3& m) {
    // Row r, column c is m[c][r]. For Ry*Rx*Rz: m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
    // m10 = cos x sin z, m11 = cos x cos z.
    const double m12 = m[2][1];
    // Near ±1 the cosine of x vanishes, and both atan2 calls would be left with nothing but
    // rounding noise.
    if (m12 < 1.0 - 1e-9 && m12 > -1.0 + 1e-9) {
        return {std::asin(-m12), std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1])};
    }
    // Looking straight up or down: y and z turn about the same axis; put it all in y.
    const double x = m12 < 0 ? glm::half_pi<double>() : -glm::half_pi<double>();
    // With x at +90 degrees just y - z matters: y = 30 and z = 10 come back as y = 20 and z = 0,
    // the same orientation.
    return {x, std::atan2(-m[0][2], m[0][0]), 0.0};
}

// `forward` must not be zero, as it is normalised unchecked. With forward (0, 0, -1) and up (0, 1,
// 0) the result is the identity; an `up` parallel to `forward` gives the identity too.
glm::dmat3 looking_basis(const glm::dvec3& forward, const glm::dvec3& up) {
    const glm::dvec3 z = -glm::normalize(forward);
    glm::dvec3 x = glm::cross(up, z);
    const double len = glm::length(x);
    if (len < 1e-12) return glm::dmat3(1.0);
    x /= len;
    const glm::dvec3 y = glm::cross(z, x);
    return glm::dmat3(x, y, z);
}

// Angles are worked out anew from the quaternion, so they may differ from those set: x = 120
// degrees reads back as x = 60 with y and z turned by 180.
glm::dvec3 Node3D::rotation() const { return basis_to_euler(glm::mat3_cast(rotation_)); }

void Node3D::set_rotation(const glm::dvec3& euler) {
    rotation_ = glm::normalize(glm::quat_cast(euler_to_basis(euler)));
}

void Node3D::set_quaternion(const glm::dquat& q) {
    const double len = glm::length(q);
    // A zero quaternion has no direction to normalise, so it becomes no rotation.
    rotation_ = len > 0.0 ? q / len : glm::dquat(1.0, 0.0, 0.0, 0.0);
}

glm::dmat4 Node3D::transform() const {
    glm::dmat3 r = glm::mat3_cast(rotation_);
    glm::dmat4 m(1.0);
    // Scaling the columns applies scale before rotation, along the node's own axes.
    for (int c = 0; c < 3; ++c) m[c] = glm::dvec4(r[c] * scale_[c], 0.0);
    m[3] = glm::dvec4(position_, 1.0);
    return m;
}

void Node3D::set_transform(const glm::dmat4& m) {
    position_ = glm::dvec3(m[3]);
    glm::dvec3 cols[3] = {glm::dvec3(m[0]), glm::dvec3(m[1]), glm::dvec3(m[2])};
    glm::dvec3 s(glm::length(cols[0]), glm::length(cols[1]), glm::length(cols[2]));
    // A mirrored transform keeps its handedness in a negative x scale.
    if (glm::dot(glm::cross(cols[0], cols[1]), cols[2]) < 0.0) s.x = -s.x;
    glm::dmat3 r(1.0);
    for (int c = 0; c < 3; ++c)
        if (s[c] != 0.0) r[c] = cols[c] / s[c];
    // Re-orthonormalise so a slightly sheared input still gives a clean rotation.
    r[0] = glm::normalize(r[0]);
    r[1] = glm::normalize(r[1] - r[0] * glm::dot(r[0], r[1]));
    // The cross product makes the basis right-handed, as a quaternion needs; this works because
    // any mirroring is already in s.x. A z mirror (1, 1, -1) becomes scale (-1, 1, 1) with a half
    // turn about y, which multiplies back to the same matrix.
    r[2] = glm::cross(r[0], r[1]);
    scale_ = s;
    rotation_ = glm::normalize(glm::quat_cast(r));
}

glm::dmat4 Node3D::parent_global_transform() const {
    // Plain nodes in between are skipped, so the nearest Node3D above counts as the parent; its
    // own call climbs the rest.
    for (Node* p = parent(); p; p = p->parent()) {
        if (auto* n = dynamic_cast<Node3D*>(p)) return n->global_transform();
    }
    return glm::dmat4(1.0);
}

glm::dmat4 Node3D::global_transform() const { return parent_global_transform() * transform(); }

glm::dvec3 Node3D::global_position() const { return glm::dvec3(global_transform()[3]); }

void Node3D::set_global_transform(const glm::dmat4& m) {
    // Needs an invertible parent transform, so no Node3D above may have a zero scale.
    set_transform(glm::inverse(parent_global_transform()) * m);
}

void Node3D::set_global_position(const glm::dvec3& p) {
    glm::dmat4 g = global_transform();
    g[3] = glm::dvec4(p, 1.0);
    set_global_transform(g);
}

glm::dmat3 Node3D::global_basis() const {
    glm::dmat4 g = global_transform();
    glm::dmat3 b{glm::dvec3(g[0]), glm::dvec3(g[1]), glm::dvec3(g[2])};
    // Removes the scale from each axis; an axis scaled to zero stays zero rather than dividing by
    // it.
    for (int c = 0; c < 3; ++c) {
        double len = glm::length(b[c]);
        if (len > 0.0) b[c] /= len;
    }
    return b;
}

glm::dvec3 Node3D::to_global(const glm::dvec3& p) const {
    return glm::dvec3(global_transform() * glm::dvec4(p, 1.0));
}

glm::dvec3 Node3D::to_local(const glm::dvec3& p) const {
    return glm::dvec3(glm::inverse(global_transform()) * glm::dvec4(p, 1.0));
}

void Node3D::look_at(const glm::dvec3& target, const glm::dvec3& up) {
    look_at_from_position(global_position(), target, up);
}

void Node3D::look_at_from_position(const glm::dvec3& pos, const glm::dvec3& target,
                                   const glm::dvec3& up) {
    const glm::dvec3 forward = target - pos;
    // Both checks leave the node wholly unchanged, position included, when no direction can be
    // found: target at `pos`, or view along `up`. They also keep looking_basis() from normalising
    // zero or falling back to the identity.
    if (glm::length(forward) < 1e-12) return;
    if (glm::length(glm::cross(up, glm::normalize(forward))) < 1e-12) return;
    const glm::dmat3 b = looking_basis(forward, up);
    glm::dmat4 g(1.0);
    const glm::dvec3 s = glm::abs(scale_);
    for (int c = 0; c < 3; ++c) g[c] = glm::dvec4(b[c] * s[c], 0.0);
    g[3] = glm::dvec4(pos, 1.0);
    set_global_transform(g);
}

}  // namespace mervak
