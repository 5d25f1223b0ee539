/*
 * Turns the model's garment meshes into the data the game loads. bake_collar_data reads both
 * meshes, takes the collar samples from the shirt, then walks a grid of poses and stores one vest
 * outline per cell. The samples come from grouping shirt vertices by their angle around the neck
 * axis. Each outline comes from deforming the vest, cutting it with a plane, chaining the loose
 * cut pieces into runs and thinning them. Cells are appended by position alone, so the grid's
 * walking order is part of the result.
 */
#include "game/collar_geometry_bake.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace mervak {

namespace {

// Vertices of one column agree on their angle to within float rounding; columns are degrees apart.
constexpr double COLUMN_GAP = 1e-3;
constexpr double SECTION_TOLERANCE = 0.002;  // two thirds of a pixel at 300 pixels per unit

// Zero points along negative z, the back, and the angle grows toward positive x: (1, y, 0) gives a
// quarter turn, (0, y, 1) half a turn. The jump between plus and minus pi therefore lies at the
// front, away from the collar samples.
double column_angle(const glm::dvec3& p) { return std::atan2(p.x, -p.z); }

struct Column {
    double angle = 0.0;
    std::size_t top = 0;    // highest vertex: the fold of the collar
    std::size_t inner = 0;  // nearest the neck axis: the body side of the opening
};

// Sorts the vertices by angle and sweeps once, so each column is a contiguous stretch and the
// columns come out in rising angle.
std::vector<Column> shirt_columns(const GarmentMesh& shirt) {
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(shirt.positions.size());
    for (std::size_t i = 0; i < shirt.positions.size(); ++i) order.emplace_back(column_angle(shirt.positions[i]), i);
    std::sort(order.begin(), order.end());
    std::vector<Column> columns;
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t v = order[k].second;
        const glm::dvec3& p = shirt.positions[v];
        // The gap is measured from the previous vertex, not from the column's first one, so small
        // rounding steps inside a column do not split it.
        if (k == 0 || order[k].first - order[k - 1].first > COLUMN_GAP) {
            if (!columns.empty()) columns.back().angle = sum / static_cast<double>(count);
            // The angle stays 0 until the column closes, when the mean of its vertices replaces
            // it.
            columns.push_back({0.0, v, v});
            sum = 0.0;
            count = 0;
        }
        Column& c = columns.back();
        sum += order[k].first;
        ++count;
        const glm::dvec3& top = shirt.positions[c.top];
        if (p.y > top.y) c.top = v;
        const glm::dvec3& in = shirt.positions[c.inner];
        if (p.x * p.x + p.z * p.z < in.x * in.x + in.z * in.z) c.inner = v;
    }
    // No later gap closes the last column, so its mean is set here.
    if (!columns.empty()) columns.back().angle = sum / static_cast<double>(count);
    return columns;
}

// Measures to the segment, not the endless line. With a == b it is the distance to that point,
// which lets thin() work on closed runs.
double distance_to_line(const glm::dvec2& p, const glm::dvec2& a, const glm::dvec2& b) {
    return glm::length(p - nearest_point_on_segment(p, a, b));
}

// Keeps the interior point farthest from the chord lo-hi and repeats on both halves, until the
// rest lie within tolerance. The caller must already have marked lo and hi as kept.
void thin(const std::vector<glm::dvec2>& run, std::size_t lo, std::size_t hi, std::vector<bool>& keep) {
    if (hi <= lo + 1) return;
    double worst = -1.0;
    std::size_t at = lo;
    for (std::size_t k = lo + 1; k < hi; ++k) {
        const double d = distance_to_line(run[k], run[lo], run[hi]);
        if (d > worst) {
            worst = d;
            at = k;
        }
    }
    if (worst <= SECTION_TOLERANCE) return;
    keep[at] = true;
    thin(run, lo, at, keep);
    thin(run, at, hi, keep);
}

}  // namespace

std::vector<CollarSample> collar_samples_from_shirt(const GarmentMesh& shirt) {
    const std::vector<Column> columns = shirt_columns(shirt);
    // The middle of his back and every second column from there round to each side of the neck.
    constexpr double quarter = std::numbers::pi / 2.0 + 1e-3;
    // One past the last index means "none yet"; it survives only when there are no columns.
    std::size_t middle = columns.size();
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (middle == columns.size() || std::fabs(columns[c].angle) < std::fabs(columns[middle].angle)) middle = c;
    std::vector<CollarSample> samples;
    if (middle == columns.size()) return samples;
    std::vector<std::size_t> picked;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::size_t steps = c > middle ? c - middle : middle - c;
        // Parity is counted from the middle, so both sides thin out alike: with the middle at 5,
        // columns 1, 3, 5, 7 and 9 qualify if their angles do. The small slack in the limit keeps
        // columns sitting at a quarter turn.
        if (steps % 2 == 0 && std::fabs(columns[c].angle) <= quarter) picked.push_back(c);
    }
    for (std::size_t c : picked) {
        const Column& col = columns[c];
        CollarSample s;
        // Position and offsets must come from the same vertex, or the baked edge would leave the
        // drawn collar as it stretches.
        s.rest = shirt.positions[col.top];
        s.left = shirt.pull_left[col.top];
        s.right = shirt.pull_right[col.top];
        s.pull = shirt.pull_back_down[col.top];
        s.inner = shirt.positions[col.inner];
        samples.push_back(s);
    }
    return samples;
}

std::vector<glm::dvec2> vest_section(const GarmentMesh& vest, double lateral, double pull) {
    std::vector<glm::dvec3> shaped;
    deform_garment(vest, lateral, pull, shaped);
    std::vector<std::uint32_t> cloth;
    cloth.reserve(vest.indices.size());
    for (std::size_t t = 0; t < vest.indices.size() / 3; ++t) {
        const std::uint32_t surface = t < vest.triangle_surfaces.size() ? vest.triangle_surfaces[t] : 0;
        if (surface < vest.surface_materials.size() && vest.surface_materials[surface] == VEST_LINING_MATERIAL) continue;
        // The indices are copied unchanged, so they still address the full list of shaped
        // vertices.
        cloth.insert(cloth.end(), vest.indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                     vest.indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
    }
    std::vector<glm::dvec2> pairs;
    section_with_plane_z(shaped, cloth, FALL_PLANE_Z, pairs);

    // Join the cut's pieces into runs: neighbouring triangles cut their shared edge at the very same point.
    using Key = std::pair<double, double>;
    // Keys are compared exactly, without tolerance; ends that differ in the last bit would break
    // the outline into separate runs.
    std::map<Key, std::vector<std::size_t>> ends;
    const std::size_t count = pairs.size() / 2;
    for (std::size_t s = 0; s < count; ++s)
        for (int e = 0; e < 2; ++e) ends[{pairs[2 * s + e].x, pairs[2 * s + e].y}].push_back(s);
    std::vector<bool> used(count, false);
    std::vector<glm::dvec2> out;
    auto next_at = [&](const glm::dvec2& p) -> std::ptrdiff_t {
        const auto& list = ends[{p.x, p.y}];
        for (std::size_t s : list)
            if (!used[s]) return static_cast<std::ptrdiff_t>(s);
        return -1;
    };
    // Expects p to be exactly one of the piece's two ends.
    auto other_end = [&](std::size_t s, const glm::dvec2& p) {
        return pairs[2 * s] == p ? pairs[2 * s + 1] : pairs[2 * s];
    };
    for (std::size_t first = 0; first < count; ++first) {
        if (used[first]) continue;
        used[first] = true;
        std::vector<glm::dvec2> run = {pairs[2 * first], pairs[2 * first + 1]};
        // Extends the run from its back until no unused piece touches it. A closed outline ends
        // where it began, with the first point repeated.
        for (std::ptrdiff_t s; (s = next_at(run.back())) >= 0;) {
            used[static_cast<std::size_t>(s)] = true;
            run.push_back(other_end(static_cast<std::size_t>(s), run.back()));
        }
        // The first piece may lie mid-run, so the front is followed too. Pieces AB, BC and ZA give
        // A, B, C forward and Z here, joined as Z, A, B, C.
        std::vector<glm::dvec2> head;
        for (glm::dvec2 p = run.front();;) {
            const std::ptrdiff_t s = next_at(p);
            if (s < 0) break;
            used[static_cast<std::size_t>(s)] = true;
            p = other_end(static_cast<std::size_t>(s), p);
            head.push_back(p);
        }
        run.insert(run.begin(), head.rbegin(), head.rend());
        std::vector<bool> keep(run.size(), false);
        keep.front() = keep.back() = true;
        thin(run, 0, run.size() - 1, keep);
        std::size_t last = 0;
        for (std::size_t k = 1; k < run.size(); ++k) {
            if (!keep[k]) continue;
            // A closed run smaller than the tolerance keeps just its two equal ends, and this test
            // drops it instead of storing a segment of no length.
            if (run[k] != run[last]) {
                // Inner points are written twice, as the end of one segment and the start of the
                // next: A, B, C becomes A, B, B, C.
                out.push_back(run[last]);
                out.push_back(run[k]);
            }
            last = k;
        }
    }
    return out;
}

std::optional<BakedCollarData> bake_collar_data(const std::string& model_path, int resolution, std::string& error) {
    auto garment = read_garment_meshes(model_path, error);
    if (!garment) return std::nullopt;
    if (garment->size() != 2) {
        error = model_path + ": the garment must be exactly two meshes with the collar's shapes, found " +
                std::to_string(garment->size());
        return std::nullopt;
    }
    // These point into the garment vector, which must stay unchanged while they are used.
    const GarmentMesh* shirt = nullptr;
    const GarmentMesh* vest = nullptr;
    for (const GarmentMesh& g : *garment) {
        if (g.name == COLLAR_MESH_NAME) shirt = &g;
        if (g.name == VEST_MESH_NAME) vest = &g;
    }
    if (!shirt || !vest) {
        error = model_path + ": the garment meshes must be \"" + COLLAR_MESH_NAME + "\" and \"" + VEST_MESH_NAME + "\"";
        return std::nullopt;
    }
    BakedCollarData data;
    data.samples = collar_samples_from_shirt(*shirt);
    // The sample file's parser refuses shorter lists as well.
    if (data.samples.size() < 2) {
        error = model_path + ": the collar mesh has fewer than two columns at the back of the neck";
        return std::nullopt;
    }
    VestGuardCache& cache = data.cache;
    const int width = 2 * resolution + 1;
    cache.reset(resolution, width);
    const double step = GUARD_POSE_LIMIT / resolution;
    // Cells in index order: row by row in pull, left to right in lateral; the unreachable ones empty.
    for (int iy = 0; iy <= resolution; ++iy) {
        for (int ix = -resolution; ix <= resolution; ++ix) {
            // Sideways pull never exceeds the pull itself in a filled cell, so row 0 fills one
            // cell and row 2 five. The rest still need an empty entry, or later cells would shift.
            // At resolution 60, 3721 of 7381 cells are cut.
            if (ix < -iy || ix > iy) {
                cache.append_cell({});
                continue;
            }
            const std::vector<glm::dvec2> section = vest_section(*vest, ix * step, iy * step);
            // The section holds two points per segment, hence the halving. One oversized pose
            // fails the whole bake rather than being cut short.
            if (section.size() / 2 > 65535) {
                error = model_path + ": the vest's outline in one pose has more segments than a cache cell holds";
                return std::nullopt;
            }
            cache.append_cell(section);
        }
    }
    return data;
}

}  // namespace mervak
