#pragma once
// The OpenGL functions the engine calls, from one place. The desktop loads them through libepoxy
// (3.3 core, or ES 3.0 on phones); in the browser WebGL 2 is OpenGL ES 3.0, whose functions
// emscripten's own headers declare. MERVAK_GLES is 1 where the context is OpenGL ES.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define MERVAK_GLES 1
#else
#include <epoxy/gl.h>
#if defined(__ANDROID__)
#define MERVAK_GLES 1
#else
#define MERVAK_GLES 0
#endif
#endif

#if defined(__EMSCRIPTEN__) && !defined(GL_TEXTURE_2D_MULTISAMPLE)
// Named by the multisampled-texture paths, which OpenGL ES 3.0 never takes (can_read_multisample_textures).
#define GL_TEXTURE_2D_MULTISAMPLE 0x9100
#endif
