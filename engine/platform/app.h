#pragma once
// The App: the window (or none, headless), the main loop, input and application events, the facts
// about the system the game runs on, and the seams that let a test drive all of it by hand.
//
// One frame of the loop:
//   1. SDL events become input events and application notifications for the delegate;
//   2. fixed 60 Hz ticks, as many as the time since the last frame holds (at most 8; a longer stall
//      is dropped, not caught up);
//   3. the frame step; 4. the scene's animations advance;
//   5. drawing (a window only), then the calls waiting for a drawn frame, then the buffer swap;
//   6. the scene's deferred calls, in the order they were scheduled.
//
// When nothing on screen would change, the loop draws nothing and sleeps until an event arrives or
// the earliest timer is due (see frame_due() and SceneTree's frames on demand): a resting menu costs
// no processor time. A frame is due after any event, while an animation moves, while deferred or
// after-frame calls wait, while a video plays or a preview waits to be drawn, and whenever the
// scene asked for one (request_frame, request_frame_in, hold_frames). A run of a set number of
// frames (--frames) draws every frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/clock.h"
#include "engine/core/image.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/platform/fixed_step.h"
#include "engine/platform/window_fit.h"

struct SDL_Window;

namespace mervak {

class GlWindow;

// Windows starts a windowed program with no console: when one was started from a console (cmd,
// PowerShell) with nowhere else for its output, its console lines go to that console. Elsewhere, and
// when the output is redirected, nothing changes. Call first thing in main().
void attach_parent_console();

// The runtime's own command-line options; everything else is the game's.
struct AppOptions {
    bool headless = false;    // no window, no GL context, dummy audio
    std::string platform;     // "" (the real one), "android" or "windows": the OS reported to the game
    int frames = -1;          // quit after this many drawn frames (-1: run until asked to quit)
    std::string screenshot;   // with `frames`: the last frame is saved here as PNG
    bool help = false;
    bool version = false;
    // Everything after "--" and every argument the runtime does not know, in order.
    std::vector<std::string> user_args;
    // Non-empty when an option of the runtime's own was malformed ("--frames=x"); says which and why.
    std::string error;
    // The window's client size when it opens. Set by programs that need a frame of another shape
    // (SDL's offscreen driver keeps the first size of its drawing surface).
    glm::ivec2 window_size{501, 924};
    // Window units per unit of `window_size` (--window-scale). 0: the display's content scale, made
    // smaller where the window would not fit the screen; SDL's offscreen driver, which has no real
    // screen, takes 1.
    double window_scale = 0.0;
};

// Splits argv (argv[0] excluded) into runtime options and user arguments.
AppOptions parse_app_args(const std::vector<std::string>& args);
AppOptions parse_app_args(int argc, char** argv);
// The runtime options, one per line, for --help.
std::string app_options_help();

// What the game implements. Every entry point runs on the main thread, one at a time; the game
// decides for itself what the scene pause silences.
class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    virtual void on_fixed_tick(double /*delta*/) {}
    virtual void on_frame(double /*delta*/) {}
    // Every input event, in arrival order; the game routes it (pre-filter, interface, then what no
    // control consumed).
    virtual void on_input(InputEvent& /*event*/) {}
    virtual void on_notification(AppNotification /*notification*/) {}
    // Only with a GL context (never headless); the default framebuffer is bound, its viewport set
    // to the drawable and (unless switched off) cleared to clear_colour().
    virtual void on_draw(int /*drawable_w*/, int /*drawable_h*/) {}
};

class App {
public:
    // Starts SDL and, unless headless, opens the window with its GL context. Nullptr with `error`
    // set when that fails.
    static std::unique_ptr<App> create(const AppOptions& options, std::string& error);
    // Headless, without touching SDL, with a fake clock; URLs and console lines are recorded.
    static std::unique_ptr<App> create_for_tests(AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void set_delegate(AppDelegate* delegate) { delegate_ = delegate; }
    const AppOptions& options() const { return options_; }
    const std::vector<std::string>& user_args() const { return options_.user_args; }
    bool has_user_arg(std::string_view arg) const;

    SceneTree& tree() { return *tree_; }

    // Runs frames until quit() or --frames, then `at_end` with the exit code; returns the exit code.
    // In the browser, which hands out the frames, run() returns at once into the page and `at_end`
    // runs after the last frame; the page hears of the exit once the saves are stored.
    int run(const std::function<void(int)>& at_end = {});
    void quit(int exit_code = 0);
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    // ---- frames ------------------------------------------------------------------------------
    static constexpr double TICK_SECONDS = 1.0 / 60.0;
    // `fn` runs once, right after the next frame's drawing has finished (the pixels of that frame
    // can be read from inside it with read_frame()). Calls added from inside such a call wait for
    // the frame after.
    void call_after_next_frame(std::function<void()> fn);
    // The frame just drawn (empty headless). Meaningful inside a call_after_next_frame callback.
    Image read_frame() const;
    std::int64_t frames_drawn() const { return frames_drawn_; }
    // The back buffer's clear colour before each frame is drawn (#202d3b by default). A renderer
    // that clears the whole frame itself switches the App's clear off and saves a full-screen pass.
    void set_clear_colour(float r, float g, float b) { clear_colour_[0] = r, clear_colour_[1] = g, clear_colour_[2] = b; }
    const float* clear_colour() const { return clear_colour_; }
    void set_clear_before_draw(bool on) { clear_before_draw_ = on; }
    bool has_gl() const { return sdl_window() != nullptr; }
    // Whether the packaged data is all in place: always, read from a disk; in a browser the packages
    // the page fetches while the game starts may still be on their way, or have failed (`error`
    // names the package and why).
    enum class DataArrival { Ready, Waiting, Failed };
    DataArrival packaged_data(std::string& error) const;
    // The GL driver as it names itself (vendor, renderer, version); empty without a context.
    std::string gl_driver() const;

    // ---- test seams (also what the loop itself runs) -----------------------------------------
    // One fixed tick of `delta` seconds.
    void step_tick(double delta);
    // Fixed ticks as the accumulator gives them for `delta` of elapsed time, then step_frame(delta).
    void advance(double delta);
    // One frame without ticks: frame step, animations, drawing, after-frame calls, deferred calls.
    void step_frame(double delta);
    // Whether the loop would draw a frame now rather than rest. Timers count from the end of the
    // last frame.
    bool frame_due() const;
    // Seconds from the start of the last frame to the earliest timer (+inf: none).
    double seconds_to_next_timer() const { return next_timer_; }
    void inject_event(InputEvent event);
    // Delivers the notification and acts on it (close and an accepted back request quit).
    void inject_notification(AppNotification notification);
    void run_deferred() { tree_->deferred().flush(); }
    Clock& fake_clock() { return clock_; }
    FixedStep& fixed_step() { return fixed_step_; }

    // ---- time and console --------------------------------------------------------------------
    std::int64_t ticks_msec() const { return clock_.ticks_msec(); }
    // The clock when the last frame began: what has moved on screen has moved up to this moment,
    // however long that frame then took to draw.
    std::int64_t frame_started_msec() const { return frame_started_msec_; }
    Clock& clock() { return clock_; }
    // One console line to stdout, flushed at once (tests also find it in printed_lines()).
    void print(std::string_view line);
    const std::vector<std::string>& printed_lines() const { return printed_; }

    // ---- the system --------------------------------------------------------------------------
    // "Linux", "Windows" or "Android"; --platform overrides it.
    const std::string& os_name() const { return os_name_; }
    bool is_android() const { return os_name_ == "Android"; }
    bool is_windows() const { return os_name_ == "Windows"; }
    // Android, or a page the browser shows on a phone (web/mervak_page.js chooses; ?layout= forces
    // it): full screen, the phone's safe area and its back request.
    bool is_phone() const { return phone_; }
    // "x11", "wayland", "offscreen", "windows", "android", ... or "headless" without a display.
    const std::string& display_name() const { return display_name_; }
    std::int64_t process_id() const;
    // The per-user data folder (Linux: $XDG_DATA_HOME/mervak, else ~/.local/share/mervak), created
    // when first asked for. Empty only when no home can be found at all. Needs no App: the game asks
    // before it makes one.
    static std::string user_data_dir();
    // `file` inside user_data_dir().
    static std::string user_data_path(std::string_view file);
    // Asks the system browser to open `url` (never through a shell). Test apps only record it.
    bool open_url(const std::string& url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    // Whether the back request (Android back button or gesture) quits the game. On by default.
    bool quit_on_back() const { return quit_on_back_; }
    void set_quit_on_back(bool on) { quit_on_back_ = on; }
    // Raised at every back request, after the delegate has heard of it: what the request closes (a
    // dialog) listens here. Whether the request quits was decided by the setting when it arrived.
    Signal<> back_requested;

    // ---- the window --------------------------------------------------------------------------
    // Full screen when the reported OS is Android. The desktop layout gets the fixed window, on
    // Windows and Linux alike; the phone layout keeps a resizable window (full screen on a phone)
    // and a view PHONE_VIEW_WIDTH units wide.
    void apply_window_rules(bool phone_layout);
    // Windowed, unresizable, not maximisable, minimum = maximum = size = a view of w × h units times
    // the window's scale.
    void configure_fixed_window(int w, int h);
    // The phone layout's view width: the camera's reference width, whatever the screen's pixels.
    static constexpr double PHONE_VIEW_WIDTH = 540.0;
    // The view: the units the game lays itself out in, its pointer positions and its interface.
    // The picture is drawn at the drawable's real pixels, view_scale() of them to a view unit, so it
    // stays sharp at any window size or density.
    glm::dvec2 view_size() const;
    double view_scale() const;
    // > 0: the view is this many units wide whatever the window (the phone layout); 0: the view
    // follows the window's units, window_scale() of them to a view unit.
    void set_view_width(double width);
    // Window units per view unit, as chosen when the window opened (1 for test apps).
    double window_scale() const { return window_scale_; }
    void set_fullscreen(bool on);
    bool is_fullscreen() const { return window_state_.fullscreen; }
    bool is_resizable() const { return window_state_.resizable; }
    bool is_maximizable() const { return window_state_.maximizable; }
    glm::ivec2 window_min_size() const { return window_state_.min_size; }
    glm::ivec2 window_max_size() const { return window_state_.max_size; }  // (0, 0): no limit
    // Window client size and position in screen pixels.
    glm::ivec2 window_size() const;
    glm::ivec2 window_position() const;
    // The drawable (viewport) in pixels; headless it equals the window size.
    glm::ivec2 drawable_size() const;
    // The part of the screen free of cut-outs and system bars, in screen pixels; all zero when the
    // system reports none.
    IntRect safe_area() const;
    // Raised with the new drawable size whenever it or the view's size changes.
    Signal<int, int> viewport_resized;

    // Test seams for the window: a headless window of this size (raises viewport_resized), and the
    // safe area a phone would report.
    void set_test_window_size(int w, int h);
    void set_test_safe_area(IntRect rect) { test_safe_area_ = rect; has_test_safe_area_ = true; }
    // Headless only: a dense screen whose drawable has `factor` pixels per window unit, and the
    // window's place on the screen (the safe area is given in screen units).
    void set_test_pixel_density(int factor);
    void set_test_window_position(glm::ivec2 position) { window_state_.position = position; }

    SDL_Window* sdl_window() const;

private:
    App(AppOptions options, bool for_tests);
    bool open(std::string& error);
    bool open_display(std::string& error);
    // The browser's loop (app_browser.cpp): one frame each time the page is drawn, none at rest.
    void run_in_browser(const std::function<void(int)>& at_end);
    void browser_frame();
    // The window's scale and place for the display it opens on; with the frame the window manager
    // reports once the window is shown, fitted again.
    WindowFit display_fit(const glm::ivec2& view) const;
    void place_window(const WindowFit& fit);
    // Once, when the window is first drawn on the screen: fitted again if its frame has grown.
    void refit_window();
    // A fixed window that was resized all the same (X11 with no window manager honours no size
    // hints) takes its size back: a few times in a row, so that a window manager that insists is
    // not fought for ever.
    void keep_fixed_size();
    // True when any event arrived.
    bool poll_events();
    // Sleeps until an event arrives (it is handled) or `seconds` have passed; true when woken by
    // an event.
    bool wait_for_event(double seconds);
    void handle_sdl_event(const void* sdl_event);
    void draw_frame();
    void check_viewport_size();
    int touch_index_for(std::int64_t finger, bool allocate);
    void release_touch(std::int64_t finger);

    struct WindowState {
        glm::ivec2 size{501, 924};
        glm::ivec2 position{0, 0};
        glm::ivec2 min_size{0, 0};
        glm::ivec2 max_size{0, 0};
        bool resizable = true;
        bool maximizable = true;
        bool fullscreen = false;
        bool minimized = false;
    };

    AppOptions options_;
    bool for_tests_;
    bool sdl_started_ = false;
    AppDelegate* delegate_ = nullptr;
    // The window outlives the scene: nodes may hold GL objects until they are destroyed.
    std::unique_ptr<GlWindow> gl_window_;
    std::unique_ptr<SceneTree> tree_;
    Clock clock_;
    std::int64_t frame_started_msec_ = 0;
    FixedStep fixed_step_;
    std::string os_name_;
    bool phone_ = false;
    std::string display_name_;
    std::string user_data_dir_;
    WindowState window_state_;
    IntRect test_safe_area_;
    bool has_test_safe_area_ = false;
    int test_pixel_density_ = 1;
    glm::ivec2 last_drawable_{0, 0};
    glm::dvec2 last_view_{0.0, 0.0};
    double window_scale_ = 1.0;
    double view_width_ = 0.0;  // > 0 (the phone layout): the view is this wide whatever the window
    bool refit_when_exposed_ = false;  // a window manager may tell the frame's size only by then
    int size_restores_ = 0;            // fixed-size restores since the window last had its size

    std::vector<std::function<void()>> after_frame_;
    bool events_since_frame_ = true;
    double next_timer_ = 0.0;  // from the end of the last frame
    std::int64_t frames_drawn_ = 0;
    float clear_colour_[3] = {0x20 / 255.0f, 0x2d / 255.0f, 0x3b / 255.0f};
    bool clear_before_draw_ = true;
    bool quit_requested_ = false;
    bool close_notified_ = false;
    int exit_code_ = 0;
    bool quit_on_back_ = true;
    bool vsync_ = false;  // the buffer swap waits for the display
    std::vector<std::string> printed_;
    std::vector<std::string> opened_urls_;
    // Finger ids from SDL to the small touch indices the game sees (lowest free index first).
    std::vector<std::int64_t> finger_ids_;
};

}  // namespace mervak
