// The presses a scripted run makes, as a player would make them: through the buttons themselves, so
// a disabled or hidden one does nothing.
#include "engine/ui/button.h"
#include "game/main.h"
#include "game/scripted_run.h"

namespace mervak {

bool GameController::_can_press(const BaseButton* button) const {
    return button && !button->disabled() && button->is_visible_in_tree();
}

void GameController::_press(BaseButton* button) {
    if (!_check(button != nullptr, "The button exists")) return;
    if (!_can_press(button)) return;
    if (button->toggle_mode()) {
        button->set_pressed(!button->button_pressed());
    } else {
        button->pressed.emit();
    }
}

void GameController::_press_twice(BaseButton* button) {
    if (!_check(button != nullptr, "The button exists")) return;
    if (!_can_press(button)) return;
    // Both presses are taken while the button can still be pressed, as a double tap whose second
    // press came in before the first one's effect hid it: what the first press did has to refuse
    // the second, not the hiding.
    button->pressed.emit();
    button->pressed.emit();
}

void GameController::_press_play() { _press(play_button); }
void GameController::_press_finish() { _press(finish_button); }
bool GameController::play_ready() const { return play_button && !play_button->disabled(); }

}  // namespace mervak
