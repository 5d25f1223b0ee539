// The App with a real window and GL context, under SDL's offscreen driver.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/app.h"

namespace mervak {
namespace {

std::unique_ptr<App> open_app(AppOptions o) {
    std::string error;
    auto app = App::create(o, error);
    EXPECT_NE(app, nullptr) << error;
    return app;
}

struct RedPainter : AppDelegate {
    void on_draw(int, int) override {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST(AppWindow, DrawsFramesReadsThemBackAndSavesTheLastOne) {
    const std::string png =
        (std::filesystem::temp_directory_path() / ("mervak_shot_" + std::to_string(getpid()) + ".png")).string();
    AppOptions o;
    o.frames = 3;
    o.screenshot = png;
    auto app = open_app(o);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->has_gl());
    EXPECT_EQ(app->display_name(), SDL_GetCurrentVideoDriver());  // "offscreen" in the test run
    RedPainter painter;
    app->set_delegate(&painter);
    Image seen;
    app->call_after_next_frame([&] { seen = app->read_frame(); });
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(app->frames_drawn(), 3);

    ASSERT_EQ(seen.width, 501);
    ASSERT_EQ(seen.height, 924);
    EXPECT_EQ(seen.pixel(250, 0)[0], 255);
    EXPECT_EQ(seen.pixel(250, 923)[1], 0);

    std::string error;
    auto saved = load_image_file(png, error);
    ASSERT_NE(saved, nullptr) << error;
    EXPECT_EQ(saved->width, 501);
    EXPECT_EQ(saved->height, 924);
    EXPECT_EQ(saved->pixel(10, 10)[0], 255);
    std::filesystem::remove(png);
}

// Without a delegate drawing anything the frame is the background colour, top and bottom rows the
// right way up.
TEST(AppWindow, ReadBackIsTopRowFirst) {
    struct Halves : AppDelegate {
        void on_draw(int w, int h) override {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, h / 2, w, h - h / 2);  // GL's upper half is the picture's top
            glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
    } halves;
    AppOptions o;
    o.frames = 1;
    auto app = open_app(o);
    ASSERT_NE(app, nullptr);
    app->set_delegate(&halves);
    Image seen;
    app->call_after_next_frame([&] { seen = app->read_frame(); });
    app->run();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.pixel(5, 5)[1], 255);               // top: green
    EXPECT_EQ(seen.pixel(5, seen.height - 5)[0], 0x20);  // bottom: the clear colour #202d3b
    EXPECT_EQ(seen.pixel(5, seen.height - 5)[2], 0x3b);
}

TEST(AppWindow, WindowsRuleFixesTheRealWindow) {
    AppOptions o;
    o.platform = "windows";
    auto app = open_app(o);
    ASSERT_NE(app, nullptr);
    app->apply_window_rules(false);
    SDL_Window* w = app->sdl_window();
    EXPECT_FALSE(app->is_resizable());
    // The offscreen driver cannot take resizability away from an open window; real ones do.
    if (app->display_name() != "offscreen") {
        EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE, 0u);
    }
    int minw = 0, minh = 0, maxw = 0, maxh = 0;
    SDL_GetWindowMinimumSize(w, &minw, &minh);
    SDL_GetWindowMaximumSize(w, &maxw, &maxh);
    EXPECT_EQ(glm::ivec2(minw, minh), glm::ivec2(501, 924));
    EXPECT_EQ(glm::ivec2(maxw, maxh), glm::ivec2(501, 924));
    EXPECT_EQ(app->window_size(), glm::ivec2(501, 924));
    EXPECT_FALSE(app->is_maximizable());
}

// Linux gets the same fixed window as Windows.
TEST(AppWindow, LinuxWindowIsFixedToo) {
    auto app = open_app({});
    ASSERT_NE(app, nullptr);
    app->apply_window_rules(false);
    EXPECT_FALSE(app->is_resizable());
    EXPECT_FALSE(app->is_maximizable());
    EXPECT_EQ(app->window_size(), glm::ivec2(501, 924));
    EXPECT_EQ(app->window_min_size(), app->window_max_size());
}

// With no window manager to honour the size hints, X11 lets anyone resize a fixed window: the
// window takes its size back, and the layout its view.
TEST(AppWindow, AFixedWindowResizedAllTheSameTakesItsSizeBack) {
    for (const glm::ivec2 forced : {glm::ivec2{1200, 500}, glm::ivec2{400, 700}}) {
        AppOptions o;
        o.frames = 1;
        auto app = open_app(o);
        ASSERT_NE(app, nullptr);
        app->apply_window_rules(false);
        // As the X server would, past the hints the window gave.
        SDL_SetWindowMaximumSize(app->sdl_window(), 4096, 4096);
        SDL_SetWindowMinimumSize(app->sdl_window(), 1, 1);
        SDL_SetWindowSize(app->sdl_window(), forced.x, forced.y);
        app->run();
        EXPECT_EQ(app->window_size(), glm::ivec2(501, 924)) << forced.x;
        EXPECT_EQ(app->view_size(), glm::dvec2(501.0, 924.0));
    }
}

// A window at another scale shows the same view at its own pixels: the frame is read back at the
// window's real size, and a press lands on the view unit under it.
TEST(AppWindow, AScaledWindowDrawsAtItsPixelsAndMapsPressesToTheView) {
    for (double scale : {0.75, 2.0}) {
        SCOPED_TRACE(scale);
        struct Catcher : AppDelegate {
            std::vector<InputEvent> events;
            void on_input(InputEvent& e) override { events.push_back(e); }
        } c;
        AppOptions o;
        o.frames = 1;
        o.window_scale = scale;
        auto app = open_app(o);
        ASSERT_NE(app, nullptr);
        app->apply_window_rules(false);
        const glm::ivec2 pixels = scaled_window_size({501, 924}, whole_width_scale(501, scale));
        EXPECT_EQ(app->window_size(), pixels);
        EXPECT_EQ(app->drawable_size(), pixels);
        EXPECT_DOUBLE_EQ(app->view_size().x, 501.0);
        EXPECT_NEAR(app->view_size().y, 924.0, 1.5);
        app->set_delegate(&c);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event m{};
        m.type = SDL_MOUSEBUTTONDOWN;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = pixels.x / 2;
        m.button.y = pixels.y / 4;
        SDL_PushEvent(&m);
        SDL_Event f{};
        f.type = SDL_FINGERDOWN;
        f.tfinger.touchId = 1;
        f.tfinger.fingerId = 5;
        f.tfinger.x = 0.5f;
        f.tfinger.y = 0.25f;
        SDL_PushEvent(&f);
        app->run();
        ASSERT_EQ(c.events.size(), 2u);
        const glm::dvec2 view = app->view_size();
        EXPECT_NEAR(c.events[0].position.x, 250.5, 1.5 / scale);
        EXPECT_NEAR(c.events[0].position.y, view.y / 4.0, 1.5 / scale);
        EXPECT_NEAR(c.events[1].position.x, 250.5, 1e-3);
        EXPECT_NEAR(c.events[1].position.y, view.y / 4.0, 1e-3);
    }
}

// SDL's events as the game sees them.
TEST(AppWindow, SdlEventsBecomeInputEventsAndNotifications) {
    struct Catcher : AppDelegate {
        std::vector<InputEvent> events;
        std::vector<AppNotification> notes;
        void on_input(InputEvent& e) override { events.push_back(e); }
        void on_notification(AppNotification n) override {
            if (n == AppNotification::BackRequested || n == AppNotification::CloseRequested) notes.push_back(n);
        }
    } c;
    AppOptions o;
    o.frames = 1;
    auto app = open_app(o);
    ASSERT_NE(app, nullptr);
    app->set_delegate(&c);
    app->set_quit_on_back(false);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window's opening produced

    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 700, 0.5f, 0.25f);  // index 0
    finger(SDL_FINGERDOWN, 900, 0.1f, 0.1f);   // index 1
    finger(SDL_FINGERUP, 700, 0.5f, 0.25f);    // index 0 is free again
    finger(SDL_FINGERDOWN, 500, 0.2f, 0.2f);   // takes index 0
    finger(SDL_FINGERMOTION, 900, 0.3f, 0.3f); // still index 1
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.x = 100;
    m.button.y = 200;
    SDL_PushEvent(&m);
    m.button.which = 0;
    m.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&m);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&k);
    k.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&k);
    k.key.keysym.sym = SDLK_SPACE;
    k.key.repeat = 1;
    SDL_PushEvent(&k);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    SDL_PushEvent(&q);
    app->run();

    ASSERT_EQ(c.events.size(), 9u);
    const InputEvent* e = c.events.data();
    EXPECT_EQ(e[0].kind, InputKind::TouchPress);
    EXPECT_TRUE(e[0].pressed);
    EXPECT_EQ(e[0].touch_index, 0);
    EXPECT_EQ(e[0].position, glm::dvec2(250.5, 231.0));
    EXPECT_EQ(e[1].touch_index, 1);
    EXPECT_FALSE(e[2].pressed);
    EXPECT_EQ(e[2].touch_index, 0);
    EXPECT_EQ(e[3].touch_index, 0);
    EXPECT_EQ(e[4].kind, InputKind::TouchDrag);
    EXPECT_EQ(e[4].touch_index, 1);
    EXPECT_EQ(e[5].kind, InputKind::MouseButton);
    EXPECT_EQ(e[5].button, MouseButton::Left);
    EXPECT_TRUE(e[5].from_touch);
    EXPECT_EQ(e[5].position, glm::dvec2(100.0, 200.0));
    EXPECT_FALSE(e[6].from_touch);
    EXPECT_FALSE(e[6].pressed);
    EXPECT_TRUE(e[7].is_cancel_action());
    EXPECT_TRUE(e[8].is_accept_action());
    EXPECT_TRUE(e[8].echo);
    // The back button is a request, not a key; two quit events make one close request.
    EXPECT_EQ(c.notes, (std::vector<AppNotification>{AppNotification::BackRequested, AppNotification::CloseRequested}));
    EXPECT_EQ(app->frames_drawn(), 0);  // the close came before the first frame
}

}  // namespace
}  // namespace mervak
