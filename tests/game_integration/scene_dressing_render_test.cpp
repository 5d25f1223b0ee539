// The classroom behind Dunvel and the idle hint over his collar, drawn for real under SDL's offscreen
// driver on the packaged assets, in the desktop window and in the phone layout. Checked against the
// pictures themselves where nothing stands in front of them; every frame is also saved under
// build/scene_dressing/ of this checkout to look at.
#include "engine/platform/data_paths.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/texture_rect.h"
#include "props/collar_hint_3d.h"
#include "tests/game_integration/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace mervak {
namespace {

int channel_gap(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Columns at the window's left edge that neither Dunvel nor the litter reach. The HUD is put away
// for the checks of the picture.
constexpr int CLEAR_EDGE = 60;

bool white(const std::uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }
bool dark(const std::uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; }

class SceneDressing : public GameFixture {
protected:
    SceneDressing() : GameFixture("scene_dressing") {}
    // The game started in a window of `w` x `h`, the phone layout when asked.
    void start(int w, int h, bool phone) {
        AppOptions options;
        if (phone) options.user_args = {"--test-android-layout"};
        options.window_size = {w, h};
        open_window(options);
        if (stopped()) return;
        ASSERT_EQ(app_->drawable_size(), glm::ivec2(w, h));
        start_game();
        if (!ready()) return;
        // The desktop window is fixed at start-up; another height is the window made so by hand.
        if (!phone) app_->configure_fixed_window(w, h);
        ASSERT_EQ(app_->drawable_size(), glm::ivec2(w, h));
        game_->rng.seed(7);
        // Nothing here may reach a browser.
        game_->board_link_opener = [](const std::string&) { return 0; };
        app_->step_frame(1.0 / 60.0);
        game_->_start_game();
    }

    // `seconds` of the round: its fixed ticks, with a frame every half second (the idle clock runs
    // on frames; only the last ones need drawing).
    void play(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.5) {
            for (int i = 0; i < 30; ++i) app_->step_tick(1.0 / 60.0);
            app_->step_frame(0.5);
        }
    }
    // Pixels of the column band x0..x1 on row `y` of the shot that differ from the picture's row
    // `picture_y` (scaled to the shot's width) by more than `tolerance`.
    static int row_mismatches(const Image& shot, int y, const Image& picture, int picture_y, int x0, int x1,
                              int tolerance = 10) {
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            const int px = x * picture.width / shot.width;
            n += channel_gap(shot.pixel(x, y), picture.pixel(px, picture_y)) > tolerance;
        }
        return n;
    }
};

std::shared_ptr<Image> picture(const char* asset) {
    std::string error;
    auto image = load_image_file(data_path(asset), error);
    EXPECT_TRUE(image) << asset << ": " << error;
    return image;
}

TEST_F(SceneDressing, TheDesktopClassroomFillsTheWindowBehindDunvelWithoutASeam) {
    start(501, 924, false);
    if (!ready()) return;
    play(1.5);
    shoot("desktop_round.png");
    game_->_set_hud_visible(false);
    const Image shot = shoot("desktop_round_without_hud.png");
    const auto classroom = picture(GameController::DESKTOP_BACKGROUND);
    ASSERT_EQ(classroom->width, 501);
    ASSERT_EQ(classroom->height, 924);
    // The window is the picture's own size: at the left edge, where neither Dunvel nor the litter
    // stands, every row shows the picture's own row, across both band joins (240 and 284) too.
    for (int y : {0, 120, 238, 239, 240, 241, 262, 283, 284, 285, 400, 700, 923}) {
        EXPECT_LE(row_mismatches(shot, y, *classroom, y, 0, CLEAR_EDGE), 2) << "row " << y;
    }
    // Dunvel stands in front of it: the middle of the window is not the picture.
    EXPECT_GT(row_mismatches(shot, 700, *classroom, 700, 180, 320), 100);
}

// Taller than the picture, the plain wall between the bands stretches; shorter than the two bands,
// the bottom band stays whole on the floor of the window and the ceiling goes out at the top.
TEST_F(SceneDressing, OtherDesktopHeightsKeepBothBandsAtTheirOwnSize) {
    for (int h : {1100, 700}) {
        SCOPED_TRACE(h);
        TearDown();
        start(501, h, false);
        if (!ready()) return;
        play(0.5);
        game_->_set_hud_visible(false);
        const Image shot = shoot("desktop_round_" + std::to_string(h) + ".png");
        const auto classroom = picture(GameController::DESKTOP_BACKGROUND);
        const int bottom_band = h - 640;  // screen row where the bottom band starts
        for (int y : {0, 30, 239, bottom_band - 1, bottom_band, bottom_band + 1, h - 300, h - 1}) {
            int source = -1;
            if (y >= bottom_band) {
                source = 284 + (y - bottom_band);
            } else if (h < 880) {
                source = 240 - bottom_band + y;  // the last rows of the top band
            } else if (y < 240) {
                source = y;
            }
            if (source < 0) continue;  // the stretched wall
            EXPECT_LE(row_mismatches(shot, y, *classroom, source, 0, CLEAR_EDGE), 2) << "row " << y;
        }
    }
}

TEST_F(SceneDressing, ThePhoneClassroomCoversTheScreenEdgeToEdge) {
    start(1080, 2400, true);
    if (!ready()) return;
    play(1.5);
    shoot("phone_round.png");
    game_->_set_hud_visible(false);
    const Image shot = shoot("phone_round_without_hud.png");
    const auto classroom = picture(GameController::ANDROID_BACKGROUND);
    const TextureRect& bg = *game_->android_background;
    const glm::vec2 at = bg.position(), size = bg.size();
    // Sample the picture where it lies on the screen, at the left edge (clear of Dunvel): each
    // pixel within the range of the four texels around its place in the picture.
    const glm::vec2 texels{static_cast<float>(classroom->width), static_cast<float>(classroom->height)};
    // The picture is placed in view units and drawn at the screen's pixels.
    const float view_scale = static_cast<float>(app_->view_scale());
    int misses = 0, samples = 0;
    for (int y = 0; y < shot.height; y += 37) {
        for (int x = 0; x < CLEAR_EDGE; x += 7) {
            const glm::vec2 p = ((glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) / view_scale - at) / size * texels - 0.5f;
            const int px = std::clamp(static_cast<int>(std::floor(p.x)), 0, classroom->width - 2);
            const int py = std::clamp(static_cast<int>(std::floor(p.y)), 0, classroom->height - 2);
            ASSERT_TRUE(p.x > -1.0f && p.y > -1.0f && p.x < texels.x && p.y < texels.y) << x << "," << y;
            bool near = true;
            for (int c = 0; c < 3; ++c) {
                int low = 255, high = 0;
                for (int k = 0; k < 4; ++k) {
                    const int v = classroom->pixel(px + (k & 1), py + (k >> 1))[c];
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
                const int v = shot.pixel(x, y)[c];
                near = near && v >= low - 6 && v <= high + 6;
            }
            misses += !near;
            ++samples;
        }
    }
    EXPECT_LE(misses, samples / 50) << "the scaled picture, edge to edge";
}

TEST_F(SceneDressing, TheIdleHintsArrowsShowOverTheCollar) {
    for (auto [w, h, phone, name] : {std::tuple{501, 924, false, "desktop_idle_hint.png"},
                                     std::tuple{1080, 2400, true, "phone_idle_hint.png"}}) {
        SCOPED_TRACE(name);
        TearDown();
        start(w, h, phone);
        if (!ready()) return;
        play(7.5);
        // Shown from 8.05 s on; the pulse stands at its longest (0.9 s in) in the frame shot next.
        app_->step_frame(0.45);
        app_->step_frame(0.1);
        app_->step_frame(0.8 - 1.0 / 60.0);
        game_->_clear_items();
        ASSERT_TRUE(game_->idle_hint->visible());
        const Image shot = shoot(name);
        const CollarHint3D& hint = *game_->idle_hint;
        EXPECT_NEAR(hint.length(), 90.0, 0.5);
        EXPECT_DOUBLE_EQ(hint.alpha(), 1.0);
        // In view units, drawn at the screen's pixels.
        const glm::dvec2 o = hint.origin();
        const double k = app_->view_scale();
        auto px = [&](double dx, double dy) {
            return shot.pixel(static_cast<int>((o.x + dx) * k), static_cast<int>((o.y + dy) * k));
        };
        // White along each shaft, its dark outline just beside it; the white dot at the root.
        EXPECT_TRUE(white(px(0, 0)));
        EXPECT_TRUE(white(px(0, 50)));
        EXPECT_TRUE(dark(px(4, 50))) << "the outline beside the shaft";
        EXPECT_TRUE(white(px(-35, 35)));
        EXPECT_TRUE(white(px(35, 35)));
        EXPECT_FALSE(white(px(0, 100))) << "nothing past the tip";
    }
}

// Headless, on the packaged character: the phone picture finds the real head and lines up with it.
using PhoneClassroom = GameFixture;

TEST_F(PhoneClassroom, LinesUpWithThePackagedHead) {
    AppOptions options;
    options.user_args = {"--test-android-layout"};
    options.window_size = {1080, 2400};
    start_headless(options);
    ASSERT_TRUE(ready());
    ASSERT_NE(game_->head_silhouette, nullptr);
    const glm::dvec2 head = game_->_head_screen_range();
    // The head sits in the lower part of a tall phone screen (a view of 540 x 1200 units), at 300
    // per world unit some 0.5 to 1 unit tall.
    EXPECT_GT(head.x, 600.0);
    EXPECT_LT(head.y, 1200.0);
    EXPECT_GT(head.y - head.x, 150.0);
    EXPECT_LT(head.y - head.x, 300.0);
    const TextureRect& bg = *game_->android_background;
    EXPECT_NEAR(bg.position().y + 1467.0 * bg.size().y / 2440.0, (head.x + head.y) * 0.5 + 6.0, 1e-3);
}

}  // namespace
}  // namespace mervak
