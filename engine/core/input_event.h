#pragma once
// Input events and application notifications as the runtime delivers them to the interface and the game.
// Positions are viewport pixels with y growing downward.
#include <glm/vec2.hpp>

namespace mervak {

enum class InputKind {
    MouseButton,  // press or release of a mouse button
    MouseMotion,  // the mouse moved (position only)
    TouchPress,   // a finger went down or up (see `pressed`)
    TouchDrag,    // a finger moved
    Key,          // a key went down or up
};

enum class MouseButton { None = 0, Left = 1, Right = 2, Middle = 3, WheelUp = 4, WheelDown = 5 };

// Keys the game and the interface care about; everything else is Other.
enum class Key { Other, Escape, Enter, KeypadEnter, Space, Tab, Left, Right, Up, Down, Back };

struct InputEvent {
    InputKind kind = InputKind::MouseMotion;
    glm::dvec2 position{0.0, 0.0};
    glm::dvec2 relative{0.0, 0.0};  // motion since the last event of this pointer
    bool pressed = false;           // MouseButton, TouchPress and Key: press (true) or release
    MouseButton button = MouseButton::None;
    // MouseButton and MouseMotion: the runtime synthesised this event from a touch.
    bool from_touch = false;
    int touch_index = 0;  // TouchPress and TouchDrag
    Key key = Key::Other;
    bool echo = false;  // Key: an auto-repeat
    bool shift = false; // Key: a Shift key is held (Shift+Tab moves focus backwards)

    // Escape (and the Android back key) cancels; Enter, keypad Enter and Space accept.
    bool is_cancel_action() const { return kind == InputKind::Key && (key == Key::Escape || key == Key::Back); }
    bool is_accept_action() const {
        return kind == InputKind::Key && (key == Key::Enter || key == Key::KeypadEnter || key == Key::Space);
    }
    bool is_pointer() const { return kind != InputKind::Key; }
};

// Notifications of the application's life, in the order the runtime observes them.
enum class AppNotification {
    FocusLost,
    FocusRegained,
    Paused,        // sent to the background (Android) or minimised
    Resumed,
    CloseRequested,
    BackRequested,  // the Android back gesture or key
};

}  // namespace mervak
