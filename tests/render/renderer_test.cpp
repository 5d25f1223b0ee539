#include "engine/scene/model.h"
#include "engine/scene/offscreen_view.h"
#include "tests/render/render_fixture.h"

#include <unistd.h>

#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>

#include <fstream>

using namespace mervak;
using namespace mervak::testing;

namespace {
const glm::vec4 kRed(0.8f, 0.1f, 0.1f, 1.0f);
// The box at the origin covers x 60..100, y 100..140 (40 px per unit).
}  // namespace

TEST_F(RenderTest, LitBoxOverBackground) {
    env.tonemap = ToneMapper::Filmic;
    add_box({0, 0, 0}, Color::hex("3a7bd5").rgba(), /*unshaded=*/false)->set_rotation({0.4, 0.6, 0.0});
    add_light({-30, -40, 0}, 1.1f);
    auto img = draw();
    keep(*img, "lit_box");
    const glm::vec4 bg = rgba8(env.background_color);
    EXPECT_LE(distance(mean(*img, 0, 0, 20, 20), bg), 1);
    EXPECT_LE(distance(mean(*img, 140, 220, 160, 240), bg), 1);
    // The face turned toward the light, left of the middle.
    const glm::vec4 centre = mean(*img, 64, 116, 72, 124);
    EXPECT_GT(centre.b, centre.r + 40) << "the box shows its blue";
    EXPECT_GT(distance(centre, bg), 40);

    // Without the light the box is darker: the light is being used.
    root.remove_child(root.find("DirectionalLight3D"));
    auto dark = draw();
    keep(*dark, "unlit_box");
    const glm::vec4 unlit = mean(*dark, 64, 116, 72, 124);
    EXPECT_LT(unlit.b + 40, centre.b);
}

TEST_F(RenderTest, UnshadedColourIsExactWithoutToneMapping) {
    add_box({0, 0, 0}, Color::hex("8b0000").rgba());
    auto img = draw();
    EXPECT_LE(distance(mean(*img, 70, 110, 90, 130), rgba8(Color::hex("8b0000").rgba())), 1);
}

TEST_F(RenderTest, TransparentSurfacesSortByPriorityThenBackToFront) {
    auto half = [](glm::vec4 c) {
        auto m = std::make_shared<Material>();
        m->unshaded = true;
        m->albedo = c;
        m->alpha_mode = AlphaMode::Blend;
        return m;
    };
    auto* near_red = add_box({0, 0, 1}, {});
    near_red->material_override = half({1, 0, 0, 0.5f});
    auto* far_green = add_box({0, 0, -1}, {});
    far_green->material_override = half({0, 1, 0, 0.5f});
    // Listed front first: only depth sorting puts green underneath.
    root.move_child(far_green, root.children().size());
    auto img = draw();
    keep(*img, "alpha_order");
    glm::vec4 c = mean(*img, 75, 115, 85, 125);
    EXPECT_GT(c.r, c.g + 30) << "red, in front, drawn last";

    // A higher priority is drawn later even from behind.
    far_green->material_override->render_priority = 1;
    c = mean(*draw(), 75, 115, 85, 125);
    EXPECT_GT(c.g, c.r + 30);
}

TEST_F(RenderTest, DepthTestOffDrawsThroughNearerSurfaces) {
    add_box({0, 0, 1}, kRed, true, 1.0);
    auto* behind = add_box({0, 0, -1}, {0.1f, 0.1f, 0.9f, 1.0f}, true, 0.5);
    EXPECT_GT(mean(*draw(), 78, 118, 82, 122).r, 150.0f);
    behind->material_override->depth_test = false;
    behind->material_override->alpha_mode = AlphaMode::Blend;  // drawn after the opaque box
    EXPECT_GT(mean(*draw(), 78, 118, 82, 122).b, 150.0f);
}

TEST_F(RenderTest, LayersFrameThe3DView) {
    add_box({0, 0, 0}, kRed);
    int calls = 0;
    auto layers = [&](int lo, int hi) {
        ++calls;
        glEnable(GL_SCISSOR_TEST);
        if (hi == -20) {  // the background: green everywhere
            EXPECT_LT(lo, -1000);
            glScissor(0, 0, kWidth, kHeight);
            glClearColor(0, 1, 0, 1);
        } else {  // the HUD: a white strip over the top 20 rows and over the box's top
            EXPECT_EQ(lo, -19);
            glScissor(0, kHeight - 130, kWidth, 130 - 110);
            glClearColor(1, 1, 1, 1);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    auto img = draw(layers);
    keep(*img, "layers");
    EXPECT_EQ(calls, 2);
    EXPECT_LE(distance(mean(*img, 0, 0, 20, 20), {0, 255, 0, 255}), 1);
    EXPECT_LE(distance(mean(*img, 70, 130, 90, 138), rgba8(kRed)), 1);
    EXPECT_LE(distance(mean(*img, 70, 112, 90, 128), {255, 255, 255, 255}), 1);
}

TEST_F(RenderTest, MultisamplingAndResolutionScaleSoftenEdges) {
    auto* box = add_box({0, 0, 0}, {1, 1, 1, 1}, true, 2.0);
    box->set_rotation({0, 0, 0.3});
    env.background_color = {0, 0, 0, 1};
    auto partial_pixels = [](const Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const int v = img.pixel(x, y)[0];
                if (v > 20 && v < 235) ++n;
            }
        return n;
    };
    const int aliased = partial_pixels(*draw());
    EXPECT_EQ(aliased, 0);
    renderer_->set_quality({.resolution_scale = 1.0f, .msaa = 4});
    EXPECT_EQ(renderer_->effective_msaa(), 4);
    auto msaa = draw();
    keep(*msaa, "msaa4");
    EXPECT_GT(partial_pixels(*msaa), 100);
    renderer_->set_quality({.resolution_scale = 0.8f, .msaa = 2});
    auto scaled = draw();
    keep(*scaled, "scaled_0_8_msaa2");
    EXPECT_GT(partial_pixels(*scaled), 100);
    EXPECT_EQ(scaled->width, kWidth);
    // Still the same picture: the centre is white, the corners black.
    EXPECT_GT(mean(*scaled, 75, 115, 85, 125).r, 250.0f);
    EXPECT_LT(mean(*scaled, 0, 0, 10, 10).r, 5.0f);
}

TEST_F(RenderTest, InstancedMeshDrawsEveryTransform) {
    auto* batch = root.make_child<MultiMeshInstance3D>("Spikes");
    batch->mesh = make_box_mesh(glm::dvec3(0.5));
    auto mat = std::make_shared<Material>();
    mat->unshaded = true;
    mat->albedo = kRed;
    batch->material_override = mat;
    for (double x : {-1.0, 0.0, 1.0}) {
        glm::dmat4 t(1.0);
        t[3] = glm::dvec4(x, 1.0, 0.0, 1.0);
        batch->transforms.push_back(t);
    }
    auto img = draw();
    for (int px : {40, 80, 120})  // one unit is 40 px; y = 1 is 40 px above the middle
        EXPECT_LE(distance(mean(*img, px - 3, 77, px + 3, 83), rgba8(kRed)), 1) << px;
    EXPECT_LE(distance(mean(*img, 58, 77, 62, 83), rgba8(env.background_color)), 1);
    EXPECT_EQ(renderer_->last_draw_calls(), 1);
}

TEST_F(RenderTest, BlendWeightsChangeThePicture) {
    std::string error;
    auto model = load_model("tests/scene/fixtures/collar_fixture.glb", error);
    ASSERT_TRUE(model) << error;
    auto* inst = root.add_child(instantiate(*model));
    // Face the quad toward the camera, unscaled, at the origin.
    auto* fixture_root = inst->find_as<Node3D>("Fixture_Root");
    fixture_root->set_position({0, 0, 0});
    fixture_root->set_scale(1.0);
    auto* collar = inst->find_as<MeshInstance3D>("Collar_Mesh");
    collar->set_position({0, 0, 0});
    collar->set_rotation({0, 0, 0});
    auto unlit = std::make_shared<Material>(*model->materials[0]);
    unlit->unshaded = true;
    collar->set_surface_override_material(0, unlit);

    auto rest = draw();
    // The quad spans y -1..1 (rows 80..160); the texture's top half is red and green.
    EXPECT_LE(distance(mean(*rest, 62, 60, 98, 76), rgba8(env.background_color)), 1);
    // Crisp texels, as the model's sampler asks: the top-left quarter is pure red.
    EXPECT_LE(distance(mean(*rest, 64, 86, 76, 98), {255, 0, 0, 255}), 2);

    collar->set_blend_shape("Open", 1.5f);  // the top right corner rises 1.5 units
    auto open = draw();
    keep(*open, "blend_open_1_5");
    EXPECT_GT(distance(mean(*open, 90, 30, 98, 60), rgba8(env.background_color)), 60)
        << "the raised corner covers what was background";
    EXPECT_LE(distance(mean(*open, 62, 30, 66, 40), rgba8(env.background_color)), 1);
}

TEST_F(RenderTest, OffscreenViewRendersOnceIntoATransparentPicture) {
    OffscreenView view(144, 144, 2);
    view.camera().set_position({0, 0, 3});
    view.camera().size = 2.0;
    view.environment.ambient_color = {1, 1, 1};
    view.environment.ambient_energy = 0.7f;
    auto* box = view.root().make_child<MeshInstance3D>("Item");
    box->set_mesh(make_box_mesh(glm::dvec3(1.0)));
    auto mat = std::make_shared<Material>();
    mat->albedo = Color::hex("d4a017").rgba();
    box->material_override = mat;
    box->set_rotation({-0.2, 0.4, -0.2});
    auto* light = view.root().make_child<DirectionalLight3D>();
    light->set_rotation({-0.436, -0.611, 0});
    light->energy = 1.1f;

    add_box({0, 0, 0}, kRed);  // the game's world: must not show in the preview
    ASSERT_EQ(view.update_mode(), OffscreenView::UpdateMode::Once);
    draw();
    EXPECT_EQ(view.render_count(), 1u);
    EXPECT_EQ(view.update_mode(), OffscreenView::UpdateMode::Frozen);
    const Image& img = *view.image();
    keep(img, "offscreen_preview");
    ASSERT_EQ(img.width, 144);
    EXPECT_EQ(img.pixel(2, 2)[3], 0) << "transparent background";
    const glm::vec4 c = mean(img, 68, 68, 76, 76);
    EXPECT_EQ(c.a, 255.0f);
    EXPECT_GT(c.r, c.b + 40) << "gold, lit by its own light and ambient";

    // Kept, not redrawn: a change shows only after the next request.
    const auto serial = img.serial;
    mat->albedo = {0, 0, 1, 1};
    draw();
    EXPECT_EQ(view.render_count(), 1u);
    EXPECT_EQ(img.serial, serial);
    view.render_once();
    view.freeze();  // a round starts: the pending render is cancelled
    draw();
    EXPECT_EQ(view.render_count(), 1u);
    view.render_once();
    draw();
    EXPECT_EQ(view.render_count(), 2u);
    EXPECT_GT(mean(*view.image(), 68, 68, 76, 76).b, 100.0f);
}

TEST_F(RenderTest, CustomShaderMaterialTakesNamedParameters) {
    auto* box = add_box({0, 0, 0}, {});
    auto mat = std::make_shared<Material>();
    mat->shader = "flat_tint";
    mat->params["tint"] = glm::vec4(0.0f, 0.5f, 1.0f, 1.0f);
    mat->params["not_in_the_shader"] = 3.0f;  // ignored
    box->material_override = mat;
    auto img = draw();
    // Custom shaders write linear light, like the built-in one: 0.5 shows as sRGB 188.
    EXPECT_LE(distance(mean(*img, 70, 110, 90, 130), {0, linear_to_srgb(0.5f) * 255.0f, 255, 255}), 1);

    std::string error;
    EXPECT_FALSE(renderer_->preload_shader("no_such_shader", error));
    EXPECT_NE(error.find("no_such_shader.vert: cannot be read"), std::string::npos) << error;
}

TEST_F(RenderTest, ScreenshotAfterTheNextFrame) {
    add_box({0, 0, 0}, kRed);
    std::shared_ptr<Image> shot;
    renderer_->request_screenshot([&](std::shared_ptr<Image> img) { shot = std::move(img); });
    EXPECT_FALSE(shot);
    int drawn = 0;
    const int id = renderer_->frame_drawn.connect([&] { ++drawn; });
    draw();
    renderer_->frame_drawn.disconnect(id);
    ASSERT_TRUE(shot);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(shot->width, kWidth);
    EXPECT_EQ(shot->height, kHeight);
    EXPECT_LE(distance(mean(*shot, 75, 115, 85, 125), rgba8(kRed)), 1);
    EXPECT_EQ(shot->pixel(0, 0)[3], 255);
}

TEST_F(RenderTest, MaskedAlphaCutsOutOrDrawsOpaque) {
    auto* box = add_box({0, 0, 0}, {1, 0, 0, 0.3f});
    box->material_override->alpha_mode = AlphaMode::Mask;  // cut-off 0.5
    EXPECT_LE(distance(mean(*draw(), 75, 115, 85, 125), rgba8(env.background_color)), 1);
    box->material_override->albedo.a = 0.7f;
    EXPECT_LE(distance(mean(*draw(), 75, 115, 85, 125), {255, 0, 0, 255}), 1) << "drawn fully opaque";
}

TEST_F(RenderTest, OnlyWhatIsInViewIsDrawnAndNothingStaleRemains) {
    renderer_->set_quality({.resolution_scale = 0.8f, .msaa = 4});
    auto* box = add_box({-1.2, 2.0, 0}, kRed);  // top left
    auto first = draw();
    EXPECT_LE(distance(mean(*first, 28, 28, 36, 36), rgba8(kRed)), 2);
    box->set_position({1.2, -2.0, 0});  // bottom right
    auto second = draw();
    keep(*second, "moved_box");
    EXPECT_LE(distance(mean(*second, 124, 204, 132, 212), rgba8(kRed)), 2);
    // Where the box was, only the background: nothing of the first frame is left over.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const std::uint8_t* p = second->pixel(x, y);
            ASSERT_LE(distance(glm::vec4(p[0], p[1], p[2], 255), rgba8(env.background_color)), 1)
                << "left over at " << x << "," << y;
        }
    box->set_position({0, 10, 0});  // out of view: the 3D pass has nothing to do
    auto empty = draw();
    EXPECT_EQ(renderer_->last_draw_calls(), 0);
    EXPECT_LE(distance(mean(*empty, 0, 0, kWidth, kHeight), rgba8(env.background_color)), 1);
}

TEST_F(RenderTest, SidednessAndMirroredTransforms) {
    auto* quad = root.make_child<MeshInstance3D>("Quad");
    quad->set_mesh(make_quad_mesh({2.0, 2.0}));
    auto mat = std::make_shared<Material>();
    mat->unshaded = true;
    mat->albedo = kRed;
    quad->material_override = mat;
    const glm::vec4 bg = rgba8(env.background_color);
    struct Case {
        const char* label;
        glm::dvec3 euler, scale;
        bool double_sided, visible;
    };
    const double pi = glm::pi<double>();
    const Case cases[] = {
        {"facing the camera", {0, 0, 0}, {1, 1, 1}, false, true},
        {"turned away", {0, pi, 0}, {1, 1, 1}, false, false},
        {"turned away, two-sided", {0, pi, 0}, {1, 1, 1}, true, true},
        // A mirror flips the winding; the face that looks at the camera must stay its front.
        {"mirrored in x", {0, 0, 0}, {-1, 1, 1}, false, true},
    };
    for (const auto& c : cases) {
        quad->set_rotation(c.euler);
        quad->set_scale(c.scale);
        mat->double_sided = c.double_sided;
        const glm::vec4 px = mean(*draw(), 76, 116, 84, 124);
        if (c.visible)
            EXPECT_LE(distance(px, rgba8(kRed)), 1) << c.label;
        else
            EXPECT_LE(distance(px, bg), 1) << c.label;
    }
}

// The scene shader is tried when the renderer starts: a missing or broken one stops start-up with
// one line naming the file. The variant tried is then let go, so a world that draws with it must
// get it back.
TEST_F(RenderTest, SceneShaderFaultsStopStartUpAndThePlainVariantIsRebuilt) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* frag;  // null: no scene.frag at all
        const char* expected;
    };
    const Case cases[] = {
        {"missing", nullptr, "scene.frag"},
        {"broken", "out vec4 frag_color;\nvoid main() { frag_color = nonsense; }\n", "scene.frag: does not compile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir =
            fs::temp_directory_path() / ("mervak_scene_shader_" + std::string(c.name) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(MERVAK_ENGINE_SHADER_DIR))
            if (entry.path().filename() != "scene.frag") fs::copy_file(entry.path(), dir / entry.path().filename());
        if (c.frag) std::ofstream(dir / "scene.frag") << c.frag;
        Renderer broken;
        std::string error;
        EXPECT_FALSE(broken.init(dir.string(), custom_dir_, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        fs::remove_all(dir);
    }

    // Lit, opaque, untextured and not tone-mapped: the plainest variant.
    Renderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.init(MERVAK_ENGINE_SHADER_DIR, custom_dir_, error)) << error;
    fresh.set_quality({.resolution_scale = 1.0f, .msaa = 0});
    add_box({0, 0, 0}, kRed, /*unshaded=*/false);
    add_light({0, 0, 0}, 1.0f);
    fresh.render_frame({&root, camera, &env}, kWidth, kHeight);
    const auto img = fresh.read_screen(kWidth, kHeight);
    EXPECT_GT(distance(mean(*img, 70, 110, 90, 130), rgba8(env.background_color)), 40);
    EXPECT_LE(distance(mean(*img, 0, 0, 20, 20), rgba8(env.background_color)), 1);
}
