/*
 * Finds what lies under a point, routes pointer, touch and key events, keeps focus, hover and
 * tooltip state, and produces the draw list. That state lives in the tree's UiState, which names
 * controls by id, so each use looks the id up again and copes with null. Hit testing walks layers
 * and children in reverse of the drawing order, so what is drawn last is hit first. route_input
 * sets the hover from which ui_process times the tooltip, and build_draw_list draws it last.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>

#include <glm/matrix.hpp>

#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_state.h"

namespace mervak {

namespace {

// Rotation and scale work about the pivot, which itself stays put. With position (100, 0), pivot
// (10, 0), scale 2 and no rotation, the point (10, 0) lands at x = 110, while the corner (0, 0)
// goes to -10, then -20, then 90.
glm::mat3 local_transform(const Control& c) {
    const glm::vec2 pivot = c.pivot_offset();
    return xform_translate(c.position() + pivot) * xform_rotate(c.rotation()) * xform_scale(c.scale()) *
           xform_translate(-pivot);
}

// What lies under a layer is its interface, never another layer, so the walk stops there: every
// pointer event and every drawn frame comes through here, and the controls outnumber the rest.
void collect_layers(Node& node, std::vector<CanvasLayer*>& out) {
    for (const auto& child : node.children()) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(child.get())) {
            out.push_back(layer);
        } else {
            collect_layers(*child, out);
        }
    }
}

// Visible layers, back to front (by number, then tree order).
std::vector<CanvasLayer*> layers_back_to_front(SceneTree& tree) {
    std::vector<CanvasLayer*> layers;
    collect_layers(tree.root(), layers);
    std::erase_if(layers, [](CanvasLayer* l) { return !l->is_visible_in_tree(); });
    std::stable_sort(layers.begin(), layers.end(), [](CanvasLayer* a, CanvasLayer* b) { return a->layer() < b->layer(); });
    return layers;
}

// Returns false and leaves `out` untouched for a matrix squashed flat, as a scale of 0 on either
// axis gives, since inverting it would divide by a determinant of about zero.
bool invert(const glm::mat3& m, glm::mat3& out) {
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    out = glm::inverse(m);
    return true;
}

glm::vec2 to_local(const Control& c, glm::vec2 p) {
    glm::mat3 inv;
    // A control with no usable inverse gets a point far outside ordinary rectangles, so an inside
    // test on it fails.
    if (!invert(c.global_transform(), inv)) return {-1e9f, -1e9f};
    return xform_point(inv, p);
}

// Searches depth first, building `g` up from the parents; a hidden or flattened control takes its
// whole subtree out. The mouse filter is asked only about the control itself, so children of an
// Ignore control can still be hit.
Control* hit_control(Control& c, const glm::mat3& parent, glm::vec2 p) {
    if (!c.visible()) return nullptr;
    const glm::mat3 g = parent * local_transform(c);
    glm::mat3 inv;
    if (!invert(g, inv)) return nullptr;
    const glm::vec2 local = xform_point(inv, p);
    // Tested before the children, so parts of them hanging outside a clipping parent can't be hit.
    if (c.clip_contents() && !c.has_point(local)) return nullptr;
    const auto& kids = c.children();
    // Later siblings are drawn over earlier ones, and children over their parent, so this order
    // meets the front-most first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* child = dynamic_cast<Control*>(it->get()))
            if (Control* hit = hit_control(*child, g, p)) return hit;
    if (c.mouse_filter() != MouseFilter::Ignore && c.can_process() && c.has_point(local)) return &c;
    return nullptr;
}

Control* hit_test(SceneTree& tree, glm::vec2 p) {
    auto layers = layers_back_to_front(tree);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const auto& kids = (*it)->children();
        for (auto k = kids.rbegin(); k != kids.rend(); ++k)
            if (auto* c = dynamic_cast<Control*>(k->get()))
                if (Control* hit = hit_control(*c, glm::mat3(1.0f), p)) return hit;
    }
    return nullptr;
}

// Offers a pointer event to `target` and its parents: an accepting control or a Stop control ends it
// (consumed); a chain of Pass controls lets it go to the game.
bool deliver(Control* target, const InputEvent& event) {
    for (Control* c = target; c; c = c->parent_control()) {
        if (c->mouse_filter() == MouseFilter::Ignore || !c->can_process()) continue;
        if (c->gui_input(event, to_local(*c, glm::vec2(event.position)))) return true;
        if (c->mouse_filter() == MouseFilter::Stop) return true;
    }
    return false;
}

// The hovered chain from the control under the pointer up to the first control that stops events.
std::vector<std::uint64_t> hover_chain(Control* hit) {
    std::vector<std::uint64_t> chain;
    for (Control* c = hit; c; c = c->parent_control()) {
        if (c->mouse_filter() == MouseFilter::Ignore || !c->can_process()) continue;
        chain.push_back(c->ui_id());
        if (c->mouse_filter() == MouseFilter::Stop) break;
    }
    return chain;
}

// Sends leave notices to controls that dropped out of the chain, then enter notices to the whole
// new chain, including controls already hovered, so notify_hover(true) can reach one repeatedly.
// st.hover is replaced last and still holds the old chain during the notices.
void set_hover(SceneTree& tree, UiState& st, std::vector<std::uint64_t> chain) {
    for (std::uint64_t id : st.hover)
        if (std::find(chain.begin(), chain.end(), id) == chain.end())
            if (Control* c = ui_lookup(id)) c->notify_hover(false);
    for (std::uint64_t id : chain)
        if (Control* c = ui_lookup_in(tree, id)) c->notify_hover(true);
    st.hover = std::move(chain);
}

void hide_tooltip(UiState& st) {
    st.tooltip_visible = false;
    st.tooltip_timer = 0.0;
    st.tooltip_owner = 0;
}

// The deepest hovered control with a text wins, so a parent's tooltip also serves children that
// have none.
void update_tooltip_owner(SceneTree& tree, UiState& st) {
    std::uint64_t owner = 0;
    for (std::uint64_t id : st.hover) {
        Control* c = ui_lookup_in(tree, id);
        if (c && !c->tooltip_text().empty()) {
            owner = id;
            break;
        }
    }
    if (owner != st.tooltip_owner) {
        st.tooltip_owner = owner;
        st.tooltip_visible = false;
    }
    // The delay counts from when the pointer comes to rest.
    if (!st.tooltip_visible) st.tooltip_timer = 0.0;
}

// Returns the focused control, dropping the focus on the way if that control was hidden or no
// longer accepts it. st.focus is cleared before the notice, so a handler already finds it gone.
// can_process is not checked here; route_key does that itself.
Control* valid_focus(SceneTree& tree, UiState& st) {
    Control* f = ui_lookup_in(tree, st.focus);
    if (f && (!f->is_visible_in_tree() || f->focus_mode() == FocusMode::None)) {
        st.focus = 0;
        f->notify_focus(false);
        return nullptr;
    }
    return f;
}

bool is_ancestor(const Control* a, const Control* c) {
    for (const Control* p = c; p; p = p->parent_control())
        if (p == a) return true;
    return false;
}

// Focusable with the keyboard and not covered by something else at its centre.
bool reachable(SceneTree& tree, Control& c) {
    if (c.focus_mode() != FocusMode::All || !c.is_visible_in_tree() || !c.can_process()) return false;
    if (auto* b = dynamic_cast<BaseButton*>(&c); b && b->disabled()) return false;
    const Rect2 r = c.global_rect();
    if (r.empty()) return false;
    Control* hit = hit_test(tree, r.center());
    // Hit testing passes over Ignore controls, so finding nothing is normal for one of them. For
    // others the centre is out of reach, for instance cut off by a clipping parent.
    if (!hit) return c.mouse_filter() == MouseFilter::Ignore;
    // A hit on the control or on something inside it counts as uncovered. An Ignore control is not
    // returned as the hit itself, so one of its parents showing through is accepted too.
    return is_ancestor(&c, hit) || (c.mouse_filter() == MouseFilter::Ignore && is_ancestor(hit, &c));
}

void collect_focusable(Node& node, std::vector<Control*>& out) {
    for (const auto& child : node.children()) {
        if (auto* c = dynamic_cast<Control*>(child.get())) {
            if (!c->visible()) continue;
            if (c->focus_mode() == FocusMode::All) out.push_back(c);
        }
        collect_focusable(*child, out);
    }
}

// The order here is the Tab order: layers back to front, and parents before their children within
// a layer. Every focusable control found costs a hit test through the layers.
std::vector<Control*> focus_candidates(SceneTree& tree) {
    std::vector<Control*> all;
    for (CanvasLayer* layer : layers_back_to_front(tree)) collect_focusable(*layer, all);
    std::vector<Control*> out;
    for (Control* c : all)
        if (reachable(tree, *c)) out.push_back(c);
    return out;
}

bool focus_step(SceneTree& tree, int step) {
    UiState& st = ui_state(tree);
    auto list = focus_candidates(tree);
    if (list.empty()) return false;
    Control* cur = valid_focus(tree, st);
    auto it = std::find(list.begin(), list.end(), cur);
    std::size_t index;
    if (it == list.end()) {
        index = step > 0 ? 0 : list.size() - 1;
    } else {
        const auto n = static_cast<std::ptrdiff_t>(list.size());
        // Adding n keeps the dividend from going negative: of 3 controls, stepping -1 from index 0
        // gives (0 - 1 + 3) % 3 = 2, the last.
        index = static_cast<std::size_t>(((it - list.begin()) + step + n) % n);
    }
    return list[index]->grab_focus();
}

// Arrow keys: the nearest reachable control whose centre lies that way.
bool focus_direction(SceneTree& tree, glm::vec2 dir) {
    UiState& st = ui_state(tree);
    Control* cur = valid_focus(tree, st);
    if (!cur) return focus_step(tree, 1);
    const glm::vec2 from = cur->global_rect().center();
    Control* best = nullptr;
    float best_score = 0.0f;
    for (Control* c : focus_candidates(tree)) {
        if (c == cur) continue;
        const glm::vec2 d = c->global_rect().center() - from;
        const float along = glm::dot(d, dir);
        if (along <= 0.5f) continue;
        const float across = std::abs(glm::dot(d, glm::vec2(-dir.y, dir.x)));
        // Sideways distance weighs double, which favours controls in line with the arrow. Going
        // right, an offset of (100, 10) scores 100 + 20 = 120 and beats the nearer (60, 40) with
        // 60 + 80 = 140. On a tie the earlier candidate stays.
        const float score = along + 2.0f * across;
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    return best && best->grab_focus();
}

// Keys nobody took, front to back: children before their parent, later siblings first.
bool offer_unhandled(Control& c, const InputEvent& event) {
    // A hidden control silences its subtree, while one that can't process still passes the key to
    // its children. Neither focus nor mouse filter matters here.
    if (!c.visible()) return false;
    const auto& kids = c.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* child = dynamic_cast<Control*>(it->get()))
            if (offer_unhandled(*child, event)) return true;
    return c.can_process() && c.unhandled_key_input(event);
}

// Tries the focused control first, then focus movement, then offer_unhandled from the top layer
// down. Releases skip the middle step.
bool route_key(SceneTree& tree, UiState& st, const InputEvent& event) {
    Control* focus = valid_focus(tree, st);
    if (focus && focus->can_process() && focus->gui_input(event, {0.0f, 0.0f})) return true;
    if (event.pressed) {
        switch (event.key) {
            case Key::Tab:
                // Tab is taken even when there is nothing to focus, so it goes no further.
                focus_step(tree, event.shift ? -1 : 1);
                return true;
            case Key::Left:
                // Without a focus, or with no control that way, the arrow goes on to
                // unhandled_key_input and may end up with the game.
                if (focus && focus_direction(tree, {-1.0f, 0.0f})) return true;
                break;
            case Key::Right:
                if (focus && focus_direction(tree, {1.0f, 0.0f})) return true;
                break;
            case Key::Up:
                if (focus && focus_direction(tree, {0.0f, -1.0f})) return true;
                break;
            case Key::Down:
                if (focus && focus_direction(tree, {0.0f, 1.0f})) return true;
                break;
            default:
                break;
        }
    }
    auto layers = layers_back_to_front(tree);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const auto& kids = (*it)->children();
        for (auto k = kids.rbegin(); k != kids.rend(); ++k)
            if (auto* c = dynamic_cast<Control*>(k->get()))
                if (offer_unhandled(*c, event)) return true;
    }
    return false;
}

int button_bit(MouseButton b) { return 1 << static_cast<int>(b); }

}  // namespace

void set_ui_viewport_size(SceneTree& tree, glm::vec2 size) {
    ui_state(tree).viewport = size;
    // Uses the unfiltered list: hidden layers need the new size as well, or they would appear with
    // a stale one.
    std::vector<CanvasLayer*> layers;
    collect_layers(tree.root(), layers);
    for (CanvasLayer* l : layers) l->set_viewport_size(size);
}

glm::vec2 ui_viewport_size(SceneTree& tree) { return ui_state(tree).viewport; }

Control* ui_control_at(SceneTree& tree, glm::vec2 position) { return hit_test(tree, position); }

Control* ui_focus_owner(SceneTree& tree) { return valid_focus(tree, ui_state(tree)); }

bool ui_focus_next(SceneTree& tree) { return focus_step(tree, 1); }
bool ui_focus_previous(SceneTree& tree) { return focus_step(tree, -1); }

bool route_input(SceneTree& tree, InputEvent& event) {
    UiState& st = ui_state(tree);
    const glm::vec2 pos(event.position);
    switch (event.kind) {
        case InputKind::MouseMotion: {
            st.mouse_position = pos;
            st.mouse_seen = true;
            Control* capture = ui_lookup_in(tree, st.mouse.control);
            // While a capture lasts, the pressed control gets the motion wherever the pointer
            // goes, and only its own chain can be hovered. With the pointer outside it, the hover
            // is empty.
            if (capture) {
                const bool inside = capture->has_point(to_local(*capture, pos));
                set_hover(tree, st, inside ? hover_chain(capture) : std::vector<std::uint64_t>{});
                const bool taken = deliver(capture, event);
                return st.mouse.consumes || taken;
            }
            Control* hit = hit_test(tree, pos);
            set_hover(tree, st, hover_chain(hit));
            if (!event.from_touch) update_tooltip_owner(tree, st);
            if (hit) deliver(hit, event);
            // Motion without a press the interface took belongs to the game (a drag may cross buttons).
            return false;
        }
        case InputKind::MouseButton: {
            st.mouse_position = pos;
            hide_tooltip(st);
            const bool wheel = event.button == MouseButton::WheelUp || event.button == MouseButton::WheelDown;
            if (wheel) {
                if (!event.pressed) return false;
                Control* hit = hit_test(tree, pos);
                return hit && deliver(hit, event);
            }
            if (event.pressed) {
                // A further button during a press joins the existing capture instead of hitting
                // whatever is under the pointer, and the first press's answer stands.
                if (st.mouse_buttons != 0) {
                    st.mouse_buttons |= button_bit(event.button);
                    Control* capture = ui_lookup_in(tree, st.mouse.control);
                    if (capture) deliver(capture, event);
                    return st.mouse.consumes;
                }
                st.mouse_buttons = button_bit(event.button);
                Control* hit = hit_test(tree, pos);
                // Cleared before the hit check, so a press on empty space leaves no earlier
                // capture behind.
                st.mouse = {};
                if (!hit) return false;
                st.mouse.control = hit->ui_id();
                if (hit->focus_mode() != FocusMode::None) {
                    auto* b = dynamic_cast<BaseButton*>(hit);
                    if (!b || !b->disabled()) hit->grab_focus();
                }
                st.mouse.consumes = deliver(hit, event);
                return st.mouse.consumes;
            }
            st.mouse_buttons &= ~button_bit(event.button);
            // Copied first, because the state is emptied before the release is delivered. The
            // capture ends only with the last button: with left and right held, releasing left
            // keeps it.
            const PointerCapture cap = st.mouse;
            if (st.mouse_buttons == 0) st.mouse = {};
            Control* capture = ui_lookup_in(tree, cap.control);
            if (capture) deliver(capture, event);
            if (st.mouse_buttons == 0) set_hover(tree, st, hover_chain(hit_test(tree, pos)));
            return cap.control != 0 && cap.consumes;
        }
        case InputKind::TouchPress: {
            hide_tooltip(st);
            if (event.pressed) {
                Control* hit = hit_test(tree, pos);
                if (!hit) {
                    st.touches.erase(event.touch_index);
                    return false;
                }
                PointerCapture cap{hit->ui_id(), deliver(hit, event)};
                st.touches[event.touch_index] = cap;
                return cap.consumes;
            }
            auto it = st.touches.find(event.touch_index);
            if (it == st.touches.end()) return false;
            // The entry is erased before delivery, and the stored answer is returned even if the
            // control can no longer be found.
            const PointerCapture cap = it->second;
            st.touches.erase(it);
            if (Control* c = ui_lookup_in(tree, cap.control)) deliver(c, event);
            return cap.consumes;
        }
        case InputKind::TouchDrag: {
            auto it = st.touches.find(event.touch_index);
            if (it == st.touches.end()) return false;
            if (Control* c = ui_lookup_in(tree, it->second.control)) deliver(c, event);
            return it->second.consumes;
        }
        case InputKind::Key:
            return route_key(tree, st, event);
    }
    return false;
}

void ui_process(SceneTree& tree, double delta) {
    UiState& st = ui_state(tree);
    Control* owner = ui_lookup_in(tree, st.tooltip_owner);
    // Also ends a tooltip whose text was emptied or whose owner was hidden while the pointer
    // stayed still and no motion event could notice it.
    if (!owner || !owner->is_visible_in_tree() || owner->tooltip_text().empty() ||
        std::find(st.hover.begin(), st.hover.end(), st.tooltip_owner) == st.hover.end()) {
        hide_tooltip(st);
        return;
    }
    if (st.tooltip_visible) return;
    st.tooltip_timer += delta;
    if (st.tooltip_timer >= default_theme().tooltip_delay) {
        st.tooltip_visible = true;
        st.tooltip_anchor = st.mouse_position;
        tree.request_frame();
    } else {
        tree.request_frame_in(default_theme().tooltip_delay - st.tooltip_timer);  // resting frames wake for it
    }
}

CursorShape ui_cursor_shape(SceneTree& tree) {
    UiState& st = ui_state(tree);
    for (std::uint64_t id : st.hover)
        if (Control* c = ui_lookup_in(tree, id); c && c->cursor_shape() != CursorShape::Arrow) return c->cursor_shape();
    return CursorShape::Arrow;
}

namespace {
struct TooltipLayout {
    TooltipInfo info;
    TextLayout text;
    int font_size = 14;
};

bool tooltip_layout(SceneTree& tree, TooltipLayout& out) {
    UiState& st = ui_state(tree);
    Control* owner = ui_lookup_in(tree, st.tooltip_owner);
    const Theme& theme = default_theme();
    if (!st.tooltip_visible || !owner || owner->tooltip_text().empty() || !theme.font) return false;
    out.font_size = theme.tooltip_font_size;
    // Keeps the wrap width between 120 and 360: a viewport 300 wide gives 284, one of 1280 gives
    // 360, and one of 100 gives 120.
    const float max_width = std::max(120.0f, std::min(360.0f, st.viewport.x - 16.0f));
    out.text = layout_text(*theme.font, owner->tooltip_text(), out.font_size, max_width);
    const glm::vec2 size = glm::ceil(glm::vec2(out.text.width, out.text.height())) + theme.tooltip_panel.minimum_size();
    glm::vec2 p = st.tooltip_anchor + glm::vec2(12.0f, 20.0f);
    const glm::vec2 vp = st.viewport;
    // Too far right, the box shifts back: in a viewport 800 wide, a 200 wide box anchored at 700
    // would span 712 to 912, so it moves to 596. Too low, it flips above the anchor: in a height
    // of 600, a 40 high box anchored at 570 goes to 570 - 8 - 40 = 522.
    if (vp.x > 0.0f && p.x + size.x > vp.x - 4.0f) p.x = std::max(4.0f, vp.x - 4.0f - size.x);
    if (vp.y > 0.0f && p.y + size.y > vp.y - 4.0f) p.y = std::max(4.0f, st.tooltip_anchor.y - 8.0f - size.y);
    out.info.visible = true;
    out.info.text = owner->tooltip_text();
    out.info.position = glm::floor(p);
    out.info.size = size;
    return true;
}

void draw_control(Control& c, const glm::mat3& parent, Color parent_modulate, std::optional<Rect2> clip,
                  float view_scale, DrawList& out) {
    if (!c.visible()) return;
    glm::mat3 xf = parent * local_transform(c);
    // Controls land on whole screen pixels, so box edges and text stay sharp.
    if (xform_is_view_translation(xf, view_scale)) {
        // The rounded matrix is also the children's parent, so a subtree shifts together with its
        // snapped parent.
        xf[2][0] = std::round(xf[2][0]);
        xf[2][1] = std::round(xf[2][1]);
    }
    // modulate passes down, and an alpha of 0 cuts off the subtree; self_modulate, applied below,
    // tints this control alone.
    const Color modulate = parent_modulate * c.modulate();
    if (modulate.a <= 0.0f) return;
    if (c.clip_contents()) {
        // Clips are in screen pixels and can only shrink on the way down; `clip` is a by-value
        // copy, so siblings are unaffected.
        const Rect2 r = xform_rect_bounds(xf, {{0.0f, 0.0f}, c.size()});
        clip = clip ? clip->intersection(r) : r;
        if (clip->empty()) return;
    }
    DrawContext ctx(out, xf, modulate * c.self_modulate(), clip, view_scale);
    c.draw(ctx);
    c.run_draw_callback(ctx);
    for (const auto& child : c.children())
        if (auto* cc = dynamic_cast<Control*>(child.get())) draw_control(*cc, xf, modulate, clip, view_scale, out);
}
}  // namespace

TooltipInfo ui_tooltip(SceneTree& tree) {
    TooltipLayout l;
    if (!tooltip_layout(tree, l)) return {};
    return l.info;
}

void build_draw_list(SceneTree& tree, int min_layer, int max_layer, glm::vec2 viewport, DrawList& out,
                     float view_scale) {
    // The interface is laid out in view units and drawn in the screen's pixels.
    glm::mat3 root(1.0f);
    root[0][0] = root[1][1] = view_scale;
    auto layers = layers_back_to_front(tree);
    for (CanvasLayer* layer : layers) {
        if (layer->layer() < min_layer || layer->layer() > max_layer) continue;
        for (const auto& child : layer->children())
            if (auto* c = dynamic_cast<Control*>(child.get()))
                draw_control(*c, root, {}, std::nullopt, view_scale, out);
    }
    const int top = layers.empty() ? 0 : layers.back()->layer();
    TooltipLayout tip;
    // `top` is the highest visible layer number: with top 5, the range 0 to 3 leaves the tooltip
    // out and 4 to 9 draws it, over that range's layers. Success from tooltip_layout also means
    // theme.font is set, which is dereferenced below.
    if (max_layer >= top && tooltip_layout(tree, tip)) {
        const Theme& theme = default_theme();
        DrawContext ctx(out, root, {}, Rect2({0.0f, 0.0f}, viewport * view_scale), view_scale);
        const Rect2 box(tip.info.position, tip.info.size);
        ctx.draw_style_box(theme.tooltip_panel, box);
        const Rect2 content = theme.tooltip_panel.content_rect(box);
        ctx.draw_text_layout(*theme.font, tip.font_size, tip.text, content.position, content.size.x, HAlign::Left,
                             theme.tooltip_font_color);
    }
}

}  // namespace mervak
