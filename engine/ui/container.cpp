/*
 * Lays out child controls in rows, columns, centred or inside margins. Entering a tree and the
 * layout setters call queue_sort, which defers a single sort_children however many requests come
 * before it runs. Each sort_children gives every visible child control an area, and
 * fit_child_in_rect applies the child's size flags within it. minimum_size goes through the same
 * children with the same rounding, so the two must be changed together or the content will no
 * longer fit the size asked for.
 */
#include "engine/ui/container.h"

#include <cmath>
#include <vector>

#include "engine/ui/gui.h"
#include "engine/ui/ui_state.h"

namespace mervak {

namespace {
// Layout works in whole pixels; a fractional minimum rounds up so the content always fits.
glm::vec2 whole(glm::vec2 v) { return glm::ceil(v - glm::vec2(1e-4f)); }
}  // namespace

Container::Container(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void Container::queue_sort() {
    // Outside a tree there is no queue to defer to; on_entered_tree asks again later.
    if (!tree() || sort_pending_) return;
    sort_pending_ = true;
    // The callback holds the id instead of a pointer, since the container may be gone by the time
    // it runs.
    const std::uint64_t id = ui_id();
    ui_deferred(*tree()).call_deferred([id] {
        auto* box = dynamic_cast<Container*>(ui_lookup(id));
        if (!box || !box->sort_pending_) return;
        // Cleared before sorting, so a change made during the sort can queue another pass.
        box->sort_pending_ = false;
        box->sort_children();
    });
}

void Container::on_entered_tree() {
    Control::on_entered_tree();
    queue_sort();
}

std::vector<Control*> Container::sorted_children() const {
    std::vector<Control*> out;
    for (const auto& child : children()) {
        auto* c = dynamic_cast<Control*>(child.get());
        // Hidden controls are left out, so they take neither space nor a separation gap.
        if (c && c->visible()) out.push_back(c);
    }
    return out;
}

// On each axis Fill takes the whole area, and otherwise the child gets its minimum size at the
// start, centre or end. A minimum of 30 in a length of 101 is offset by 35 when centred and by 71
// at the end.
void Container::fit_child_in_rect(Control& child, const Rect2& area) {
    const glm::vec2 min = whole(child.combined_minimum_size());
    Rect2 r = area;
    const int h = child.h_size_flags(), v = child.v_size_flags();
    if (!(h & SizeFlags::Fill)) {
        r.size.x = min.x;
        if (h & SizeFlags::ShrinkEnd) r.position.x += area.size.x - min.x;
        else if (h & SizeFlags::ShrinkCenter) r.position.x += std::floor((area.size.x - min.x) / 2);
    }
    if (!(v & SizeFlags::Fill)) {
        r.size.y = min.y;
        if (v & SizeFlags::ShrinkEnd) r.position.y += area.size.y - min.y;
        else if (v & SizeFlags::ShrinkCenter) r.position.y += std::floor((area.size.y - min.y) / 2);
    }
    child.set_rect(r);
}

// --- boxes --------------------------------------------------------------------------------------

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), vertical_(vertical) {}

void BoxContainer::set_separation(float px) {
    if (px == separation_) return;
    separation_ = px;
    update_minimum_size();
    queue_sort();
}

void BoxContainer::set_alignment(BoxAlignment a) {
    alignment_ = a;
    // Alignment moves children without changing the minimum size, so only a new sort is needed.
    queue_sort();
}

// Sums along the box's direction and takes the largest across it. In a vertical box, children of
// 40 x 20 and 60 x 30 with a separation of 4 need 60 x 54.
glm::vec2 BoxContainer::minimum_size() const {
    glm::vec2 total(0.0f);
    bool first = true;
    for (Control* c : sorted_children()) {
        const glm::vec2 m = whole(c->combined_minimum_size());
        if (vertical_) {
            total.x = std::max(total.x, m.x);
            total.y += m.y + (first ? 0.0f : separation_);
        } else {
            total.y = std::max(total.y, m.y);
            total.x += m.x + (first ? 0.0f : separation_);
        }
        first = false;
    }
    return total;
}

void BoxContainer::sort_children() {
    struct Entry {
        Control* control;
        float min;
        float final_size;
        bool stretch;
    };
    std::vector<Entry> entries;
    // stretch_min sums the minimums of all children, stretch_avail only those of expanding ones,
    // to which the spare length is added later. With length 200, separation 10, a fixed child of
    // 50 and an expanding one of 30, the spare is 190 - 80 = 110 and the expanding child gets 30 +
    // 110 = 140.
    float stretch_min = 0.0f, stretch_avail = 0.0f, ratio_total = 0.0f;
    for (Control* c : sorted_children()) {
        const glm::vec2 m = whole(c->combined_minimum_size());
        Entry e{c, vertical_ ? m.y : m.x, 0.0f, false};
        e.stretch = ((vertical_ ? c->v_size_flags() : c->h_size_flags()) & SizeFlags::Expand) != 0;
        e.final_size = e.min;
        stretch_min += e.min;
        if (e.stretch) {
            stretch_avail += e.min;
            ratio_total += c->stretch_ratio();
        }
        entries.push_back(e);
    }
    if (entries.empty()) return;
    const glm::vec2 sz = size();
    const float length = vertical_ ? sz.y : sz.x;
    const float stretch_max = length - static_cast<float>(entries.size() - 1) * separation_;
    // Never negative: in a box that is too short, children keep their minimums and run past the
    // far edge.
    const float stretch_diff = std::max(0.0f, stretch_max - stretch_min);
    stretch_avail += stretch_diff;

    // Share the free length by ratio; a child whose share is below its minimum keeps its minimum and
    // leaves the sharing, and the rest is shared again.
    bool has_stretched = false;
    while (ratio_total > 0.0f) {
        has_stretched = true;
        bool refit = true;
        float error = 0.0f;
        for (Entry& e : entries) {
            if (!e.stretch) continue;
            // Take length 300, no separation, ratios of 1 and minimums 150, 50 and 20. The first
            // share of 100 is below 150, so that child leaves with its 150, and the other two get
            // 75 each on the next pass.
            const float share = stretch_avail * e.control->stretch_ratio() / ratio_total;
            error += share - std::floor(share);
            if (share < e.min) {
                e.stretch = false;
                ratio_total -= e.control->stretch_ratio();
                refit = false;
                stretch_avail -= e.min;
                e.final_size = e.min;
                // Start over, because sizes given earlier in this pass used the old totals.
                break;
            }
            e.final_size = std::floor(share);
            // Lost fractions add up until they make a whole pixel: 101 shared equally by two gives
            // 50, then 51.
            if (error >= 1.0f) {
                e.final_size += 1.0f;
                error -= 1.0f;
            }
        }
        if (refit) break;
    }

    float ofs = 0.0f;
    // Alignment matters only when no child stretched, as stretching uses up the spare length.
    if (!has_stretched) {
        if (alignment_ == BoxAlignment::Center) ofs = std::floor(stretch_diff / 2);
        else if (alignment_ == BoxAlignment::End) ofs = stretch_diff;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (i > 0) ofs += separation_;
        const float from = ofs;
        float to = ofs + e.final_size;
        // The last stretching child ends exactly at the far edge.
        if (e.stretch && i == entries.size() - 1) to = length;
        const float len = to - from;
        fit_child_in_rect(*e.control, vertical_ ? Rect2(0, from, sz.x, len) : Rect2(from, 0, len, sz.y));
        ofs = to;
    }
}

// --- centring and margins -----------------------------------------------------------------------

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {}

glm::vec2 CenterContainer::minimum_size() const {
    glm::vec2 m(0.0f);
    for (Control* c : sorted_children()) m = glm::max(m, whole(c->combined_minimum_size()));
    return m;
}

void CenterContainer::sort_children() {
    for (Control* c : sorted_children()) {
        const glm::vec2 m = whole(c->combined_minimum_size());
        // A child larger than the container gets a negative offset and spills over both sides: 120
        // in 100 starts at -10.
        const glm::vec2 ofs = glm::floor((size() - m) * 0.5f);
        // The area is exactly the minimum size, so the child's size flags make no difference here.
        fit_child_in_rect(*c, {ofs, m});
    }
}

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

void MarginContainer::set_margin(Side side, float px) {
    margins_[static_cast<int>(side)] = px;
    update_minimum_size();
    queue_sort();
}

void MarginContainer::set_margin_all(float px) {
    for (float& m : margins_) m = px;
    update_minimum_size();
    queue_sort();
}

glm::vec2 MarginContainer::minimum_size() const {
    glm::vec2 m(0.0f);
    for (Control* c : sorted_children()) m = glm::max(m, whole(c->combined_minimum_size()));
    // Entries 0 and 2 are the horizontal margins and 1 and 3 the vertical ones; sort_children
    // relies on the same order.
    return m + glm::vec2(margins_[0] + margins_[2], margins_[1] + margins_[3]);
}

void MarginContainer::sort_children() {
    // Margins of 10, 5, 10 and 5 in a 200 x 100 container leave an area of 180 x 90 at (10, 5).
    // All children get this same area, so several of them overlap.
    const Rect2 inner(margins_[0], margins_[1], size().x - margins_[0] - margins_[2],
                      size().y - margins_[1] - margins_[3]);
    for (Control* c : sorted_children()) fit_child_in_rect(*c, inner);
}

}  // namespace mervak
