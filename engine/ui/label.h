#pragma once
// A text label: the theme's font unless given one, a pixel size, colour, optional outline, horizontal
// and vertical alignment, word wrap at the label's width and extra line spacing. Its minimum size is
// its text's size (with wrap: one pixel wide and as tall as the wrapped text at the current width).
// Labels let pointer events through to what lies beneath by default.
#include <memory>
#include <string>

#include "engine/ui/control.h"
#include "engine/ui/text_layout.h"

namespace mervak {

class Label : public Control {
public:
    explicit Label(std::string text = {}, std::string name = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    // nullptr: the theme's font.
    void set_font(std::shared_ptr<Font> font);
    Font* font() const;
    int font_size() const { return font_size_; }
    void set_font_size(int px);
    Color font_color() const { return color_; }
    void set_font_color(Color c) { color_ = c; }
    int outline_size() const { return outline_; }
    void set_outline(int px, Color color);
    HAlign horizontal_alignment() const { return halign_; }
    void set_horizontal_alignment(HAlign a) { halign_ = a; }
    VAlign vertical_alignment() const { return valign_; }
    void set_vertical_alignment(VAlign a) { valign_ = a; }
    bool autowrap() const { return autowrap_; }
    void set_autowrap(bool wrap);
    float line_spacing() const { return line_spacing_; }
    void set_line_spacing(float px);

    // The text as laid out at the current width.
    const TextLayout& layout() const;
    int line_count() const { return static_cast<int>(layout().lines.size()); }

    glm::vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

protected:
    void on_resized() override;

private:
    void invalidate();

    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 0;  // 0: the theme's size
    Color color_{1, 1, 1, 1};
    int outline_ = 0;
    Color outline_color_{0, 0, 0, 1};
    HAlign halign_ = HAlign::Left;
    VAlign valign_ = VAlign::Top;
    bool autowrap_ = false;
    float line_spacing_ = 0.0f;

    mutable TextLayout layout_;
    mutable bool layout_valid_ = false;
    mutable float layout_width_ = -1.0f;
};

}  // namespace mervak
