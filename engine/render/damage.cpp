#include "engine/render/damage.h"

#include <algorithm>
#include <limits>

namespace mervak {

namespace {
// Drawing a rectangle costs the whole scene's vertices again, so two rectangles closer than about
// one tile of the software rasteriser's are cheaper drawn as one.
constexpr int MERGE_SLACK_PX = 64 * 64;

int overlap(const PixelRect& a, const PixelRect& b) {
    const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Pixels the union of two rectangles draws that neither of them needs.
int waste(const PixelRect& a, const PixelRect& b) {
    return a.united(b).area() - (a.area() + b.area() - overlap(a, b));
}

bool by_look(const Footprint& a, const Footprint& b) { return a.look < b.look; }
}  // namespace

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::clipped(const PixelRect& b) const {
    const int x0 = std::max(x, b.x), y0 = std::max(y, b.y);
    const int x1 = std::min(x + w, b.x + b.w), y1 = std::min(y + h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> merge_rects(std::vector<PixelRect> rects, std::size_t most) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    most = std::max<std::size_t>(most, 1);
    for (;;) {
        std::size_t best_a = 0, best_b = 0;
        int best = std::numeric_limits<int>::max();
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                const int w = waste(rects[a], rects[b]);
                if (w < best) {
                    best = w;
                    best_a = a;
                    best_b = b;
                }
            }
        if (best == std::numeric_limits<int>::max()) break;
        // Overlapping or near neighbours always merge; the rest only while there are too many.
        if (best > MERGE_SLACK_PX && overlap(rects[best_a], rects[best_b]) == 0 && rects.size() <= most) break;
        rects[best_a] = rects[best_a].united(rects[best_b]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_b));
    }
    return rects;
}

std::vector<PixelRect> Damage::update(std::uint64_t scene, std::vector<Footprint> now, const PixelRect& bounds) {
    std::sort(now.begin(), now.end(), by_look);
    std::vector<PixelRect> damaged;
    if (!known_ || scene != scene_) {
        damaged.push_back(bounds);
    } else {
        // What is in one list and not the other, as a multiset: the same surface twice over is two.
        std::vector<const Footprint*> gone, came;
        auto o = last_.begin(), n = now.begin();
        while (o != last_.end() || n != now.end()) {
            if (n == now.end() || (o != last_.end() && o->look < n->look)) gone.push_back(&*o++);
            else if (o == last_.end() || n->look < o->look) came.push_back(&*n++);
            else ++o, ++n;
        }
        // A surface that only bent: what its shapes moved, before and after.
        for (auto& c : came) {
            if (!c || !c->unbent) continue;
            int pair = -1, matches = 0;
            for (std::size_t g = 0; g < gone.size(); ++g)
                if (gone[g] && gone[g]->unbent == c->unbent) {
                    pair = static_cast<int>(g);
                    ++matches;
                }
            for (const auto& other : came)
                if (other && other != c && other->unbent == c->unbent) ++matches;
            if (pair < 0 || matches != 1) continue;  // which was which is unclear: the whole of each
            damaged.push_back(gone[static_cast<std::size_t>(pair)]->bent);
            damaged.push_back(c->bent);
            gone[static_cast<std::size_t>(pair)] = nullptr;
            c = nullptr;
        }
        for (const Footprint* g : gone)
            if (g) damaged.push_back(g->rect);
        for (const Footprint* c : came)
            if (c) damaged.push_back(c->rect);
        for (PixelRect& r : damaged) r = r.clipped(bounds);
        damaged = merge_rects(std::move(damaged), MAX_RECTS);
    }
    known_ = true;
    scene_ = scene;
    last_ = std::move(now);
    return damaged;
}

}  // namespace mervak
