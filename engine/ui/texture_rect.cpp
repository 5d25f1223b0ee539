/*
 * Draws pictures inside controls, either whole in a stretch mode or cut into nine patches.
 * TextureRect works out a destination and a source rectangle and issues one draw from them.
 * NinePatchRect slices both the control and the picture into three columns and three rows, and
 * draws the matching cells. Both skip drawing when the picture is absent or empty.
 */
#include "engine/ui/texture_rect.h"

#include <cmath>

#include "engine/ui/draw_context.h"

namespace mervak {

TextureRect::TextureRect(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void TextureRect::set_texture(std::shared_ptr<const Image> image) {
    texture_ = std::move(image);
    update_minimum_size();
}

void TextureRect::set_expand_mode(ExpandMode m) {
    expand_ = m;
    update_minimum_size();
}

glm::vec2 TextureRect::minimum_size() const {
    // The stretch mode plays no part here: in KeepSize even a scaled picture claims its full pixel
    // size as the minimum.
    if (!texture_ || expand_ == ExpandMode::IgnoreSize) return {0.0f, 0.0f};
    return {static_cast<float>(texture_->width), static_cast<float>(texture_->height)};
}

void TextureRect::placement(Rect2& dest, Rect2& source) const {
    const glm::vec2 tex = texture_ ? glm::vec2(texture_->width, texture_->height) : glm::vec2(0.0f);
    const glm::vec2 sz = size();
    source = {{0.0f, 0.0f}, tex};
    dest = {{0.0f, 0.0f}, sz};
    // The aspect modes below divide by the picture's size, so a missing or zero-sized picture
    // leaves with the default rectangles.
    if (tex.x <= 0.0f || tex.y <= 0.0f) return;
    switch (stretch_) {
        case StretchMode::Scale:
            break;
        case StretchMode::Keep:
            dest.size = tex;
            break;
        case StretchMode::KeepCentered:
            // Flooring keeps the picture on whole pixels of the control: 101 wide around a 50 wide
            // picture gives 25, not 25.5. A picture larger than the control gets a negative
            // position and hangs over on both sides.
            dest = {glm::floor((sz - tex) * 0.5f), tex};
            break;
        case StretchMode::KeepAspect:
        case StretchMode::KeepAspectCentered: {
            // The smaller ratio makes both sides fit. A 100x100 picture in a 200x100 control gets
            // s = min(2, 1) = 1, and centring places it at x = 50.
            const float s = std::min(sz.x / tex.x, sz.y / tex.y);
            dest.size = tex * s;
            if (stretch_ == StretchMode::KeepAspectCentered) dest.position = (sz - dest.size) * 0.5f;
            break;
        }
        case StretchMode::KeepAspectCovered: {
            const float s = std::max(sz.x / tex.x, sz.y / tex.y);
            // A control with no size would otherwise divide by zero just below.
            if (s <= 0.0f) break;
            // The destination stays the full control and the source is cropped instead. A 100x100
            // picture in a 200x100 control has s = 2, so the source is 100x50, starting at (0,
            // 25).
            source.size = sz / s;
            source.position = (tex - source.size) * 0.5f;
            break;
        }
    }
}

void TextureRect::draw(DrawContext& ctx) {
    if (!texture_ || texture_->empty()) return;
    Rect2 dest, source;
    placement(dest, source);
    ctx.draw_texture_rect_region(texture_, dest, source, {}, filter_, mipmaps_);
}

NinePatchRect::NinePatchRect(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void NinePatchRect::set_patch_margin(Side side, int px) { margins_[static_cast<int>(side)] = std::max(0, px); }

void NinePatchRect::band_sizes(float& left, float& top, float& right, float& bottom) const {
    left = static_cast<float>(margins_[0]);
    top = static_cast<float>(margins_[1]);
    right = static_cast<float>(margins_[2]);
    bottom = static_cast<float>(margins_[3]);
    const glm::vec2 sz = size();
    // Margins of 30 and 10 in a width of 20 give k = 0.5, so the bands become 15 and 5 and meet
    // exactly. The second test prevents a division by zero when both margins are 0.
    if (left + right > sz.x && left + right > 0.0f) {
        const float k = sz.x / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > sz.y && top + bottom > 0.0f) {
        const float k = sz.y / (top + bottom);
        top *= k;
        bottom *= k;
    }
}

void NinePatchRect::draw(DrawContext& ctx) {
    if (!texture_ || texture_->empty()) return;
    const float tw = static_cast<float>(texture_->width), th = static_cast<float>(texture_->height);
    const float ml = static_cast<float>(margins_[0]), mt = static_cast<float>(margins_[1]);
    const float mr = static_cast<float>(margins_[2]), mb = static_cast<float>(margins_[3]);
    float l, t, r, b;
    band_sizes(l, t, r, b);
    const glm::vec2 sz = size();
    const float dx[4] = {0.0f, l, sz.x - r, sz.x};
    const float dy[4] = {0.0f, t, sz.y - b, sz.y};
    // The source cuts use the unshrunk margins, so in a small control the whole border art is
    // scaled down rather than cropped.
    const float sx[4] = {0.0f, ml, tw - mr, tw};
    const float sy[4] = {0.0f, mt, th - mb, th};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !draw_center_) continue;
            const Rect2 dest(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            const Rect2 src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            // Cells vanish when the bands meet, when a margin is 0, or when the margins use up the
            // whole picture.
            if (dest.empty() || src.empty()) continue;
            ctx.draw_texture_rect_region(texture_, dest, src, {}, filter_, mipmaps_);
        }
    }
}

}  // namespace mervak
