// The classroom pictures behind the 3D view: the desktop nine-patch filling the window on layer -20
// with its bands at their own size, the phone picture fitted around a head of known size, and the
// start-up's refusal to go on without what the phone layout aligns with.
#include "engine/scene/camera3d.h"
#include "engine/scene/primitive_mesh.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/texture_rect.h"
#include "tests/game/fixture.h"

#include <gtest/gtest.h>

namespace mervak::test {
namespace {

AppOptions phone_layout() {
    AppOptions options;
    options.user_args = {"--test-android-layout"};
    return options;
}

// A head stand-in: a 0.4-unit box whose middle stands 2.9 units above Dunvel's feet.
void give_head(Game& g) {
    auto* head = g.game->model->make_child<MeshInstance3D>("Dunvel_Hair_Cropped_Silhouette");
    head->set_mesh(make_box_mesh({0.4, 0.4, 0.4}));
    head->set_position({0.0, 2.9, 0.0});
}

TEST(DesktopBackground, FillsTheWindowBehindTheSceneAndTakesNoPresses) {
    Game g;
    ASSERT_TRUE(g.game->_create_background_fill()) << g.game->startup_error;
    GameController& c = *g.game;
    EXPECT_EQ(c.background_asset, "assets/classroom_screen.png");
    EXPECT_EQ(c.android_background, nullptr);
    ASSERT_NE(c.desktop_background, nullptr);
    EXPECT_EQ(c.desktop_background->canvas_layer()->layer(), -20);
    EXPECT_EQ(c.desktop_background->patch_margin(Side::Top), 240);
    EXPECT_EQ(c.desktop_background->patch_margin(Side::Bottom), 640);
    EXPECT_EQ(c.desktop_background->patch_margin(Side::Left), 0);
    EXPECT_EQ(c.desktop_background->patch_margin(Side::Right), 0);
    EXPECT_EQ(c.desktop_background->mouse_filter(), MouseFilter::Ignore);
    // It follows the window by itself; below the two bands' 880 rows it keeps them whole and
    // reaches up past the top edge, standing on the bottom edge.
    for (glm::ivec2 size : {glm::ivec2{501, 924}, {800, 1400}, {501, 880}, {501, 700}, {300, 400}}) {
        SCOPED_TRACE(size.y);
        g.app->set_test_window_size(size.x, size.y);
        g.app->run_deferred();
        const Rect2 r = c.desktop_background->global_rect();
        EXPECT_EQ(r.position.x, 0.0f);
        EXPECT_EQ(r.size.x, static_cast<float>(size.x));
        EXPECT_EQ(r.position.y + r.size.y, static_cast<float>(size.y));
        EXPECT_EQ(r.size.y, static_cast<float>(std::max(size.y, 880)));
        float left, top, right, bottom;
        c.desktop_background->band_sizes(left, top, right, bottom);
        EXPECT_EQ(top, 240.0f);
        EXPECT_EQ(bottom, 640.0f);
    }
    // A press on the picture goes on to the collar.
    g.play();
    g.touch(0, g.screen(c._outer(1)), true);
    EXPECT_EQ(c.pointer_id, 0);
}

TEST(PhoneBackground, CoversEveryScreenWithItsRowAtTheHeadAndItsBoardAlong) {
    Game g(phone_layout());
    give_head(g);
    GameController& c = *g.game;
    ASSERT_TRUE(c._create_background_fill()) << c.startup_error;
    EXPECT_EQ(c.background_asset, "assets/classroom_android_extended.png");
    EXPECT_EQ(c.desktop_background, nullptr);
    ASSERT_NE(c.android_background, nullptr);
    const TextureRect& bg = *c.android_background;
    EXPECT_EQ(bg.canvas_layer()->layer(), -20);
    EXPECT_EQ(bg.mouse_filter(), MouseFilter::Ignore);
    EXPECT_EQ(bg.stretch_mode(), StretchMode::Scale);
    for (glm::ivec2 size : {glm::ivec2{360, 640}, {720, 1280}, {1080, 1920}, {1080, 2400}, {1440, 3200},
                            {1200, 1920}, {1000, 1000}, {1280, 720}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        g.app->set_test_window_size(size.x, size.y);
        // The phone layout's view: 540 units wide whatever the screen's pixels.
        const glm::dvec2 area = g.app->view_size();
        EXPECT_DOUBLE_EQ(area.x, 540.0);
        const glm::dvec2 at(bg.position()), extent(bg.size());
        const glm::dvec2 k = extent / glm::dvec2(1080.0, 2440.0);
        EXPECT_NEAR(k.x, k.y, 1e-5) << "the picture keeps its shape";
        EXPECT_GE(extent.x, area.x * 1.1 - 1e-3);
        EXPECT_EQ(bg.mipmaps(), k.x * g.app->view_scale() < 1.0) << "smoothed from its mipmaps when drawn smaller";
        // The whole screen covered.
        EXPECT_LE(at.x, 1e-3);
        EXPECT_LE(at.y, 1e-3);
        EXPECT_GE(at.x + extent.x, area.x - 1e-3);
        EXPECT_GE(at.y + extent.y, area.y - 1e-3);
        // Row 1467 six pixels below the head's middle, whose box stands 0.4 units (120 px) tall.
        const double head_middle = g.screen(c.model->to_global({0.0, 2.9, 0.0})).y;
        const glm::dvec2 head = c._head_screen_range();
        EXPECT_NEAR(head.x, head_middle - 60.0 * std::cos(glm::radians(11.3)) - 60.0 * std::sin(glm::radians(11.3)), 2.0);
        EXPECT_NEAR((head.x + head.y) * 0.5, head_middle, 1e-6);
        EXPECT_NEAR(at.y + 1467.0 * k.y, head_middle + 6.0, 1e-3);
        // Column 1010 at least 12 px inside the right edge.
        EXPECT_LE(at.x + 1010.0 * k.x, area.x - 12.0 + 1e-3);
        // The board's tap area rides on the picture.
        const glm::dvec4 board = c._board_link_rect();
        EXPECT_NEAR(board.x, at.x + 350.0 * k.x, 1e-3);
        EXPECT_NEAR(board.y, at.y + 955.0 * k.y, 1e-3);
        EXPECT_NEAR(board.z, 675.0 * k.x, 1e-3);
        EXPECT_NEAR(board.w, 165.0 * k.y, 1e-3);
    }
}

TEST(PhoneBackground, WithoutTheHeadToAlignWithStartUpStopsAndSaysWhy) {
    Game g(phone_layout());
    EXPECT_FALSE(g.game->_create_background_fill());
    EXPECT_NE(g.game->startup_error.find("Dunvel_Hair_Cropped_Silhouette"), std::string::npos) << g.game->startup_error;
    EXPECT_NE(g.game->startup_error.find("assets/dunvel.glb"), std::string::npos) << g.game->startup_error;
}

}  // namespace
}  // namespace mervak::test
