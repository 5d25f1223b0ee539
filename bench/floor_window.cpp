// The floor for start-up: the least a program can do to show a first frame in the game's window.
// It opens the window with the game's own attributes (see engine/platform/gl_window.cpp: OpenGL 3.3
// core, double-buffered, no depth or stencil planes, 501 × 924, resizable, high-density aware, swap
// interval 1), clears it once to the game's clear colour, swaps once and quits at once. It links nothing but
// SDL2 and libepoxy, so the libraries the game loads at exec count against the game, not the floor.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("The Mervak", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 501, 924,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0x20 / 255.0f, 0x2d / 255.0f, 0x3b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    // Made to draw: the first frame counts only once the driver has really done it. Then it ends at
    // once, as the game does on the desktop, leaving the window and the context to the system.
    glFinish();
    std::_Exit(0);
}
