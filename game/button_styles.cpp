// The shared button looks: primary (white, dark text) and secondary (near-black, white text), both
// rounded, with the light blue focus ring. A disabled button looks just like an enabled one; it only
// stops reacting.
#include "engine/ui/button.h"
#include "game/main.h"

namespace mervak {

namespace {
constexpr float CORNER = 12.0f;

StyleBoxFlat button_look(Color background) {
    StyleBoxFlat look;
    look.set_bg(background).set_corner_radius_all(CORNER);
    look.content_margin[static_cast<int>(Side::Left)] = look.content_margin[static_cast<int>(Side::Right)] = 18.0f;
    look.content_margin[static_cast<int>(Side::Top)] = look.content_margin[static_cast<int>(Side::Bottom)] = 8.0f;
    return look;
}
}  // namespace

void GameController::_style_button(Button& button, bool primary) {
    const Color normal = primary ? Color::hex("ffffff") : Color::hex("141518");
    const Color active = primary ? Color::hex("d4d6da") : Color::hex("2e3036");
    button.set_style(ButtonState::Normal, button_look(normal));
    button.set_style(ButtonState::Hover, button_look(primary ? normal : active));
    button.set_style(ButtonState::Pressed, button_look(active));
    button.set_style(ButtonState::Disabled, button_look(normal));
    StyleBoxFlat ring = StyleBoxFlat::empty();
    ring.set_border(2.0f, Color::hex("7cc4ff")).set_corner_radius_all(CORNER);
    ring.set_expand_margin_all(2.0f);
    button.set_style(ButtonState::Focus, ring);
    const Color text = primary ? Color::hex("000000") : Color::hex("ffffff");
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Focus,
                              ButtonState::Disabled}) {
        button.set_font_color(state, text);
    }
}

}  // namespace mervak
