/*
 * Sets up one hidden window and renderer for a whole suite, and a fresh small world for each test.
 * Tests add boxes and lights under root, call draw to render and read back a picture, then compare
 * regions of it with mean and distance. The renderer outlives each test, so SetUp puts its quality
 * back to a known state.
 */
#include "tests/render/render_fixture.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <fstream>
#include <string>

#include <unistd.h>

namespace mervak::testing {

std::unique_ptr<GlWindow> RenderTest::window_;
std::unique_ptr<Renderer> RenderTest::renderer_;
std::string RenderTest::custom_dir_;

void RenderTest::SetUpTestSuite() {
    window_ = std::make_unique<GlWindow>();
    std::string error;
    ASSERT_TRUE(window_->open({.width = kWidth, .height = kHeight, .hidden = true}, error)) << error;
    // A custom shader material for the tests: flat colour from a named parameter. Each test program
    // writes it in a folder of its own: programs running side by side must not rewrite each other's.
    custom_dir_ = (std::filesystem::temp_directory_path() / ("mervak_render_test_shaders_" + std::to_string(::getpid())))
                      .string();
    std::filesystem::create_directories(custom_dir_);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // renderer is given the folder.
    std::ofstream(custom_dir_ + "/flat_tint.vert")
        << "layout(location = 0) in vec3 a_position;\nlayout(location = 4) in mat4 a_instance;\n"
           "uniform mat4 u_model; uniform mat4 u_view; uniform mat4 u_projection;\n"
           "void main() { gl_Position = u_projection * u_view * u_model * a_instance * vec4(a_position, 1.0); }\n";
    std::ofstream(custom_dir_ + "/flat_tint.frag")
        << "out vec4 frag_color; uniform vec4 tint;\nvoid main() { frag_color = tint; }\n";
    renderer_ = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer_->init(MERVAK_ENGINE_SHADER_DIR, custom_dir_, error)) << error;
}

void RenderTest::TearDownTestSuite() {
    // The renderer goes before the window, while the GL context its resources belong to still
    // exists.
    renderer_.reset();
    window_.reset();
    // With an error code, a folder that cannot be removed does not throw.
    std::error_code ec;
    std::filesystem::remove_all(custom_dir_, ec);
}

void RenderTest::SetUp() {
    // If the window did not open, renderer_ is still null; a fatal failure here keeps the test
    // body from running.
    ASSERT_TRUE(renderer_);
    renderer_->set_quality({.resolution_scale = 1.0f, .msaa = 0});
    camera = root.make_child<Camera3D>();
    camera->set_position({0, 0, 5});
    // 4 units over 160 pixels make 40 pixels per unit, with the origin at pixel (80, 120).
    camera->size = 4.0;
    camera->viewport_size = {kWidth, kHeight};
    camera->current = true;
    env.background_color = Color::hex("202d3b").rgba();
    env.ambient_color = glm::vec3(1.0f);
    env.ambient_energy = 0.3f;
}

MeshInstance3D* RenderTest::add_box(const glm::dvec3& pos, const glm::vec4& color, bool unshaded, double size) {
    auto* box = root.make_child<MeshInstance3D>("Box");
    box->set_mesh(make_box_mesh(glm::dvec3(size)));
    // Each box gets a material of its own, so a test can change one without touching the others.
    auto mat = std::make_shared<Material>();
    mat->albedo = color;
    mat->unshaded = unshaded;
    box->material_override = mat;
    box->set_position(pos);
    return box;
}

DirectionalLight3D* RenderTest::add_light(const glm::dvec3& euler_deg, float energy) {
    auto* light = root.make_child<DirectionalLight3D>();
    // Degrees become radians: -30 turns into about -0.524.
    light->set_rotation(euler_deg * (glm::pi<double>() / 180.0));
    light->energy = energy;
    return light;
}

std::shared_ptr<Image> RenderTest::draw(const LayerDrawer& layers) {
    renderer_->render_frame({&root, camera, &env}, kWidth, kHeight, layers);
    return renderer_->read_screen(kWidth, kHeight);
}

void RenderTest::keep(const Image& image, const std::string& name) {
    std::filesystem::create_directories("build/render_test_pictures");
    save_png(image, "build/render_test_pictures/" + name + ".png");
}

// The rectangle excludes x1 and y1 and is clipped to the picture. If nothing is left, the result
// is zero rather than a division by zero.
glm::vec4 mean(const Image& image, int x0, int y0, int x1, int y1) {
    glm::dvec4 sum(0.0);
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x, ++n) {
            const std::uint8_t* p = image.pixel(x, y);
            sum += glm::dvec4(p[0], p[1], p[2], p[3]);
        }
    return n ? glm::vec4(sum / static_cast<double>(n)) : glm::vec4(0.0f);
}

int distance(const glm::vec4& a, const glm::vec4& b) {
    const glm::vec4 d = glm::abs(a - b);
    // Adding 0.5 before the cut rounds to the nearest whole: 1.4 gives 1, 1.5 gives 2.
    return static_cast<int>(std::max({d.r, d.g, d.b, d.a}) + 0.5f);
}

// Not rounded: 0.1 becomes 25.5, so comparisons with stored bytes need a tolerance of 1.
glm::vec4 rgba8(const glm::vec4& c) { return c * 255.0f; }

}  // namespace mervak::testing
