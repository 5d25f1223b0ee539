/*
 * Places a control by turning anchors and offsets into a rectangle, and carries changes of size,
 * minimum size, focus and hover to whoever depends on them. The placement setters edit anchors,
 * offsets or grow directions and then call refresh_rect(), which widens the result to the minimum
 * size and hands it to apply_rect(); a changed size goes on down to the child controls. Minimum
 * sizes travel the other way: cached values are dropped up the chain at once, while the
 * announcement waits in the tree's deferred queue and then makes a parent container measure and
 * sort again. Focus is one id kept in the tree's UiState, so changing it means writing that id
 * first and notifying afterwards.
 */
#include "engine/ui/control.h"

#include <cmath>

#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_state.h"

namespace mervak {

namespace {
// Counting starts at 1, which leaves 0 free to mean that no control has focus, as release_focus()
// stores it.
std::uint64_t next_ui_id() {
    static std::uint64_t next = 1;
    return next++;
}
}  // namespace

Control::Control(std::string name) : Node(std::move(name)), ui_id_(next_ui_id()) { ui_register(this); }

// Deferred calls hold the id instead of a pointer, so the registration has to end with the object.
Control::~Control() { ui_unregister(this); }

// --- placement ----------------------------------------------------------------------------------

Control* Control::parent_control() const { return dynamic_cast<Control*>(parent()); }

// The search starts at the parent and passes through nodes of any kind; the nearest layer wins.
CanvasLayer* Control::canvas_layer() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) return layer;
    return nullptr;
}

// A parent control gives an origin of (0, 0) because child positions are relative to it. It must
// be the direct parent: with a plain Node in between, the control anchors to the layer or the
// viewport.
Rect2 Control::parent_anchor_rect() const {
    if (Control* p = parent_control()) return {{0.0f, 0.0f}, p->size()};
    if (CanvasLayer* layer = canvas_layer()) return layer->viewport_rect();
    if (tree()) return {{0.0f, 0.0f}, ui_viewport_size(*tree())};
    return {};
}

void Control::set_anchor(Side side, float value) {
    anchors_[static_cast<int>(side)] = value;
    refresh_rect();
}

void Control::set_offset(Side side, float value) {
    offsets_[static_cast<int>(side)] = value;
    refresh_rect();
}

void Control::set_grow_direction(GrowDirection horizontal, GrowDirection vertical) {
    grow_h_ = horizontal;
    grow_v_ = vertical;
    refresh_rect();
}

// The size kept is the larger of the current and minimum sizes, so a control that was not laid out
// yet still gets room for its content. Presets that don't assign a grow direction leave the
// earlier one in force.
void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
    const glm::vec2 s = glm::max(size_, combined_minimum_size());
    auto set = [this](float al, float at, float ar, float ab, float ol, float ot, float or_, float ob) {
        anchors_[0] = al, anchors_[1] = at, anchors_[2] = ar, anchors_[3] = ab;
        offsets_[0] = ol, offsets_[1] = ot, offsets_[2] = or_, offsets_[3] = ob;
    };
    switch (preset) {
        case LayoutPreset::TopLeft:
            set(0, 0, 0, 0, margin, margin, margin + s.x, margin + s.y);
            break;
        case LayoutPreset::FullRect:
            set(0, 0, 1, 1, margin, margin, -margin, -margin);
            break;
        case LayoutPreset::Center:
            set(0.5f, 0.5f, 0.5f, 0.5f, -std::floor(s.x / 2), -std::floor(s.y / 2), s.x - std::floor(s.x / 2),
                s.y - std::floor(s.y / 2));
            // Offsets are floored to whole pixels without losing any length: a width of 101 gives
            // -50 and 51. Growing both ways keeps the control centred when its minimum rises
            // later.
            grow_h_ = grow_v_ = GrowDirection::Both;
            break;
        case LayoutPreset::TopWide:
            set(0, 0, 1, 0, margin, margin, -margin, margin + s.y);
            break;
        case LayoutPreset::BottomWide:
            set(0, 1, 1, 1, margin, -margin - s.y, -margin, -margin);
            // Growing upwards holds the bottom edge at its margin when the content gets taller.
            grow_v_ = GrowDirection::Begin;
            break;
        case LayoutPreset::CenterLeft:
            set(0, 0.5f, 0, 0.5f, margin, -std::floor(s.y / 2), margin + s.x, s.y - std::floor(s.y / 2));
            grow_v_ = GrowDirection::Both;
            break;
        case LayoutPreset::CenterRight:
            set(1, 0.5f, 1, 0.5f, -margin - s.x, -std::floor(s.y / 2), -margin, s.y - std::floor(s.y / 2));
            grow_h_ = GrowDirection::Begin;
            grow_v_ = GrowDirection::Both;
            break;
    }
    refresh_rect();
}

// Solves refresh_rect()'s edge formula for the offsets, with the anchors fixed. In a parent 200
// wide, x 10 and width 50 with a right anchor of 1 give a right offset of 10 + 50 - 200 = -140; if
// the parent widens to 300, that edge moves to 160.
void Control::offsets_from_rect(glm::vec2 pos, glm::vec2 sz) {
    const Rect2 pr = parent_anchor_rect();
    offsets_[0] = pos.x - pr.position.x - anchors_[0] * pr.size.x;
    offsets_[1] = pos.y - pr.position.y - anchors_[1] * pr.size.y;
    offsets_[2] = pos.x + sz.x - pr.position.x - anchors_[2] * pr.size.x;
    offsets_[3] = pos.y + sz.y - pr.position.y - anchors_[3] * pr.size.y;
}

// size_ already includes growth to the minimum, so moving a control writes that grown size into
// its offsets, and it stays when the minimum shrinks.
void Control::set_position(glm::vec2 p) {
    offsets_from_rect(p, size_);
    refresh_rect();
}

// A size below the minimum is grown again by refresh_rect(), which can also shift the position
// when the control grows towards Begin or Both.
void Control::set_size(glm::vec2 s) {
    offsets_from_rect(position_, s);
    refresh_rect();
}

void Control::set_rect(const Rect2& r) {
    offsets_from_rect(r.position, r.size);
    refresh_rect();
}

void Control::refresh_rect() {
    const Rect2 pr = parent_anchor_rect();
    float edge[4];
    for (int i = 0; i < 4; ++i) {
        // Edges are ordered left, top, right, bottom, so even indices use the parent's width and
        // odd ones its height.
        const bool horizontal = (i % 2) == 0;
        edge[i] = offsets_[i] + anchors_[i] * (horizontal ? pr.size.x : pr.size.y) +
                  (horizontal ? pr.position.x : pr.position.y);
    }
    glm::vec2 pos(edge[0], edge[1]);
    glm::vec2 sz(edge[2] - edge[0], edge[3] - edge[1]);
    const glm::vec2 min = combined_minimum_size();
    // Too small for its content: grow the way the control is set to grow.
    auto grow = [](float& p, float& s, float m, GrowDirection d) {
        // Crossed edges give a negative size, which is below any minimum of zero or more and is
        // raised here too. With Both, going from 10 to 15 moves the start by floor(2.5) = 2 and
        // the end by 3.
        if (m <= s) return;
        const float diff = m - s;
        if (d == GrowDirection::Begin) p -= diff;
        else if (d == GrowDirection::Both) p -= std::floor(diff * 0.5f);
        s = m;
    };
    grow(pos.x, sz.x, min.x, grow_h_);
    grow(pos.y, sz.y, min.y, grow_v_);
    apply_rect(pos, sz);
}

void Control::apply_rect(glm::vec2 pos, glm::vec2 sz) {
    // Moved or resized, it draws elsewhere: a container laid out at the end of a frame (after a
    // resize, say) is shown by the next one, not when some later event comes.
    if ((pos != position_ || sz != size_) && tree()) tree()->request_frame();
    position_ = pos;
    // Child rectangles depend on this control's size but not on its position, so a plain move ends
    // here. The same test ends the recursion through refresh_rect().
    if (sz == size_) return;
    size_ = sz;
    // Both fields are stored before the hook and the signal, so handlers read the new rectangle.
    on_resized();
    resized.emit();
    // Children anchored to us follow.
    for (const auto& child : children())
        if (auto* c = dynamic_cast<Control*>(child.get())) c->refresh_rect();
}

glm::mat3 Control::global_transform() const {
    // Read from right to left: the pivot goes to the origin, scale and rotation apply there, then
    // the result moves into place. With pivot (50, 50) and scale 2, the own corner (0, 0) lands 50
    // px left of and above position_.
    glm::mat3 local = xform_translate(position_ + pivot_) * xform_rotate(rotation_) * xform_scale(scale_) *
                      xform_translate(-pivot_);
    if (Control* p = parent_control()) return p->global_transform() * local;
    return local;
}

glm::vec2 Control::global_position() const {
    glm::vec2 p = position_;
    for (Control* c = parent_control(); c; c = c->parent_control()) p += c->position_;
    return p;
}

Rect2 Control::global_rect() const { return xform_rect_bounds(global_transform(), {{0.0f, 0.0f}, size_}); }

// --- minimum size -------------------------------------------------------------------------------

void Control::set_custom_minimum_size(glm::vec2 s) {
    if (s == custom_min_) return;
    custom_min_ = s;
    update_minimum_size();
}

glm::vec2 Control::combined_minimum_size() const {
    if (!min_valid_) {
        // The maximum is taken per axis: custom (100, 0) and content (60, 20) give (100, 20).
        min_cache_ = glm::max(custom_min_, minimum_size());
        min_valid_ = true;
    }
    return min_cache_;
}

void Control::update_minimum_size() {
    // Forget the cached sizes up the chain so an immediate query is already fresh.
    for (Control* c = this; c && c->min_valid_; c = c->parent_control()) c->min_valid_ = false;
    if (!tree() || min_update_pending_) return;
    min_update_pending_ = true;
    // The control may be destroyed before the queue runs, so the callback looks it up by id.
    const std::uint64_t id = ui_id_;
    ui_deferred(*tree()).call_deferred([id] {
        if (Control* c = ui_lookup(id)) c->announce_minimum_size();
    });
}

void Control::announce_minimum_size() {
    // Cleared first, so that a change made by a handler below can queue another announcement.
    min_update_pending_ = false;
    if (!tree()) return;
    const glm::vec2 m = combined_minimum_size();
    // Compared with the last announced value, so going from 40 to 60 and back to 40 within a burst
    // announces nothing.
    if (m == last_announced_min_) return;
    last_announced_min_ = m;
    refresh_rect();
    minimum_size_changed.emit();
    if (auto* box = dynamic_cast<Container*>(parent())) {
        // The container queues its own announcement, so a change climbs one container at a time.
        box->update_minimum_size();
        box->queue_sort();
    }
}

// Flags and stretch ratio affect how the parent shares out space, not this control's minimum, so a
// new sort is enough.
void Control::set_h_size_flags(int flags) {
    h_flags_ = flags;
    if (auto* box = dynamic_cast<Container*>(parent())) box->queue_sort();
}

void Control::set_v_size_flags(int flags) {
    v_flags_ = flags;
    if (auto* box = dynamic_cast<Container*>(parent())) box->queue_sort();
}

void Control::set_stretch_ratio(float r) {
    stretch_ratio_ = r;
    if (auto* box = dynamic_cast<Container*>(parent())) box->queue_sort();
}

// --- drawing and input --------------------------------------------------------------------------

void Control::draw(DrawContext&) {}

void Control::run_draw_callback(DrawContext& ctx) {
    if (draw_callback_) draw_callback_(ctx);
}

bool Control::gui_input(const InputEvent&, glm::vec2) { return false; }
bool Control::unhandled_key_input(const InputEvent&) { return false; }
bool Control::has_point(glm::vec2 local) const { return Rect2({0.0f, 0.0f}, size_).contains(local); }

void Control::set_focus_mode(FocusMode m) {
    focus_mode_ = m;
    if (m == FocusMode::None) release_focus();
}

bool Control::has_focus() const {
    if (!tree()) return false;
    return ui_state(*tree()).focus == ui_id_;
}

bool Control::grab_focus() {
    if (focus_mode_ == FocusMode::None || !tree() || !is_visible_in_tree()) return false;
    UiState& st = ui_state(*tree());
    if (st.focus == ui_id_) return true;
    Control* old = ui_lookup_in(*tree(), st.focus);
    // The new id is stored before either notification, so the old control's handlers already see
    // has_focus() as false. The loser is told before the winner.
    st.focus = ui_id_;
    if (old) old->notify_focus(false);
    notify_focus(true);
    return true;
}

void Control::release_focus() {
    if (!has_focus()) return;
    ui_state(*tree()).focus = 0;
    notify_focus(false);
}

void Control::notify_focus(bool focused) {
    // The subclass hook runs before the signal, so listeners find the control already updated.
    on_focus_changed();
    if (focused) focus_entered.emit();
    else focus_exited.emit();
}

void Control::notify_hover(bool hovered) {
    // Repeated reports of the same state are dropped, which keeps entered and exited signals
    // alternating.
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    on_hover_changed();
    if (hovered) mouse_entered.emit();
    else mouse_exited.emit();
}

void Control::on_entered_tree() {
    refresh_rect();
    update_minimum_size();
    if (auto* box = dynamic_cast<Container*>(parent())) {
        // Asked for directly because the child's own announcement is skipped when its minimum
        // equals the last one announced, yet a new child still changes what the container needs.
        box->update_minimum_size();
        box->queue_sort();
    }
}

void Control::on_visibility_changed() {
    if (auto* box = dynamic_cast<Container*>(parent())) {
        box->update_minimum_size();
        box->queue_sort();
    }
    if (visible()) {
        update_minimum_size();
        refresh_rect();
        if (auto* self = dynamic_cast<Container*>(this)) self->queue_sort();
    } else {
        // A hidden control gives up hover and focus before visibility_changed is emitted.
        notify_hover(false);
        release_focus();
    }
    visibility_changed.emit();
}

}  // namespace mervak
