#pragma once
// An axis-aligned box. Meshes keep one in their own space; carrying it through a transform gives
// the box of the turned and moved mesh (the box of the eight carried corners).
#include <glm/glm.hpp>

#include <limits>

namespace mervak {

struct Aabb {
    glm::dvec3 min{std::numeric_limits<double>::infinity()};
    glm::dvec3 max{-std::numeric_limits<double>::infinity()};

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::dvec3 size() const { return empty() ? glm::dvec3(0.0) : max - min; }
    glm::dvec3 center() const { return (min + max) * 0.5; }
    void expand(const glm::dvec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void merge(const Aabb& o) {
        if (o.empty()) return;
        expand(o.min);
        expand(o.max);
    }
    Aabb transformed(const glm::dmat4& m) const {
        Aabb out;
        if (empty()) return out;
        for (int i = 0; i < 8; ++i) {
            glm::dvec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
            out.expand(glm::dvec3(m * glm::dvec4(c, 1.0)));
        }
        return out;
    }
};

}  // namespace mervak
