#pragma once
// An SDL window with an OpenGL context: 3.3 core on the desktop, ES 3.0 on Android. Under SDL's
// offscreen driver (SDL_VIDEODRIVER=offscreen) Mesa gives a real context with no display, which the
// rendered tests use.
#include <string>

struct SDL_Window;

namespace mervak {

struct GlWindowOptions {
    std::string title = "The Mervak";
    int width = 501;
    int height = 924;
    bool resizable = true;
    bool fullscreen = false;
    bool maximizable = true;
    bool hidden = false;
};

class GlWindow {
public:
    // Returns false and fills `error` when no window or context can be had.
    bool open(const GlWindowOptions& options, std::string& error);
    void close();
    ~GlWindow() { close(); }

    SDL_Window* sdl() const { return window_; }
    bool is_open() const { return window_ != nullptr; }
    // Drawable size in pixels (differs from the window size on high-density screens).
    void drawable_size(int& w, int& h) const;
    void swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace mervak
