#pragma once
// The drawing calls a control makes while the interface is drawn: positions are in the control's own
// pixels; the context carries them through the control's transform, applies the inherited opacity
// and colour (modulate) and the clip rectangle, and appends to the frame's DrawList.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text_layout.h"

namespace mervak {

class DrawContext {
public:
    // `view_scale`: screen pixels per view unit, the scale text is rasterised at to stay sharp.
    DrawContext(DrawList& list, const glm::mat3& transform, Color modulate, std::optional<Rect2> clip,
                float view_scale = 1.0f)
        : list_(list), transform_(transform), modulate_(modulate), clip_(clip), view_scale_(view_scale) {}

    const glm::mat3& transform() const { return transform_; }
    Color modulate() const { return modulate_; }

    void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f);
    void draw_style_box(const StyleBoxFlat& style, const Rect2& rect);
    // width <= 0 draws a hairline of one pixel.
    void draw_line(glm::vec2 from, glm::vec2 to, Color color, float width = 1.0f, bool antialiased = false);
    // Joined segments (mitred corners); closed adds the segment back to the first point.
    void draw_polyline(std::span<const glm::vec2> points, Color color, float width = 1.0f,
                       bool antialiased = false, bool closed = false);
    // A filled simple polygon (convex or not), one colour or one per point.
    void draw_polygon(std::span<const glm::vec2> points, std::span<const Color> colors,
                      bool antialiased = false);
    void draw_colored_polygon(std::span<const glm::vec2> points, Color color, bool antialiased = false) {
        draw_polygon(points, std::span<const Color>(&color, 1), antialiased);
    }
    void draw_circle(glm::vec2 center, float radius, Color color, bool antialiased = true);
    // The whole picture stretched over `rect`, or the picture's `source` region (its pixels).
    void draw_texture_rect(const std::shared_ptr<const Image>& image, const Rect2& rect,
                           Color tint = {}, TextureFilter filter = TextureFilter::Linear,
                           bool mipmaps = false);
    void draw_texture_rect_region(const std::shared_ptr<const Image>& image, const Rect2& rect,
                                  const Rect2& source, Color tint = {},
                                  TextureFilter filter = TextureFilter::Linear, bool mipmaps = false);
    // Laid-out text with its top-left at `origin`; lines aligned inside `width` (0: the layout's width).
    void draw_text_layout(Font& font, int pixel_size, const TextLayout& layout, glm::vec2 origin,
                          float width, HAlign align, Color color, int outline = 0,
                          Color outline_color = {0, 0, 0, 1});
    // One line of text with its baseline's left end at `baseline`.
    void draw_string(Font& font, int pixel_size, glm::vec2 baseline, const std::string& text, Color color);

    // A shader control's quad (used by ShaderRect).
    void draw_shader_rect(const ShaderMaterial& material, const Rect2& rect);

private:
    void set_color_state();
    void glyph_run(Font& font, int pixel_size, const std::vector<ShapedGlyph>& glyphs,
                   glm::vec2 baseline, Color color, int outline);
    CanvasVertex vertex(glm::vec2 local, Color c) const;

    DrawList& list_;
    glm::mat3 transform_;
    Color modulate_;
    std::optional<Rect2> clip_;
    float view_scale_ = 1.0f;
};

}  // namespace mervak
