// SDL's events turned into the game's input events and application notifications.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/platform/app.h"

namespace mervak {

namespace {

// Drains SDL's queue and turns each raw event into an InputEvent or an AppNotification, handed on
// through inject_event and inject_notification. Events come in through poll_events, which empties
// the queue, or wait_for_event, which sleeps until one arrives; both pass them to
// handle_sdl_event. Positions leave here in view units, whatever units SDL gave. Fingers are known
// to the game by small indices, kept in finger_ids_ from press to release, where free_slot marks a
// gap that the next finger may take.
constexpr std::int64_t free_slot = std::numeric_limits<std::int64_t>::min();

// An unlisted key becomes Key::Other and still reaches the game as an event, whereas a mouse
// button that maps to None is dropped.
Key map_key(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_KP_ENTER: return Key::KeypadEnter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Other;
    }
}

MouseButton map_button(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::None;
    }
}

}  // namespace

// The whole list is searched for the finger before a gap is filled, since a gap may lie ahead of
// the finger's own slot and filling it would give one finger two indices. Gives -1 for an unknown
// finger when `allocate` is false.
int App::touch_index_for(std::int64_t finger, bool allocate) {
    for (std::size_t i = 0; i < finger_ids_.size(); ++i)
        if (finger_ids_[i] == finger) return static_cast<int>(i);
    if (!allocate) return -1;
    for (std::size_t i = 0; i < finger_ids_.size(); ++i) {
        if (finger_ids_[i] == free_slot) {
            finger_ids_[i] = finger;
            return static_cast<int>(i);
        }
    }
    finger_ids_.push_back(finger);
    return static_cast<int>(finger_ids_.size() - 1);
}

// The slot is marked free rather than erased, so the other fingers keep their indices: with three
// down, lifting the first leaves 1 and 2 as they were, and the next finger gets 0. Only free slots
// at the end are cut off. An unknown finger changes nothing.
void App::release_touch(std::int64_t finger) {
    const int index = touch_index_for(finger, false);
    if (index < 0) return;
    finger_ids_[static_cast<std::size_t>(index)] = free_slot;
    while (!finger_ids_.empty() && finger_ids_.back() == free_slot) finger_ids_.pop_back();
}

bool App::poll_events() {
    if (!sdl_started_) return false;
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle_sdl_event(&e);
        any = true;
    }
    // A change of drawable size counts as activity even when the queue was empty, so the caller
    // learns of it through the same result.
    const glm::ivec2 before = last_drawable_;
    check_viewport_size();
    return any || last_drawable_ != before;
}

// False means that no event came within this wait, not that `seconds` have passed: a wait of 12 s
// gives up after 5. Without SDL, an endless wait returns at once.
bool App::wait_for_event(double seconds) {
    if (!sdl_started_) {
        // Nothing can wake a loop without SDL but its own timers.
        if (std::isfinite(seconds) && seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return false;
    }
    // Whole milliseconds, rounded up so a timer is never woken for just before it is due; an
    // endless wait still looks up every few seconds, in case a thread ended that nobody tells.
    const double ms = std::isfinite(seconds) ? std::ceil(std::max(seconds, 0.0) * 1000.0) : 5000.0;
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, static_cast<int>(std::min(ms, 5000.0)))) return false;
    // The wait has already taken this event off the queue, so it must be handled here; a later
    // poll_events would not see it. Any others stay queued.
    handle_sdl_event(&e);
    return true;
}

void App::handle_sdl_event(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Mouse positions arrive in window units; the game works in view units.
    const glm::ivec2 win = window_size();
    const glm::dvec2 view = view_size();
    // With a window 1600 wide and a view 800 wide the factor is 0.5, so a mouse at x 400 lands at
    // 200. A side of zero gives 1.0 instead of a division by zero.
    const glm::dvec2 scale{win.x > 0 ? view.x / win.x : 1.0, win.y > 0 ? view.y / win.y : 1.0};
    InputEvent ev;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.kind = InputKind::MouseButton;
            ev.button = map_button(e.button.button);
            if (ev.button == MouseButton::None) return;
            ev.pressed = e.type == SDL_MOUSEBUTTONDOWN;
            ev.position = glm::dvec2(e.button.x, e.button.y) * scale;
            ev.from_touch = e.button.which == SDL_TOUCH_MOUSEID;
            inject_event(ev);
            return;
        case SDL_MOUSEMOTION:
            ev.kind = InputKind::MouseMotion;
            ev.position = glm::dvec2(e.motion.x, e.motion.y) * scale;
            ev.relative = glm::dvec2(e.motion.xrel, e.motion.yrel) * scale;
            ev.from_touch = e.motion.which == SDL_TOUCH_MOUSEID;
            inject_event(ev);
            return;
        case SDL_MOUSEWHEEL: {
            // A purely sideways scroll has no vertical part and is ignored.
            if (e.wheel.y == 0) return;
            int mx = 0, my = 0;
            // The pointer's place is asked for separately, in window units like the other mouse
            // positions, so it takes the same scale.
            SDL_GetMouseState(&mx, &my);
            ev.kind = InputKind::MouseButton;
            ev.button = e.wheel.y > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
            ev.position = glm::dvec2(mx, my) * scale;
            ev.from_touch = e.wheel.which == SDL_TOUCH_MOUSEID;
            ev.pressed = true;  // a wheel notch is a press and a release, like a click
            inject_event(ev);
            ev.pressed = false;
            inject_event(ev);
            return;
        }
        // These fractions are multiplied by the view size directly, not by `scale`: 0.25 across a
        // view 800 wide is 200.
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse pretending to be a finger
            // Finger positions are fractions of the window.
            ev.position = glm::dvec2(double(e.tfinger.x) * view.x, double(e.tfinger.y) * view.y);
            const std::int64_t finger = e.tfinger.fingerId;
            if (e.type == SDL_FINGERMOTION) {
                ev.kind = InputKind::TouchDrag;
                ev.touch_index = touch_index_for(finger, false);
                if (ev.touch_index < 0) return;  // a finger that went down before we were listening
                ev.relative = glm::dvec2(double(e.tfinger.dx) * view.x, double(e.tfinger.dy) * view.y);
            } else {
                ev.kind = InputKind::TouchPress;
                ev.pressed = e.type == SDL_FINGERDOWN;
                // Only a press may claim a slot; a release of a finger never seen going down finds
                // none and is dropped below.
                ev.touch_index = touch_index_for(finger, ev.pressed);
                if (ev.touch_index < 0) return;
                // Must follow the lookup above, which needs the slot still taken. The event keeps
                // its copy of the index, though the slot is already free when the game receives
                // it.
                if (!ev.pressed) release_touch(finger);
            }
            inject_event(ev);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_AC_BACK) {
                // The phone's back button is a request to the application, not a key.
                if (e.type == SDL_KEYDOWN && !e.key.repeat) inject_notification(AppNotification::BackRequested);
                // Releases and repeats of the back button end here too, so none of them reaches
                // the game as Key::Other.
                return;
            }
            ev.kind = InputKind::Key;
            ev.key = map_key(e.key.keysym.sym);
            ev.pressed = e.type == SDL_KEYDOWN;
            // Repeats of a held key are sent on as further presses, told apart from the first by
            // this flag.
            ev.echo = e.key.repeat != 0;
            ev.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            inject_event(ev);
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: inject_notification(AppNotification::FocusRegained); return;
                case SDL_WINDOWEVENT_FOCUS_LOST: inject_notification(AppNotification::FocusLost); return;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag lets a repeated minimize pause only once, and a restore that
                    // follows no minimize, such as one from the maximized state, resume nothing.
                    if (!window_state_.minimized) {
                        window_state_.minimized = true;
                        inject_notification(AppNotification::Paused);
                    }
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                    if (window_state_.minimized) {
                        window_state_.minimized = false;
                        inject_notification(AppNotification::Resumed);
                    }
                    return;
                case SDL_WINDOWEVENT_EXPOSED: refit_window(); return;
                case SDL_WINDOWEVENT_SIZE_CHANGED: keep_fixed_size(); return;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Undoes a maximize that the window state does not allow.
                    if (!window_state_.maximizable) SDL_RestoreWindow(sdl_window());
                    return;
                default: return;
            }
        case SDL_APP_WILLENTERBACKGROUND: inject_notification(AppNotification::Paused); return;
        case SDL_APP_DIDENTERFOREGROUND: inject_notification(AppNotification::Resumed); return;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Both can arrive for one close; the game hears of it once.
            if (close_notified_) return;
            // Set before the notification goes out, so a second close event handled while the game
            // responds is already ignored.
            close_notified_ = true;
            inject_notification(AppNotification::CloseRequested);
            return;
        default: return;
    }
}

}  // namespace mervak
