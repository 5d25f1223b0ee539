// The main loop in the browser. The page owns the loop: each frame is one callback at the page's
// drawing time (requestAnimationFrame), which must return at once. When nothing would change on
// screen the loop stops asking for frames altogether, and an input event on the page or the earliest
// timer starts it again: a resting menu costs the browser nothing, as on the desktop.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/media/audio_device.h"
#include "engine/platform/app.h"

namespace mervak {

namespace {

struct BrowserLoop {
    App* app = nullptr;
    std::function<void(int)> at_end;
    double last_ms = 0.0;
    bool rested = false;
    bool resting = false;
    long timer = 0;
};
BrowserLoop loop;

// The page (web/mervak_pre.js) keeps window.mervak up to date and calls mervak_wake on input.
EM_JS(void, page_frame_drawn, (double frames), { Module.mervakFrameDrawn(frames); });
EM_JS(void, page_listen_for_input, (), { Module.mervakListenForInput(); });
EM_JS(void, page_rest_sound, (int resting), { Module.mervakRestSound(resting); });

void wake_up() {
    if (!loop.resting) return;
    loop.resting = false;
    page_rest_sound(0);
    if (loop.timer) emscripten_clear_timeout(loop.timer);
    loop.timer = 0;
    emscripten_resume_main_loop();
}

void timer_callback(void*) {
    loop.timer = 0;
    wake_up();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mervak_wake() { wake_up(); }

void App::run_in_browser(const std::function<void(int)>& at_end) {
    loop.app = this;
    loop.at_end = at_end;
    loop.last_ms = emscripten_get_now();
    page_listen_for_input();
    // Never returns: the page calls frame_callback from here on, and main's locals stay as they are.
    emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->browser_frame(); }, this, 0, 1);
}

void App::browser_frame() {
    const bool counted = options_.frames > 0;
    if (poll_events()) events_since_frame_ = true;
    if (!quit_requested_) {
        const double now = emscripten_get_now();
        const double since = (now - loop.last_ms) / 1000.0;
        const bool timer_due = since >= next_timer_;
        if (!counted && !timer_due && !frame_due()) {
            // Nothing would change on screen: no frames until an input event or the earliest timer.
            loop.rested = true;
            loop.resting = true;
            emscripten_pause_main_loop();
            // The page's audio runs the mixer every 21 ms even for silence: with nothing playing it
            // sleeps too (3.4 % of a core at rest in Chromium with it awake, measured).
            if (!AudioDevice::is_sounding()) page_rest_sound(1);
            if (std::isfinite(next_timer_)) {
                loop.timer = emscripten_set_timeout(timer_callback, std::max(0.0, (next_timer_ - since) * 1000.0), nullptr);
            }
            return;
        }
        double delta = counted ? TICK_SECONDS : since;
        // As on the desktop: the frame that ends a rest moves things one frame on, unless it is the
        // timer that was waited for.
        if (loop.rested && !timer_due) delta = std::min(delta, TICK_SECONDS);
        if (loop.rested) fixed_step_.reset();
        loop.rested = false;
        loop.last_ms = now;
        const std::int64_t before = frames_drawn_;
        advance(delta);
        if (frames_drawn_ != before) page_frame_drawn(static_cast<double>(frames_drawn_));
    }
    if (!quit_requested_) return;
    emscripten_cancel_main_loop();
    // The page hears of the exit from the runtime's own (web/mervak_pre.js), with the status the
    // game ends on, once what it saved on its way out is stored.
    std::fflush(nullptr);
    if (loop.at_end) loop.at_end(exit_code_);
}

}  // namespace mervak

#endif  // __EMSCRIPTEN__
