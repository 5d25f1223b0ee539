// The accessory switch: the state changes at once and tells the owner, the knob follows over 0.22 s
// from wherever it stands, and the drawing sits at the right end without taking presses.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/shader_rect.h"
#include "tests/ui/ui_fixture.h"
#include "ui/animated_ears_switch.h"

namespace mervak {
namespace {

// Drives an AnimatedEarsSwitch through clicks and set_pressed and compares its logical state with
// the state of its drawing. The toggled signal is recorded in order in heard, so a missing or
// doubled notification shows up as a different list. Knob time passes through advance, which steps
// the tree's tweens; this lets a test look at the moment after a press, before the knob has moved,
// and at chosen points along its way. The layout tests then check the sizes and margins that keep
// text and track apart.
struct Switch : test::UiFixture {
    AnimatedEarsSwitch* ears = nullptr;
    std::vector<bool> heard;
    Switch() {
        ears = layer->make_child<AnimatedEarsSwitch>();
        ears->set_rect({{20.0f, 40.0f}, {300.0f, 48.0f}});
        ears->toggled.connect([this](bool on) { heard.push_back(on); });
    }
    void advance(double seconds) { tree.tweens().advance(seconds); }
    // Reads what the shader was given rather than the switch's own value, so a step that fails to
    // reach the material is caught; -1 lies outside the 0 to 1 range.
    float drawn_progress() const { return ears->switch_visual().material().get_float("progress", -1.0f); }
};

TEST_F(Switch, APressFlipsItAtOnceAndTheKnobFollows) {
    EXPECT_EQ(ears->text(), "Включить ушки");
    EXPECT_TRUE(ears->toggle_mode());
    EXPECT_FALSE(ears->button_pressed());
    ASSERT_TRUE(click({60.0f, 64.0f}));  // a press on the text
    EXPECT_TRUE(ears->button_pressed());
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(ears->visual_value(), 0.0) << "the knob has not moved yet";
    EXPECT_TRUE(ears->knob_moving());
    advance(0.11);
    // Half of 0.22 s has passed, so the eased value is 1 - (1 - 0.5)^3 = 0.875. The next 0.19 s
    // goes past the end, where the value must rest at exactly 1.
    EXPECT_NEAR(ears->visual_value(), 1.0 - 0.125, 1e-9) << "cubic ease-out, half way in time";
    EXPECT_FLOAT_EQ(drawn_progress(), static_cast<float>(ears->visual_value())) << "every step reaches the drawing";
    advance(0.19);
    EXPECT_DOUBLE_EQ(ears->visual_value(), 1.0);
    EXPECT_FALSE(ears->knob_moving());
    EXPECT_FLOAT_EQ(drawn_progress(), 1.0f);
}

TEST_F(Switch, APressOnTheTrackTogglesTooForTheDrawingTakesNoPresses) {
    // This rectangle is the whole drawing, margin included, but the margin is equal on all sides,
    // so its centre is also the centre of the track.
    const Rect2 track = ears->switch_visual().global_rect();
    ASSERT_TRUE(click(track.position + track.size * 0.5f));
    EXPECT_TRUE(ears->button_pressed());
    EXPECT_EQ(ears->switch_visual().mouse_filter(), MouseFilter::Ignore);
}

TEST_F(Switch, TurningOffMidWayReversesFromWhereTheKnobStands) {
    ears->set_pressed(true);
    // 0.05 s of 0.22 s puts the eased knob near 0.54. The two asserts below make sure it is well
    // away from both ends, since a reversal from an end would prove nothing here.
    advance(0.05);
    const double mid = ears->visual_value();
    ASSERT_GT(mid, 0.1);
    ASSERT_LT(mid, 0.9);
    ears->set_pressed(false);
    EXPECT_DOUBLE_EQ(ears->visual_value(), mid) << "stopped where it was";
    advance(0.02);
    EXPECT_LT(ears->visual_value(), mid) << "and on its way back";
    // The return has now run 0.02 + 0.19 = 0.21 s, just short of 0.22 s, so a sliver must remain.
    // A return shortened to match the half distance would already be at 0. The next 0.02 s takes
    // it past the end.
    advance(0.19);
    EXPECT_GT(ears->visual_value(), 0.0) << "the way back takes the full 0.22 s";
    advance(0.02);
    EXPECT_DOUBLE_EQ(ears->visual_value(), 0.0);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(Switch, SettingItFromCodeIsLikeAPress) {
    ears->set_pressed(true);
    EXPECT_EQ(heard, std::vector<bool>{true}) << "the owner hears of it";
    EXPECT_TRUE(ears->knob_moving());
    advance(0.3);
    EXPECT_DOUBLE_EQ(ears->visual_value(), 1.0);
    // The list still holds one entry, so an owner that reacts to toggled by setting the same state
    // again gets no second signal.
    ears->set_pressed(true);  // no change: nothing to tell, nothing to move
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_FALSE(ears->knob_moving());
}

TEST_F(Switch, TheDrawingSitsAtTheRightEndAndBothSwitchesMatch) {
    auto* collar = layer->make_child<AnimatedEarsSwitch>("Включить ошейник");
    collar->set_rect({{20.0f, 88.0f}, {300.0f, 48.0f}});
    EXPECT_EQ(AnimatedEarsSwitch::TRACK_SIZE, glm::vec2(88.0f * 0.7f, 44.0f * 0.7f));
    EXPECT_NEAR(AnimatedEarsSwitch::TRACK_SIZE.x, 61.6f, 1e-4);
    EXPECT_NEAR(AnimatedEarsSwitch::TRACK_SIZE.y, 30.8f, 1e-4);
    for (AnimatedEarsSwitch* s : {ears, collar}) {
        // The drawing is the track plus 4 px on every side: 61.6 + 8 = 69.6 by 30.8 + 8 = 38.8.
        // With 12 px kept free at the right, its left edge is 300 - 12 - 61.6 - 4 = 222.4, and its
        // top is 8.6 - 4 = 4.6.
        const ShaderRect& visual = s->switch_visual();
        EXPECT_NEAR(visual.size().x, 69.6f, 1e-4);
        EXPECT_NEAR(visual.size().y, 38.8f, 1e-4);
        EXPECT_NEAR(visual.position().x, 300.0f - 12.0f - 61.6f - 4.0f, 1e-4);
        EXPECT_NEAR(visual.position().y, (48.0f - 30.8f) / 2.0f - 4.0f, 1e-4);
        EXPECT_EQ(visual.material().name, "smooth_switch");
        EXPECT_EQ(std::get<glm::vec2>(visual.material().parameters.at("track_size")), AnimatedEarsSwitch::TRACK_SIZE);
        EXPECT_FLOAT_EQ(visual.material().get_float("knob_radius"), 12.6f);
    }
    // A taller switch keeps its track centred.
    collar->set_size({260.0f, 60.0f});
    // Resizing alone must move the drawing: 77.6 is 12 + 61.6 + 4, so x becomes 182.4, and y
    // becomes 14.6 - 4 = 10.6.
    EXPECT_NEAR(collar->switch_visual().position().x, 260.0f - 77.6f, 1e-4);
    EXPECT_NEAR(collar->switch_visual().position().y, (60.0f - 30.8f) / 2.0f - 4.0f, 1e-4);
}

TEST_F(Switch, TextOnTheLeftNeverUnderTheTrackAndNoBackground) {
    EXPECT_EQ(ears->text_alignment(), HAlign::Left);
    EXPECT_GE(ears->combined_minimum_size().y, 48.0f);
    // Focus is left out because its style draws a ring, checked at the end. The right margin of
    // 85.6 is the 61.6 px track with 12 px on either side, and it has to hold in each of these
    // states or the text could run under the track.
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::HoverPressed,
                              ButtonState::Disabled}) {
        const StyleBoxFlat& look = ears->style(state);
        EXPECT_FALSE(look.is_visible()) << static_cast<int>(state);
        EXPECT_FLOAT_EQ(look.margin(Side::Left), 12.0f);
        EXPECT_NEAR(look.margin(Side::Right), 85.6f, 1e-4);
    }
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Focus})
        EXPECT_EQ(ears->font_color(state), Color(1, 1, 1, 1));
    const StyleBoxFlat& ring = ears->style(ButtonState::Focus);
    EXPECT_FALSE(ring.draw_center);
    EXPECT_FLOAT_EQ(ring.border_width[0], 2.0f);
}

}  // namespace
}  // namespace mervak
