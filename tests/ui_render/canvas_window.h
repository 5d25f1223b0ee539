#pragma once
// What the tests that draw the canvas for real share: a hidden window of a fixed size with its
// renderer, and one frame of a tree's canvas layers drawn into it and read back.
#include "engine/core/image.h"
#include "engine/platform/gl_window.h"
#include "engine/render/canvas/canvas_renderer.h"
#include "engine/core/node.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mervak {

// A hidden window of `w` x `h` and a canvas renderer readied in it, kept for a whole test suite.
// Without a GL context `no_gl` says why, for the tests to skip; a renderer that fails in one is a
// failure.
class CanvasWindow {
public:
    CanvasWindow(int w, int h) {
        GlWindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        o.resizable = false;
        if (!window_.open(o, no_gl)) return;
        renderer_ = std::make_unique<CanvasRenderer>();
        std::string error;
        EXPECT_TRUE(renderer_->init(error)) << error;
    }
    ~CanvasWindow() { renderer_.reset(); }  // while its context lives

    CanvasRenderer& renderer() { return *renderer_; }

    std::string no_gl;

private:
    GlWindow window_;
    std::unique_ptr<CanvasRenderer> renderer_;
};

// Draws the tree's canvas layers over an opaque clear colour and reads the frame back, rows top to
// bottom, alpha as drawn.
inline Image draw_canvas(CanvasRenderer& renderer, SceneTree& tree, int w, int h, float r, float g, float b) {
    tree.deferred().flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.draw_layers(tree, -100, 100, w, h);
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> raw(img.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (int y = 0; y < h; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - y) * w * 4, w * 4, img.pixel(0, y));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return img;
}

}  // namespace mervak
