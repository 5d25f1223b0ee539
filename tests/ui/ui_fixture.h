#pragma once
// A scene tree with one interface layer at a 400 x 300 viewport, the packaged font as the theme's,
// and helpers to let layouts settle and to send pointer and key events.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/gui.h"
#include "engine/ui/theme.h"

namespace mervak::test {

inline std::shared_ptr<Font> packaged_font() {
    static std::shared_ptr<Font> font = [] {
        std::string error;
        auto f = Font::load("assets/fonts/NotoSans-Regular.ttf", error);
        EXPECT_TRUE(f) << error;
        return f;
    }();
    return font;
}

struct UiFixture : ::testing::Test {
    SceneTree tree;
    CanvasLayer* layer = nullptr;

    UiFixture() {
        default_theme().font = packaged_font();
        set_ui_viewport_size(tree, {400.0f, 300.0f});
        layer = tree.root().make_child<CanvasLayer>(1, "Layer");
    }
    void settle() { tree.deferred().flush(); }

    bool mouse(glm::vec2 p, bool pressed, MouseButton b = MouseButton::Left) {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.position = p;
        e.pressed = pressed;
        e.button = b;
        return route_input(tree, e);
    }
    bool move(glm::vec2 p) {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = p;
        return route_input(tree, e);
    }
    // A full click; true when the press was consumed.
    bool click(glm::vec2 p) {
        move(p);
        const bool taken = mouse(p, true);
        mouse(p, false);
        return taken;
    }
    bool key(Key k, bool shift = false) {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        e.shift = shift;
        return route_input(tree, e);
    }
};

}  // namespace mervak::test
