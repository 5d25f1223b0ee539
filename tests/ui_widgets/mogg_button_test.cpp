// The mogg button: available means enabled with the sheen running, a repeated call changes nothing,
// and the sheen's speed round a 453 x 46 button follows the outline's stretches.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/ui/gui.h"
#include "engine/ui/shader_rect.h"
#include "tests/ui/ui_fixture.h"
#include "ui/mogg_button.h"

namespace mervak {
namespace {

// Checks the button on two levels: SheenContour as plain geometry that gives a speed for a
// distance along the outline, and a live MoggButton in a UI tree. The fixture lays the button out,
// counts its presses and advances the sheen in fixed steps of 1/60 s, so the timing checks do not
// depend on the real clock. A step shows up in contour_distance, in the progress counted from the
// start point, and in the travel parameter the shader reads; the tests hold these three together.
struct Mogg : test::UiFixture {
    MoggButton* mogg = nullptr;
    int presses = 0;
    // The button spans x 24 to 477 and y 100 to 146, so the clicks at (250, 120) in the tests land
    // inside it.
    Mogg() {
        set_ui_viewport_size(tree, {501.0f, 300.0f});
        mogg = layer->make_child<MoggButton>();
        mogg->set_rect({{24.0f, 100.0f}, {453.0f, 46.0f}});
        mogg->pressed.connect([this] { ++presses; });
    }
    // The fallback of -1 is no valid distance, so a missing parameter cannot pass for the 0
    // expected after a restart.
    float travel() const { return mogg->sheen().material().get_float("travel", -1.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) mogg->step_sheen(1.0 / 60.0);
    }
};

// Both straight runs are the side less 24 px: 453 - 24 = 429 and 46 - 24 = 22. With four arcs of
// about 16.49 the outline is 2 * 429 + 2 * 22 + 65.97 = 967.97. The descent ends after the top,
// two arcs and one side, which is exactly half of that, 483.99.
TEST(SheenContour, FiguresForTheHudsButton) {
    const SheenContour c = SheenContour::of({453.0, 46.0});
    EXPECT_NEAR(c.arc, std::numbers::pi * 10.5 * 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(c.horizontal, 429.0);
    EXPECT_DOUBLE_EQ(c.vertical, 22.0);
    EXPECT_NEAR(c.perimeter, 967.97, 0.005);
    EXPECT_NEAR(c.descent_end, 483.99, 0.005);
    struct Case {
        double progress, speed;
    };
    const Case cases[] = {
        {0.0, 440.0},   {200.0, 440.0},  {339.0, 440.0},  // cruising along the top
        {384.0, 385.0}, {429.0, 330.0},                   // easing off over its last 90 px
        {429.0 + c.arc / 2.0, 615.0},                     // thrown round the corner
        {429.0 + c.arc, 900.0}, {470.0, 900.0}, {483.98, 900.0},  // down the side
        {573.99, 670.0},                                  // settling over 180 px
        {663.99, 440.0}, {800.0, 440.0}, {967.9, 440.0},
    };
    // The samples include midpoints to pin the easing: 45 px into the last 90 gives (440 + 330) /
    // 2 = 385, half the arc gives (330 + 900) / 2 = 615, and 90 px into the settling gives (900 +
    // 440) / 2 = 670.
    for (const Case& k : cases) EXPECT_NEAR(c.speed(k.progress), k.speed, 0.02) << k.progress;
}

// Both sides are shorter than the 24 px taken off, so the runs are held at 1 px instead of going
// negative. The 90 px easing then has to fit into that single pixel, falling from 440 to 330 with
// 385 half way.
TEST(SheenContour, ANarrowButtonEasesDownFromTheStart) {
    const SheenContour c = SheenContour::of({20.0, 10.0});
    EXPECT_DOUBLE_EQ(c.horizontal, 1.0);
    EXPECT_DOUBLE_EQ(c.vertical, 1.0);
    EXPECT_DOUBLE_EQ(c.speed(0.0), 440.0);
    EXPECT_NEAR(c.speed(0.5), 385.0, 1e-9);
    EXPECT_DOUBLE_EQ(c.speed(1.0), 330.0);
}

TEST_F(Mogg, StartsUnavailableWithItsTextTooltipAndNoSheen) {
    EXPECT_EQ(mogg->text(), "Moggнуть Дунвела");
    EXPECT_EQ(mogg->tooltip_text(), "Нужно накопить 200 ауры за текущий раунд");
    EXPECT_TRUE(mogg->disabled());
    EXPECT_FALSE(mogg->sheen().visible());
    EXPECT_EQ(mogg->sheen().material().name, "mogg_sheen");
    EXPECT_EQ(mogg->sheen().mouse_filter(), MouseFilter::Ignore);
    EXPECT_EQ(mogg->sheen().size(), glm::vec2(453.0f, 46.0f)) << "the sheen covers the whole button";
    EXPECT_EQ(std::get<glm::vec2>(mogg->sheen().material().parameters.at("rect_size")), glm::vec2(453.0f, 46.0f));
    EXPECT_GE(mogg->combined_minimum_size().y, 46.0f);
    frames(30);
    EXPECT_DOUBLE_EQ(mogg->contour_distance(), 0.0) << "no sheen step while unavailable";

    click({250.0f, 120.0f});
    EXPECT_EQ(presses, 0) << "cannot be pressed while unavailable";
    // Hovering must work on a disabled button too; the full second passed to ui_process gives the
    // tooltip time to appear.
    move({251.0f, 121.0f});
    ui_process(tree, 1.0);
    EXPECT_TRUE(ui_tooltip(tree).visible) << "though its tooltip still shows";
    EXPECT_EQ(ui_tooltip(tree).text, "Нужно накопить 200 ауры за текущий раунд");
}

TEST_F(Mogg, TheSheenRunsRoundInAboutTwoSecondsWhileAvailable) {
    mogg->set_available(true);
    EXPECT_FALSE(mogg->disabled());
    EXPECT_TRUE(mogg->sheen().visible());
    const double perimeter = SheenContour::of({453.0, 46.0}).perimeter;
    frames(1);
    // The distance counts down from the perimeter while the progress counts up: after one frame
    // 967.97 - 7.33 = 960.64 is left and the progress is 7.33.
    EXPECT_NEAR(mogg->contour_distance(), perimeter - 440.0 / 60.0, 1e-9) << "it falls as the highlight moves on";
    EXPECT_FLOAT_EQ(travel(), static_cast<float>(mogg->contour_distance()));
    EXPECT_NEAR(mogg->sheen_progress(), 440.0 / 60.0, 1e-9);
    // Count frames until the highlight comes round past the start again.
    int n = 1;
    double last = mogg->sheen_progress();
    // A drop in progress marks the wrap. The cap ends the loop if the sheen never comes round, and
    // 1000 frames, about 16.7 s, then fail the time check below.
    while (n < 1000) {
        frames(1);
        ++n;
        if (mogg->sheen_progress() < last) break;
        last = mogg->sheen_progress();
    }
    // At a steady 440 px/s the lap would take 2.2 s; the fast descent brings it down to about 124
    // frames.
    EXPECT_NEAR(n / 60.0, 2.07, 0.02) << n << " frames";
    click({250.0f, 120.0f});
    EXPECT_EQ(presses, 1);
}

TEST_F(Mogg, ARepeatedCallLeavesTheSheenAndOffThenOnRestartsIt) {
    mogg->set_available(true);
    frames(40);
    const double here = mogg->contour_distance();
    // Without this, a sheen that never moved would pass the comparisons below with 0 on both
    // sides.
    ASSERT_GT(here, 0.0);
    mogg->set_available(true);
    EXPECT_DOUBLE_EQ(mogg->contour_distance(), here);
    EXPECT_FLOAT_EQ(travel(), static_cast<float>(here));

    mogg->set_available(false);
    EXPECT_TRUE(mogg->disabled());
    EXPECT_FALSE(mogg->sheen().visible());
    frames(10);
    EXPECT_DOUBLE_EQ(mogg->contour_distance(), here) << "still while unavailable";
    mogg->set_available(false);
    EXPECT_TRUE(mogg->disabled());

    mogg->set_available(true);
    EXPECT_DOUBLE_EQ(mogg->contour_distance(), 0.0) << "back at the start point";
    EXPECT_FLOAT_EQ(travel(), 0.0f);
    frames(1);
    EXPECT_NEAR(mogg->sheen_progress(), 440.0 / 60.0, 1e-9) << "at the start speed";
}

TEST_F(Mogg, ItsOwnLookDarkWithAThinBorderSlateWhenDisabled) {
    const StyleBoxFlat& normal = mogg->style(ButtonState::Normal);
    const StyleBoxFlat& hover = mogg->style(ButtonState::Hover);
    const StyleBoxFlat& pressed = mogg->style(ButtonState::Pressed);
    const StyleBoxFlat& disabled = mogg->style(ButtonState::Disabled);
    // The channel sum runs from 0 to 3 for colours in the usual 0 to 1 range, so the limit of 3 *
    // 0.8 below means an average channel under 0.8.
    auto lightness = [](Color c) { return c.r + c.g + c.b; };
    EXPECT_LT(lightness(normal.bg_color), lightness(hover.bg_color));
    EXPECT_LT(lightness(hover.bg_color), lightness(pressed.bg_color));
    EXPECT_FLOAT_EQ(normal.border_width[0], 1.0f);
    EXPECT_GT(normal.corner_radius[0], 0.0f);
    EXPECT_LT(lightness(disabled.border_color), lightness(normal.border_color));
    EXPECT_LT(lightness(mogg->font_color(ButtonState::Disabled)), 3.0f * 0.8f) << "grey text";
    EXPECT_EQ(mogg->font_color(ButtonState::Normal), Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(mogg->style(ButtonState::Focus).border_width[0], 2.0f);
}

}  // namespace
}  // namespace mervak
