#pragma once
// The desktop window's size on a given display: the game's view times one scale, the display's own
// content scale, made smaller where the whole window with its frame would not fit the part of the
// screen that windows may use (the taskbar and panels left out). A pure function, so the sizes for
// any display can be checked without one.
#include <glm/vec2.hpp>

namespace mervak {

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IntRect&) const = default;
};

// The frame the window manager or the system draws around the client area, in window units.
struct WindowBorders {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowBorders&) const = default;
};

struct WindowFit {
    glm::ivec2 size{0, 0};  // the client area, in window units
    double scale = 1.0;     // window units per view unit
    glm::ivec2 position{0, 0};  // the client area's top-left corner: centred in the usable area
};

// Below this the picture is no longer worth fitting: a display that small gets a window it cannot hold.
constexpr double MIN_WINDOW_SCALE = 0.25;

// A view of `view` units at `scale` window units each, in whole window units.
glm::ivec2 scaled_window_size(glm::ivec2 view, double scale);
// `scale` made a little smaller where needed so that a view `view_width` units wide spans whole
// window units: the view keeps its width exactly, its height follows the window's shape.
double whole_width_scale(int view_width, double scale);

// `usable` and `borders` in window units; a usable area of no size (the system reports none) leaves
// the content scale as it is.
WindowFit fit_window(glm::ivec2 view, double content_scale, IntRect usable, WindowBorders borders);

}  // namespace mervak
