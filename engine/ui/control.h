#pragma once
// The base of every interface element: a rectangle placed by anchors and offsets inside its parent
// control (or its layer's viewport), with a minimum size, size flags for containers, opacity and colour
// that children inherit, scale and rotation about a pivot, clipping, a mouse filter and keyboard focus.
//
// Size changes emit `resized` at once. A change of the minimum size is announced at the end of the
// frame (through the tree's deferred queue, see ui_deferred()), where containers also re-sort, so a
// burst of changes settles once.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/color.h"
#include "engine/ui/rect2.h"

namespace mervak {

class DrawContext;
class CanvasLayer;

// Stop: takes pointer events and keeps them from what lies beneath. Pass: takes them and lets them
// go on to its parent controls and, unless one of those stops them, to the game. Ignore: not hit at all.
enum class MouseFilter { Stop, Pass, Ignore };
enum class FocusMode { None, Click, All };  // Click: by pointer only; All: pointer and keyboard
enum class CursorShape { Arrow, PointingHand };
enum class GrowDirection { Begin, End, Both };  // which way a rect grows when its minimum exceeds it

// Size flags for containers (combine with |).
namespace SizeFlags {
constexpr int ShrinkBegin = 0;
constexpr int Fill = 1;
constexpr int Expand = 2;
constexpr int ExpandFill = 3;
constexpr int ShrinkCenter = 4;
constexpr int ShrinkEnd = 8;
}  // namespace SizeFlags

enum class LayoutPreset { TopLeft, FullRect, Center, TopWide, BottomWide, CenterLeft, CenterRight };

class Control : public Node {
public:
    explicit Control(std::string name = {});
    ~Control() override;

    // A process-wide id that is never reused (the interface refers to controls by it).
    std::uint64_t ui_id() const { return ui_id_; }

    // --- placement -----------------------------------------------------------------------------
    // Anchors are fractions of the parent's rect (left, top, right, bottom); offsets are pixels added
    // to the anchored edges.
    void set_anchor(Side side, float value);
    float anchor(Side side) const { return anchors_[static_cast<int>(side)]; }
    void set_offset(Side side, float value);
    float offset(Side side) const { return offsets_[static_cast<int>(side)]; }
    // FullRect: fill the parent (with `margin` px inside each edge). Center: centred, keeping the
    // current (or minimum) size and growing both ways. The others follow the same pattern.
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    void set_grow_direction(GrowDirection horizontal, GrowDirection vertical);

    // Position relative to the parent control, and size; both keep the anchors and recompute offsets.
    glm::vec2 position() const { return position_; }
    glm::vec2 size() const { return size_; }
    Rect2 rect() const { return {position_, size_}; }
    void set_position(glm::vec2 p);
    void set_size(glm::vec2 s);
    void set_rect(const Rect2& r);
    // The position in viewport pixels, ignoring scale and rotation.
    glm::vec2 global_position() const;
    // This control's own pixels to viewport pixels (position, pivot, scale, rotation, all ancestors).
    glm::mat3 global_transform() const;
    // The rect in viewport pixels (its bounding box when scaled or turned).
    Rect2 global_rect() const;

    // --- minimum size --------------------------------------------------------------------------
    void set_custom_minimum_size(glm::vec2 s);
    glm::vec2 custom_minimum_size() const { return custom_min_; }
    // What the content needs (text, children, margins); overridden by each kind of control.
    virtual glm::vec2 minimum_size() const { return {0.0f, 0.0f}; }
    // max(custom, content), cached until update_minimum_size().
    glm::vec2 combined_minimum_size() const;
    // Call when what minimum_size() returns may have changed.
    void update_minimum_size();

    int h_size_flags() const { return h_flags_; }
    int v_size_flags() const { return v_flags_; }
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    float stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float r);

    // --- look ----------------------------------------------------------------------------------
    Color modulate() const { return modulate_; }
    void set_modulate(Color c) { modulate_ = c; }
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color c) { self_modulate_ = c; }
    glm::vec2 scale() const { return scale_; }
    void set_scale(glm::vec2 s) { scale_ = s; }
    float rotation() const { return rotation_; }  // radians, clockwise on screen
    void set_rotation(float radians) { rotation_ = radians; }
    glm::vec2 pivot_offset() const { return pivot_; }
    void set_pivot_offset(glm::vec2 p) { pivot_ = p; }
    bool clip_contents() const { return clip_contents_; }
    void set_clip_contents(bool clip) { clip_contents_ = clip; }

    // Custom drawing: called every time the interface is drawn, after the control's own drawing.
    void set_draw_callback(std::function<void(DrawContext&)> fn) { draw_callback_ = std::move(fn); }
    // The control's own drawing (panels, text, pictures); positions in its own pixels.
    virtual void draw(DrawContext& ctx);
    void run_draw_callback(DrawContext& ctx);

    // --- input ---------------------------------------------------------------------------------
    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
    CursorShape cursor_shape() const { return cursor_; }
    void set_cursor_shape(CursorShape c) { cursor_ = c; }
    const std::string& tooltip_text() const { return tooltip_; }
    void set_tooltip_text(std::string t) { tooltip_ = std::move(t); }

    // An event for this control, `local` is the pointer in its own pixels. Return true to accept it
    // (it is consumed and goes no further).
    virtual bool gui_input(const InputEvent& event, glm::vec2 local);
    // Keys no control took (the cancel action among them), offered front to back; true consumes.
    virtual bool unhandled_key_input(const InputEvent& event);
    // Whether `local` (own pixels) hits this control; the rectangle by default.
    virtual bool has_point(glm::vec2 local) const;

    FocusMode focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode m);
    bool has_focus() const;
    // Takes keyboard focus if the control is focusable and visible; returns whether it did.
    bool grab_focus();
    void release_focus();

    // Pointer over this control (or a child that passes events up to it).
    bool is_hovered() const { return hovered_; }

    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> visibility_changed;

    // The control this one is placed in (nullptr at the top of a layer).
    Control* parent_control() const;
    // The layer this control is drawn on (nullptr when it is not under one).
    CanvasLayer* canvas_layer() const;

    // --- used by containers, layers and the interface's own machinery --------------------------
    // Recomputes position and size from anchors, offsets and the parent's rect.
    void refresh_rect();
    // The rect children anchor to: (0, 0, size) for a control, the viewport for a layer's top level.
    Rect2 parent_anchor_rect() const;
    void notify_hover(bool hovered);
    void notify_focus(bool focused);

protected:
    void on_entered_tree() override;
    void on_visibility_changed() override;
    // Called after the size changed (before `resized` is emitted).
    virtual void on_resized() {}
    virtual void on_focus_changed() {}
    virtual void on_hover_changed() {}

private:
    void apply_rect(glm::vec2 pos, glm::vec2 size);
    void offsets_from_rect(glm::vec2 pos, glm::vec2 size);
    void announce_minimum_size();

    std::uint64_t ui_id_;
    float anchors_[4] = {0, 0, 0, 0};
    float offsets_[4] = {0, 0, 0, 0};
    GrowDirection grow_h_ = GrowDirection::End;
    GrowDirection grow_v_ = GrowDirection::End;
    glm::vec2 position_{0.0f};
    glm::vec2 size_{0.0f};
    glm::vec2 custom_min_{0.0f};
    mutable glm::vec2 min_cache_{0.0f};
    mutable bool min_valid_ = false;
    glm::vec2 last_announced_min_{0.0f};
    bool min_update_pending_ = false;
    int h_flags_ = SizeFlags::Fill;
    int v_flags_ = SizeFlags::Fill;
    float stretch_ratio_ = 1.0f;

    Color modulate_;
    Color self_modulate_;
    glm::vec2 scale_{1.0f, 1.0f};
    float rotation_ = 0.0f;
    glm::vec2 pivot_{0.0f};
    bool clip_contents_ = false;
    std::function<void(DrawContext&)> draw_callback_;

    MouseFilter mouse_filter_ = MouseFilter::Stop;
    CursorShape cursor_ = CursorShape::Arrow;
    std::string tooltip_;
    FocusMode focus_mode_ = FocusMode::None;
    bool hovered_ = false;
};

}  // namespace mervak
