#pragma once
// Internal: what the interface remembers about one scene tree. Controls are referred to by their
// ui_id and looked up again on use, so a control that was freed or moved to another tree is never
// touched through a stale pointer.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/node.h"

namespace mervak {

class Control;

struct PointerCapture {
    std::uint64_t control = 0;
    bool consumes = false;
};

struct UiState {
    glm::vec2 viewport{0.0f};
    std::uint64_t focus = 0;
    std::vector<std::uint64_t> hover;  // the hovered chain, deepest first
    PointerCapture mouse;
    int mouse_buttons = 0;  // bit per held button
    std::unordered_map<int, PointerCapture> touches;
    glm::vec2 mouse_position{0.0f};
    bool mouse_seen = false;
    std::uint64_t tooltip_owner = 0;
    double tooltip_timer = 0.0;
    bool tooltip_visible = false;
    glm::vec2 tooltip_anchor{0.0f};
};

UiState& ui_state(SceneTree& tree);
// The live control with this id, or nullptr.
Control* ui_lookup(std::uint64_t id);
// The live control with this id if it belongs to `tree`.
Control* ui_lookup_in(SceneTree& tree, std::uint64_t id);
void ui_register(Control* c);
void ui_unregister(Control* c);

}  // namespace mervak
