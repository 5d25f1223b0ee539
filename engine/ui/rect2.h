#pragma once
// Axis-aligned rectangles and 2D affine transforms (glm::mat3, column vectors) for the interface.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace mervak {

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

struct Rect2 {
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};

    constexpr Rect2() = default;
    constexpr Rect2(glm::vec2 p, glm::vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    glm::vec2 end() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    // Left and top edges inside, right and bottom edges outside.
    bool contains(glm::vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    bool empty() const { return size.x <= 0.0f || size.y <= 0.0f; }
    Rect2 intersection(const Rect2& o) const {
        glm::vec2 a = glm::max(position, o.position);
        glm::vec2 b = glm::min(end(), o.end());
        return {a, glm::max(b - a, glm::vec2(0.0f))};
    }
    Rect2 grown(float left, float top, float right, float bottom) const {
        return {position - glm::vec2(left, top), size + glm::vec2(left + right, top + bottom)};
    }
    bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
};

// Affine helpers on glm::mat3 (m[2] is the translation column).
inline glm::mat3 xform_translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}
inline glm::mat3 xform_scale(glm::vec2 s) {
    glm::mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}
inline glm::mat3 xform_rotate(float radians) {
    glm::mat3 m(1.0f);
    float c = std::cos(radians), s = std::sin(radians);
    m[0] = glm::vec3(c, s, 0.0f);
    m[1] = glm::vec3(-s, c, 0.0f);
    return m;
}
inline glm::vec2 xform_point(const glm::mat3& m, glm::vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}
// True when the transform only moves (no scale, rotation or skew): text can then be pixel-snapped.
inline bool xform_is_translation(const glm::mat3& m) {
    return m[0][0] == 1.0f && m[1][1] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f;
}
// A translation after the view's own scale `k` (view units to screen pixels), nothing else.
inline bool xform_is_view_translation(const glm::mat3& m, float k) {
    return m[0][0] == k && m[1][1] == k && m[0][1] == 0.0f && m[1][0] == 0.0f;
}
// The bounding box of a rectangle carried through a transform.
inline Rect2 xform_rect_bounds(const glm::mat3& m, const Rect2& r) {
    glm::vec2 c[4] = {xform_point(m, r.position), xform_point(m, {r.end().x, r.position.y}),
                      xform_point(m, r.end()), xform_point(m, {r.position.x, r.end().y})};
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

}  // namespace mervak
