#pragma once
// windows.h as the engine's Windows code wants it: without the min and max macros, which would break
// std::min and std::max, and without the rarely used parts that only slow the build.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
