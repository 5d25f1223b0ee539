// The menu drawn for real in the 501 x 924 window under SDL's offscreen driver, on the packaged
// assets: Play held back until the warm-up has drawn its frames, the statistics previews drawn once
// when asked and never during a round, and the dialogs' blurred, dimmed backdrop. Every frame checked
// is also saved under build/menu_screens/ of this checkout to look at.
#include "engine/scene/offscreen_view.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "game/kept_pictures.h"
#include "tests/game_integration/game_fixture.h"
#include "ui/menu_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace mervak {
namespace {

double luma(const std::uint8_t* p) { return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]; }

// How much the picture changes from one pixel to the next across `rect`: a sharp edge scores high,
// the same edge blurred scores low.
double sharpness(const Image& shot, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) sum += std::abs(luma(shot.pixel(x + 1, y)) - luma(shot.pixel(x, y)));
    return sum;
}

double brightness(const Image& shot, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += luma(shot.pixel(x, y));
    return sum / ((x1 - x0) * (y1 - y0));
}

class MenuScreens : public GameFixture {
protected:
    MenuScreens() : GameFixture("menu_screens") {}
    void SetUp() override { start(); }
    std::vector<std::uint64_t> renders() const {
        std::vector<std::uint64_t> out;
        for (const auto& view : game_->stats_previews) out.push_back(view->render_count());
        return out;
    }
};

TEST_F(MenuScreens, PlayWaitsForTheWarmUpFrames) {
    GameController& c = *game_;
    EXPECT_TRUE(c.in_menu);
    EXPECT_TRUE(c.play_button->disabled());
    // Pressed now, it does nothing.
    press(*c.play_button);
    EXPECT_TRUE(c.in_menu);
    app_->step_frame(1.0 / 60.0);
    int waited = 1;
    for (; waited < 10 && c.play_button->disabled(); ++waited) app_->step_frame(1.0 / 60.0);
    EXPECT_FALSE(c.play_button->disabled()) << "still held back after " << waited << " frames";
    EXPECT_GE(app_->frames_drawn(), 1);
    EXPECT_TRUE(c.active_items.empty());
}

TEST_F(MenuScreens, TheFirstFrameShowsTheMenuLaidOut) {
    GameController& c = *game_;
    // Before any frame has ended the boxes have placed the column: Play spans the middle.
    const Rect2 play = c.play_button->global_rect();
    EXPECT_NEAR(play.center().x, 501.0f / 2.0f, 2.0f);
    EXPECT_GT(play.size.x, 300.0f);
    const Image first = shoot("mervak_menu_first_frame.png");
    frames(0.2);
    const Image rested = shoot("mervak_menu_rested.png");
    // Below Play (whose look changes once it is enabled) the first frame is the resting menu.
    const int top = static_cast<int>(play.end().y) + 4;
    int differing = 0;
    for (int y = top; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            differing += !std::equal(first.pixel(x, y), first.pixel(x, y) + 4, rested.pixel(x, y));
    EXPECT_EQ(differing, 0);
}

TEST_F(MenuScreens, PreviewsAreDrawnOnceWhenAskedAndNeverDuringARound) {
    GameController& c = *game_;
    const std::vector<std::uint64_t> none(7, 0), once(7, 1), twice(7, 2), thrice(7, 3);
    EXPECT_EQ(renders(), none);
    // The first menu frame goes out without them; the next draws them although the dialog is
    // hidden, before Play opens, and they are kept.
    app_->step_frame(1.0 / 60.0);
    EXPECT_EQ(renders(), none);
    EXPECT_TRUE(c.play_button->disabled());
    app_->step_frame(1.0 / 60.0);
    EXPECT_EQ(renders(), once);
    EXPECT_TRUE(c.play_button->disabled());
    frames(0.2);
    EXPECT_EQ(renders(), once);
    for (const auto& view : c.stats_previews) {
        // Something lit in the middle of a transparent picture.
        const Image& picture = *view->image();
        EXPECT_EQ(picture.pixel(2, 2)[3], 0);
        EXPECT_GT(picture.pixel(72, 72)[3], 200);
        EXPECT_GT(luma(picture.pixel(72, 72)), 40.0);
    }
    c._start_game();
    frames(0.5);
    EXPECT_EQ(renders(), once);
    c._finish_game();
    frames(0.3);
    EXPECT_EQ(renders(), once);
    c._show_menu();
    frames(0.1);
    EXPECT_EQ(renders(), twice);
    c._open_statistics();
    frames(0.1);
    EXPECT_EQ(renders(), thrice);
    frames(0.5);
    EXPECT_EQ(renders(), thrice);
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class KeptPreviews : public MenuScreens {
protected:
    // The previews the first start drew, and the file it kept them in; then the game is started
    // again with that file, as `change` leaves it, in its fresh cache folder.
    void restart_with_kept(const std::function<void(std::string&)>& change) {
        frames(0.2);
        for (const auto& view : game_->stats_previews) drawn.push_back(view->image()->rgba);
        std::string kept = file_bytes(game_->stats_kept_path);
        ASSERT_FALSE(kept.empty()) << "nothing kept at " << game_->stats_kept_path;
        change(kept);
        TearDown();
        open_window();
        if (stopped()) return;
        const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_CACHE_HOME")) / "mervak";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "statistics_previews.bin", std::ios::binary) << kept;
        start_game();
    }
    std::vector<std::vector<std::uint8_t>> drawn;
};

TEST_F(KeptPreviews, AreShownAtTheNextStartWithoutBeingDrawn) {
    restart_with_kept([](std::string&) {});
    if (!ready()) return;
    GameController& c = *game_;
    const std::vector<std::uint64_t> none(7, 0);
    for (std::size_t i = 0; i < c.stats_previews.size(); ++i) {
        EXPECT_EQ(c.stats_previews[i]->update_mode(), OffscreenView::UpdateMode::Frozen);
        EXPECT_EQ(c.stats_previews[i]->image()->rgba, drawn[i]) << i;
    }
    frames(0.2);
    EXPECT_EQ(renders(), none);
    // Nor when the dialog opens, or the menu shows again after a round: they are what a drawing gives.
    c._open_statistics();
    frames(0.15);
    shoot("mervak_statistics_opening_kept.png");
    frames(0.8);
    shoot("mervak_statistics_kept.png");
    EXPECT_EQ(renders(), none);
    c.stats_dialog->close();
    frames(0.5);
    c._start_game();
    frames(0.3);
    c._finish_game();
    frames(0.3);
    c._show_menu();
    frames(0.1);
    EXPECT_EQ(renders(), none);
    for (std::size_t i = 0; i < c.stats_previews.size(); ++i) EXPECT_EQ(c.stats_previews[i]->image()->rgba, drawn[i]) << i;
}

TEST_F(KeptPreviews, ADamagedFileIsDrawnAgainAndKeptAfresh) {
    restart_with_kept([](std::string& kept) { kept[kept.size() / 2] ^= 0x40; });
    if (!ready()) return;
    GameController& c = *game_;
    EXPECT_EQ(renders(), std::vector<std::uint64_t>(7, 0));
    frames(0.2);
    EXPECT_EQ(renders(), std::vector<std::uint64_t>(7, 1));
    for (std::size_t i = 0; i < c.stats_previews.size(); ++i) EXPECT_EQ(c.stats_previews[i]->image()->rgba, drawn[i]) << i;
    const auto kept = load_kept_pictures(c.stats_kept_path, c.stats_kept_key, 7, 144, 144);
    ASSERT_TRUE(kept);
    for (std::size_t i = 0; i < kept->size(); ++i) EXPECT_EQ((*kept)[i].rgba, drawn[i]) << i;
}

TEST_F(MenuScreens, TheDialogsBlurAndDimTheMenuBehindThem) {
    GameController& c = *game_;
    frames(0.2);
    const Image menu = shoot("mervak_menu.png");
    // Black, with the white Play button and the logo's colours.
    EXPECT_LT(luma(menu.pixel(4, 4)), 2.0);
    const Rect2 play = c.play_button->global_rect();
    EXPECT_GT(luma(menu.pixel(static_cast<int>(play.position.x) + 20, static_cast<int>(play.center().y))), 240.0);

    c._open_level();
    frames(0.8);
    const Image level = shoot("mervak_level_dialog.png");
    const Rect2 panel = c.level_dialog->panel->global_rect();
    // The panel's dark face and its portrait.
    EXPECT_LT(luma(level.pixel(static_cast<int>(panel.position.x) + 10, static_cast<int>(panel.center().y))), 30.0);
    const Rect2 portrait = c.level_portrait->global_rect();
    EXPECT_GT(brightness(level, static_cast<int>(portrait.center().x) - 20, static_cast<int>(portrait.center().y) - 20,
                         static_cast<int>(portrait.center().x) + 20, static_cast<int>(portrait.center().y) + 20),
              40.0);
    // The backdrop alone, at full blur: the menu still there, dimmed, every edge gone soft.
    c.level_dialog->panel->set_visible(false);
    const Image backdrop = shoot("mervak_menu_blurred.png");
    c.level_dialog->panel->set_visible(true);
    const double sharp_before = sharpness(menu, 0, 150, 501, 760);
    const double sharp_after = sharpness(backdrop, 0, 150, 501, 760);
    EXPECT_LT(sharp_after, sharp_before * 0.2);
    const double lit_before = brightness(menu, 0, 150, 501, 760);
    const double lit_after = brightness(backdrop, 0, 150, 501, 760);
    EXPECT_GT(lit_after, lit_before * 0.4) << "blurred, not blacked out";
    EXPECT_LT(lit_after, lit_before * 0.8) << "dimmed";
    // Smooth: no step between neighbours anywhere near as large as the sharp menu's.
    double steepest = 0.0;
    for (int y = 150; y < 760; ++y)
        for (int x = 0; x + 1 < 501; ++x)
            steepest = std::max(steepest, std::abs(luma(backdrop.pixel(x + 1, y)) - luma(backdrop.pixel(x, y))));
    EXPECT_LT(steepest, 24.0);

    c.level_dialog->close();
    frames(0.3);
    c._open_statistics();
    frames(0.15);
    shoot("mervak_statistics_opening.png");
    frames(0.8);
    const Image stats = shoot("mervak_statistics.png");
    // Every preview shows its item in colour in its cell.
    for (Control* row : c.stats_dialog->staged_rows) {
        const Rect2 cell = dynamic_cast<Control*>(row->children()[0].get())->global_rect();
        EXPECT_GT(brightness(stats, static_cast<int>(cell.center().x) - 6, static_cast<int>(cell.center().y) - 6,
                             static_cast<int>(cell.center().x) + 6, static_cast<int>(cell.center().y) + 6),
                  40.0)
            << row->name();
    }
}

using MenuHeadless = GameFixture;

TEST_F(MenuHeadless, PlayIsNeverHeldBackWithoutADisplay) {
    start_headless();
    ASSERT_TRUE(ready());
    EXPECT_EQ(app_->display_name(), "headless");
    EXPECT_FALSE(game_->play_button->disabled());
    EXPECT_TRUE(game_->in_menu);
    EXPECT_TRUE(game_->menu_screen->is_visible_in_tree());
    EXPECT_TRUE(game_->active_items.empty());
    EXPECT_EQ(game_->menu_total->text(), std::to_string(game_->total_points));
}

// In a window narrower than the level dialog's title on one line, drawn: the layout keeps its view
// and is drawn smaller, so the panel and its title lie inside the window's pixels, on a narrow desktop
// window and at a phone's shape. (A view that narrow wraps the title instead: the menu's unit tests.)
class NarrowMenuScreens : public GameFixture, public ::testing::WithParamInterface<bool> {
protected:
    NarrowMenuScreens() : GameFixture("menu_screens") {}
};

TEST_P(NarrowMenuScreens, TheLevelDialogStaysOnTheScreen) {
    AppOptions options;
    // The desktop's fixed window is made narrow by its scale, the phone's by its shape.
    if (GetParam()) {
        options.window_size = {250, 540};
        options.user_args = {"--test-android-layout"};
    } else {
        options.window_scale = 250.0 / 501.0;
    }
    start(options);
    if (!ready()) return;
    GameController& c = *game_;
    frames(0.2);
    c._open_level();
    frames(0.8);
    const Image shot = shoot(GetParam() ? "mervak_level_dialog_phone_250.png" : "mervak_level_dialog_250.png");
    ASSERT_EQ(shot.width, 250);
    const float scale = static_cast<float>(app_->view_scale());
    const Rect2 panel = c.level_dialog->panel->global_rect();
    const Rect2 title = c.level_dialog->title->global_rect();
    EXPECT_GE(panel.position.x * scale, 0.0f);
    EXPECT_LE(panel.end().x * scale, 250.0f);
    EXPECT_GE(title.position.x, panel.position.x);
    EXPECT_LE(title.end().x, panel.end().x);
    EXPECT_LE(c.level_dialog->title->layout().width, title.size.x + 0.5f) << "the title fits inside it";
    // The title's light letters are drawn inside the panel's pixels.
    int lit = 0;
    for (int y = static_cast<int>(title.position.y * scale); y < static_cast<int>(title.end().y * scale); ++y)
        for (int x = static_cast<int>(panel.position.x * scale) + 4; x < static_cast<int>(panel.end().x * scale) - 4; ++x)
            if (luma(shot.pixel(x, y)) > 150) ++lit;
    EXPECT_GT(lit, 20);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NarrowMenuScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Phone" : "Desktop"; });

}  // namespace
}  // namespace mervak
