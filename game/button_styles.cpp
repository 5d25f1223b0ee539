// The shared button looks, all with rounded corners:
// - primary: white with black text, light grey while pressed (Play, the result screen's restart);
// - secondary: near-black with white text, dark grey under the pointer (the result screen's "В меню");
// - finish: the secondary look in dark reds, darkest while pressed or disabled ("Завершить игру");
// - menu secondary: black with a thin light grey border, which is also all its focus shows.
// The first three wear the light blue focus ring. A disabled primary or secondary button looks just
// like an enabled one: it only stops reacting.
#include "engine/ui/button.h"
#include "game/main.h"
#include "ui/button_looks.h"

namespace mervak {

namespace {

StyleBoxFlat button_look(Color background) {
    StyleBoxFlat look;
    look.set_bg(background).set_corner_radius_all(BUTTON_CORNER);
    look.content_margin[static_cast<int>(Side::Left)] = look.content_margin[static_cast<int>(Side::Right)] = 18.0f;
    look.content_margin[static_cast<int>(Side::Top)] = look.content_margin[static_cast<int>(Side::Bottom)] = 8.0f;
    return look;
}

struct Look {
    Color normal, hover, pressed, disabled, text;
};

void apply_look(Button& button, const Look& look) {
    button.set_style(ButtonState::Normal, button_look(look.normal));
    button.set_style(ButtonState::Hover, button_look(look.hover));
    button.set_style(ButtonState::Pressed, button_look(look.pressed));
    button.set_style(ButtonState::Disabled, button_look(look.disabled));
    button.set_style(ButtonState::Focus, focus_ring_look());
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Focus,
                              ButtonState::Disabled})
        button.set_font_color(state, look.text);
}

const Color WHITE = Color::hex("ffffff");
const Color NEAR_BLACK = Color::hex("141518");
const Color DARK_GREY = Color::hex("2e3036");

}  // namespace

void GameController::_style_button(Button& button, bool primary) {
    if (primary) {
        const Color light_grey = Color::hex("d4d6da");
        apply_look(button, {WHITE, WHITE, light_grey, WHITE, Color::hex("000000")});
    } else {
        apply_look(button, {NEAR_BLACK, DARK_GREY, DARK_GREY, NEAR_BLACK, WHITE});
    }
}

void GameController::_style_finish_button(Button& button) {
    const Color pressed = Color::hex("702c32");
    apply_look(button, {Color::hex("8c393e"), Color::hex("a34a50"), pressed, pressed, WHITE});
}

void GameController::_style_menu_secondary(Button& button) {
    const Color very_dark_grey = Color::hex("1b1c1f");
    apply_look(button, {Color::hex("000000"), very_dark_grey, very_dark_grey, very_dark_grey, WHITE});
    const Color border = Color::hex("c8cbd0").with_alpha(0.6f);
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Disabled}) {
        StyleBoxFlat look = button.style(state);
        look.set_border(1.0f, border);
        button.set_style(state, look);
    }
    // Focus shows nothing the border does not already show.
    StyleBoxFlat focus = StyleBoxFlat::empty();
    focus.set_border(1.0f, border).set_corner_radius_all(BUTTON_CORNER);
    button.set_style(ButtonState::Focus, focus);
}

}  // namespace mervak
