// The desktop window on the screens players have: the function the window itself is sized with.
#include "engine/platform/window_fit.h"

#include <gtest/gtest.h>

namespace mervak {
namespace {

constexpr glm::ivec2 VIEW{501, 924};

struct Display {
    const char* name;
    double content_scale;
    IntRect usable;          // window units, the taskbar left out
    WindowBorders borders;   // the frame the system draws, in the same units
    glm::ivec2 size;         // the client area it gets
};

TEST(WindowFit, EveryCommonScreenHoldsTheWholeWindowWithItsFrame) {
    // Windows' frame at 100 %: 8 px of resize border at the sides and bottom, a 31 px title bar
    // with its border; it grows with the display's scale, as the taskbar does.
    const WindowBorders frame{8, 31, 8, 8}, frame_2x{16, 62, 16, 16}, frame_15x{12, 46, 12, 12};
    const Display displays[] = {
        {"1366 x 768", 1.0, {0, 0, 1366, 728}, frame, {373, 687}},
        {"1280 x 720", 1.0, {0, 0, 1280, 680}, frame, {347, 639}},
        {"1920 x 1080", 1.0, {0, 0, 1920, 1040}, frame, {501, 924}},
        {"2560 x 1440 at 2x", 2.0, {0, 0, 2560, 1360}, frame_2x, {695, 1281}},
        {"3840 x 2160 at 1.5x", 1.5, {0, 0, 3840, 2100}, frame_15x, {751, 1385}},
        // X11 with no window manager: no frame, no panel, the whole screen.
        {"1366 x 768, no window manager", 1.0, {0, 0, 1366, 768}, {}, {416, 767}},
        // A second monitor to the right of the first.
        {"1920 x 1080 beside another", 1.0, {1920, 0, 1920, 1040}, frame, {501, 924}},
    };
    for (const Display& d : displays) {
        SCOPED_TRACE(d.name);
        const WindowFit fit = fit_window(VIEW, d.content_scale, d.usable, d.borders);
        EXPECT_EQ(fit.size, d.size);
        EXPECT_LE(fit.scale, d.content_scale);
        // The view keeps its width exactly and its shape within a unit.
        EXPECT_DOUBLE_EQ(fit.size.x, VIEW.x * fit.scale);
        EXPECT_NEAR(fit.size.y / fit.scale, VIEW.y, 1.5);
        // Frame and all inside the usable area, centred across it.
        const int left = fit.position.x - d.borders.left, top = fit.position.y - d.borders.top;
        const int right = fit.position.x + fit.size.x + d.borders.right;
        const int bottom = fit.position.y + fit.size.y + d.borders.bottom;
        EXPECT_GE(left, d.usable.x);
        EXPECT_GE(top, d.usable.y);
        EXPECT_LE(right, d.usable.x + d.usable.w);
        EXPECT_LE(bottom, d.usable.y + d.usable.h);
        EXPECT_LE(std::abs((left - d.usable.x) - (d.usable.x + d.usable.w - right)), 1);
    }
}

TEST(WindowFit, ADisplayThatReportsNothingKeepsTheContentScale) {
    EXPECT_EQ(fit_window(VIEW, 1.0, {}, {}).size, VIEW);
    EXPECT_EQ(fit_window(VIEW, 2.0, {0, 0, 0, 0}, {8, 31, 8, 8}).size, (glm::ivec2{1002, 1848}));
    // A screen too small to be worth fitting: the window stops shrinking at a quarter, title bar on screen.
    const WindowFit tiny = fit_window(VIEW, 1.0, {0, 0, 200, 150}, {8, 31, 8, 8});
    EXPECT_DOUBLE_EQ(tiny.scale, whole_width_scale(VIEW.x, MIN_WINDOW_SCALE));
    EXPECT_EQ(tiny.position.y, 31);
}

}  // namespace
}  // namespace mervak
