/*
 * Works out the collar's shape for a given stretch and finds where a moving item passes through
 * its opening. Two numbers drive it all: lateral, whose sign picks the side, and pull; their
 * offsets are added in proportion to the resting shape, and no state is kept between calls. The
 * collar's samples give the opening as a strip of triangles, which the crossing search turns back
 * into a place along and across it. The full cloth is read from the model once, deformed with the
 * same weights and cut by a plane into outline segments.
 */
#include "game/collar_geometry.h"

#include "engine/scene/model.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace mervak {

// At most one side weight is above zero: lateral -0.5 with pull 0.8 gives 0.5, 0 and 0.8. Nothing
// is capped, so a stretch past 1 carries the shape further in the same direction.
GarmentWeights garment_weights(double lateral, double pull) {
    return {std::max(-lateral, 0.0), std::max(lateral, 0.0), pull};
}

// Must weigh the sides just as garment_weights does, or the opening would part from the cloth
// around it.
glm::dvec3 collar_outer(const CollarSample& s, double lateral, double pull) {
    return s.rest + s.right * std::max(lateral, 0.0) + s.left * std::max(-lateral, 0.0) + s.pull * pull;
}

// Turns a place in the opening into a point: along runs from the first sample to the last, across
// from the inner edge at 0 to the outer at 1. Needs at least two samples, and across is not
// clamped.
glm::dvec3 collar_opening_point(const std::vector<CollarSample>& samples, double lateral, double pull,
                                double along, double across) {
    const std::size_t last = samples.size() - 1;
    const double f = std::clamp(along, 0.0, 1.0) * static_cast<double>(last);
    // Keeps i + 1 in range at the far end: with 5 samples and along 1, f is 4, i becomes 3 and w
    // is 1, which is the last sample itself.
    const std::size_t i = std::min(static_cast<std::size_t>(f), last - 1);
    const double w = f - static_cast<double>(i);
    const glm::dvec3 inner = samples[i].inner + (samples[i + 1].inner - samples[i].inner) * w;
    const glm::dvec3 a = collar_outer(samples[i], lateral, pull);
    const glm::dvec3 outer = a + (collar_outer(samples[i + 1], lateral, pull) - a) * w;
    return inner + (outer - inner) * across;
}

// Writes six points for each gap between samples, split along the diagonal from this inner point
// to the next outer one. nearest_opening_crossing depends on this order. Fewer than two samples
// leave the list empty.
void collar_opening_triangles(const std::vector<CollarSample>& samples, double lateral, double pull,
                              const glm::dvec3& m, std::vector<glm::dvec3>& out) {
    out.clear();
    if (samples.size() < 2) return;
    out.reserve((samples.size() - 1) * 6);
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const glm::dvec3 a = samples[i].inner + m;
        const glm::dvec3 b = samples[i + 1].inner + m;
        const glm::dvec3 c = collar_outer(samples[i + 1], lateral, pull) + m;
        const glm::dvec3 d = collar_outer(samples[i], lateral, pull) + m;
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

// Tests every triangle and keeps the crossing nearest to the start, so a path that meets a folded
// opening twice reports the first meeting.
std::optional<CatchHit> nearest_opening_crossing(const std::vector<glm::dvec3>& tri, const glm::dvec3& start,
                                                 const glm::dvec3& finish) {
    const std::size_t segments = tri.size() / 6;
    if (segments == 0) return std::nullopt;
    double best = std::numeric_limits<double>::infinity();
    std::optional<CatchHit> result;
    for (std::size_t k = 0; k < segments * 2; ++k) {
        const glm::dvec3& a = tri[3 * k];
        const glm::dvec3& b = tri[3 * k + 1];
        const glm::dvec3& c = tri[3 * k + 2];
        const auto crossing = segment_triangle_crossing(start, finish, a, b, c);
        if (!crossing) continue;
        const glm::dvec3 d = *crossing - start;
        const double dist = glm::dot(d, d);
        // Written this way round so that a distance that is not a number is refused too; on a tie
        // the earlier triangle stays.
        if (!(dist < best)) continue;
        const glm::dvec3 w = triangle_weights(*crossing, a, b, c);
        const double i = static_cast<double>(k / 2);
        const double n = static_cast<double>(segments);
        double along = 0.0, across = 0.0;
        // First triangle: b and c lie at the far sample and only c on the outer edge. In gap 1 of
        // 4, weights 0.5, 0.25, 0.25 give along (1 + 0.5) / 4 = 0.375 and across 0.25.
        if (k % 2 == 0) {
            along = (i + w.y + w.z) / n;
            across = w.z;
        } else {
            // Second triangle: here y belongs to the far outer point and z to the near outer one,
            // so both count towards across but only y towards along.
            along = (i + w.y) / n;
            across = w.y + w.z;
        }
        best = dist;
        result = CatchHit{*crossing, std::clamp(along, 0.0, 1.0), std::clamp(across, 0.0, 1.0)};
    }
    return result;
}

std::optional<glm::dvec3> segment_triangle_crossing(const glm::dvec3& start, const glm::dvec3& finish,
                                                    const glm::dvec3& a, const glm::dvec3& b,
                                                    const glm::dvec3& c) {
    // Moller-Trumbore on the segment's parameter 0..1. The small slack keeps a path that runs exactly
    // along the edge two triangles share from slipping between them.
    constexpr double slack = 1e-12;
    const glm::dvec3 dir = finish - start;
    const glm::dvec3 e1 = b - a;
    const glm::dvec3 e2 = c - a;
    const glm::dvec3 p = glm::cross(dir, e2);
    const double det = glm::dot(e1, p);
    // Near zero the path runs parallel to the triangle, has no length, or the triangle has no
    // area. The sign is ignored, so crossings from either face count.
    if (std::fabs(det) < 1e-15) return std::nullopt;
    const double inv = 1.0 / det;
    const glm::dvec3 s = start - a;
    const double u = glm::dot(s, p) * inv;
    if (u < -slack || u > 1.0 + slack) return std::nullopt;
    const glm::dvec3 q = glm::cross(s, e1);
    const double v = glm::dot(dir, q) * inv;
    if (v < -slack || u + v > 1.0 + slack) return std::nullopt;
    const double t = glm::dot(e2, q) * inv;
    if (t < -slack || t > 1.0 + slack) return std::nullopt;
    // The clamp takes the slack off again, so the point never lies beyond the ends of the path.
    return start + dir * std::clamp(t, 0.0, 1.0);
}

// The three weights add up to 1. A point off the triangle's plane gets the weights of its
// projection onto it.
glm::dvec3 triangle_weights(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c) {
    const glm::dvec3 e = b - a, f = c - a, g = p - a;
    const double d00 = glm::dot(e, e), d01 = glm::dot(e, f), d11 = glm::dot(f, f);
    const double d20 = glm::dot(g, e), d21 = glm::dot(g, f);
    const double den = d00 * d11 - d01 * d01;
    // A sliver with next to no area cannot be divided by, so all the weight goes to a.
    if (std::fabs(den) < 1e-9) return {1.0, 0.0, 0.0};
    const double wb = (d11 * d20 - d01 * d21) / den;
    const double wc = (d00 * d21 - d01 * d20) / den;
    return {1.0 - wb - wc, wb, wc};
}

glm::dvec2 nearest_point_on_segment(const glm::dvec2& p, const glm::dvec2& a, const glm::dvec2& b) {
    const glm::dvec2 ab = b - a;
    const double len2 = glm::dot(ab, ab);
    // A segment of no length would divide by zero below; its one point is the answer.
    if (len2 <= 0.0) return a;
    const double t = std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0);
    return a + ab * t;
}

// Collects the deformable meshes in the model's root space. A failed load or a missing side shape
// gives nullopt with error filled in; a model without garments gives an empty list, which is not
// an error.
std::optional<std::vector<GarmentMesh>> read_garment_meshes(const std::string& path, std::string& error) {
    const auto model = load_model_uncached(path, error);
    if (!model) return std::nullopt;
    std::vector<GarmentMesh> garment;
    bool failed = false;
    std::function<void(int, const glm::dmat4&)> visit = [&](int index, const glm::dmat4& parent) {
        if (failed) return;
        const ModelNode& node = model->nodes[static_cast<std::size_t>(index)];
        const glm::dmat4 local = glm::translate(glm::dmat4(1.0), node.translation) * glm::toMat4(node.rotation) *
                                 glm::scale(glm::dmat4(1.0), node.scale);
        const glm::dmat4 world = parent * local;
        if (node.mesh >= 0) {
            const Mesh& mesh = *model->meshes[static_cast<std::size_t>(node.mesh)];
            const int back = mesh.find_blend_shape(BLEND_PULL_BACK_DOWN);
            // This shape marks a mesh as a garment. Meshes without it are passed over, but one
            // that has it must have both side shapes too.
            if (back >= 0) {
                const int left = mesh.find_blend_shape(BLEND_PULL_LEFT);
                const int right = mesh.find_blend_shape(BLEND_PULL_RIGHT);
                if (left < 0 || right < 0) {
                    error = path + ": garment mesh '" + node.name + "' has \"Pull_Back_Down\" but lacks \"" +
                            (left < 0 ? BLEND_PULL_LEFT : BLEND_PULL_RIGHT) + "\"";
                    failed = true;
                    return;
                }
                GarmentMesh g;
                g.name = node.name;
                // Offsets are directions, so they take the node's rotation and scale but not its
                // translation, which would shift every vertex again for each shape.
                const glm::dmat3 linear(world);
                for (const Surface& s : mesh.surfaces) {
                    // Surfaces are joined into one vertex list, so indices must be shifted: after
                    // a surface of 100 vertices, index 5 of the next becomes 105.
                    const auto base = static_cast<std::uint32_t>(g.positions.size());
                    const std::size_t n = s.positions.size();
                    for (std::size_t v = 0; v < n; ++v)
                        g.positions.push_back(glm::dvec3(world * glm::dvec4(glm::dvec3(s.positions[v]), 1.0)));
                    // Missing offsets are filled with zeros to keep the lists as long as
                    // positions; deform_garment indexes them all together without a check.
                    auto offsets = [&](int shape, std::vector<glm::dvec3>& out) {
                        const auto& src = s.blend_shapes[static_cast<std::size_t>(shape)].position_offsets;
                        for (std::size_t v = 0; v < n; ++v)
                            out.push_back(v < src.size() ? linear * glm::dvec3(src[v]) : glm::dvec3(0.0));
                    };
                    offsets(left, g.pull_left);
                    offsets(right, g.pull_right);
                    offsets(back, g.pull_back_down);
                    // Without indices each three vertices in a row form a triangle, and one or two
                    // left over are dropped.
                    if (s.indices.empty()) {
                        for (std::size_t v = 0; v + 2 < n; v += 3)
                            for (std::size_t k = 0; k < 3; ++k) g.indices.push_back(base + static_cast<std::uint32_t>(v + k));
                    } else {
                        for (std::uint32_t idx : s.indices) g.indices.push_back(base + idx);
                    }
                    // Only the new triangles get this surface's number, as resize leaves earlier
                    // entries alone. It has to come before the material is added, while the list's
                    // size is still this surface's index.
                    g.triangle_surfaces.resize(g.indices.size() / 3,
                                               static_cast<std::uint32_t>(g.surface_materials.size()));
                    g.surface_materials.push_back(s.material ? s.material->name : std::string());
                }
                garment.push_back(std::move(g));
            }
        }
        for (int child : node.children) visit(child, world);
    };
    for (int root : model->roots) visit(root, glm::dmat4(1.0));
    if (failed) return std::nullopt;
    return garment;
}

void deform_garment(const GarmentMesh& mesh, double lateral, double pull, std::vector<glm::dvec3>& out) {
    const GarmentWeights w = garment_weights(lateral, pull);
    out.resize(mesh.positions.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = mesh.positions[i] + mesh.pull_left[i] * w.pull_left + mesh.pull_right[i] * w.pull_right +
                 mesh.pull_back_down[i] * w.pull_back_down;
}

// Each triangle that crosses the plane adds two points, the ends of one segment in x and y.
// Segments are not joined up, so readers step through the list by two.
void section_with_plane_z(const std::vector<glm::dvec3>& pos, const std::vector<std::uint32_t>& indices, double z,
                          std::vector<glm::dvec2>& pairs) {
    pairs.clear();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::dvec3* p[3] = {&pos[indices[t]], &pos[indices[t + 1]], &pos[indices[t + 2]]};
        // A vertex exactly on the plane counts as in front of it, so a cut through a vertex is made once.
        bool above[3];
        int count = 0;
        for (int k = 0; k < 3; ++k) count += (above[k] = p[k]->z >= z) ? 1 : 0;
        // With all corners on one side there is no cut; otherwise one corner stands alone and
        // exactly two edges cross.
        if (count == 0 || count == 3) continue;
        glm::dvec2 ends[2];
        int found = 0;
        for (int k = 0; k < 3; ++k) {
            if (above[k] == above[(k + 1) % 3]) continue;
            // Always from the lower end to the upper one, so both triangles of an edge agree exactly.
            const glm::dvec3& a = above[k] ? *p[(k + 1) % 3] : *p[k];
            const glm::dvec3& b = above[k] ? *p[k] : *p[(k + 1) % 3];
            // The upper end is at or above z and the lower one below it, so the divisor is never
            // zero. From 0 to 2 with z at 0.5, s is 0.25.
            const double s = (z - a.z) / (b.z - a.z);
            ends[found++] = glm::dvec2(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s);
        }
        if (found == 2) {
            pairs.push_back(ends[0]);
            pairs.push_back(ends[1]);
        }
    }
}

}  // namespace mervak
