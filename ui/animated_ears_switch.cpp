#include "ui/animated_ears_switch.h"

#include "engine/core/node.h"
#include "engine/ui/shader_rect.h"
#include "ui/button_looks.h"

namespace mervak {

AnimatedEarsSwitch::AnimatedEarsSwitch(std::string text, std::string shader_dir) : Button(std::move(text)) {
    set_toggle_mode(true);
    set_text_alignment(HAlign::Left);
    set_custom_minimum_size({0.0f, MIN_HEIGHT});

    // No background in any state: the text stands on the HUD's own backing, the track carries the state.
    StyleBoxFlat bare = StyleBoxFlat::empty();
    bare.content_margin[static_cast<int>(Side::Left)] = TEXT_LEFT;
    bare.content_margin[static_cast<int>(Side::Right)] = TRACK_SIZE.x + 2.0f * TRACK_RIGHT;  // text never runs under the track
    bare.content_margin[static_cast<int>(Side::Top)] = bare.content_margin[static_cast<int>(Side::Bottom)] = 0.0f;
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::HoverPressed,
                              ButtonState::Disabled})
        set_style(state, bare);
    set_style(ButtonState::Focus, focus_ring_look());
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Focus})
        set_font_color(state, white);
    set_font_color(ButtonState::Disabled, white.with_alpha(0.55f));

    switch_visual_ = make_child<ShaderRect>(std::move(shader_dir), "smooth_switch", "Switch_Visual");
    switch_visual_->set_mouse_filter(MouseFilter::Ignore);  // a press on the track is the switch's
    switch_visual_->set_size(TRACK_SIZE + glm::vec2(2.0f * VISUAL_SPARE));
    switch_visual_->set_shader_parameter("track_size", TRACK_SIZE);
    switch_visual_->set_shader_parameter("knob_radius", KNOB_RADIUS);
    set_visual_value(0.0);

    // Connected first, so the knob is already on its way when the owner hears of the change.
    toggled.connect([this](bool on) { slide_knob(on); });
}

bool AnimatedEarsSwitch::knob_moving() const { return slide_tween_ && slide_tween_->is_running(); }

void AnimatedEarsSwitch::on_resized() {
    // The track ends 12 px from the right edge and is centred vertically; the drawing has 4 px to spare.
    const glm::vec2 box = size();
    switch_visual_->set_position(
        {box.x - TRACK_RIGHT - TRACK_SIZE.x - VISUAL_SPARE, (box.y - TRACK_SIZE.y) * 0.5f - VISUAL_SPARE});
}

void AnimatedEarsSwitch::set_visual_value(double value) {
    visual_value_ = value;
    switch_visual_->set_shader_parameter("progress", static_cast<float>(value));
}

void AnimatedEarsSwitch::slide_knob(bool on) {
    if (slide_tween_) slide_tween_->kill();
    slide_tween_.reset();
    const double target = on ? 1.0 : 0.0;
    if (!tree()) {  // not shown anywhere yet: nothing to watch it move
        set_visual_value(target);
        return;
    }
    slide_tween_ = tree()->create_tween(this);
    slide_tween_
        ->tween_property<double>(
            PropertyKey{this, "visual_value"}, [this] { return visual_value_; },
            [this](const double& v) { set_visual_value(v); }, target, SLIDE_SECONDS)
        .set_ease(Ease::CubicOut);
}

}  // namespace mervak
