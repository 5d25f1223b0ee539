// Buttons: presses, toggle mode, disabled state and the look of each state.
#include <vector>

#include "engine/ui/button.h"
#include "tests/ui/ui_fixture.h"

namespace mervak::test {
namespace {

// Drives one button with simulated mouse input and compares the signals it sends and the look it
// takes. The button covers x 100..300 and y 100..164, so (150, 120) is on it and (10, 10) is off
// it. Both signals append to events in the order they arrive, which lets a test check sequence as
// well as number. The input helpers return whether the event was consumed, which is a separate
// question from whether the button reacted.
struct Buttons : UiFixture {
    Button* button = nullptr;
    std::vector<std::string> events;
    Buttons() {
        button = layer->make_child<Button>("Играть");
        button->set_rect({100, 100, 200, 64});
        button->pressed.connect([this] { events.push_back("pressed"); });
        button->toggled.connect([this](bool on) { events.push_back(on ? "toggled on" : "toggled off"); });
        settle();
    }
};

TEST_F(Buttons, APressIsAPressAndReleaseOverTheButton) {
    EXPECT_TRUE(click({150, 120}));
    EXPECT_EQ(events, std::vector<std::string>{"pressed"});

    // Let go elsewhere: no press, though the release still belongs to the button.
    events.clear();
    move({150, 120});
    EXPECT_TRUE(mouse({150, 120}, true));
    EXPECT_TRUE(button->is_pressing());
    // Leaving with the button held ends the pressed look, but the press keeps its owner, so the
    // release outside is still consumed below.
    move({10, 10});
    EXPECT_FALSE(button->is_pressing());
    EXPECT_EQ(button->draw_mode(), DrawMode::Normal);
    EXPECT_TRUE(mouse({10, 10}, false));
    EXPECT_TRUE(events.empty());

    // A right click does nothing, but is still the button's.
    EXPECT_TRUE(mouse({150, 120}, true, MouseButton::Right));
    mouse({150, 120}, false, MouseButton::Right);
    EXPECT_TRUE(events.empty());
}

TEST_F(Buttons, ToggleModeFlipsAndTellsTheOwner) {
    button->set_toggle_mode(true);
    click({150, 120});
    EXPECT_TRUE(button->button_pressed());
    click({150, 120});
    EXPECT_FALSE(button->button_pressed());
    // On each click the new toggle state is announced before the press, so a listener to pressed
    // already sees the updated state.
    EXPECT_EQ(events, (std::vector<std::string>{"toggled on", "pressed", "toggled off", "pressed"}));

    // Set from code: the owner hears `toggled` as from a press, but there was no press.
    events.clear();
    button->set_pressed(true);
    // The repeated call changes nothing and must stay silent, which leaves a single event.
    button->set_pressed(true);
    EXPECT_EQ(events, std::vector<std::string>{"toggled on"});
    button->set_pressed_no_signal(false);
    // The size is still 1 from before: this setter changes the state without telling listeners.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(button->button_pressed());
}

TEST_F(Buttons, DisabledButtonSwallowsPressesAndDoesNothing) {
    button->set_disabled(true);
    EXPECT_TRUE(click({150, 120})) << "nothing beneath a disabled button reacts either";
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(button->draw_mode(), DrawMode::Disabled);
    // A swallowed click must not hand over the keyboard focus either.
    EXPECT_FALSE(button->has_focus());
    // Enabling it again restores normal behaviour, and the earlier swallowed click must not turn
    // up late.
    button->set_disabled(false);
    click({150, 120});
    EXPECT_EQ(events, std::vector<std::string>{"pressed"});
}

TEST_F(Buttons, EachStateHasItsLookAndTextColour) {
    StyleBoxFlat normal, hover, pressed, disabled;
    normal.set_bg(Color::hex("8c393e"));
    hover.set_bg(Color::hex("a34a50"));
    pressed.set_bg(Color::hex("702c32"));
    // Disabled shares the pressed background, so in the last step the draw mode and the text
    // colour tell the two apart.
    disabled = pressed;
    button->set_style(ButtonState::Normal, normal);
    button->set_style(ButtonState::Hover, hover);
    button->set_style(ButtonState::Pressed, pressed);
    button->set_style(ButtonState::Disabled, disabled);
    button->set_font_color(ButtonState::Normal, {1, 1, 1, 1});
    button->set_font_color(ButtonState::Hover, {0, 1, 0, 1});
    button->set_font_color(ButtonState::Pressed, {1, 0, 0, 1});
    button->set_font_color(ButtonState::Disabled, {0.5f, 0.5f, 0.5f, 1});
    // The focus colour only replaces the normal one. In the steps below the hovered button has
    // focus after its release and still shows the hover colour.
    button->set_font_color(ButtonState::Focus, {0, 0, 1, 1});

    struct Step {
        const char* name;
        std::function<void()> act;
        DrawMode mode;
        Color bg;
        Color text;
    };
    // The steps form one sequence: each starts from the pointer position, focus and button state
    // the previous one left, so they cannot be reordered or run alone.
    const std::vector<Step> steps = {
        {"normal", [] {}, DrawMode::Normal, Color::hex("8c393e"), {1, 1, 1, 1}},
        {"hovered", [&] { move({150, 120}); }, DrawMode::Hover, Color::hex("a34a50"), {0, 1, 0, 1}},
        {"held down", [&] { mouse({150, 120}, true); }, DrawMode::Pressed, Color::hex("702c32"), {1, 0, 0, 1}},
        {"released, still hovered", [&] { mouse({150, 120}, false); }, DrawMode::Hover, Color::hex("a34a50"),
         {0, 1, 0, 1}},
        {"left, keeps the focus the press gave", [&] { move({10, 10}); }, DrawMode::Normal, Color::hex("8c393e"),
         {0, 0, 1, 1}},
        {"disabled", [&] { button->set_disabled(true); }, DrawMode::Disabled, Color::hex("702c32"),
         {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(button->draw_mode(), s.mode);
        EXPECT_EQ(button->current_style().bg_color, s.bg);
        EXPECT_EQ(button->current_font_color(), s.text);
    }
}

TEST_F(Buttons, MinimumSizeHoldsTheTextInsideTheMargins) {
    StyleBoxFlat s;
    s.set_content_margin_all(10);
    // Giving the four states the same margins keeps the expected width independent of which
    // state's style is measured.
    for (ButtonState st : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Disabled})
        button->set_style(st, s);
    // The text width is rounded up to a whole pixel before the margins of 10 on the left and right
    // add 20.
    const float text = std::ceil(packaged_font()->measure("Играть", 16));
    EXPECT_FLOAT_EQ(button->combined_minimum_size().x, text + 20);
    button->set_custom_minimum_size({490, 64});
    // The custom size is a lower bound that wins here because it exceeds what the text needs in
    // both directions.
    EXPECT_EQ(button->combined_minimum_size(), glm::vec2(490, 64));
}

}  // namespace
}  // namespace mervak::test
