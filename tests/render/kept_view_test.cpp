// The game view is kept between frames and only what changed is drawn again: after every kind of
// change the kept picture must be exactly what a renderer drawing everything afresh makes.
#include "tests/render/render_fixture.h"

#include "engine/scene/model.h"

#include <epoxy/gl.h>

#include <functional>

namespace mervak::testing {
namespace {

const glm::vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kBlue{0.2f, 0.3f, 0.9f, 1.0f};

// Pixels where two pictures differ at all.
int differing(const Image& a, const Image& b) {
    // Counts pixels, not channels: the break leaves after the first channel that differs. Alpha is
    // not compared, and b must be at least as large as a.
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (a.pixel(x, y)[c] != b.pixel(x, y)[c]) {
                    ++n;
                    break;
                }
    return n;
}

class KeptView : public RenderTest, public ::testing::WithParamInterface<RenderQuality> {
protected:
    // The same world drawn by a renderer that has kept nothing.
    std::shared_ptr<Image> draw_afresh() {
        // A new renderer on each call has no earlier frame to reuse. It must get the same quality
        // and size as renderer_, or the pictures would differ for reasons other than the keeping.
        Renderer fresh;
        std::string error;
        // An EXPECT, because ASSERT macros need a function returning void.
        EXPECT_TRUE(fresh.init(MERVAK_ENGINE_SHADER_DIR, custom_dir_, error)) << error;
        fresh.set_quality(GetParam());
        fresh.render_frame({&root, camera, &env}, kWidth, kHeight);
        return fresh.read_screen(kWidth, kHeight);
    }
};

// The changes pile up: each step starts from the world and the kept picture the step before left,
// so their order matters and a stale patch can still show up in a later comparison.
TEST_P(KeptView, EveryKindOfChangeDrawsWhatAFreshRendererDraws) {
    renderer_->set_quality(GetParam());
    auto* light = add_light({-40, 30, 0}, 2.0f);
    auto* lit = add_box({-0.6, 1.2, -0.5}, kBlue, /*unshaded=*/false, 1.2);
    auto* flat = add_box({0.8, 0.4, 0.5}, kRed);
    std::string error;
    // The path is relative, so the test has to run from the folder that contains tests.
    auto model = load_model("tests/scene/fixtures/collar_fixture.glb", error);
    ASSERT_TRUE(model) << error;
    auto* inst = root.add_child(instantiate(*model));
    auto* fixture_root = inst->find_as<Node3D>("Fixture_Root");
    fixture_root->set_position({0, -1.8, 0});
    fixture_root->set_scale(1.0);
    auto* collar = inst->find_as<MeshInstance3D>("Collar_Mesh");
    collar->set_position({0, 0, 0});
    collar->set_rotation({0, 0, 0});
    // Copying the material still shares its texture pointer, so the image is copied as well;
    // otherwise the painting below would alter the loaded model's own picture.
    auto tinted = std::make_shared<Material>(*model->materials[0]);
    ASSERT_TRUE(tinted->albedo_texture);
    auto picture = std::make_shared<Image>(*tinted->albedo_texture);  // ours to paint over
    tinted->albedo_texture = picture;
    collar->set_surface_override_material(0, tinted);

    // The lambdas hold references to the locals above and run only in the loop below. "nothing"
    // comes right after the first frame to check a frame that is wholly reused.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the first frame", [] {}},
        {"nothing", [] {}},
        {"a box moved a little", [&] { flat->set_position({0.85, 0.35, 0.5}); }},
        {"a box turned", [&] { lit->set_rotation({0.3, 0.5, 0.0}); }},
        {"a box hidden", [&] { flat->set_visible(false); }},
        {"a box shown again", [&] { flat->set_visible(true); }},
        {"a colour changed", [&] { flat->material_override->albedo = kBlue; }},
        {"a mesh bent", [&] { collar->set_blend_shape("Open", 0.7f); }},
        {"bent further", [&] { collar->set_blend_shape("Open", 1.5f); }},
        {"a picture changed in place",
         [&] {
             // Sets green to 255 in each four-byte pixel. The image pointer stays the same, so the
             // raised serial is what marks the new content.
             for (std::size_t i = 0; i < picture->rgba.size(); i += 4) picture->rgba[i + 1] = 255;
             ++picture->serial;
         }},
        {"back at rest", [&] { collar->set_blend_shape("Open", 0.0f); }},
        {"the light turned", [&] { light->set_rotation({-0.2, -0.9, 0.0}); }},
        {"the camera moved", [&] { camera->set_position({0.3, -0.2, 5}); }},
        {"a box left the view", [&] { flat->set_position({0, 10, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // The kept picture is read back before the fresh renderer draws the same world.
        const auto kept = draw();
        EXPECT_EQ(differing(*kept, *draw_afresh()), 0) << "after " << what;
    }
}

// The first draw fills the kept view and the second has nothing to add. Surfaces are still counted
// when no draw call is made, hence 2 beside 0.
TEST_P(KeptView, AFrameWhereNothingChangedDrawsNothingAgain) {
    renderer_->set_quality(GetParam());
    add_box({0, 0, 0}, kRed);
    auto* other = add_box({0, 1.5, 0}, kBlue, true, 0.5);
    draw();
    draw();
    EXPECT_EQ(renderer_->last_draw_calls(), 0);
    EXPECT_EQ(renderer_->last_surfaces(), 2u);
    // A change far from the other box draws only what can touch it.
    other->set_position({0, 1.6, 0});
    // The blue box moves by 0.1, so its old and new places need drawing, and the red box is clear
    // of both: one call.
    draw();
    EXPECT_EQ(renderer_->last_draw_calls(), 1);
}

TEST_F(RenderTest, TheBackgroundIsDrawnAgainOnlyWhenItsKeyChanges) {
    add_box({0, 0, 0}, kRed);
    int drawn = 0;
    glm::vec4 colour{0.0f, 0.6f, 0.2f, 1.0f};
    // Calls with another hi return at once, so drawn counts only the background pass. The colour
    // is captured by reference and read at each call.
    const auto layers = [&](int, int hi) {
        if (hi != -20) return;
        ++drawn;
        glEnable(GL_SCISSOR_TEST);
        // The scissor box limits glClear, and y counts from the bottom in OpenGL, so this is the
        // upper half. The test is switched off again afterwards so that later drawing is not
        // clipped.
        glScissor(0, kHeight / 2, kWidth, kHeight / 2);  // the top half
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    std::uint64_t key = 1;
    // Renders with a key function beside the layers; draw(layers) below passes none and serves as
    // the reference.
    const auto keyed = [&] {
        renderer_->render_frame({&root, camera, &env}, kWidth, kHeight, layers, [&](int, int) { return key; });
        return renderer_->read_screen(kWidth, kHeight);
    };
    const auto first = keyed();
    const auto kept = keyed();
    // Checked before draw(layers) runs, since that calls the same callback and would add to the
    // count.
    EXPECT_EQ(drawn, 1) << "kept while the key holds";
    EXPECT_EQ(differing(*kept, *draw(layers)), 0) << "the same as drawing it every frame";
    // Colour and key change together: under the old key the kept background would stay, whatever
    // the callback would now paint.
    colour = {0.8f, 0.8f, 0.2f, 1.0f};
    key = 2;
    drawn = 0;
    const auto changed = keyed();
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(differing(*changed, *draw(layers)), 0);
    // The top half is half of all pixels and the box may hide some of it, so a quarter is a bound
    // with room to spare.
    EXPECT_GT(differing(*changed, *first), kWidth * kHeight / 4) << "the top half changed colour";
}

// Each KeptView test runs once per entry, so the pictures must match exactly with a scaled view
// and without multisampling too.
INSTANTIATE_TEST_SUITE_P(Qualities, KeptView,
                         ::testing::Values(RenderQuality{.resolution_scale = 1.0f, .msaa = 4},
                                           RenderQuality{.resolution_scale = 0.8f, .msaa = 4},
                                           RenderQuality{.resolution_scale = 1.0f, .msaa = 0}));

}  // namespace
}  // namespace mervak::testing
