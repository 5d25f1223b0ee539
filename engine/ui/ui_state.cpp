#include "engine/ui/ui_state.h"

#include <memory>

#include "engine/ui/control.h"
#include "engine/ui/gui.h"

namespace mervak {

namespace {
std::unordered_map<std::uint64_t, Control*>& registry() {
    static std::unordered_map<std::uint64_t, Control*> r;
    return r;
}
// By the tree's serial, not its address: a tree made where a destroyed one stood starts with no
// buttons held and nothing captured.
std::unordered_map<std::uint64_t, std::unique_ptr<UiState>>& states() {
    static std::unordered_map<std::uint64_t, std::unique_ptr<UiState>> s;
    return s;
}
}  // namespace

UiState& ui_state(SceneTree& tree) {
    auto& slot = states()[tree.serial()];
    if (!slot) slot = std::make_unique<UiState>();
    return *slot;
}

Control* ui_lookup(std::uint64_t id) {
    if (id == 0) return nullptr;
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : it->second;
}

Control* ui_lookup_in(SceneTree& tree, std::uint64_t id) {
    Control* c = ui_lookup(id);
    return c && c->tree() == &tree ? c : nullptr;
}

void ui_register(Control* c) { registry()[c->ui_id()] = c; }
void ui_unregister(Control* c) { registry().erase(c->ui_id()); }

DeferredQueue& ui_deferred(SceneTree& tree) { return tree.deferred(); }

}  // namespace mervak
