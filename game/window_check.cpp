// The desktop window check: the fixed 501 x 924 window (at the screen's scale), the classroom behind
// Dunvel, and the collar switch placed, animated, kept across rounds and never bringing shadows back.
#include "engine/platform/app.h"
#include "engine/scene/light3d.h"
#include "engine/scene/node3d.h"
#include "engine/ui/texture_rect.h"
#include "game/main.h"
#include "game/scripted_run.h"
#include "props/spiked_collar.h"
#include "ui/animated_ears_switch.h"

#include <cmath>
#include <cstdio>

namespace mervak {

// True for an empty list too, so the window check first makes sure that there are two lights.
bool GameController::_no_light_casts_shadows() const {
    for (const DirectionalLight3D* light : scene_lights) {
        if (light->shadows) return false;
    }
    return true;
}

// The desktop's own classroom picture, shown behind Dunvel.
bool GameController::_shows_classroom_screen() const {
    // The chosen asset alone is not enough: the node must exist, be visible and hold a texture.
    // The pointer is tested before it is used.
    return background_asset == DESKTOP_BACKGROUND && desktop_background && desktop_background->visible() &&
           desktop_background->texture();
}

// Lays the check out as steps on scripted_run, with waits between them so the switch animation has
// time to finish. The steps share the collar's state: hidden at first, pressed on, kept through a
// second _start_game, then pressed off.
void GameController::_test_windows_fixed() {
    ScriptedRun& run = *scripted_run;
    run.then([this] {
        scripted_tick_stopped = true;
        scripted_frame_stopped = true;
    });
    run.after_frame();
    run.then([this] {
        // 501 x 924 wherever that fits the screen; a smaller or denser screen gets the same view at
        // the window's own scale.
        const glm::ivec2 fixed = scaled_window_size(WINDOWS_CLIENT_SIZE, app.window_scale());
        if (!_check(app.window_size() == fixed, "Screenshot client resolution")) return;
        if (!_check(!app.is_resizable() && !app.is_maximizable(), "Resize and maximize disabled")) return;
        // Equal minimum and maximum sizes leave the window just one size.
        if (!_check(app.window_min_size() == fixed && app.window_max_size() == fixed, "Other resolutions constrained")) {
            return;
        }
        if (!_check(_shows_classroom_screen(), "Original Windows background")) return;
        _start_game();
        _clear_items();
        // Guards what follows: collar_toggle is dereferenced next, and with no lights the shadow
        // test would pass without testing anything.
        if (!_check(scene_lights.size() == 2 && collar_toggle, "Classroom lights and collar switch")) return;
        const Rect2 ears = ears_toggle->global_rect();
        const Rect2 collar_rect = collar_toggle->global_rect();
        // From the bottom edge of the ears switch to the top of the collar switch. Ears at y 100
        // with height 40 and a collar switch at 144 give 4, which passes; at 139 the gap is -1 and
        // fails.
        const double gap = collar_rect.position.y - (ears.position.y + ears.size.y);
        if (!_check(std::abs(collar_rect.position.x - ears.position.x) < 0.5 && gap >= -0.5 && gap <= 8.5,
                    "Collar switch directly below ears")) {
            return;
        }
        if (!_check(collar_toggle->switch_visual().size() == ears_toggle->switch_visual().size(), "Matching switch size")) return;
        if (!_check(_no_light_casts_shadows(), "Shadows always disabled")) return;
        if (!_check(!spiked_collar->visible(), "Collar starts hidden")) return;
        _press(collar_toggle);
        if (!_check(spiked_collar->visible() && spiked_collar->parent() == model, "Collar attached to Dunvel")) return;
        // Read in the same step as the press: the collar already shows while the knob is still at
        // 0 and moving.
        _check(collar_toggle->visual_value() == 0.0 && collar_toggle->knob_moving(), "Collar switch animates");
    });
    run.wait(0.3);
    // An exact comparison, so the animation must end on 1.0 itself within the wait, not merely
    // near it.
    run.then([this] { _check(collar_toggle->visual_value() == 1.0, "Collar switch reaches the on position"); });
    _save_screenshot("Mervak_Collar_On.png");
    run.then([this] {
        _start_game();
        _clear_items();
        // Both the button and the collar are tested, since either could be reset without the
        // other.
        if (!_check(collar_toggle->button_pressed() && spiked_collar->visible(), "Collar choice retained on restart")) {
            return;
        }
        if (!_check(_no_light_casts_shadows(), "Restart keeps shadows disabled")) return;
        _press(collar_toggle);
        if (!_check(!spiked_collar->visible(), "Switch hides collar")) return;
        _check(_no_light_casts_shadows(), "Accessories never restore shadows");
    });
    run.wait(0.3);
    _save_screenshot("Mervak_Collar_Off.png");
    run.then([this] {
        const glm::ivec2 size = app.window_size();
        char line[80];
        // Two ints of up to 11 characters each make at most 55 characters, so 80 is enough.
        std::snprintf(line, sizeof line, "WINDOWS_FIXED_COLLAR_PASSED: (%d, %d)", size.x, size.y);
        app.print(line);
    });
}

}  // namespace mervak
