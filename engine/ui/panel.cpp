/*
 * Both panels draw a style box over their full size, falling back to the theme's panel look, and
 * the container also sizes itself and its children by that style's margins.
 */
#include "engine/ui/panel.h"

#include "engine/ui/draw_context.h"
#include "engine/ui/theme.h"

namespace mervak {

Panel::Panel(std::string name) : Control(std::move(name)) {}

const StyleBoxFlat& Panel::style() const { return style_ ? *style_ : default_theme().panel; }

void Panel::draw(DrawContext& ctx) { ctx.draw_style_box(style(), {{0.0f, 0.0f}, size()}); }

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::Stop);
}

void PanelContainer::set_style(const StyleBoxFlat& style) {
    style_ = style;
    update_minimum_size();
    // New margins can move the children even when the panel's size stays the same.
    queue_sort();
}

const StyleBoxFlat& PanelContainer::style() const { return style_ ? *style_ : default_theme().panel; }

glm::vec2 PanelContainer::minimum_size() const {
    glm::vec2 m(0.0f);
    // The small subtraction absorbs float noise: 20.00005 stays 20 instead of becoming 21, while
    // 20.3 still rounds up to 21.
    for (Control* c : sorted_children()) m = glm::max(m, glm::ceil(c->combined_minimum_size() - 1e-4f));
    return m + style().minimum_size();
}

void PanelContainer::sort_children() {
    const Rect2 inner = style().content_rect({{0.0f, 0.0f}, size()});
    for (Control* c : sorted_children()) fit_child_in_rect(*c, inner);
}

void PanelContainer::draw(DrawContext& ctx) { ctx.draw_style_box(style(), {{0.0f, 0.0f}, size()}); }

}  // namespace mervak
