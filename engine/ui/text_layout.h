#pragma once
// Text broken into lines: explicit "\n" breaks, and, with a wrap width, word wrap at spaces (a word
// longer than the width is split between glyphs). Shaping runs once per paragraph; no GPU needed.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"

namespace mervak {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextLine {
    std::vector<ShapedGlyph> glyphs;  // in visual order, trailing spaces dropped
    float width = 0.0f;
    std::size_t byte_begin = 0, byte_end = 0;  // the line's text in the source string
};

struct TextLayout {
    std::vector<TextLine> lines;
    float line_height = 0.0f;  // ascent + descent
    float ascent = 0.0f;
    float line_spacing = 0.0f;  // extra px between lines
    float width = 0.0f;        // widest line

    float height() const {
        if (lines.empty()) return 0.0f;
        return static_cast<float>(lines.size()) * line_height +
               static_cast<float>(lines.size() - 1) * line_spacing;
    }
    // The lines' text, joined with "\n" (what the wrap decided).
    std::string line_text(const std::string& source, std::size_t line) const;
};

// wrap_width <= 0: no wrapping (only explicit breaks).
TextLayout layout_text(Font& font, const std::string& text, int pixel_size, float wrap_width,
                       float line_spacing = 0.0f);

}  // namespace mervak
