#pragma once
// The HUD's mogg button: "Moggнуть Дунвела", disabled until the round's aura allows the finisher.
// While it is available a highlight (the sheen, shader "mogg_sheen") runs round its rounded outline
// without stopping: easy along the top, easing off into the corner, then fast down the right side,
// settling back to its cruising speed along the bottom. Available means enabled with the sheen
// shown and running; unavailable means disabled with the sheen hidden and still.
//
//   auto* mogg = column->make_child<MoggButton>();
//   mogg->pressed.connect([this] { _begin_mogg(); });
//   mogg->set_available(aura >= 200 && ...);  // as often as the aura changes: repeats change nothing
//   mogg->step_sheen(delta);                  // once per rendered frame (does nothing while unavailable)
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/data_paths.h"
#include "engine/ui/button.h"
#include "engine/ui/shader_rect.h"

namespace mervak {


// The sheen's path round a button of a given size: corners of radius 10.5 px whose centres lie 12 px in
// from the edges (so the path runs 1.5 px inside the button's rounded edge). Along the direction of
// motion: the top run from its left end, a corner, the right side, a corner, the bottom run, a corner,
// the left side, a corner.
struct SheenContour {
    static constexpr double CORNER_RADIUS = 10.5;
    static constexpr double CORNER_INSET = 12.0;

    double arc = 0.0;         // one quarter circle
    double horizontal = 0.0;  // the top and the bottom runs
    double vertical = 0.0;    // the two sides
    double perimeter = 0.0;
    double descent_end = 0.0; // the end of the fast stretch: top run, corner, side, corner

    static SheenContour of(glm::dvec2 size);
    // The highlight's speed in px/s at `progress` px from the start point along the direction of motion.
    double speed(double progress) const;
};

class MoggButton : public Button {
public:
    static constexpr float MIN_HEIGHT = 46.0f;

    // `shader_dir` holds mogg_sheen.frag (the game's shader folder by default).
    explicit MoggButton(std::string shader_dir = data_path("shaders"));

    // Available: enabled, the sheen shown and restarted at the start of the top run. Unavailable:
    // disabled, the sheen hidden. A call that changes nothing does nothing, so the sheen keeps going.
    void set_available(bool available);
    bool available() const { return !disabled(); }
    // Moves the highlight on by one frame of `delta` seconds, at the speed of the spot where it stands
    // at the frame's start. Call it every rendered frame; while unavailable it does nothing.
    void step_sheen(double delta);

    // The highlight's place on the outline in [0, perimeter): it falls as the highlight moves on, and
    // goes to the shader as "travel".
    double contour_distance() const { return contour_distance_; }
    // How far the highlight has come from the start point along the direction of motion.
    double sheen_progress() const;
    const ShaderRect& sheen() const { return *sheen_; }

protected:
    void on_resized() override;

private:
    void set_contour_distance(double distance);

    ShaderRect* sheen_ = nullptr;
    double contour_distance_ = 0.0;
};

}  // namespace mervak
