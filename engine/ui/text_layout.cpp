/*
 * Turns a string into measured lines of glyphs. The text is cut at newlines, each paragraph is
 * shaped once, and the glyphs are then grouped into lines by their advances. Glyph clusters are
 * shifted to offsets in the whole source string, which lets a line be traced back to its text.
 */
#include "engine/ui/text_layout.h"

namespace mervak {

namespace {
bool is_space(const std::string& text, std::uint32_t cluster) {
    return cluster < text.size() && (text[cluster] == ' ' || text[cluster] == '\t');
}

// A line from glyphs [begin, end) of a paragraph, without its trailing spaces.
TextLine make_line(const std::string& text, const std::vector<ShapedGlyph>& g, std::size_t begin,
                   std::size_t end, std::size_t para_end) {
    TextLine line;
    // Trailing spaces leave both the glyphs and the width, so they do not shift aligned text. A
    // line of spaces alone ends up with no glyphs and zero width.
    std::size_t last = end;
    while (last > begin && is_space(text, g[last - 1].cluster)) --last;
    line.glyphs.assign(g.begin() + static_cast<std::ptrdiff_t>(begin), g.begin() + static_cast<std::ptrdiff_t>(last));
    for (const ShapedGlyph& s : line.glyphs) line.width += s.advance;
    line.byte_begin = begin < g.size() ? g[begin].cluster : para_end;
    line.byte_end = last < g.size() ? g[last].cluster : para_end;
    // Keeps the range from running backwards: line_text subtracts these unsigned offsets, and a
    // negative result would wrap to a huge length.
    if (line.byte_end < line.byte_begin) line.byte_end = line.byte_begin;
    return line;
}
}  // namespace

std::string TextLayout::line_text(const std::string& source, std::size_t line) const {
    if (line >= lines.size()) return {};
    const TextLine& l = lines[line];
    // The source must be the string that was laid out, as the offsets index it directly and substr
    // throws when the start lies past the end.
    return source.substr(l.byte_begin, l.byte_end - l.byte_begin);
}

TextLayout layout_text(Font& font, const std::string& text, int pixel_size, float wrap_width, float line_spacing) {
    TextLayout out;
    const FontMetrics m = font.metrics(pixel_size);
    out.line_height = m.height();
    out.ascent = m.ascent;
    out.line_spacing = line_spacing;

    std::size_t para_begin = 0;
    for (;;) {
        std::size_t para_end = text.find('\n', para_begin);
        const bool last_para = para_end == std::string::npos;
        if (last_para) para_end = text.size();
        std::string_view para(text.data() + para_begin, para_end - para_begin);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);

        std::vector<ShapedGlyph> g = font.shape(para, pixel_size);
        // Shaping saw only this paragraph, so its clusters count from the paragraph's start. In
        // "ab\ncd" the second paragraph begins at 3, and the cluster of "c" goes from 0 to 3.
        for (ShapedGlyph& s : g) s.cluster += static_cast<std::uint32_t>(para_begin);
        if (g.empty()) {
            TextLine empty;
            empty.byte_begin = empty.byte_end = para_begin;
            out.lines.push_back(empty);
        } else if (wrap_width <= 0.0f) {
            out.lines.push_back(make_line(text, g, 0, g.size(), para_end));
        } else {
            // Greedy word wrap: break at the last space that keeps the line within the width; a word
            // wider than the whole width is split between glyphs.
            std::size_t start = 0;
            float width = 0.0f;
            std::size_t last_space = std::string::npos;
            for (std::size_t i = 0; i < g.size(); ++i) {
                if (is_space(text, g[i].cluster)) {
                    last_space = i;
                    // A space adds to the width but never causes a break itself, so spaces may
                    // hang past the wrap width.
                    width += g[i].advance;
                    continue;
                }
                // The small tolerance absorbs rounding in the summed advances. Requiring i > start
                // puts at least one glyph on each line, even when a single glyph is wider than the
                // wrap width. With advances of 10 and a width of 50, "abc defg" overflows at "e":
                // the line "abc" is emitted and the next one starts at "d".
                if (width + g[i].advance > wrap_width + 1e-3f && i > start) {
                    std::size_t next = i;
                    if (last_space != std::string::npos && last_space >= start) {
                        out.lines.push_back(make_line(text, g, start, last_space, para_end));
                        next = last_space + 1;
                        while (next < i && is_space(text, g[next].cluster)) ++next;
                    } else {
                        out.lines.push_back(make_line(text, g, start, i, para_end));
                    }
                    start = next;
                    width = 0.0f;
                    // Glyphs between the break and i were already passed and now belong to the new
                    // line, so their advances are counted again; in that example "d" gives 10
                    // before "e" is added.
                    for (std::size_t k = start; k < i; ++k) width += g[k].advance;
                    last_space = std::string::npos;
                }
                width += g[i].advance;
            }
            // Leading spaces of a wrapped remainder are dropped with the break.
            while (start < g.size() && start > 0 && is_space(text, g[start].cluster)) ++start;
            out.lines.push_back(make_line(text, g, start, g.size(), para_end));
        }
        // The last paragraph is handled before leaving, so empty text still gives one line and
        // "a\n" gives two.
        if (last_para) break;
        para_begin = para_end + 1;
    }
    for (const TextLine& l : out.lines) out.width = std::max(out.width, l.width);
    return out;
}

}  // namespace mervak
