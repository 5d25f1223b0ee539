#pragma once
// A hidden window with a GL context (SDL's offscreen driver gives one without a display) and a
// renderer, shared by the tests of one program. Pictures are read back and checked by region.
#include "engine/platform/gl_window.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/core/color.h"
#include "engine/scene/environment.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/primitive_mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace mervak::testing {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 240;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // A world with a camera at (0, 0, 5) looking along -z showing 4 units across.
    Node root;
    Camera3D* camera = nullptr;
    Environment env;

    MeshInstance3D* add_box(const glm::dvec3& pos, const glm::vec4& color, bool unshaded = true,
                            double size = 1.0);
    DirectionalLight3D* add_light(const glm::dvec3& euler_deg, float energy = 1.0f);
    std::shared_ptr<Image> draw(const LayerDrawer& layers = {});
    // Saves a picture beside the build for a person to look at.
    static void keep(const Image& image, const std::string& name);

    static std::unique_ptr<GlWindow> window_;
    static std::unique_ptr<Renderer> renderer_;
    static std::string custom_dir_;
};

// Mean colour of a rectangle of pixels.
glm::vec4 mean(const Image& image, int x0, int y0, int x1, int y1);
// Colour distance 0..255 per channel, largest channel.
int distance(const glm::vec4& a, const glm::vec4& b);
glm::vec4 rgba8(const glm::vec4& srgb_color);

}  // namespace mervak::testing
