#pragma once
// The HUD's accessory switch: a toggle button with its text on the left and a drawn track and knob
// at its right end (the shader "smooth_switch"). A press anywhere on it, text or track, flips it; the
// owner can also flip it with set_pressed(), which animates the knob and emits `toggled` exactly as a
// press does. The state changes at once; only the knob travels, over 0.22 s from wherever it stands.
//
//   auto* ears = column->make_child<AnimatedEarsSwitch>();           // "Включить ушки"
//   ears->toggled.connect([this](bool on) { ears_node->set_visible(on); });
//   auto* collar = column->make_child<AnimatedEarsSwitch>("Включить ошейник");
//
// (set_pressed_no_signal() would change the state without the knob or the owner hearing of it:
// the switch is not meant to be set that way.)
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/data_paths.h"
#include "engine/ui/button.h"
#include "engine/ui/shader_rect.h"

namespace mervak {

class Tween;

class AnimatedEarsSwitch : public Button {
public:
    static constexpr float SWITCH_SCALE = 0.7f;
    static constexpr glm::vec2 TRACK_SIZE{88.0f * SWITCH_SCALE, 44.0f * SWITCH_SCALE};  // 61.6 x 30.8
    static constexpr float KNOB_RADIUS = 18.0f * SWITCH_SCALE;                         // 12.6
    static constexpr float TEXT_LEFT = 12.0f;    // before the text
    static constexpr float TRACK_RIGHT = 12.0f;  // from the track's end to the switch's right edge
    static constexpr float VISUAL_SPARE = 4.0f;  // the drawing's room around the track on every side
    static constexpr float MIN_HEIGHT = 48.0f;
    static constexpr double SLIDE_SECONDS = 0.22;

    // `shader_dir` holds smooth_switch.frag (the game's shader folder by default).
    explicit AnimatedEarsSwitch(std::string text = "Включить ушки", std::string shader_dir = data_path("shaders"));

    // The knob's drawn position, 0 off to 1 on; it trails the pressed state while the knob moves.
    double visual_value() const { return visual_value_; }
    bool knob_moving() const;
    // The rectangle the track and knob are drawn in (TRACK_SIZE + 8 px each way, no pointer input).
    const ShaderRect& switch_visual() const { return *switch_visual_; }

protected:
    void on_resized() override;

private:
    void set_visual_value(double value);
    void slide_knob(bool on);

    double visual_value_ = 0.0;
    std::shared_ptr<Tween> slide_tween_;
    ShaderRect* switch_visual_ = nullptr;
};

}  // namespace mervak
