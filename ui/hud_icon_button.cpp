/*
 * Turns the kind, the active flag and the button's size into a stored set of lines or a filled
 * polygon. Changing one of the three builds the icon anew, and drawing only paints the stored
 * shape over an optional highlight.
 */
#include "ui/hud_icon_button.h"

#include "engine/ui/draw_context.h"

namespace mervak {

namespace {
constexpr float HIGHLIGHT_CORNER = 10.0f;
const Color HOVER_HIGHLIGHT{1.0f, 1.0f, 1.0f, 0.12f};
const Color PRESS_HIGHLIGHT{1.0f, 1.0f, 1.0f, 0.06f};
}  // namespace

HudIconButton::HudIconButton(std::string name) : BaseButton(std::move(name)) {
    set_cursor_shape(CursorShape::PointingHand);
    rebuild_icon();
}

void HudIconButton::set_kind(std::string kind) {
    kind_ = std::move(kind);
    rebuild_icon();
}

void HudIconButton::set_active(bool active) {
    active_ = active;
    if (kind_ == "fold") {
        set_tooltip_text(active ? "Развернуть меню" : "Свернуть меню");
    } else {
        set_tooltip_text(active ? "Продолжить игру" : "Пауза");
    }
    rebuild_icon();
}

void HudIconButton::rebuild_icon() {
    // Points are fixed pixel offsets from the centre, so a larger button moves the icon without
    // enlarging it.
    const glm::vec2 c = size() * 0.5f;
    // Strokes are appended below, so the previous icon must go first or both would be drawn.
    icon_ = {};
    if (kind_ == "fold") {
        // A chevron: up while the HUD is open (press to fold it), down while it is folded.
        const float s = active_ ? -1.0f : 1.0f;
        // With y growing downwards and a 44 x 44 button, s = 1 gives (13, 26), (22, 17), (31, 26),
        // the tip on top; s = -1 mirrors it.
        icon_.strokes.push_back({c + glm::vec2(-9.0f, 4.0f * s), c + glm::vec2(0.0f, -5.0f * s),
                                 c + glm::vec2(9.0f, 4.0f * s)});
        icon_.width = 2.5f;
    } else if (active_) {
        icon_.fill = {c + glm::vec2(-6.0f, -10.0f), c + glm::vec2(10.0f, 0.0f), c + glm::vec2(-6.0f, 10.0f)};
    } else {
        icon_.strokes.push_back({c + glm::vec2(-5.0f, -9.0f), c + glm::vec2(-5.0f, 9.0f)});
        icon_.strokes.push_back({c + glm::vec2(5.0f, -9.0f), c + glm::vec2(5.0f, 9.0f)});
        icon_.width = 3.0f;
    }
}

void HudIconButton::draw(DrawContext& ctx) {
    const DrawMode mode = draw_mode();
    // Being held outranks hover and focus, so a pressed button under the mouse gets the fainter
    // face.
    const bool held = mode == DrawMode::Pressed || mode == DrawMode::HoverPressed;
    if (held || is_hovered() || has_focus()) {
        StyleBoxFlat face;
        face.set_bg(held ? PRESS_HIGHLIGHT : HOVER_HIGHLIGHT).set_corner_radius_all(HIGHLIGHT_CORNER);
        ctx.draw_style_box(face, {{0.0f, 0.0f}, size()});
    }
    for (const auto& stroke : icon_.strokes) ctx.draw_polyline(stroke, ICON_COLOR, icon_.width, true);
    if (!icon_.fill.empty()) ctx.draw_colored_polygon(icon_.fill, ICON_COLOR, true);
}

}  // namespace mervak
