/*
 * Turns a font file held in memory into shaped glyph runs and into rasterised glyphs packed in one
 * growing atlas. Text goes through shape, which picks glyph indices and the face each comes from;
 * these, with the same pixel size, then go to glyph, which returns a cached place or renders and
 * packs a new one. Both use a table of faces per pixel size, filled on demand. When the atlas can
 * grow no further it is wiped along with the glyph cache, so places fetched earlier hold only
 * while atlas_generation stays the same.
 */
#include "engine/ui/font.h"

#include "engine/core/file_open.h"
#include "engine/core/file_read.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace mervak {

namespace {
constexpr int kAtlasStart = 512;
constexpr int kAtlasMax = 2048;
constexpr int kPad = 1;
// Light hinting keeps stems sharp at small sizes without distorting the letter shapes.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

FT_Library lib(void* p) { return static_cast<FT_Library>(p); }

// An empty atlas: white with no coverage, written a whole pixel at a time.
void fill_empty_atlas(std::vector<std::uint8_t>& rgba, std::size_t pixels) {
    // Glyph copies later write only alpha, so the white laid down here is the colour they keep.
    static constexpr std::uint8_t kEmpty[4] = {255, 255, 255, 0};
    rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], kEmpty, 4);
}
}  // namespace

struct Font::SizeFace {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    FontMetrics metrics;
    ~SizeFace() {
        // The HarfBuzz font uses the FreeType face without owning it, so it has to go first.
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

std::shared_ptr<Font> Font::load(const std::string& path, std::string& error) {
    const FileRead file = read_regular_file(path);
    if (!file.bytes) {
        error = path + ": cannot be read (" + file.fault + ")";
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    // FreeType reads from this buffer without copying it, so data_ must stay unchanged for as long
    // as a face is open.
    font->data_.assign(file.bytes->begin(), file.bytes->end());
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = path + ": the font engine cannot start";
        return nullptr;
    }
    // Stored before the checks below, so that ~Font closes the library on each early return.
    font->library_ = library;
    FT_Face probe = nullptr;
    const FT_Error err = FT_New_Memory_Face(library, font->data_.data(),
                                            static_cast<FT_Long>(font->data_.size()), 0, &probe);
    if (err != 0 || !probe) {
        error = path + ": not a font file FreeType can read (error " + std::to_string(err) + ")";
        return nullptr;
    }
    const bool scalable = FT_IS_SCALABLE(probe);
    FT_Done_Face(probe);
    if (!scalable) {
        error = path + ": not a scalable font";
        return nullptr;
    }
    font->atlas_ = std::make_shared<Image>();
    font->clear_atlas();
    font->atlas_generation_ = 0;
    return font;
}

Font::~Font() {
    // FT_Done_FreeType also destroys the faces still open in the library, so they are closed
    // first; the other order would release them twice.
    faces_.clear();
    if (library_) FT_Done_FreeType(lib(library_));
}

Font::SizeFace& Font::face(int pixel_size) {
    // Sizes outside 1 to 512 share the face of the nearest limit. glyph clamps the same way, so
    // its cache key matches the face used.
    pixel_size = std::clamp(pixel_size, 1, 512);
    auto& slot = faces_[pixel_size];
    if (!slot) {
        slot = std::make_unique<SizeFace>();
        FT_New_Memory_Face(lib(library_), data_.data(), static_cast<FT_Long>(data_.size()), 0, &slot->face);
        FT_Set_Pixel_Sizes(slot->face, 0, static_cast<FT_UInt>(pixel_size));
        slot->hb = hb_ft_font_create(slot->face, nullptr);
        hb_ft_font_set_load_flags(slot->hb, kLoadFlags);
        const FT_Size_Metrics& m = slot->face->size->metrics;
        // FreeType metrics are in 1/64 px with a negative descender: an ascender of 1050 gives
        // 16.4, rounded to 16, and a descender of -300 gives 4.7, rounded to 5.
        slot->metrics.ascent = std::round(static_cast<float>(m.ascender) / 64.0f);
        slot->metrics.descent = std::round(static_cast<float>(-m.descender) / 64.0f);
    }
    return *slot;
}

FontMetrics Font::metrics(int pixel_size) { return face(pixel_size).metrics; }

bool Font::has_char(char32_t codepoint) {
    if (FT_Get_Char_Index(face(16).face, static_cast<FT_ULong>(codepoint)) != 0) return true;
    for (const auto& f : fallbacks_)
        if (f->has_char(codepoint)) return true;
    return false;
}

bool Font::has_own_char(char32_t codepoint) {
    return FT_Get_Char_Index(face(16).face, static_cast<FT_ULong>(codepoint)) != 0;
}

bool Font::draws_char(char32_t codepoint) {
    FT_Face f = face(16).face;
    const FT_UInt index = f ? FT_Get_Char_Index(f, static_cast<FT_ULong>(codepoint)) : 0;
    if (index == 0) {
        for (const auto& fallback : fallbacks_)
            if (fallback->has_char(codepoint)) return fallback->draws_char(codepoint);
        return false;
    }
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
    const FT_GlyphSlot slot = f->glyph;
    // Having a glyph is not enough: a space loads without contours, so it gives false.
    return slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0 && slot->outline.n_points > 0;
}

void Font::add_fallback(std::shared_ptr<Font> fallback) {
    // The cap keeps a fallback's number, its position plus one, within the 8-bit face field, where
    // 0 means this font.
    if (fallback && fallback.get() != this && fallbacks_.size() < 250) fallbacks_.push_back(std::move(fallback));
}

namespace {
std::vector<ShapedGlyph> shape_with(hb_font_t* hb, std::string_view utf8) {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(hb, buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    std::vector<ShapedGlyph> out(count);
    for (unsigned i = 0; i < count; ++i) {
        out[i].glyph = info[i].codepoint;
        out[i].cluster = info[i].cluster;
        // Positions come in 1/64 px, so an advance of 640 is 10 px. HarfBuzz counts y upward,
        // hence the sign change on offset_y.
        out[i].advance = static_cast<float>(pos[i].x_advance) / 64.0f;
        out[i].offset_x = static_cast<float>(pos[i].x_offset) / 64.0f;
        out[i].offset_y = -static_cast<float>(pos[i].y_offset) / 64.0f;
    }
    hb_buffer_destroy(buf);
    return out;
}
}  // namespace

std::vector<ShapedGlyph> Font::shape(std::string_view utf8, int pixel_size) {
    std::vector<ShapedGlyph> out = shape_with(face(pixel_size).hb, utf8);
    // Runs of missing glyphs are shaped again with each fallback in turn.
    for (std::size_t f = 0; f < fallbacks_.size(); ++f) {
        std::vector<ShapedGlyph> merged;
        bool replaced = false;
        for (std::size_t i = 0; i < out.size();) {
            if (out[i].glyph != 0 || out[i].face != 0) {
                merged.push_back(out[i++]);
                continue;
            }
            std::size_t j = i;
            while (j < out.size() && out[j].glyph == 0 && out[j].face == 0) ++j;
            // Take a letter, a missing 3-byte minus sign and another letter: the clusters are 0, 1
            // and 4, so the run covers bytes 1 up to 4. The fallback shapes just those bytes, and
            // its cluster 0 is shifted back to 1.
            const std::uint32_t begin = out[i].cluster;
            const std::uint32_t end = j < out.size() ? out[j].cluster : static_cast<std::uint32_t>(utf8.size());
            std::vector<ShapedGlyph> sub = shape_with(fallbacks_[f]->face(pixel_size).hb, utf8.substr(begin, end - begin));
            bool all = true;
            for (const ShapedGlyph& g : sub) all = all && g.glyph != 0;
            // A run is replaced only when the fallback covers it completely; otherwise its missing
            // glyphs stay as they are, with face 0, for the next fallback to try.
            if (all && end > begin) {
                for (ShapedGlyph& g : sub) {
                    g.cluster += begin;
                    g.face = static_cast<std::uint8_t>(f + 1);
                    merged.push_back(g);
                }
                replaced = true;
            } else {
                merged.insert(merged.end(), out.begin() + static_cast<std::ptrdiff_t>(i),
                              out.begin() + static_cast<std::ptrdiff_t>(j));
            }
            i = j;
        }
        if (replaced) out = std::move(merged);
    }
    return out;
}

float Font::measure(std::string_view utf8, int pixel_size) {
    float w = 0.0f;
    for (const ShapedGlyph& g : shape(utf8, pixel_size)) w += g.advance;
    return w;
}

void Font::clear_atlas() {
    // A wipe keeps the size already reached; kAtlasStart applies only to an atlas that has no size
    // yet.
    const int side = atlas_->width > 0 ? atlas_->width : kAtlasStart;
    atlas_->width = atlas_->height = side;
    fill_empty_atlas(atlas_->rgba, static_cast<std::size_t>(side) * side);
    atlas_->serial++;
    glyphs_.clear();
    shelf_x_ = shelf_y_ = shelf_h_ = 0;
    atlas_generation_++;
}

// Packs glyphs left to right on shelves as high as their tallest glyph. In an empty atlas a 10 by
// 12 glyph lands at (1, 1) and moves shelf_x_ to 11, so the next one starts at x 12; the shelf
// below begins at 13 and puts its glyphs at y 14. Without room it doubles the atlas and tries
// again, returning false once the side has reached 2048.
bool Font::place(int w, int h, int& x, int& y) {
    for (;;) {
        if (shelf_x_ + w + kPad > atlas_->width) {
            shelf_y_ += shelf_h_ + kPad;
            shelf_x_ = 0;
            shelf_h_ = 0;
        }
        if (shelf_y_ + h + kPad <= atlas_->height && w + kPad <= atlas_->width) {
            x = shelf_x_ + kPad;
            y = shelf_y_ + kPad;
            shelf_x_ += w + kPad;
            shelf_h_ = std::max(shelf_h_, h);
            return true;
        }
        if (atlas_->width >= kAtlasMax) return false;
        // Double the atlas: old glyphs keep their pixel places (texture coordinates are in pixels).
        const int old_w = atlas_->width, old_h = atlas_->height;
        // Rows are twice as long in the new picture, so the old pixels are set aside and copied
        // back row by row.
        std::vector<std::uint8_t> old = std::move(atlas_->rgba);
        atlas_->width = old_w * 2;
        atlas_->height = old_h * 2;
        fill_empty_atlas(atlas_->rgba, static_cast<std::size_t>(atlas_->width) * atlas_->height);
        for (int row = 0; row < old_h; ++row)
            std::memcpy(atlas_->pixel(0, row), old.data() + static_cast<std::size_t>(row) * old_w * 4,
                        static_cast<std::size_t>(old_w) * 4);
        // The shelf in progress may continue to the new right edge.
    }
}

const AtlasGlyph& Font::glyph(std::uint32_t glyph_index, int pixel_size, int outline, std::uint8_t face_index) {
    pixel_size = std::clamp(pixel_size, 1, 512);
    outline = std::clamp(outline, 0, 64);
    if (face_index > fallbacks_.size()) face_index = 0;
    // Each part has its own bit range: glyph index from 0, size from 32 (512 needs 10 bits),
    // outline from 42 (64 needs 7), face from 56. Raising the size limit past 1023 would let two
    // requests share a key.
    const std::uint64_t key = static_cast<std::uint64_t>(glyph_index) | (static_cast<std::uint64_t>(pixel_size) << 32) |
                              (static_cast<std::uint64_t>(outline) << 42) |
                              (static_cast<std::uint64_t>(face_index) << 56);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    AtlasGlyph out;
    SizeFace& sf = face_index == 0 ? face(pixel_size) : fallbacks_[face_index - 1]->face(pixel_size);
    if (FT_Load_Glyph(sf.face, glyph_index, kLoadFlags) == 0) {
        FT_Glyph g = nullptr;
        if (FT_Get_Glyph(sf.face->glyph, &g) == 0) {
            if (outline > 0 && g->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Stroker stroker = nullptr;
                FT_Stroker_New(lib(library_), &stroker);
                FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
                FT_Glyph_StrokeBorder(&g, stroker, 0, 1);
                FT_Stroker_Done(stroker);
            }
            // Success frees the outline and replaces g with a bitmap glyph, which is what makes
            // the cast valid; either way g is released below.
            if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
                const FT_Bitmap& bm = bg->bitmap;
                const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
                out.bearing_x = static_cast<float>(bg->left);
                out.bearing_y = static_cast<float>(bg->top);
                int x = 0, y = 0;
                if (w > 0 && h > 0) {
                    if (!place(w, h, x, y)) {
                        // Full even at its largest: start again with only what is drawn from now on.
                        clear_atlas();
                        place(w, h, x, y);
                    }
                    for (int row = 0; row < h; ++row) {
                        const unsigned char* src = bm.buffer + row * bm.pitch;
                        std::uint8_t* dst = atlas_->pixel(x, y + row);
                        for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
                    }
                    atlas_->serial++;
                    out.x = x;
                    out.y = y;
                    out.width = w;
                    out.height = h;
                }
            }
            FT_Done_Glyph(g);
        }
    }
    // Stored last, because clear_atlas may have emptied glyphs_ on the way. Blank and failed
    // glyphs are stored too, with width 0, so they are not rendered again on each call.
    return glyphs_[key] = out;
}

}  // namespace mervak
