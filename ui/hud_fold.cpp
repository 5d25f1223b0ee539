#include "ui/hud_fold.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/tween.h"

namespace mervak {

namespace {
// Below this the content counts as gone: hidden, and nothing in it takes a press.
constexpr double SHOWN_REVEAL = 0.001;
}  // namespace

HudFold::HudFold(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Ignore);
    set_clip_contents(true);
    content_ = make_child<VBoxContainer>("Content");
    content_->set_mouse_filter(MouseFilter::Ignore);
    // The box's own announcement already waits for the end of the frame, so a burst of changes to
    // what it holds (a text that wraps anew) settles the fold once.
    content_->minimum_size_changed.connect([this] { layout(); });
    layout();
}

void HudFold::set_collapsed(bool value, bool animated) {
    collapsed_ = value;
    if (animation_) animation_->kill();
    animation_.reset();
    const double target = value ? 0.0 : 1.0;
    if (!animated || !tree()) {
        set_reveal(target);
        return;
    }
    animation_ = tree()->create_tween(this);
    // The HUD goes on folding while the game stands paused.
    animation_->set_pause_mode(TweenPauseMode::Process);
    animation_
        ->tween_property<double>(
            PropertyKey{this, "reveal"}, [this] { return reveal_; }, [this](const double& v) { set_reveal(v); },
            target, REVEAL_SECONDS)
        .set_ease(Ease::CubicInOut);
}

void HudFold::set_reveal(double value) {
    reveal_ = std::clamp(value, 0.0, 1.0);
    layout();
}

bool HudFold::animating() const { return animation_ && animation_->is_running(); }

glm::vec2 HudFold::minimum_size() const {
    const glm::vec2 full = content_->combined_minimum_size();
    return {full.x, full.y * static_cast<float>(reveal_)};
}

void HudFold::layout() {
    const float height = content_->combined_minimum_size().y;
    const float rise = SLIDE * static_cast<float>(1.0 - reveal_);
    content_->set_rect({{0.0f, -rise}, {size().x, height}});
    Color look = content_->modulate();
    look.a = static_cast<float>(reveal_);
    content_->set_modulate(look);
    content_->set_visible(reveal_ > SHOWN_REVEAL);
    update_minimum_size();
}

}  // namespace mervak
