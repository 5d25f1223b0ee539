#pragma once
// A flat style box: the look of panels and button states. Drawn by the canvas as a rounded rectangle
// whose edges are computed per pixel, so corners stay round and crisp at any size and scale.
#include "engine/core/color.h"
#include "engine/ui/rect2.h"

namespace mervak {

struct StyleBoxFlat {
    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;  // false: only the border is drawn (focus rings)
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    float border_width[4] = {0, 0, 0, 0};   // by Side
    float corner_radius[4] = {0, 0, 0, 0};  // by Corner
    bool anti_aliased = true;
    // Space between the box's edge and its content; negative takes the border width on that side.
    float content_margin[4] = {-1, -1, -1, -1};
    // The box is drawn this much larger than the control on each side (focus rings outside a button).
    float expand_margin[4] = {0, 0, 0, 0};
    Color shadow_color{0.0f, 0.0f, 0.0f, 0.6f};
    float shadow_size = 0.0f;  // soft shadow extent in px; 0 = no shadow
    glm::vec2 shadow_offset{0.0f, 0.0f};

    // A box that draws nothing (only its content margins count).
    static StyleBoxFlat empty();

    StyleBoxFlat& set_bg(Color c) { bg_color = c; return *this; }
    StyleBoxFlat& set_border(float width, Color c) {
        for (float& w : border_width) w = width;
        border_color = c;
        return *this;
    }
    StyleBoxFlat& set_corner_radius_all(float r) {
        for (float& v : corner_radius) v = r;
        return *this;
    }
    StyleBoxFlat& set_content_margin_all(float m) {
        for (float& v : content_margin) v = m;
        return *this;
    }
    StyleBoxFlat& set_expand_margin_all(float m) {
        for (float& v : expand_margin) v = m;
        return *this;
    }

    float margin(Side s) const {
        float m = content_margin[static_cast<int>(s)];
        return m < 0.0f ? border_width[static_cast<int>(s)] : m;
    }
    // Total content margins: (left + right, top + bottom).
    glm::vec2 minimum_size() const {
        return {margin(Side::Left) + margin(Side::Right), margin(Side::Top) + margin(Side::Bottom)};
    }
    // The content rectangle inside a box drawn over `r`.
    Rect2 content_rect(const Rect2& r) const {
        return {r.position + glm::vec2(margin(Side::Left), margin(Side::Top)),
                glm::max(r.size - minimum_size(), glm::vec2(0.0f))};
    }
    // Whether drawing it would put anything on screen.
    bool is_visible() const;
};

}  // namespace mervak
