// The App's life and its main loop.
#include "engine/platform/app.h"

#include <SDL.h>
#include <cstdlib>
#include "engine/render/gl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/media/audio_device.h"
#include "engine/media/media_hub.h"
#include "engine/scene/offscreen_view.h"
#include "engine/platform/gl_window.h"
#include "engine/platform/screenshot.h"

namespace mervak {

namespace {

std::string reported_os(const std::string& platform_option) {
    if (platform_option == "android") return "Android";
    if (platform_option == "windows") return "Windows";
    const std::string real = SDL_GetPlatform();
    if (real == "Android" || real == "Windows") return real;
    return "Linux";  // the desktop the game is built and tested on; BSDs and macOS take its defaults
}

}  // namespace

#ifdef __EMSCRIPTEN__
// What the page says about the screen it is shown on (app_browser.cpp).
bool page_is_phone();
IntRect page_safe_area();
glm::ivec2 page_canvas_position();
#endif

App::App(AppOptions options, bool for_tests)
    : options_(std::move(options)), for_tests_(for_tests), tree_(std::make_unique<SceneTree>()),
      clock_(for_tests) {
    os_name_ = reported_os(options_.platform);
    display_name_ = "headless";
    phone_ = is_android();
#ifdef __EMSCRIPTEN__
    if (!for_tests_) phone_ = page_is_phone();
#endif
    window_state_.fullscreen = phone_;
    if (options_.window_scale > 0.0) window_scale_ = whole_width_scale(options_.window_size.x, options_.window_scale);
    window_state_.size = scaled_window_size(options_.window_size, window_scale_);
    last_drawable_ = window_state_.size;
    last_view_ = view_size();
}

std::unique_ptr<App> App::create_for_tests(AppOptions options) {
    options.headless = true;
    return std::unique_ptr<App>(new App(std::move(options), true));
}

std::unique_ptr<App> App::create(const AppOptions& options, std::string& error) {
    std::unique_ptr<App> app(new App(options, false));
    if (!app->open(error)) return nullptr;
    return app;
}

bool App::open(std::string& error) {
    // One touch gives a touch event and a mouse event marked as coming from the touch; a real mouse
    // gives mouse events only.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The back button becomes a request the game may refuse (a dialog closes instead of quitting).
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The game is played upright on phones (only phone systems read this).
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    if (options_.headless) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    sdl_started_ = true;
    if (options_.headless) return true;
    if (!open_display(error)) return false;

    const char* driver = SDL_GetCurrentVideoDriver();
    display_name_ = driver ? driver : "unknown";
    // A real screen gets a window that fits it; the offscreen driver has no screen, and keeps the
    // first size of its drawing surface, so its window opens at the size asked for; in a browser the
    // page sizes the canvas.
    const bool fit_to_display = options_.window_scale <= 0.0 && display_name_ != "offscreen" &&
                                display_name_ != "emscripten" && !window_state_.fullscreen;
    if (fit_to_display) {
        const WindowFit fit = display_fit(options_.window_size);
        window_scale_ = fit.scale;
        window_state_.size = fit.size;
    }

    gl_window_ = std::make_unique<GlWindow>();
    GlWindowOptions w;
    w.width = window_state_.size.x;
    w.height = window_state_.size.y;
    w.fullscreen = window_state_.fullscreen;
    // Shown once it has its place: the frame is known only for an existing window.
    w.hidden = fit_to_display;
    if (!gl_window_->open(w, error)) {
        gl_window_.reset();
        return false;
    }
    if (fit_to_display) {
        place_window(display_fit(options_.window_size));
        SDL_ShowWindow(sdl_window());
        // Some window managers give the frame's size only once the window is on the screen.
        SDL_PumpEvents();
        const WindowFit framed = display_fit(options_.window_size);
        if (framed.size != window_size()) place_window(framed);
        refit_when_exposed_ = true;
    }
    // The offscreen driver has no display to wait for, whatever it answers.
    vsync_ = SDL_GL_GetSwapInterval() != 0 && display_name_ != "offscreen";
    last_drawable_ = drawable_size();
    last_view_ = view_size();
    return true;
}

WindowFit App::display_fit(const glm::ivec2& view) const {
    SDL_Window* win = sdl_window();
    const int display = win ? std::max(0, SDL_GetWindowDisplayIndex(win)) : 0;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    // Windows counts window units in the screen's own pixels (the game says it knows of high
    // densities): its content scale is the display's DPI over the standard 96. Wayland and macOS
    // scale the window's units themselves (the drawable is denser), and X11 has no scale to ask for.
    double content = 1.0;
    float ddpi = 0.0f;
    if (os_name_ == "Windows" && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        content = ddpi / 96.0;
    WindowBorders borders;
    if (!win || SDL_GetWindowBordersSize(win, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        borders = {};  // no frame yet, or no window manager to draw one
    return fit_window(view, content, {usable.x, usable.y, usable.w, usable.h}, borders);
}

void App::refit_window() {
    if (!refit_when_exposed_) return;
    refit_when_exposed_ = false;
    const WindowFit fit = display_fit(options_.window_size);
    if (fit.size == window_size()) return;
    place_window(fit);
    check_viewport_size();
}

void App::keep_fixed_size() {
    SDL_Window* win = sdl_window();
    if (!win || window_state_.resizable || window_state_.fullscreen) return;
    if (window_size() == window_state_.size) {
        size_restores_ = 0;
        return;
    }
    if (++size_restores_ > 3) return;
    SDL_SetWindowSize(win, window_state_.size.x, window_state_.size.y);
}

void App::place_window(const WindowFit& fit) {
    window_scale_ = fit.scale;
    window_state_.size = fit.size;
    SDL_Window* win = sdl_window();
    if (!win) return;
    if (!window_state_.resizable) {
        SDL_SetWindowMinimumSize(win, fit.size.x, fit.size.y);
        SDL_SetWindowMaximumSize(win, fit.size.x, fit.size.y);
        window_state_.min_size = window_state_.max_size = fit.size;
    }
    SDL_SetWindowSize(win, fit.size.x, fit.size.y);
    SDL_SetWindowPosition(win, fit.position.x, fit.position.y);
}

bool App::open_display(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Asked for no driver, SDL settles for its invisible ones when no display answers: the game would
    // run in a window nobody can see and exit as if all were well. A driver chosen on purpose
    // (SDL_VIDEODRIVER=offscreen, as the tests run) is taken as it is.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the environment variable included
    const char* got = SDL_GetCurrentVideoDriver();
    const std::string driver = got ? got : "";
    if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy" || driver.empty())) {
        error = "no display found (no X server or Wayland compositor answered); run with --headless to play "
                "without a window, or set SDL_VIDEODRIVER=offscreen for an invisible one";
        return false;
    }
    return true;
}

App::~App() {
    // The scene goes first, while its GL objects still have a context; then the window; then SDL.
    tree_.reset();
    gl_window_.reset();
    if (!sdl_started_) return;
    // Closing an audio device, SDL sleeps two buffer lengths (42 ms) for it to drain. The dummy device
    // plays nothing, so it is left open for the process's exit; everything else closes as usual.
    if (AudioDevice::is_open() && !AudioDevice::has_output()) {
        SDL_QuitSubSystem(SDL_WasInit(0) & ~static_cast<Uint32>(SDL_INIT_AUDIO));
    } else {
        SDL_Quit();
    }
}

SDL_Window* App::sdl_window() const { return gl_window_ ? gl_window_->sdl() : nullptr; }

bool App::has_user_arg(std::string_view arg) const {
    for (const auto& a : options_.user_args)
        if (a == arg) return true;
    return false;
}

void App::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

int App::run(const std::function<void(int)>& at_end) {
#ifdef __EMSCRIPTEN__
    run_in_browser(at_end);
    return 0;
#endif
    using Steady = std::chrono::steady_clock;
    // A run of a set number of frames is a scripted one: every frame is exactly one tick long, so it
    // comes out the same on any machine. Otherwise frames take the time they really took.
    const bool counted = options_.frames > 0;
    const auto frame_time = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(TICK_SECONDS));
    auto last = Steady::now();
    auto next_frame = last + frame_time;
    bool rested = false;  // the loop slept since the last frame
    while (!quit_requested_) {
        if (poll_events()) events_since_frame_ = true;
        if (quit_requested_) break;
        const auto now = Steady::now();
        const double since = std::chrono::duration<double>(now - last).count();
        const bool timer_due = since >= next_timer_;
        if (!counted && !timer_due && !frame_due()) {
            // Nothing would change on screen: sleep until an event or the earliest timer.
            rested = true;
            if (wait_for_event(next_timer_ - since)) events_since_frame_ = true;
            continue;
        }
        double delta = counted ? TICK_SECONDS : since;
        // The time spent resting passed with nothing moving: the frame that ends the rest moves
        // things one frame on (an animation started by the waking event starts from its beginning,
        // a paused round does not leap), unless it is the timer that was waited for.
        if (rested && !timer_due) delta = std::min(delta, TICK_SECONDS);
        if (rested) fixed_step_.reset();
        rested = false;
        last = now;
        advance(delta);
        // Without vsync to hold it back (headless, no vsync, or a minimised window whose swaps
        // return at once) the loop sleeps to 60 frames a second instead of spinning.
        const bool pace = !counted && (!vsync_ || window_state_.minimized);
        if (pace && !quit_requested_) {
            const auto after = Steady::now();
            if (next_frame > after) std::this_thread::sleep_until(next_frame);
            next_frame = std::max(next_frame + frame_time, after);
        }
    }
    if (at_end) at_end(exit_code_);
    return exit_code_;
}

bool App::frame_due() const {
    if (events_since_frame_ || !after_frame_.empty() || tree_->deferred().pending() > 0) return true;
    if (tree_->frame_requested() || tree_->tweens().moving()) return true;
    if (MediaHub::seconds_to_next_poll() <= 0.0) return true;
    // A preview waits for the renderer's next frame; without a display nothing would ever draw it.
    if (has_gl())
        for (const OffscreenView* view : OffscreenView::live_views())
            if (view->update_mode() == OffscreenView::UpdateMode::Once) return true;
    return false;
}

void App::step_tick(double delta) {
    if (delegate_) delegate_->on_fixed_tick(delta);
}

void App::advance(double delta) {
    const int ticks = fixed_step_.advance(delta);
    for (int i = 0; i < ticks && !quit_requested_; ++i) step_tick(fixed_step_.tick_seconds());
    step_frame(delta);
}

void App::step_frame(double delta) {
    if (delta < 0.0) delta = 0.0;
    // What asked for this frame is served by it; whatever asks from here on asks for the next. A
    // timer asked for before the frame is not due yet, so it carries on from here.
    const double timer_asked_before = tree_->seconds_to_requested_frame();
    frame_started_msec_ = ticks_msec();
    events_since_frame_ = false;
    tree_->clear_frame_requests();
    if (delegate_) delegate_->on_frame(delta);
    tree_->tweens().advance(delta);
    draw_frame();
    tree_->deferred().flush();
    next_timer_ = std::min({timer_asked_before, tree_->seconds_to_requested_frame(), MediaHub::seconds_to_next_poll()});
    if (options_.frames > 0 && frames_drawn_ >= options_.frames && !quit_requested_) quit(0);
}

void App::draw_frame() {
    const glm::ivec2 size = drawable_size();
    if (has_gl()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        if (clear_before_draw_) {
            glClearColor(clear_colour_[0], clear_colour_[1], clear_colour_[2], 1.0f);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (delegate_) delegate_->on_draw(size.x, size.y);
    }
    ++frames_drawn_;

    // The frame is drawn: whoever waited for it may look at it now, before the swap.
    std::vector<std::function<void()>> waiting;
    waiting.swap(after_frame_);
    for (auto& fn : waiting) fn();

    if (options_.frames > 0 && frames_drawn_ == options_.frames && !options_.screenshot.empty()) {
        const Image shot = read_frame();
        if (shot.empty() || !save_png(shot, options_.screenshot)) {
            std::fprintf(stderr, "cannot save the screenshot \"%s\"\n", options_.screenshot.c_str());
            quit(1);
        }
    }
    if (gl_window_) gl_window_->swap();
}

#ifndef __EMSCRIPTEN__
App::DataArrival App::packaged_data(std::string&) const { return DataArrival::Ready; }
#endif

std::string App::gl_driver() const {
    if (!has_gl()) return {};
    std::string out;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        out += text ? text : "";
        out += '\n';
    }
    return out;
}

void App::call_after_next_frame(std::function<void()> fn) { after_frame_.push_back(std::move(fn)); }

Image App::read_frame() const {
    if (!has_gl()) return {};
    const glm::ivec2 size = drawable_size();
    return read_back_buffer(size.x, size.y);
}

void App::inject_event(InputEvent event) {
    if (delegate_) delegate_->on_input(event);
}

void App::inject_notification(AppNotification notification) {
    // The setting at the moment of the request decides, whatever the handlers do with it.
    const bool back_quits = notification == AppNotification::BackRequested && quit_on_back_;
    if (delegate_) delegate_->on_notification(notification);
    if (notification == AppNotification::BackRequested) back_requested.emit();
    if (notification == AppNotification::CloseRequested || back_quits) quit(0);
}

void App::print(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (for_tests_) printed_.emplace_back(line);
}

// ---- the window ------------------------------------------------------------------------------

void App::apply_window_rules(bool phone_layout) {
    if (phone_layout) {
        // The phone's view is as wide as the camera's reference, whatever the screen's pixels.
        set_view_width(PHONE_VIEW_WIDTH);
        if (is_android()) set_fullscreen(true);
    } else if (is_android()) {
        set_fullscreen(true);
    } else {
        // One portrait picture at one layout on every desktop: a window that could be resized would
        // only squeeze the layout or letterbox it, and the window already takes the largest size
        // that fits the screen.
        configure_fixed_window(501, 924);
    }
}

void App::configure_fixed_window(int w, int h) {
    const glm::ivec2 size = scaled_window_size({w, h}, window_scale_);
    window_state_.fullscreen = false;
    window_state_.resizable = false;
    window_state_.maximizable = false;
    window_state_.min_size = window_state_.max_size = window_state_.size = size;
    if (SDL_Window* win = sdl_window()) {
        SDL_SetWindowFullscreen(win, 0);
        SDL_RestoreWindow(win);
        SDL_SetWindowResizable(win, SDL_FALSE);
        SDL_SetWindowMinimumSize(win, size.x, size.y);
        SDL_SetWindowMaximumSize(win, size.x, size.y);
        SDL_SetWindowSize(win, size.x, size.y);
    }
    check_viewport_size();
}

void App::set_view_width(double width) {
    view_width_ = std::max(0.0, width);
    check_viewport_size();
}

double App::view_scale() const {
    const glm::ivec2 drawable = drawable_size();
    if (drawable.x <= 0 || drawable.y <= 0) return 1.0;
    if (view_width_ > 0.0) return drawable.x / view_width_;
    const glm::ivec2 win = window_size();
    const double density = win.x > 0 ? double(drawable.x) / win.x : 1.0;
    return density * window_scale_;
}

glm::dvec2 App::view_size() const { return glm::dvec2(drawable_size()) / view_scale(); }

void App::set_fullscreen(bool on) {
    window_state_.fullscreen = on;
#ifndef __EMSCRIPTEN__
    // A browser grants full screen only inside a press: the page asks for it on the first one.
    if (SDL_Window* win = sdl_window()) SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
    check_viewport_size();
}

glm::ivec2 App::window_size() const {
    glm::ivec2 s = window_state_.size;
    if (SDL_Window* win = sdl_window()) SDL_GetWindowSize(win, &s.x, &s.y);
    return s;
}

glm::ivec2 App::window_position() const {
    glm::ivec2 p = window_state_.position;
#ifdef __EMSCRIPTEN__
    // The page is the screen: the canvas sits where the page put it (a turned phone letterboxes it).
    if (sdl_window()) return page_canvas_position();
#endif
    if (SDL_Window* win = sdl_window()) SDL_GetWindowPosition(win, &p.x, &p.y);
    return p;
}

glm::ivec2 App::drawable_size() const {
    if (gl_window_) {
        glm::ivec2 s;
        gl_window_->drawable_size(s.x, s.y);
        return s;
    }
    return window_state_.size * test_pixel_density_;
}

void App::set_test_pixel_density(int factor) {
    test_pixel_density_ = std::max(1, factor);
    check_viewport_size();
}

IntRect App::safe_area() const {
    if (has_test_safe_area_) return test_safe_area_;
#ifdef __EMSCRIPTEN__
    // The page's cut-outs and system bars, from CSS env(safe-area-inset-*).
    if (sdl_window()) return page_safe_area();
#endif
    // SDL 2 reports no safe area on any system; Android will fill this in from its own API.
    return IntRect{};
}

void App::set_test_window_size(int w, int h) {
    window_state_.size = {w, h};
    if (SDL_Window* win = sdl_window()) SDL_SetWindowSize(win, w, h);
    check_viewport_size();
}

void App::check_viewport_size() {
    const glm::ivec2 now = drawable_size();
    const glm::dvec2 view = view_size();
    if (now == last_drawable_ && view == last_view_) return;
    last_drawable_ = now;
    last_view_ = view;
    viewport_resized.emit(now.x, now.y);
}

}  // namespace mervak
