// The litter holds up in the statistics previews: drawn by the game's own renderer into 144 x 144
// pictures, turned, fitted and lit the way the statistics dialog does it, each model fills most of it,
// sits in the middle and reads as a lit, coloured object (metal that turns black without reflections,
// or a print lost to a white blank, would not). The pictures are kept in build/asset_previews/.
#include "engine/platform/gl_window.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "engine/scene/offscreen_view.h"
#include "game/litter.h"

#include <unistd.h>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace mervak {
namespace {

constexpr int SIZE = 144;

class LitterPreviews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = std::make_unique<GlWindow>();
        std::string error;
        ASSERT_TRUE(window_->open({.width = SIZE, .height = SIZE, .hidden = true}, error)) << error;
        renderer_ = std::make_unique<Renderer>();
        // No custom shaders here; the folder is this program's own all the same.
        const auto no_custom =
            std::filesystem::temp_directory_path() / ("mervak_asset_preview_shaders_" + std::to_string(::getpid()));
        std::filesystem::create_directories(no_custom);
        ASSERT_TRUE(renderer_->init(MERVAK_ENGINE_SHADER_DIR, no_custom.string(), error)) << error;
        std::filesystem::remove(no_custom);
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    static std::unique_ptr<GlWindow> window_;
    static std::unique_ptr<Renderer> renderer_;
};
std::unique_ptr<GlWindow> LitterPreviews::window_;
std::unique_ptr<Renderer> LitterPreviews::renderer_;

glm::dvec3 degrees(double x, double y, double z) { return glm::dvec3(x, y, z) * (glm::pi<double>() / 180.0); }

// The statistics dialog's preview of one model.
std::shared_ptr<Image> preview(Renderer& renderer, const std::string& path, bool coin) {
    std::string error;
    auto model = load_model(path, error);
    EXPECT_TRUE(model) << error;
    if (!model) return nullptr;
    OffscreenView view(SIZE, SIZE, 2);
    auto* item = view.root().add_child(instantiate(*model));
    item->set_rotation(coin ? degrees(70, -15, -10) : degrees(-12, 22, -12));
    const Aabb box = meshes_global_aabb(view.root());
    const double factor = 1.6 / std::max(box.size().x, box.size().y);
    item->set_scale(factor);
    item->set_position(-box.center() * factor);
    view.camera().size = 2.0;
    view.camera().viewport_size = {SIZE, SIZE};
    view.camera().set_position({0, 0, 3});
    view.environment.ambient_color = glm::vec3(1.0f);
    view.environment.ambient_energy = 0.7f;
    auto* light = view.root().make_child<DirectionalLight3D>();
    light->set_rotation(degrees(-25, -35, 0));
    light->energy = 1.1f;
    renderer.render_offscreen(view);
    return view.image();
}

TEST_F(LitterPreviews, EveryModelFillsItsPictureAndReadsAsALitColouredObject) {
    std::vector<std::string> paths(ITEM_SCENES.begin(), ITEM_SCENES.end());
    paths.emplace_back(ANDROID_PURINA_SCENE);
    std::filesystem::create_directories("build/asset_previews");
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        auto img = preview(*renderer_, path, path == "assets/coin.glb");
        ASSERT_TRUE(img);
        save_png(*img, "build/asset_previews/" + std::filesystem::path(path).stem().string() + ".png");
        int x0 = SIZE, y0 = SIZE, x1 = -1, y1 = -1, covered = 0;
        double luma = 0.0, chroma = 0.0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const std::uint8_t* p = img->pixel(x, y);
                if (p[3] < 128) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                ++covered;
                luma += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
                chroma += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            }
        ASSERT_GT(covered, 0) << "nothing drawn";
        luma /= covered;
        chroma /= covered;
        // the turned mesh boxes span 80 % of the picture, so the silhouette fills most of it, centred
        const int span = std::max(x1 - x0 + 1, y1 - y0 + 1);
        EXPECT_GE(span, 0.55 * SIZE);  // a round ball fills its turned box least
        EXPECT_LE(span, 0.8 * SIZE + 2);
        EXPECT_NEAR((x0 + x1) / 2.0, SIZE / 2.0, 5.0);
        EXPECT_NEAR((y0 + y1) / 2.0, SIZE / 2.0, 5.0);
        // lit, neither lost in shadow nor washed out
        EXPECT_GT(luma, 60.0);
        EXPECT_LT(luma, 235.0);
        // every item but the paper ball carries a colour of its own
        if (path != "assets/paper_ball.glb") {
            EXPECT_GT(chroma, 25.0);
        }
    }
}

}  // namespace
}  // namespace mervak
