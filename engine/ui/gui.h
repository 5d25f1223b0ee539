#pragma once
// The interface of one scene tree as a whole: its viewport size, the end-of-frame queue where layouts
// settle, input routing, keyboard focus, hover, tooltips, the cursor, and the draw list of its layers.
// None of it touches the GPU.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/deferred.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/ui/control.h"
#include "engine/ui/draw_list.h"

namespace mervak {

// The tree's end-of-frame queue, where minimum-size announcements and container sorts wait; flush it
// to let a layout settle.
DeferredQueue& ui_deferred(SceneTree& tree);

// The viewport every layer's top-level controls anchor to; call on start-up and on every resize.
void set_ui_viewport_size(SceneTree& tree, glm::vec2 size);
glm::vec2 ui_viewport_size(SceneTree& tree);

// Offers an event to the interface, top layer first, front to back within a layer. Returns true when
// the interface consumed it (the game must then ignore it):
// - pointer presses go to the front-most control under the pointer that is visible, can process
//   (not paused) and does not ignore the mouse, inside every clipping ancestor; a Stop control in its
//   chain of parents consumes the press, a chain of Pass controls lets it through to the game;
// - a control that took a press also gets that pointer's motion and release (consumed likewise); the
//   motion and release of a press the game took are never consumed;
// - keys go to the focused control; then Tab and the arrows move the focus, the accept key presses the
//   focused button; a key still not taken (the cancel action) is offered to unhandled_key_input() of
//   every control, front to back.
bool route_input(SceneTree& tree, InputEvent& event);

// Per rendered frame: advances the tooltip's hover delay.
void ui_process(SceneTree& tree, double delta);

// The control that would take a pointer press at `position` (nullptr: none).
Control* ui_control_at(SceneTree& tree, glm::vec2 position);
Control* ui_focus_owner(SceneTree& tree);
// Moves the focus to the next / previous focusable control that can be reached (visible, processing,
// not covered by another control at its centre), in tree order, wrapping round.
bool ui_focus_next(SceneTree& tree);
bool ui_focus_previous(SceneTree& tree);
// The cursor the platform should show: that of the control under the mouse.
CursorShape ui_cursor_shape(SceneTree& tree);

struct TooltipInfo {
    bool visible = false;
    std::string text;
    glm::vec2 position{0.0f};  // top-left, viewport pixels, kept inside the viewport
    glm::vec2 size{0.0f};
};
TooltipInfo ui_tooltip(SceneTree& tree);

// Appends the draw list of the visible layers whose number is in [min_layer, max_layer], back to
// front. The tooltip is drawn with the last range that holds the top-most layer. `viewport` is in
// view units; the list comes out in screen pixels, `view_scale` of them to a view unit.
void build_draw_list(SceneTree& tree, int min_layer, int max_layer, glm::vec2 viewport, DrawList& out,
                     float view_scale = 1.0f);

}  // namespace mervak
