/*
 * Lays text out lazily and draws it aligned within the control. Setters that affect the text's
 * measurements go through invalidate, which drops the cached layout and announces a new minimum
 * size. layout() then rebuilds on the next request, and minimum_size and draw share the result.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/ui/draw_context.h"
#include "engine/ui/theme.h"

namespace mervak {

Label::Label(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    set_mouse_filter(MouseFilter::Ignore);
    // Copied once, so a later change of the theme's colour doesn't reach this label.
    color_ = default_theme().font_color;
}

void Label::invalidate() {
    layout_valid_ = false;
    update_minimum_size();
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    invalidate();
}

void Label::set_font(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    invalidate();
}

Font* Label::font() const { return font_ ? font_.get() : default_theme().font.get(); }

void Label::set_font_size(int px) {
    if (px == font_size_) return;
    font_size_ = px;
    invalidate();
}

// Needs no invalidate: the outline is only passed to drawing and is not part of the layout.
void Label::set_outline(int px, Color color) {
    outline_ = px;
    outline_color_ = color;
}

void Label::set_autowrap(bool wrap) {
    if (wrap == autowrap_) return;
    autowrap_ = wrap;
    invalidate();
}

void Label::set_line_spacing(float px) {
    if (px == line_spacing_) return;
    line_spacing_ = px;
    invalidate();
}

const TextLayout& Label::layout() const {
    // Without wrapping the width stays 0, so resizing keeps the cache; with it, the width is at
    // least 1 and a new one forces a rebuild.
    const float width = autowrap_ ? std::max(size().x, 1.0f) : 0.0f;
    if (!layout_valid_ || width != layout_width_) {
        Font* f = font();
        const int px = font_size_ > 0 ? font_size_ : default_theme().font_size;
        layout_ = f ? layout_text(*f, text_, px, width, line_spacing_) : TextLayout{};
        layout_width_ = width;
        layout_valid_ = true;
    }
    return layout_;
}

glm::vec2 Label::minimum_size() const {
    const TextLayout& l = layout();
    const float h = std::ceil(l.height());
    if (autowrap_) return {1.0f, h};
    return {std::ceil(l.width), h};
}

void Label::on_resized() {
    // A wrapped label is as tall as its text at the new width.
    if (autowrap_ && size().x != layout_width_) update_minimum_size();
}

void Label::draw(DrawContext& ctx) {
    Font* f = font();
    if (!f || text_.empty()) return;
    const TextLayout& l = layout();
    float y = 0.0f;
    if (valign_ == VAlign::Center) y = std::floor((size().y - l.height()) / 2);
    else if (valign_ == VAlign::Bottom) y = size().y - l.height();
    const int px = font_size_ > 0 ? font_size_ : default_theme().font_size;
    ctx.draw_text_layout(*f, px, l, {0.0f, y}, size().x, halign_, color_, outline_, outline_color_);
}

}  // namespace mervak
