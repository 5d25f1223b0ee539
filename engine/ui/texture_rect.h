#pragma once
// Pictures on the interface. TextureRect shows one picture in a stretch mode; NinePatchRect keeps
// the picture's margins at their own size and stretches the middle.
#include <memory>

#include "engine/core/image.h"
#include "engine/ui/control.h"
#include "engine/ui/draw_list.h"

namespace mervak {

enum class StretchMode {
    Scale,               // stretched to the rect, aspect ignored
    Keep,                // own size at the top-left
    KeepCentered,        // own size, centred
    KeepAspect,          // fitted inside, aspect kept, at the top-left
    KeepAspectCentered,  // fitted inside, aspect kept, centred
    KeepAspectCovered,   // covers the rect, aspect kept, centred, the overhang cut off
};
// Whether the picture's own size is the control's minimum size.
enum class ExpandMode { KeepSize, IgnoreSize };

class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = {});
    void set_texture(std::shared_ptr<const Image> image);
    const std::shared_ptr<const Image>& texture() const { return texture_; }
    void set_stretch_mode(StretchMode m) { stretch_ = m; }
    StretchMode stretch_mode() const { return stretch_; }
    void set_expand_mode(ExpandMode m);
    void set_filter(TextureFilter f) { filter_ = f; }
    TextureFilter filter() const { return filter_; }
    void set_mipmaps(bool m) { mipmaps_ = m; }
    bool mipmaps() const { return mipmaps_; }
    // Where the picture is drawn in the control's pixels, and which part of it (picture pixels).
    void placement(Rect2& dest, Rect2& source) const;

    glm::vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

private:
    std::shared_ptr<const Image> texture_;
    StretchMode stretch_ = StretchMode::Scale;
    ExpandMode expand_ = ExpandMode::KeepSize;
    TextureFilter filter_ = TextureFilter::Linear;
    bool mipmaps_ = false;
};

class NinePatchRect : public Control {
public:
    explicit NinePatchRect(std::string name = {});
    void set_texture(std::shared_ptr<const Image> image) { texture_ = std::move(image); }
    const std::shared_ptr<const Image>& texture() const { return texture_; }
    // Picture pixels kept at their own size on each side.
    void set_patch_margin(Side side, int px);
    int patch_margin(Side side) const { return margins_[static_cast<int>(side)]; }
    void set_draw_center(bool d) { draw_center_ = d; }
    void set_filter(TextureFilter f) { filter_ = f; }
    void set_mipmaps(bool m) { mipmaps_ = m; }
    // Screen sizes of the fixed bands: the margins, shrunk in proportion when the rect is smaller
    // than the two margins together (so the bands meet instead of overlapping).
    void band_sizes(float& left, float& top, float& right, float& bottom) const;

    glm::vec2 minimum_size() const override { return {0.0f, 0.0f}; }
    void draw(DrawContext& ctx) override;

private:
    std::shared_ptr<const Image> texture_;
    int margins_[4] = {0, 0, 0, 0};
    bool draw_center_ = true;
    TextureFilter filter_ = TextureFilter::Linear;
    bool mipmaps_ = false;
};

}  // namespace mervak
