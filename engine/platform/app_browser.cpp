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

// The page's view of the screen, in CSS pixels: the safe rectangle of the page's viewport (the
// insets come from env(safe-area-inset-*)) and where the canvas sits in it.
EM_JS(void, page_read_safe_area, (int* out), {
    var r = Module.mervakSafeArea();
    HEAP32[out >> 2] = r.x; HEAP32[(out >> 2) + 1] = r.y; HEAP32[(out >> 2) + 2] = r.w; HEAP32[(out >> 2) + 3] = r.h;
});
EM_JS(void, page_read_canvas_position, (int* out), {
    var r = Module.canvas.getBoundingClientRect();
    HEAP32[out >> 2] = Math.round(r.left); HEAP32[(out >> 2) + 1] = Math.round(r.top);
});
EM_JS(int, page_reads_phone, (), { return Module.mervakLayout === 'phone' ? 1 : 0; });

bool page_away = false;

// The packages the page fetches while the game starts (web/mervak_pre.js).
EM_JS(int, page_packages_state, (), {
    return mervakPackages.failure ? -1 : (mervakPackages.waiting > 0 ? 0 : 1);
});
EM_JS(void, page_packages_failure, (char* out, int size), { stringToUTF8(mervakPackages.failure, out, size); });

}  // namespace

bool page_is_phone() { return page_reads_phone() != 0; }

IntRect page_safe_area() {
    int r[4] = {0, 0, 0, 0};
    page_read_safe_area(r);
    return {r[0], r[1], r[2], r[3]};
}

glm::ivec2 page_canvas_position() {
    int p[2] = {0, 0};
    page_read_canvas_position(p);
    return {p[0], p[1]};
}

App::DataArrival App::packaged_data(std::string& error) const {
    const int state = page_packages_state();
    if (state > 0) return DataArrival::Ready;
    if (state == 0) return DataArrival::Waiting;
    char failure[512];
    page_packages_failure(failure, sizeof failure);
    error = failure;
    return DataArrival::Failed;
}

extern "C" EMSCRIPTEN_KEEPALIVE void mervak_wake() { wake_up(); }

// The browser's back (button or gesture) is the phone's back request. 1: the game is leaving, and
// the page goes back as any page would; 0: the request was taken (a dialog closed).
extern "C" EMSCRIPTEN_KEEPALIVE int mervak_back() {
    if (!loop.app || loop.app->quit_requested()) return 1;
    loop.app->inject_notification(AppNotification::BackRequested);
    wake_up();
    return loop.app->quit_requested() ? 1 : 0;
}

// The page hidden (another tab, the phone's home screen, the page left) or shown again. A hidden
// page draws no frames, so the notification is delivered here and now, not in a frame: what is
// waiting to be saved is written before the browser may drop the page.
extern "C" EMSCRIPTEN_KEEPALIVE void mervak_page_hidden(int hidden) {
    if (!loop.app || (hidden != 0) == page_away) return;
    page_away = hidden != 0;
    loop.app->inject_notification(page_away ? AppNotification::Paused : AppNotification::Resumed);
    if (!page_away) wake_up();
}

void App::run_in_browser(const std::function<void(int)>& at_end) {
    loop.app = this;
    loop.at_end = at_end;
    loop.last_ms = emscripten_get_now();
    page_listen_for_input();
    // Never returns: the page calls browser_frame from here on, and main's locals stay as they are.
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
