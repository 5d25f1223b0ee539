// Shaping and measuring Russian text without a GPU, word wrap, and labels sized by their text.
#include <sstream>

#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/text_layout.h"
#include "tests/ui/ui_fixture.h"

namespace mervak::test {
namespace {

// Has single spaces and no line breaks, so joining wrapped lines with one space must give back
// exactly this string.
const std::string kHint = "Удерживай палец на мерваке и растягивай в любые стороны";

// Splits at any whitespace. The wrap test calls `front()` on the result, so it needs a line with
// at least one word.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(Text, CyrillicIsShapedWithRealGlyphs) {
    Font& font = *packaged_font();
    EXPECT_TRUE(font.has_char(U'Ж'));
    const auto glyphs = font.shape("Поймано: 0", 16);
    // Seven letters, a colon, a space and a digit: 10 characters in 17 bytes of UTF-8, so this
    // also shows that bytes are not shaped one by one.
    ASSERT_EQ(glyphs.size(), 10u) << "one glyph per letter";
    for (const ShapedGlyph& g : glyphs) EXPECT_NE(g.glyph, 0u) << "no missing-glyph boxes";
    const float w16 = font.measure("Поймано: 0", 16), w32 = font.measure("Поймано: 0", 32);
    EXPECT_GT(w16, 50.0f);
    // The tolerance leaves room for widths that do not scale exactly with the size.
    EXPECT_NEAR(w32 / w16, 2.0f, 0.15f);
    const FontMetrics m = font.metrics(16);
    EXPECT_GT(m.ascent, 10.0f);
    EXPECT_GT(m.descent, 2.0f);
}

TEST(Text, RussianSentenceWrapsAtWordsWithinTheWidth) {
    Font& font = *packaged_font();
    for (float width : {120.0f, 200.0f, 300.0f}) {
        SCOPED_TRACE(width);
        const TextLayout l = layout_text(font, kHint, 16, width);
        EXPECT_GT(l.lines.size(), 1u);
        std::string joined;
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            EXPECT_LE(l.lines[i].width, width);
            // Must be given the same string that was laid out.
            const std::string line = l.line_text(kHint, i);
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line.back(), ' ');
            EXPECT_NE(line.front(), ' ');
            // A line holds whole words, and would not have taken the next one.
            if (i + 1 < l.lines.size()) {
                const std::string next_word = words(l.line_text(kHint, i + 1)).front();
                // Shows that lines are filled greedily: the line with a space and the next word
                // added would exceed the width.
                EXPECT_GT(font.measure(line + " " + next_word, 16), width);
            }
            joined += (i ? " " : "") + line;
        }
        // The space at each break belongs to neither line, so putting one back loses or doubles
        // nothing.
        EXPECT_EQ(joined, kHint);
        EXPECT_FLOAT_EQ(l.height(), static_cast<float>(l.lines.size()) * l.line_height);
    }
    EXPECT_EQ(layout_text(font, kHint, 16, 2000.0f).lines.size(), 1u);
    EXPECT_EQ(layout_text(font, kHint, 16, 0.0f).lines.size(), 1u) << "no width, no wrap";
}

TEST(Text, ExplicitBreaksAndOverlongWords) {
    Font& font = *packaged_font();
    const std::string two = "Оказать Дунвелу психологическую помощь\nи перезапустить игру";
    // Zero width turns wrapping off, leaving only the explicit break. The last argument is extra
    // space between lines, so two lines get it once.
    const TextLayout l = layout_text(font, two, 16, 0.0f, 3.0f);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.line_text(two, 0), "Оказать Дунвелу психологическую помощь");
    EXPECT_EQ(l.line_text(two, 1), "и перезапустить игру");
    EXPECT_FLOAT_EQ(l.height(), 2 * l.line_height + 3.0f);

    // A word wider than the width is split between letters rather than overflowing.
    const TextLayout split = layout_text(font, "психологическую", 16, 40.0f);
    EXPECT_GT(split.lines.size(), 2u);
    for (const TextLine& line : split.lines) EXPECT_LE(line.width, 40.0f);
    EXPECT_EQ(layout_text(font, "", 16, 100.0f).lines.size(), 1u) << "an empty text keeps one line's height";
}

using Labels = UiFixture;

TEST_F(Labels, MinimumSizeIsTheTextsSize) {
    auto* label = layer->make_child<Label>("Ваша аура:");
    settle();
    Font& font = *packaged_font();
    // The measured width is rounded up to a whole pixel, so the text fits in its own minimum.
    EXPECT_FLOAT_EQ(label->combined_minimum_size().x, std::ceil(font.measure("Ваша аура:", 16)));
    EXPECT_FLOAT_EQ(label->combined_minimum_size().y, font.metrics(16).height());
    label->set_font_size(24);
    settle();
    EXPECT_FLOAT_EQ(label->size().y, font.metrics(24).height()) << "the label grew with its text";
}

TEST_F(Labels, WrappedLabelGrowsTallerAsItsBoxNarrows) {
    auto* col = layer->make_child<VBoxContainer>();
    auto* hint = col->make_child<Label>(kHint);
    hint->set_autowrap(true);
    col->set_rect({0, 0, 380, 0});
    settle();
    const float line = packaged_font()->metrics(16).height();
    // Kept as a number because the count changes once the box narrows.
    const int wide_lines = hint->line_count();
    EXPECT_FLOAT_EQ(col->size().y, static_cast<float>(wide_lines) * line);
    // If the minimum were the text's full width, the column could not shrink to 150 below.
    EXPECT_FLOAT_EQ(hint->combined_minimum_size().x, 1.0f) << "a wrapped label never forces its width";

    // Keeps the old height on purpose: more lines need more room, and the column has to grow to
    // its new minimum by itself.
    col->set_size({150, col->size().y});
    settle();
    EXPECT_GT(hint->line_count(), wide_lines);
    EXPECT_FLOAT_EQ(col->size().y, static_cast<float>(hint->line_count()) * line);
}

}  // namespace
}  // namespace mervak::test
