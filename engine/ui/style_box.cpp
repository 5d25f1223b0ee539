/*
 * Builds the box that paints nothing and tests whether a box would paint.
 */
#include "engine/ui/style_box.h"

namespace mervak {

StyleBoxFlat StyleBoxFlat::empty() {
    StyleBoxFlat s;
    s.draw_center = false;
    s.bg_color = {0, 0, 0, 0};
    s.border_color = {0, 0, 0, 0};
    return s;
}

bool StyleBoxFlat::is_visible() const {
    // Turning the centre off hides only the fill; a border or shadow still makes the box visible.
    const bool fill = draw_center && bg_color.a > 0.0f;
    bool border = false;
    if (border_color.a > 0.0f)
        for (float w : border_width) border = border || w > 0.0f;
    const bool shadow = shadow_size > 0.0f && shadow_color.a > 0.0f;
    return fill || border || shadow;
}

}  // namespace mervak
