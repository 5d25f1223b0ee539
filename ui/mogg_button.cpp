/*
 * Styles the button and drives the highlight that circles its outline. Switching availability
 * changes the button and its overlay together, and each step rebuilds the contour from the current
 * size, so no derived length can go stale after a resize. The stored distance falls while the
 * progress used for speeds rises; wrap converts between the two and keeps both within one lap.
 */
#include "ui/mogg_button.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/tween.h"
#include "engine/ui/shader_rect.h"
#include "ui/button_looks.h"

namespace mervak {

namespace {

// x mod m in [0, m).
double wrap(double x, double m) {
    // fmod keeps the sign of x, so a negative remainder is lifted by m: wrap(-7, 462) gives 455. A
    // tiny negative one can round up to exactly m, which the last line turns into 0.
    double r = std::fmod(x, m);
    if (r < 0.0) r += m;
    return r >= m ? 0.0 : r;
}

double lerp(double p, double q, double s) { return p + (q - p) * s; }

// smoothstep(a, b, x) with the edges given; a == b steps at a.
double smooth_between(double a, double b, double x) {
    if (b <= a) return x < a ? 0.0 : 1.0;
    return smoothstep((x - a) / (b - a));
}

StyleBoxFlat mogg_look(const char* background, const char* border) {
    StyleBoxFlat look;
    look.set_bg(Color::hex(background)).set_border(1.0f, Color::hex(border)).set_corner_radius_all(BUTTON_CORNER);
    look.content_margin[static_cast<int>(Side::Left)] = look.content_margin[static_cast<int>(Side::Right)] = 18.0f;
    look.content_margin[static_cast<int>(Side::Top)] = look.content_margin[static_cast<int>(Side::Bottom)] = 8.0f;
    return look;
}

}  // namespace

SheenContour SheenContour::of(glm::dvec2 size) {
    SheenContour c;
    c.arc = std::numbers::pi * CORNER_RADIUS * 0.5;
    // The 1 px floor keeps both runs positive even for a zero size, so the perimeter wrap divides
    // by is never zero. A 200 by 46 button gives runs of 176 and 22 and a perimeter of about 462.
    c.horizontal = std::max(size.x - 2.0 * CORNER_INSET, 1.0);
    c.vertical = std::max(size.y - 2.0 * CORNER_INSET, 1.0);
    c.perimeter = 4.0 * c.arc + 2.0 * (c.vertical + c.horizontal);
    c.descent_end = c.horizontal + 2.0 * c.arc + c.vertical;
    return c;
}

double SheenContour::speed(double progress) const {
    // Cruising along the top, easing off over its last 90 px, then thrown round the corner and down
    // the side, and settling back to cruising over 180 px of the bottom run.
    if (progress < horizontal) return lerp(440.0, 330.0, smooth_between(std::max(0.0, horizontal - 90.0), horizontal, progress));
    // Relies on the test above having failed, so the order matters. Neighbouring pieces share
    // their end speeds, here 330 and 900, so the highlight doesn't jerk where they meet.
    if (progress < horizontal + arc) return lerp(330.0, 900.0, smooth_between(horizontal, horizontal + arc, progress));
    if (progress < descent_end) return 900.0;
    if (progress < descent_end + 180.0) return lerp(900.0, 440.0, smooth_between(0.0, 180.0, progress - descent_end));
    return 440.0;
}

MoggButton::MoggButton(std::string shader_dir) : Button("Moggнуть Дунвела", "Mogg_Button") {
    set_tooltip_text("Нужно накопить 200 ауры за текущий раунд");
    set_custom_minimum_size({0.0f, MIN_HEIGHT});
    set_style(ButtonState::Normal, mogg_look("1c1e24", "5d626c"));
    set_style(ButtonState::Hover, mogg_look("2a2d35", "767c87"));
    set_style(ButtonState::Pressed, mogg_look("3a3e48", "8a909b"));
    set_style(ButtonState::Disabled, mogg_look("4b5361", "323843"));
    StyleBoxFlat focus = StyleBoxFlat::empty();
    focus.set_border(2.0f, Color::hex("f1f3f6")).set_corner_radius_all(BUTTON_CORNER);
    focus.set_expand_margin_all(2.0f);
    set_style(ButtonState::Focus, focus);
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Focus})
        set_font_color(state, white);
    set_font_color(ButtonState::Disabled, Color::hex("a3a9b3"));

    sheen_ = make_child<ShaderRect>(std::move(shader_dir), "mogg_sheen", "Sheen");
    sheen_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // The overlay covers the whole button, so it must let the mouse through for presses to land.
    sheen_->set_mouse_filter(MouseFilter::Ignore);
    sheen_->set_visible(false);
    sheen_->set_shader_parameter("rect_size", glm::vec2(size()));
    set_contour_distance(0.0);
    set_disabled(true);
}

void MoggButton::on_resized() { sheen_->set_shader_parameter("rect_size", glm::vec2(size())); }

void MoggButton::set_available(bool available) {
    // Aura updates call this on every change; only a real change may touch the running sheen.
    if (disabled() == !available && sheen_->visible() == available) return;
    set_disabled(!available);
    sheen_->set_visible(available);
    if (available) set_contour_distance(0.0);  // each time it becomes available it starts afresh
}

double MoggButton::sheen_progress() const {
    // Negating turns the falling distance into rising progress: 455 on a 462 px lap is 7 px from
    // the start.
    return wrap(-contour_distance_, SheenContour::of(glm::dvec2(size())).perimeter);
}

void MoggButton::step_sheen(double delta) {
    if (!available()) return;
    const SheenContour contour = SheenContour::of(glm::dvec2(size()));
    const double progress = wrap(-contour_distance_, contour.perimeter);
    set_contour_distance(wrap(contour_distance_ - delta * contour.speed(progress), contour.perimeter));
}

void MoggButton::set_contour_distance(double distance) {
    // The only place the distance changes after construction, which keeps the shader's "travel"
    // equal to it.
    contour_distance_ = distance;
    sheen_->set_shader_parameter("travel", static_cast<float>(distance));
}

}  // namespace mervak
