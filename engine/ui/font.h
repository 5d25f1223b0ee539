#pragma once
// A font face loaded from a .ttf: FreeType rasterises, HarfBuzz shapes (Cyrillic included). Each pixel
// size gets its own face and shaper, made on first use. Glyphs are rasterised on demand into one atlas
// picture (white, coverage in alpha) that the canvas renderer uploads; everything here works without a GPU.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/image.h"

namespace mervak {

struct ShapedGlyph {
    std::uint32_t glyph = 0;  // glyph index in the face
    std::uint32_t cluster = 0;  // byte offset of its text in the shaped string
    float advance = 0.0f;       // px
    float offset_x = 0.0f;      // px, from the pen position
    float offset_y = 0.0f;      // px, y grows downward
    std::uint8_t face = 0;      // 0: this font; n: its n-th fallback
};

// Where a rasterised glyph sits in the atlas and how to place it relative to the pen on the baseline.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // atlas pixels; width 0 for blank glyphs (space)
    float bearing_x = 0.0f;  // px from the pen to the bitmap's left edge
    float bearing_y = 0.0f;  // px from the baseline up to the bitmap's top edge
};

struct FontMetrics {
    float ascent = 0.0f;   // px above the baseline (rounded)
    float descent = 0.0f;  // px below the baseline, positive (rounded)
    float height() const { return ascent + descent; }
};

class Font {
public:
    // Loads the whole file; returns nullptr with one line in `error` naming the file and the fault.
    static std::shared_ptr<Font> load(const std::string& path, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    FontMetrics metrics(int pixel_size);
    // Shapes one run of UTF-8 text (no line breaks inside) at a pixel size, left to right.
    std::vector<ShapedGlyph> shape(std::string_view utf8, int pixel_size);
    // Width of a single line as shaped.
    float measure(std::string_view utf8, int pixel_size);
    // Whether the face or a fallback has a glyph for the character.
    bool has_char(char32_t codepoint);
    // Whether this face itself, without its fallbacks, has it.
    bool has_own_char(char32_t codepoint);
    // Whether the face that has the character (this one, else the first fallback that does) can load
    // its glyph with an outline to draw. A damaged file lists characters whose outlines are gone.
    bool draws_char(char32_t codepoint);

    // Characters this face lacks are shaped with the first fallback that has them (the minus sign
    // U+2212 is not in Noto Sans). Fallback glyphs go into this font's atlas.
    void add_fallback(std::shared_ptr<Font> fallback);

    // The glyph's place in the atlas, rasterising it on first use. `outline` > 0 gives the glyph's
    // stroked outline of that width in px instead of its fill. `face` as in ShapedGlyph.
    const AtlasGlyph& glyph(std::uint32_t glyph_index, int pixel_size, int outline = 0, std::uint8_t face = 0);
    // The atlas picture (RGBA8, white with coverage in alpha). Its `serial` rises whenever glyphs are
    // added, so the GPU copy follows. Its address never changes for the life of the font.
    const std::shared_ptr<Image>& atlas() const { return atlas_; }
    // Rises when the atlas had to be cleared because it was full; every AtlasGlyph fetched before is stale.
    std::uint64_t atlas_generation() const { return atlas_generation_; }

private:
    Font() = default;
    struct SizeFace;
    SizeFace& face(int pixel_size);
    bool place(int w, int h, int& x, int& y);
    void clear_atlas();

    std::string path_;
    std::vector<unsigned char> data_;
    void* library_ = nullptr;  // FT_Library
    std::unordered_map<int, std::unique_ptr<SizeFace>> faces_;
    std::vector<std::shared_ptr<Font>> fallbacks_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::shared_ptr<Image> atlas_;
    std::uint64_t atlas_generation_ = 0;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
};

}  // namespace mervak
