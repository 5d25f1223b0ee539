#include "engine/platform/window_fit.h"

#include <algorithm>
#include <cmath>

namespace mervak {

glm::ivec2 scaled_window_size(glm::ivec2 view, double scale) {
    // Whole window units, never a unit more than the scale gives.
    const auto units = [&](int v) { return std::max(1, static_cast<int>(std::floor(v * scale + 1e-6))); };
    return {units(view.x), units(view.y)};
}

double whole_width_scale(int view_width, double scale) {
    if (view_width <= 0) return scale;
    return std::max(1, static_cast<int>(std::floor(view_width * scale + 1e-6))) / double(view_width);
}

WindowFit fit_window(glm::ivec2 view, double content_scale, IntRect usable, WindowBorders borders) {
    WindowFit fit;
    fit.scale = content_scale > 0.0 ? content_scale : 1.0;
    if (view.x <= 0 || view.y <= 0) return fit;
    const int room_w = usable.w - borders.left - borders.right;
    const int room_h = usable.h - borders.top - borders.bottom;
    if (usable.w > 0 && usable.h > 0 && room_w > 0 && room_h > 0) {
        fit.scale = std::min({fit.scale, double(room_w) / view.x, double(room_h) / view.y});
    }
    fit.scale = whole_width_scale(view.x, std::max(fit.scale, MIN_WINDOW_SCALE));
    fit.size = scaled_window_size(view, fit.scale);
    // The frame included, centred in the usable area; a window taller than the room keeps its title
    // bar on the screen.
    const int outer_w = fit.size.x + borders.left + borders.right;
    const int outer_h = fit.size.y + borders.top + borders.bottom;
    fit.position = {usable.x + std::max(0, (usable.w - outer_w) / 2) + borders.left,
                    usable.y + std::max(0, (usable.h - outer_h) / 2) + borders.top};
    return fit;
}

}  // namespace mervak
