/*
 * Generates box, quad, cone and torus geometry into a local Surface, which single_surface then
 * moves into a new mesh. Vertices go in through push, and index_of, read beforehand, gives the
 * base that a face or cap adds to its indices. With positive sizes the triangles run
 * counter-clockwise seen from outside, so any change to an index order has to keep that.
 */
#include "engine/scene/primitive_mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace mervak {

namespace {

std::shared_ptr<Mesh> single_surface(const char* name, Surface s) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->surfaces.push_back(std::move(s));
    mesh->mark_changed();
    return mesh;
}

// Adds to all three arrays together, so one index addresses the position, normal and UV of the
// same vertex.
void push(Surface& s, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    s.positions.push_back(p);
    s.normals.push_back(n);
    s.uvs.push_back(uv);
}

// The index the next pushed vertex will get; read it before pushing. On the third box face it is
// 8.
std::uint32_t index_of(const Surface& s) { return static_cast<std::uint32_t>(s.positions.size()); }

// The angle of step i of n around a circle; the last step lands exactly on the first, so a seam's
// two copies of a vertex sit at the very same place.
float turn(int i, int n) { return i % n == 0 ? 0.0f : glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n); }

}  // namespace

std::shared_ptr<Mesh> make_box_mesh(const glm::dvec3& size) {
    const glm::vec3 h = glm::vec3(size) * 0.5f;
    Surface s;
    // Each face: its normal and the two in-plane axes (u to the right, v up, seen from outside).
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // Corners are not shared between faces, because each face needs its own normal for hard edges.
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        const std::uint32_t base = index_of(s);
        const float cu[4] = {-1, 1, 1, -1};
        const float cv[4] = {-1, -1, 1, 1};
        // For size (2, 4, 6), h is (1, 2, 3), and k = 0 on the +z face gives the corner (-1, -2,
        // 3) with UV (0, 1). The v coordinate is flipped, so it is 0 at the face's top.
        for (int k = 0; k < 4; ++k)
            push(s, (n + u * cu[k] + v * cv[k]) * h, n, {(cu[k] + 1) * 0.5f, (1 - cv[k]) * 0.5f});
        s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return single_surface("Box", std::move(s));
}

std::shared_ptr<Mesh> make_quad_mesh(const glm::dvec2& size) {
    const glm::vec2 h = glm::vec2(size) * 0.5f;
    Surface s;
    const glm::vec3 n(0, 0, 1);
    push(s, {-h.x, -h.y, 0}, n, {0, 1});
    push(s, {h.x, -h.y, 0}, n, {1, 1});
    push(s, {h.x, h.y, 0}, n, {1, 0});
    push(s, {-h.x, h.y, 0}, n, {0, 0});
    s.indices = {0, 1, 2, 0, 2, 3};
    return single_surface("Quad", std::move(s));
}

std::shared_ptr<Mesh> make_cone_mesh(double bottom_radius, double top_radius, double height,
                                     int radial_segments, int rings) {
    // Fewer than three segments would enclose no area, and the side needs at least its two end
    // rows even when rings is 0 or negative.
    const int n = std::max(radial_segments, 3);
    const int rows = std::max(rings, 0) + 2;
    const float rb = static_cast<float>(std::max(bottom_radius, 0.0));
    const float rt = static_cast<float>(std::max(top_radius, 0.0));
    const float hh = static_cast<float>(height) * 0.5f;
    Surface s;
    // The side's normal leans up as the radius shrinks toward the top.
    const float slope = height > 0.0 ? (rb - rt) / static_cast<float>(height) : 0.0f;
    for (int j = 0; j < rows; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(rows - 1);
        const float r = rb + (rt - rb) * t;
        const float y = -hh + 2.0f * hh * t;
        // Runs to n inclusive: the last vertex repeats the first one's place but carries u = 1
        // instead of 0, so the texture does not run backwards across the final segment.
        for (int i = 0; i <= n; ++i) {
            const float a = turn(i, n);
            const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
            // With radii 2 and 1 over a height of 2 the slope is 0.5, so the normal rises 0.5 for
            // each 1 outward before normalizing. At a radius of 0 the row shrinks to one point but
            // keeps all its vertices, each with its own normal.
            push(s, dir * r + glm::vec3(0, y, 0), glm::normalize(dir + glm::vec3(0, slope, 0)),
                 {static_cast<float>(i) / static_cast<float>(n), 1.0f - t});
        }
    }
    const auto stride = static_cast<std::uint32_t>(n + 1);
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i < n; ++i) {
            // These indices have no base added, so the side must be the first thing put in the
            // surface, before the caps. With n = 64 the stride is 65, and j = 1, i = 2 gives bl
            // 67, br 68, tl 132 and tr 133.
            const auto bl = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            const auto br = bl + 1, tl = bl + stride, tr = tl + 1;
            s.indices.insert(s.indices.end(), {bl, br, tl, br, tr, tl});
        }
    }
    // Closes one end with a fan around a centre vertex. The rim is pushed again rather than shared
    // with the side, because its normals point straight up or down here.
    auto cap = [&](float r, float y, bool top) {
        if (r <= 0.0f) return;
        const glm::vec3 nrm(0, top ? 1.0f : -1.0f, 0);
        const std::uint32_t centre = index_of(s);
        push(s, {0, y, 0}, nrm, {0.5f, 0.5f});
        for (int i = 0; i <= n; ++i) {
            const float a = turn(i, n);
            push(s, {std::sin(a) * r, y, std::cos(a) * r}, nrm,
                 {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < n; ++i) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(i);
            // Increasing angle runs counter-clockwise seen from above, so the bottom cap swaps two
            // indices to face down.
            if (top)
                s.indices.insert(s.indices.end(), {centre, a, a + 1});
            else
                s.indices.insert(s.indices.end(), {centre, a + 1, a});
        }
    };
    cap(rt, hh, true);
    cap(rb, -hh, false);
    return single_surface("Cone", std::move(s));
}

std::shared_ptr<Mesh> make_torus_mesh(double inner_radius, double outer_radius, int rings,
                                      int ring_segments) {
    const int nr = std::max(rings, 3);
    const int ns = std::max(ring_segments, 3);
    // The radii may come in either order or with a negative sign. For 1 and 3 the tube's centre
    // circle has radius 2 and the tube itself radius 1.
    const double lo = std::min(std::abs(inner_radius), std::abs(outer_radius));
    const double hi = std::max(std::abs(inner_radius), std::abs(outer_radius));
    const float centre_r = static_cast<float>((lo + hi) * 0.5);
    const float tube_r = static_cast<float>((hi - lo) * 0.5);
    Surface s;
    for (int i = 0; i <= nr; ++i) {
        const float a = turn(i, nr);
        const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
        for (int j = 0; j <= ns; ++j) {
            const float b = turn(j, ns);
            // At b = 0 the normal points straight away from the axis and the vertex lies at radius
            // hi; half a turn later it lies at lo.
            const glm::vec3 nrm = dir * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            push(s, dir * centre_r + nrm * tube_r, nrm,
                 {static_cast<float>(i) / static_cast<float>(nr),
                  static_cast<float>(j) / static_cast<float>(ns)});
        }
    }
    const auto stride = static_cast<std::uint32_t>(ns + 1);
    for (int i = 0; i < nr; ++i) {
        for (int j = 0; j < ns; ++j) {
            const auto a = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
            const auto b = a + stride, c = a + 1, d = b + 1;
            s.indices.insert(s.indices.end(), {a, b, c, b, d, c});
        }
    }
    return single_surface("Torus", std::move(s));
}

}  // namespace mervak
