#pragma once
// Included once, by the file that defines main(). On Windows SDL's WinMain then calls it with the
// arguments in UTF-8; on Android SDL's activity calls it as the game's entry point. Elsewhere it
// changes nothing.
#include <SDL_main.h>
