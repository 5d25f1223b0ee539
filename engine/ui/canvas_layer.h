#pragma once
// An interface layer: a tree of controls drawn and hit in layer order (higher in front). The game uses
// -20 (the background behind the 3D view), 1 (HUD), 10, 20 and 30. Its own process mode (from Node)
// decides whether its controls keep working while the game is paused.
#include "engine/core/node.h"
#include "engine/ui/rect2.h"

namespace mervak {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1, std::string name = {});

    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    // The viewport rect its top-level controls anchor to. set_ui_viewport_size() keeps every layer of
    // a tree up to date; a layer entering a tree takes the tree's current size.
    Rect2 viewport_rect() const { return {{0.0f, 0.0f}, viewport_size_}; }
    void set_viewport_size(glm::vec2 size);

protected:
    void on_entered_tree() override;

private:
    int layer_;
    glm::vec2 viewport_size_{0.0f};
};

}  // namespace mervak
