#pragma once
// Which pixels of a kept 3D picture must be drawn again. Each frame every surface to be drawn
// leaves a footprint: a key for everything that decides its pixels and the rectangle it can touch.
// A footprint that was there last frame and is again, key for key, changed nothing; one that
// vanished or appeared damages its rectangle. A surface that only bent (the same key apart from its
// blend weights) damages just the part its blend shapes move, then and now. The damage comes back
// as a few rectangles, merged where that costs little.
#include "engine/core/look_hash.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mervak {

// Pixels in GL order (from the bottom left).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    int area() const { return empty() ? 0 : w * h; }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    PixelRect united(const PixelRect& o) const;
    PixelRect clipped(const PixelRect& bounds) const;
    bool operator==(const PixelRect&) const = default;
};

struct Footprint {
    std::uint64_t look = 0;       // everything that decides the pixels, blend weights included
    std::uint64_t unbent = 0;     // the same without the blend weights; 0 for a surface that never bends
    PixelRect rect;               // every pixel it can touch
    PixelRect bent;               // the pixels its blend shapes move it over, at these weights
};

class Damage {
public:
    // The rectangles to draw again this frame, within `bounds`. `scene` is a key for what every
    // surface shares (camera, lights, picture size): when it changes, or after forget(), the whole
    // of `bounds` comes back as one rectangle.
    std::vector<PixelRect> update(std::uint64_t scene, std::vector<Footprint> now, const PixelRect& bounds);
    // The kept picture is gone (remade, resized): the next update redraws everything.
    void forget() { known_ = false; }

    // At most this many rectangles come back; more are merged, cheapest first.
    static constexpr std::size_t MAX_RECTS = 6;

private:
    bool known_ = false;
    std::uint64_t scene_ = 0;
    std::vector<Footprint> last_;  // sorted by look
};

// Merges overlapping rectangles, and any pair whose union wastes little, down to `most`.
std::vector<PixelRect> merge_rects(std::vector<PixelRect> rects, std::size_t most);

}  // namespace mervak
