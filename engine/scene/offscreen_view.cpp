/*
 * Builds a separate world with its own camera and a blank picture, and lists the view in a
 * registry from construction to destruction. A new view starts in Once mode; mark_rendered and
 * adopt_picture both freeze it and raise the picture's serial.
 */
#include "engine/scene/offscreen_view.h"

#include <algorithm>

namespace mervak {

namespace {
std::vector<OffscreenView*>& registry() {
    static std::vector<OffscreenView*> views;
    return views;
}
}  // namespace

OffscreenView::OffscreenView(int width, int height, int samples)
    : msaa(samples),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      root_(std::make_unique<Node3D>("Offscreen_World")),
      image_(std::make_shared<Image>()) {
    environment.background_color = glm::vec4(0.0f);
    camera_ = root_->make_child<Camera3D>("Camera3D");
    camera_->current = true;
    camera_->viewport_size = glm::dvec2(width_, height_);
    image_->width = width_;
    image_->height = height_;
    // Four bytes per pixel: 2 by 3 gives 24. The cast comes first so the product is not computed
    // in int.
    image_->rgba.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    registry().push_back(this);
}

OffscreenView::~OffscreenView() {
    auto& views = registry();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void OffscreenView::mark_rendered() {
    mode_ = UpdateMode::Frozen;
    ++render_count_;
    ++image_->serial;
}

void OffscreenView::adopt_picture(std::vector<std::uint8_t> rgba) {
    mode_ = UpdateMode::Frozen;
    image_->rgba = std::move(rgba);
    // A buffer of another length is cut or padded with zeros to fit.
    image_->rgba.resize(static_cast<std::size_t>(width_) * height_ * 4, 0);
    ++image_->serial;
}

const std::vector<OffscreenView*>& OffscreenView::live_views() { return registry(); }

}  // namespace mervak
