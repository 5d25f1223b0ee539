// The HUD's own widgets on a bare interface layer: the fold (its reveal, slide, fade, clipping, the
// content that vanishes below 0.001 and a height that follows what it holds) and the icon buttons
// (their icons and tooltips by kind and state).
#include "tests/ui/ui_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ui/hud_fold.h"
#include "ui/hud_icon_button.h"

namespace mervak {
namespace {

// A 200 px wide column at (10, 10) holds a fold with two 40 px buttons and a 30 px button under
// it. All separations are zero, so the open fold is exactly 80 px tall and the row below starts at
// y = 80.
struct FoldFixture : test::UiFixture {
    VBoxContainer* column = nullptr;
    HudFold* fold = nullptr;
    Button* inside = nullptr;
    Button* below = nullptr;
    FoldFixture() {
        column = layer->make_child<VBoxContainer>("Column");
        column->set_separation(0.0f);
        column->set_position({10.0f, 10.0f});
        column->set_custom_minimum_size({200.0f, 0.0f});
        fold = column->make_child<HudFold>("Fold");
        fold->content().set_separation(0.0f);
        inside = fold->content().make_child<Button>("A");
        inside->set_custom_minimum_size({0.0f, 40.0f});
        auto* second = fold->content().make_child<Button>("B");
        second->set_custom_minimum_size({0.0f, 40.0f});
        below = column->make_child<Button>("Below");
        below->set_custom_minimum_size({0.0f, 30.0f});
        settle();
    }
    // Advances only the tweens, in steps of 1/60 s, and then settles the layout. Times round up to
    // whole steps: 0.065 s is 3.9 steps, so 4 are run. The small 1e-9 keeps rounding in the sum
    // from adding a step.
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) tree.tweens().advance(1.0 / 60.0);
        settle();
    }
};

TEST_F(FoldFixture, AtOnceItClosesToNothingAndOpensToItsContent) {
    EXPECT_EQ(fold->size(), glm::vec2(200.0f, 80.0f));
    EXPECT_EQ(below->position().y, 80.0f);
    // With false as the second argument there is no animation: the reveal is at its end when the
    // call returns, but the sizes follow only after settle().
    fold->set_collapsed(true, false);
    EXPECT_TRUE(fold->collapsed());
    EXPECT_EQ(fold->reveal(), 0.0);
    settle();
    EXPECT_EQ(fold->combined_minimum_size().y, 0.0f);
    EXPECT_EQ(below->position().y, 0.0f) << "the row below moves up";
    EXPECT_FALSE(fold->content().visible());
    // Four heights across the 80 px the fold used to fill, with the column's own offset of 10
    // added. The first now falls on the row that moved up, which covers 0 to 30.
    for (float y : {15.0f, 35.0f, 55.0f, 75.0f})
        EXPECT_NE(ui_control_at(tree, {60.0f, 10.0f + y}), inside) << "hidden content takes no press";
    fold->set_collapsed(false, false);
    settle();
    EXPECT_EQ(fold->reveal(), 1.0);
    EXPECT_EQ(below->position().y, 80.0f);
    EXPECT_TRUE(fold->content().visible());
}

TEST_F(FoldFixture, PartWayTheContentKeepsItsHeightSlidesFadesAndIsCutOff) {
    // Half of 80 px gives a fold 40 px tall, while the content keeps its full height and is
    // clipped. The slide is 8 x (1 - 0.5) = 4 px upwards.
    fold->set_reveal(0.5);
    settle();
    EXPECT_EQ(fold->content().size(), glm::vec2(200.0f, 80.0f)) << "never squeezed";
    EXPECT_EQ(fold->content().position().y, -4.0f) << "8 px up when closed, half of it now";
    EXPECT_FLOAT_EQ(fold->content().modulate().a, 0.5f);
    EXPECT_EQ(fold->size().y, 40.0f);
    EXPECT_TRUE(fold->clip_contents());
    // The first button shows in the fold; the second lies outside it, behind the row below.
    EXPECT_EQ(ui_control_at(tree, {60.0f, 10.0f + 20.0f}), inside);
    // Moved up by 4 px, the second button spans 36 to 76, so 45 lies within its rectangle but
    // beyond the fold's edge at 40. Without clipping in the hit test it could take this press.
    EXPECT_EQ(ui_control_at(tree, {60.0f, 10.0f + 45.0f}), below) << "the cut-off part is not pressable";
    // A pinch above nothing: hidden below a reveal of 0.001, shown above it.
    fold->set_reveal(0.0009);
    EXPECT_FALSE(fold->content().visible());
    fold->set_reveal(0.002);
    EXPECT_TRUE(fold->content().visible());
}

// The four runs add up to 4, 8, 15 and 17 steps, or about 0.067, 0.133, 0.25 and 0.283 s. The
// third stops just short of the 0.26 s duration, where a little must still show, and the last goes
// past it.
TEST_F(FoldFixture, AnimatedItTakesAQuarterSecondEvenWhileTheGameIsPaused) {
    tree.set_paused(true);
    fold->set_collapsed(true);
    EXPECT_TRUE(fold->collapsed()) << "the state changes at once";
    EXPECT_EQ(fold->reveal(), 1.0);
    run(0.065);
    EXPECT_GT(fold->reveal(), 0.85) << "an ease-in start";
    run(0.065);
    EXPECT_NEAR(fold->reveal(), 0.5, 0.06);
    run(0.11);
    EXPECT_GT(fold->reveal(), 0.0);
    run(0.03);
    EXPECT_EQ(fold->reveal(), 0.0);
    EXPECT_FALSE(fold->animating());
}

// The fold must pass on a change in its content's minimum height without being told. New text that
// wraps is the trigger, and at full reveal fold and content end up equally tall.
TEST_F(FoldFixture, ItsHeightFollowsWhatItHolds) {
    auto* text = fold->content().make_child<Label>("short", "Text");
    text->set_autowrap(true);
    settle();
    const float one_line = fold->size().y;
    text->set_text("a much longer line of words that will have to wrap at two hundred pixels");
    settle();
    EXPECT_GT(fold->size().y, one_line + 10.0f);
    EXPECT_EQ(fold->size().y, fold->content().combined_minimum_size().y);
    EXPECT_EQ(fold->content().size().y, fold->size().y);
}

using IconButton = test::UiFixture;

// One button is taken through both kinds and both states in turn, so each case also shows that the
// icon of the case before is fully replaced.
TEST_F(IconButton, DrawsItsIconAndNamesItByKindAndState) {
    auto* button = layer->make_child<HudIconButton>("Icon");
    settle();
    EXPECT_EQ(button->size(), glm::vec2(44.0f, 44.0f));
    EXPECT_EQ(button->cursor_shape(), CursorShape::PointingHand);
    EXPECT_EQ(button->tooltip_text(), "") << "no tooltip before `active` is first set";

    struct Case {
        const char* kind;
        bool active;
        const char* tooltip;
        std::vector<std::vector<glm::vec2>> strokes;  // offsets from the centre
        std::vector<glm::vec2> fill;
        float width;
    };
    const Case cases[] = {
        {"pause", false, "Пауза", {{{-5, -9}, {-5, 9}}, {{5, -9}, {5, 9}}}, {}, 3.0f},
        {"pause", true, "Продолжить игру", {}, {{-6, -10}, {10, 0}, {-6, 10}}, 0.0f},
        {"fold", false, "Свернуть меню", {{{-9, 4}, {0, -5}, {9, 4}}}, {}, 2.5f},
        {"fold", true, "Развернуть меню", {{{-9, -4}, {0, 5}, {9, -4}}}, {}, 2.5f},
    };
    // The centre of the 44 x 44 button, to which the offsets in the table are added.
    const glm::vec2 c(22.0f, 22.0f);
    for (const Case& k : cases) {
        button->set_kind(k.kind);
        button->set_active(k.active);
        EXPECT_EQ(button->tooltip_text(), k.tooltip);
        const HudIconButton::Icon& icon = button->icon();
        ASSERT_EQ(icon.strokes.size(), k.strokes.size()) << k.kind << k.active;
        for (std::size_t s = 0; s < k.strokes.size(); ++s) {
            ASSERT_EQ(icon.strokes[s].size(), k.strokes[s].size());
            for (std::size_t p = 0; p < k.strokes[s].size(); ++p) EXPECT_EQ(icon.strokes[s][p], c + k.strokes[s][p]);
        }
        ASSERT_EQ(icon.fill.size(), k.fill.size());
        for (std::size_t p = 0; p < k.fill.size(); ++p) EXPECT_EQ(icon.fill[p], c + k.fill[p]);
        // The play sign is only a filled shape, so its line width has no effect and is not
        // compared.
        if (!k.strokes.empty()) {
            EXPECT_EQ(icon.width, k.width);
        }
    }
    // A bigger button draws about its new centre.
    button->set_size({60.0f, 50.0f});
    // The last case leaves the active fold chevron in place. Its tip is 5 px below the centre,
    // which for 60 x 50 is (30, 25).
    EXPECT_EQ(button->icon().strokes[0][1], glm::vec2(30.0f, 25.0f + 5.0f));
    // And it is a button: a click presses it.
    int presses = 0;
    button->pressed.connect([&] { ++presses; });
    EXPECT_TRUE(click(button->global_rect().center()));
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace mervak
