// Pictures placed by stretch mode, nine-patch bands, and what reaches the draw list: inherited
// opacity, hidden subtrees, clip rectangles and a growing glyph atlas.
#include "engine/ui/draw_context.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"
#include "tests/ui/ui_fixture.h"

#include <unistd.h>

#include <filesystem>

namespace mervak::test {
namespace {

// A plain opaque white picture: the tests that use it look at sizes and coordinates, not at its
// pixels.
std::shared_ptr<Image> picture(int w, int h) {
    auto img = std::make_shared<Image>();
    img->width = w;
    img->height = h;
    // The cast comes first so that the whole product is computed as `size_t` rather than `int`.
    img->rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    return img;
}

using Pictures = UiFixture;

TEST_F(Pictures, StretchModesPlaceThePicture) {
    struct Case {
        const char* name;
        StretchMode mode;
        glm::vec2 size;
        // In the control's own coordinates. Fitting 432 x 756 into 400 x 310 scales by 310/756,
        // which makes it 177.14 wide; centring leaves (400 - 177.14) / 2 = 111.43 on the left.
        Rect2 dest;
        // In picture pixels. Only the covering mode cuts it: 501 px at scale 924/756 show 409.91
        // columns, starting at (432 - 409.91) / 2 = 11.05.
        Rect2 source;
    };
    // A portrait 432 x 756 clip picture.
    const std::vector<Case> cases = {
        {"stretched", StretchMode::Scale, {501, 924}, {0, 0, 501, 924}, {0, 0, 432, 756}},
        {"fitted and centred", StretchMode::KeepAspectCentered, {400, 310}, {111.42857f, 0, 177.14285f, 310},
         {0, 0, 432, 756}},
        {"fitted at the top-left", StretchMode::KeepAspect, {400, 310}, {0, 0, 177.14285f, 310}, {0, 0, 432, 756}},
        // Covering 501 x 924: scale 924/756, the picture's 13.5 px overhang at each side is cut off.
        {"covering", StretchMode::KeepAspectCovered, {501, 924}, {0, 0, 501, 924}, {11.045454f, 0, 409.90909f, 756}},
        {"own size, centred", StretchMode::KeepCentered, {500, 800}, {34, 22, 432, 756}, {0, 0, 432, 756}},
    };
    auto* rect = layer->make_child<TextureRect>();
    rect->set_texture(picture(432, 756));
    // Without this the picture's own size is the control's minimum, which would stand in the way
    // of sizes such as 400 x 310.
    rect->set_expand_mode(ExpandMode::IgnoreSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect->set_stretch_mode(c.mode);
        rect->set_size(c.size);
        Rect2 dest, source;
        rect->placement(dest, source);
        EXPECT_NEAR(dest.position.x, c.dest.position.x, 1e-3);
        EXPECT_NEAR(dest.position.y, c.dest.position.y, 1e-3);
        EXPECT_NEAR(dest.size.x, c.dest.size.x, 1e-3);
        EXPECT_NEAR(dest.size.y, c.dest.size.y, 1e-3);
        EXPECT_NEAR(source.position.x, c.source.position.x, 1e-3);
        EXPECT_NEAR(source.size.x, c.source.size.x, 1e-3);
        EXPECT_NEAR(source.size.y, c.source.size.y, 1e-3);
    }
    EXPECT_EQ(rect->combined_minimum_size(), glm::vec2(0, 0)) << "ignoring its size";
    rect->set_expand_mode(ExpandMode::KeepSize);
    EXPECT_EQ(rect->combined_minimum_size(), glm::vec2(432, 756));
}

TEST_F(Pictures, NinePatchKeepsItsBandsAndShrinksThemWhenTheyDoNotFit) {
    auto* bg = layer->make_child<NinePatchRect>();
    bg->set_texture(picture(540, 900));
    // The two margins add up to 880, so a height of 924 leaves a middle band of 44 px and 440 is
    // too small for both.
    bg->set_patch_margin(Side::Top, 240);
    bg->set_patch_margin(Side::Bottom, 640);
    bg->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_ui_viewport_size(tree, {501, 924});
    float l, t, r, b;
    bg->band_sizes(l, t, r, b);
    EXPECT_EQ(glm::vec4(l, t, r, b), glm::vec4(0, 240, 0, 640));
    DrawList list;
    build_draw_list(tree, 1, 1, {501, 924}, list);
    // Four vertices to a band: the top one starts at index 0, the middle at 4 and the bottom at 8.
    // Index 10 is the bottom band's far corner.
    ASSERT_EQ(list.vertices.size(), 12u) << "top, middle and bottom bands (no side columns)";
    EXPECT_FLOAT_EQ(list.vertices[4].position.y, 240) << "middle band starts below the top band";
    EXPECT_FLOAT_EQ(list.vertices[10].position.y, 924);
    // Texture coordinates are in picture pixels here, not 0 to 1: 900 - 640 = 260.
    EXPECT_FLOAT_EQ(list.vertices[8].uv.y, 260) << "bottom band is the picture's last 640 rows";

    // Exactly half of what the margins ask for, so they shrink together to 120 and 320 and keep
    // their ratio.
    set_ui_viewport_size(tree, {501, 440});
    bg->band_sizes(l, t, r, b);
    EXPECT_FLOAT_EQ(t + b, 440.0f) << "the bands meet instead of overlapping";
    EXPECT_FLOAT_EQ(t / b, 240.0f / 640.0f);
}

TEST_F(Pictures, DrawListCarriesOpacityVisibilityAndClips) {
    auto* outer = layer->make_child<Panel>();
    outer->set_rect({10, 10, 200, 100});
    outer->set_modulate({1, 1, 1, 0.5f});
    outer->set_clip_contents(true);
    auto* inner = outer->make_child<Panel>();
    // Reaches from x 30 to 330 while its parent ends at 210, so it needs the parent's clip.
    inner->set_rect({20, 20, 300, 30});
    inner->set_modulate({1, 1, 1, 0.5f});
    inner->set_self_modulate({1, 0, 0, 1});
    auto* hidden = outer->make_child<Panel>();
    hidden->set_visible(false);
    DrawList list;
    build_draw_list(tree, 1, 1, {400, 300}, list);
    ASSERT_EQ(list.vertices.size(), 8u) << "the hidden panel draws nothing";
    // Read from the theme so that the expected values hold whatever opacity the panel style has.
    const float theme_alpha = default_theme().panel.bg_color.a;
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, theme_alpha * 0.5f);
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, theme_alpha * 0.25f) << "opacity multiplies down the tree";
    EXPECT_FLOAT_EQ(list.vertices[4].color.g, 0.0f) << "self modulate";
    // The parent's 10 plus its own 20, less one.
    EXPECT_FLOAT_EQ(list.vertices[4].position.x, 29.0f) << "one fringe pixel outside the box";
    ASSERT_FALSE(list.batches.empty());
    ASSERT_TRUE(list.batches.back().clip.has_value());
    // The last batch belongs to the inner panel, yet the clip is the outer panel's rectangle.
    EXPECT_EQ(*list.batches.back().clip, Rect2(10, 10, 200, 100));

    // Scaled about its pivot, a panel's box shrinks about its centre.
    outer->set_clip_contents(false);
    // The middle of the 200 x 100 panel, at (110, 60) on screen. Half size about it spans x 60 to
    // 160 and y 35 to 85.
    outer->set_pivot_offset({100, 50});
    outer->set_scale({0.5f, 0.5f});
    // The indices below must refer to the new build and not to vertices of the first one.
    list.clear();
    build_draw_list(tree, 1, 1, {400, 300}, list);
    EXPECT_NEAR(list.vertices[0].position.x, 60.0f - 1.0f, 1e-3) << "(10 + 50) less the fringe";
    EXPECT_NEAR(list.vertices[2].position.y, 85.0f + 1.0f, 1e-3);
}

TEST_F(Pictures, GlyphAtlasGrowsAndKeepsEarlierGlyphs) {
    std::string error;
    // The path is relative, so the tests have to run from the directory that holds `assets`.
    auto font = Font::load("assets/fonts/NotoSans-Regular.ttf", error);
    ASSERT_TRUE(font) << error;
    const std::uint32_t zhe = font->shape("Ж", 40).front().glyph;
    const AtlasGlyph first = font->glyph(zhe, 40);
    // The middle of this letter is where its strokes meet, so the pixel there has ink.
    const std::uint8_t* px = font->atlas()->pixel(first.x + first.width / 2, first.y + first.height / 2);
    // Copied out now, because growth may move the atlas's pixels and leave `px` dangling.
    const std::uint8_t alpha_before = px[3];
    EXPECT_GT(alpha_before, 0);
    const std::string alphabet = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    // Eight sizes of 66 letters, 528 glyphs in all, to overflow the atlas's first size.
    for (int size = 20; size <= 90; size += 10)
        for (const ShapedGlyph& g : font->shape(alphabet, size)) font->glyph(g.glyph, size);
    EXPECT_GT(font->atlas()->width, 512) << "it had to grow";
    // An unchanged generation means that positions handed out earlier still hold; the lookup below
    // confirms it for the first glyph.
    EXPECT_EQ(font->atlas_generation(), 0u) << "without starting over";
    const AtlasGlyph again = font->glyph(zhe, 40);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(font->atlas()->pixel(again.x + again.width / 2, again.y + again.height / 2)[3], alpha_before);
    // Outlined glyphs are separate, larger bitmaps.
    EXPECT_GT(font->glyph(zhe, 40, 2).width, first.width);
    std::string missing;
    EXPECT_FALSE(Font::load("assets/fonts/none.ttf", missing));
    EXPECT_EQ(missing, "assets/fonts/none.ttf: cannot be read (no such file)");
    // This file exists but holds no font, so it has to fail with a different message from the
    // missing one.
    EXPECT_FALSE(Font::load("assets/fonts/LICENSE-NotoSans.txt", missing));
    EXPECT_NE(missing.find("not a font file"), std::string::npos) << missing;
}

TEST(Fonts, MissingSignsComeFromTheFallback) {
    std::string error;
    auto font = load_interface_font("assets/fonts/NotoSans-Regular.ttf", "assets/fonts/NotoSansMath-Regular.ttf", error);
    ASSERT_TRUE(font) << error;
    // The aura readout's minus sign (U+2212) is not in Noto Sans itself.
    const auto glyphs = font->shape("−15 · ×1.35", 16);
    // One glyph for each character, spaces included, although several characters take more than
    // one byte in UTF-8.
    ASSERT_EQ(glyphs.size(), 11u);
    for (const ShapedGlyph& g : glyphs) EXPECT_NE(g.glyph, 0u);
    // Face 0 is the main font and face 1 the fallback, chosen glyph by glyph: the digit right
    // after the minus comes from the main font again.
    EXPECT_EQ(glyphs[0].face, 1) << "minus from the fallback";
    EXPECT_EQ(glyphs[1].face, 0);
    // A glyph number has meaning only within its own face, so the face must be passed along with
    // it.
    EXPECT_GT(font->glyph(glyphs[0].glyph, 16, 0, glyphs[0].face).width, 4);
    EXPECT_NEAR(font->measure("−", 16), font->measure("+", 16), 1.5f) << "the minus is as wide as the plus";

    // Neither face has the minus, so the pair is refused at load and the message names both files
    // and the sign.
    EXPECT_FALSE(load_interface_font("assets/fonts/NotoSans-Regular.ttf", "assets/fonts/NotoSans-Bold.ttf", error));
    EXPECT_EQ(error, "assets/fonts/NotoSans-Regular.ttf (with assets/fonts/NotoSans-Bold.ttf): has no glyph for "
                     "'−' (U+2212), which the interface shows");
    // The reverse gap: the signs are there, but the Russian letters are not.
    EXPECT_FALSE(load_interface_font("assets/fonts/NotoSansMath-Regular.ttf", "assets/fonts/NotoSansMath-Regular.ttf", error));
    EXPECT_EQ(error, "assets/fonts/NotoSansMath-Regular.ttf (with assets/fonts/NotoSansMath-Regular.ttf): has no "
                     "glyph for 'Ё' (U+0401), which the interface shows");
}

// A font cut short keeps its character map and loses the outlines behind it: it is refused by name,
// whichever of the two faces is damaged, instead of drawing blank text.
TEST(Fonts, ACutFontIsRefusedByName) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("mervak_fonts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* damaged : {"NotoSans-Regular.ttf", "NotoSansMath-Regular.ttf"}) {
        // Both files are copied afresh on each pass, which restores the one cut on the pass
        // before; hence the overwrite option.
        for (const char* name : {"NotoSans-Regular.ttf", "NotoSansMath-Regular.ttf"})
            std::filesystem::copy_file(std::string("assets/fonts/") + name, dir / name,
                                       std::filesystem::copy_options::overwrite_existing);
        const std::filesystem::path cut = dir / damaged;
        std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
        std::string error;
        EXPECT_FALSE(load_interface_font((dir / "NotoSans-Regular.ttf").string(),
                                         (dir / "NotoSansMath-Regular.ttf").string(), error))
            << damaged;
        // `rfind` with position 0 can match only at the start, so the message must begin with the
        // path of the damaged file, not of the whole one.
        EXPECT_EQ(error.rfind(cut.string() + ": cannot draw '", 0), 0u) << error;
        EXPECT_NE(error.find("the file is damaged"), std::string::npos) << error;
    }
    // Reached after failed checks too, since EXPECT macros do not end the test.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mervak::test
