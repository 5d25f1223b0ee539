/*
 * Stores the layer's viewport size and, when it changes, has the controls directly below refresh
 * their rects; entering a tree takes that tree's size.
 */
#include "engine/ui/canvas_layer.h"

#include "engine/ui/control.h"
#include "engine/ui/gui.h"

namespace mervak {

CanvasLayer::CanvasLayer(int layer, std::string name) : Node(std::move(name)), layer_(layer) {}

void CanvasLayer::set_viewport_size(glm::vec2 size) {
    if (size == viewport_size_) return;
    viewport_size_ = size;
    for (const auto& child : children())
        if (auto* c = dynamic_cast<Control*>(child.get())) c->refresh_rect();
}

void CanvasLayer::on_entered_tree() {
    if (tree()) set_viewport_size(ui_viewport_size(*tree()));
}

}  // namespace mervak
