// The four button looks: backgrounds and text by state, the shared focus ring, and a disabled button
// that keeps its normal look (except the finish button, which takes its darkest red).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/ui/button.h"
#include "game/main.h"
#include "tests/ui/ui_fixture.h"

namespace mervak {
namespace {

// One button on the fixture's layer, covering x 50 to 250 and y 50 to 110. The tests apply
// GameController's styling functions to it and read the styles back; nothing is drawn.
struct Looks : test::UiFixture {
    Button* button = nullptr;
    Looks() {
        button = layer->make_child<Button>("Играть");
        button->set_rect({{50.0f, 50.0f}, {200.0f, 60.0f}});
    }
    // Gives a colour as six lowercase hex digits, the form used in the tables. Alpha is left out,
    // so an equal string says nothing about opacity. Rounding matters: 140 / 255 may come back
    // from float as 139.99, which a plain cast would turn into 8b instead of 8c.
    static std::string hex(Color c) {
        // Six digits and the terminating zero.
        char out[7];
        std::snprintf(out, sizeof out, "%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                      static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
        return out;
    }
};

TEST_F(Looks, BackgroundsAndTextByState) {
    struct Case {
        const char* look;
        void (*apply)(Button&);
        const char *normal, *hover, *pressed, *disabled, *text;
    };
    // The same button goes through the four looks in turn without being reset, so each styling
    // function has to overwrite every state checked here or the previous look would show through.
    const Case cases[] = {
        {"primary", [](Button& b) { GameController::_style_button(b, true); }, "ffffff", "ffffff", "d4d6da", "ffffff",
         "000000"},
        {"secondary", [](Button& b) { GameController::_style_button(b, false); }, "141518", "2e3036", "2e3036",
         "141518", "ffffff"},
        {"finish", [](Button& b) { GameController::_style_finish_button(b); }, "8c393e", "a34a50", "702c32", "702c32",
         "ffffff"},
        {"menu secondary", [](Button& b) { GameController::_style_menu_secondary(b); }, "000000", "1b1c1f", "1b1c1f",
         "1b1c1f", "ffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        c.apply(*button);
        EXPECT_EQ(hex(button->style(ButtonState::Normal).bg_color), c.normal);
        EXPECT_EQ(hex(button->style(ButtonState::Hover).bg_color), c.hover);
        EXPECT_EQ(hex(button->style(ButtonState::Pressed).bg_color), c.pressed);
        // Hovering must not change a pressed button, so this state shares the pressed column.
        EXPECT_EQ(hex(button->style(ButtonState::HoverPressed).bg_color), c.pressed);
        EXPECT_EQ(hex(button->style(ButtonState::Disabled).bg_color), c.disabled);
        // One text colour is expected for all the listed states; only backgrounds tell them apart.
        for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Focus,
                              ButtonState::Disabled})
            EXPECT_EQ(hex(button->font_color(s)), c.text) << static_cast<int>(s);
        for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Disabled,
                              ButtonState::Focus})
            EXPECT_GT(button->style(s).corner_radius[0], 0.0f) << "rounded in every state";
    }
}

TEST_F(Looks, TheSharedFocusRingAndTheMenusQuietBorder) {
    for (bool primary : {true, false}) {
        GameController::_style_button(*button, primary);
        const StyleBoxFlat& ring = button->style(ButtonState::Focus);
        EXPECT_FALSE(ring.draw_center) << "transparent inside";
        EXPECT_FLOAT_EQ(ring.border_width[0], 2.0f);
        EXPECT_EQ(hex(ring.border_color), "7cc4ff") << "light blue";
        // The ring must have the same rounding as the face, or it would part from the button's
        // outline at the corners. Only the first corner is compared.
        EXPECT_FLOAT_EQ(ring.corner_radius[0], button->style(ButtonState::Normal).corner_radius[0]);
    }
    GameController::_style_finish_button(*button);
    EXPECT_EQ(hex(button->style(ButtonState::Focus).border_color), "7cc4ff");

    GameController::_style_menu_secondary(*button);
    // The same thin border is required in all the listed states, focus included, so gaining focus
    // adds no ring of its own.
    for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Disabled,
                          ButtonState::Focus}) {
        const StyleBoxFlat& look = button->style(s);
        EXPECT_FLOAT_EQ(look.border_width[0], 1.0f) << static_cast<int>(s);
        EXPECT_NEAR(look.border_color.a, 0.6f, 1e-6);
        EXPECT_GT(look.border_color.r, 0.7f) << "light grey";
    }
    EXPECT_FALSE(button->style(ButtonState::Focus).draw_center) << "focus is not highlighted";
}

TEST_F(Looks, ADisabledButtonKeepsItsLookButTheFinishButtonDarkens) {
    // Play during the warm-up: disabled, yet drawn exactly as when it can be pressed.
    GameController::_style_button(*button, true);
    // A copy, taken while the button is still enabled, to compare with after it is disabled.
    const Color enabled = button->current_style().bg_color;
    button->set_disabled(true);
    EXPECT_EQ(button->current_style().bg_color, enabled);
    EXPECT_EQ(button->current_font_color(), Color::hex("000000"));

    // The button is still disabled here, so restyling alone must bring up the finish look's
    // disabled red.
    GameController::_style_finish_button(*button);
    EXPECT_EQ(hex(button->current_style().bg_color), "702c32") << "paused or mogg under way";
    button->set_disabled(false);
    EXPECT_EQ(hex(button->current_style().bg_color), "8c393e") << "enabled, not hovered";
    // The point lies inside the button, and the motion goes through the tree's input routing, so
    // the hover state comes about as it would from a real pointer.
    move({100.0f, 80.0f});
    EXPECT_EQ(hex(button->current_style().bg_color), "a34a50") << "hovered";
}

}  // namespace
}  // namespace mervak
