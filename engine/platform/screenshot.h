#pragma once
// Reading back what was drawn into the default framebuffer.
#include "engine/core/image.h"

namespace mervak {

// The back buffer of the current GL context as an RGBA picture, top row first. Call it after the
// frame is drawn and before the buffers are swapped.
Image read_back_buffer(int width, int height);

}  // namespace mervak
