// The aura readout: the sign memory that keeps a zero red after a debt, the loss tag that fades in
// while the number slides aside, and the rule that only a new loss moves anything.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "tests/ui/ui_fixture.h"
#include "ui/aura_readout.h"

namespace mervak {
namespace {

const std::string MINUS = "\xE2\x88\x92";

struct Readout : test::UiFixture {
    AuraReadout* readout = nullptr;
    Readout() {
        readout = layer->make_child<AuraReadout>();
        readout->set_rect({{100.0f, 0.0f}, {200.0f, 48.0f}});
    }
    void advance(double seconds) { tree.tweens().advance(seconds); }
    float right_edge() const { return readout->size().x; }
    float value_right() const { return readout->value_label().rect().end().x; }
    float loss_width() const { return readout->loss_label().minimum_size().x; }
};

TEST_F(Readout, SignAndColourFollowTheLastNonZeroValue) {
    EXPECT_EQ(readout->name(), "Aura_Readout");
    EXPECT_EQ(readout->mouse_filter(), MouseFilter::Ignore);
    struct Case {
        std::int64_t value;
        std::string text;
        Color colour;
    };
    const Case cases[] = {
        {0, "+0", AuraReadout::POSITIVE_COLOR},            // fresh
        {-5, MINUS + "5", AuraReadout::NEGATIVE_COLOR},    // the typographic minus, not a hyphen
        {0, "0", AuraReadout::NEGATIVE_COLOR},             // still in debt: no sign, red
        {3, "+3", AuraReadout::POSITIVE_COLOR},
        {0, "+0", AuraReadout::POSITIVE_COLOR},            // the debt is forgotten
        {-1234567, MINUS + "1234567", AuraReadout::NEGATIVE_COLOR},
    };
    for (const Case& c : cases) {
        if (&c != cases) readout->set_values(c.value, 0);
        EXPECT_EQ(readout->value_label().text(), c.text) << c.value;
        EXPECT_EQ(readout->value_label().font_color(), c.colour) << c.value;
        EXPECT_FALSE(readout->loss_label().visible());
    }
    EXPECT_EQ(Color::hex("40c977"), AuraReadout::POSITIVE_COLOR);
    EXPECT_EQ(Color::hex("fa423e"), AuraReadout::NEGATIVE_COLOR);
    EXPECT_EQ(aura_number_text(INT64_MIN, true), MINUS + "9223372036854775808");
}

TEST_F(Readout, ALossFadesInWhileTheNumberSlidesLeft) {
    readout->set_values(12, 0);
    readout->set_values(12, 3);
    const Label& loss = readout->loss_label();
    ASSERT_TRUE(loss.visible());
    EXPECT_EQ(loss.text(), MINUS + "3");
    EXPECT_EQ(loss.font_color(), AuraReadout::NEGATIVE_COLOR);
    EXPECT_FLOAT_EQ(loss.modulate().a, 0.0f);
    EXPECT_FLOAT_EQ(readout->slide(), 0.0f);
    EXPECT_TRUE(readout->sliding());

    const float target = loss_width() + AuraReadout::GAP;
    advance(0.06);
    EXPECT_NEAR(loss.modulate().a, 0.5f, 1e-4) << "the fade is linear";
    EXPECT_NEAR(readout->slide(), target * (1.0 - 0.5 * 0.5 * 0.5), 1e-3) << "the slide eases out (cubic)";
    EXPECT_FLOAT_EQ(value_right(), right_edge() - readout->slide()) << "every step lays the texts out";
    advance(0.061);
    EXPECT_FALSE(readout->sliding());
    EXPECT_FLOAT_EQ(loss.modulate().a, 1.0f);
    EXPECT_FLOAT_EQ(readout->slide(), target);
    EXPECT_FLOAT_EQ(value_right(), right_edge() - target);
    EXPECT_FLOAT_EQ(loss.rect().end().x, right_edge()) << "the loss stands against the right edge";
    EXPECT_FLOAT_EQ(loss.rect().size.y, 48.0f);
}

TEST_F(Readout, AChangedLossShowsAtOnceAndAGoneLossSlidesBack) {
    readout->set_values(12, 3);
    advance(0.2);
    const float at_three = readout->slide();

    readout->set_values(12, 15);
    EXPECT_EQ(readout->loss_label().text(), MINUS + "15");
    EXPECT_FLOAT_EQ(readout->loss_label().modulate().a, 1.0f) << "only a first loss fades in";
    EXPECT_FLOAT_EQ(readout->slide(), at_three) << "the slide starts from where it stands";
    advance(0.2);
    EXPECT_FLOAT_EQ(readout->slide(), loss_width() + AuraReadout::GAP);
    EXPECT_GT(readout->slide(), at_three);

    readout->set_values(10, 0);
    EXPECT_FALSE(readout->loss_label().visible()) << "the tag goes at once";
    EXPECT_TRUE(readout->sliding());
    advance(0.11);
    EXPECT_GT(readout->slide(), 0.0f);
    advance(0.02);
    EXPECT_FLOAT_EQ(readout->slide(), 0.0f);
    EXPECT_FLOAT_EQ(value_right(), right_edge());
}

TEST_F(Readout, TheSameLossMovesNothingThoughTheNumberChanges) {
    readout->set_values(12, 3);
    advance(0.2);
    const float slide = readout->slide();
    readout->set_values(-2, 3);
    EXPECT_FALSE(readout->sliding());
    EXPECT_EQ(readout->value_label().text(), MINUS + "2");
    EXPECT_EQ(readout->value_label().font_color(), AuraReadout::NEGATIVE_COLOR);
    EXPECT_FLOAT_EQ(readout->slide(), slide);
    EXPECT_FLOAT_EQ(readout->loss_label().modulate().a, 1.0f);
}

TEST_F(Readout, NeverNarrowerThanAHundredPixelsAndWideEnoughForNumberAndLoss) {
    EXPECT_EQ(readout->custom_minimum_size(), glm::vec2(100.0f, 48.0f));
    readout->set_values(5, 2);
    EXPECT_FLOAT_EQ(readout->custom_minimum_size().x, 100.0f) << "a short number and loss still take 100 px";
    readout->set_values(123456789, 987654);
    const float want = readout->value_label().minimum_size().x + loss_width() + AuraReadout::GAP;
    ASSERT_GT(want, 100.0f);
    EXPECT_FLOAT_EQ(readout->custom_minimum_size().x, want) << "sized for where the slide is headed";
}

TEST_F(Readout, ResetStopsTheSlideAndForgetsEverything) {
    readout->set_values(-4, 0);
    readout->set_values(-4, 7);
    advance(0.05);
    ASSERT_TRUE(readout->sliding());
    readout->reset();
    EXPECT_FALSE(readout->sliding());
    EXPECT_FLOAT_EQ(readout->slide(), 0.0f);
    EXPECT_EQ(readout->pending(), 0);
    EXPECT_FALSE(readout->zero_is_negative());
    EXPECT_EQ(readout->value_label().text(), "+0");
    EXPECT_EQ(readout->value_label().font_color(), AuraReadout::POSITIVE_COLOR);
    EXPECT_FALSE(readout->loss_label().visible());
    advance(0.2);
    EXPECT_FLOAT_EQ(readout->slide(), 0.0f) << "the old slide stays stopped";
    // The next loss fades in again, as a first one.
    readout->set_values(8, 2);
    EXPECT_FLOAT_EQ(readout->loss_label().modulate().a, 0.0f);
}

// In its row, as in the HUD, the readout is only as wide as its minimum and its right edge stays put:
// at every drawn frame (animations moved on, the row not laid out again yet) the number lies within
// it, while a loss slides in, while a gone loss slides back, and when the number changes mid-slide.
TEST_F(Readout, InItsRowTheNumberNeverOverhangsTheLeftEdge) {
    auto* row = layer->make_child<HBoxContainer>("Aura_Row");
    row->set_rect({{0.0f, 0.0f}, {400.0f, 48.0f}});
    row->make_child<Label>("Аура:")->set_h_size_flags(SizeFlags::ExpandFill);
    auto* boxed = row->make_child<AuraReadout>();
    settle();
    struct Step {
        std::int64_t value, loss;
    };
    const Step steps[] = {{123456789, 0}, {123456789, 987654}, {123456789, 0}, {123456789, 9},
                          {123456789, 987654}, {123456789, 0}, {12, 0}, {99999999, 0}};
    for (const Step& step : steps) {
        boxed->set_values(step.value, step.loss);
        // Each next step comes while the last slide is still under way, then once it has settled.
        for (int frame = 0; frame < 12; ++frame) {
            if (frame == 3 && &step != steps) boxed->set_values(step.value, step.loss);
            advance(1.0 / 60.0);
            const Rect2 number = boxed->value_label().rect();
            EXPECT_GE(number.position.x, -1e-3f) << step.value << " / " << step.loss << ", frame " << frame;
            EXPECT_LE(number.end().x, boxed->size().x + 1e-3f);
            settle();
        }
        EXPECT_FLOAT_EQ(boxed->global_rect().end().x, 400.0f) << "the right edge stays put";
    }
}

}  // namespace
}  // namespace mervak
