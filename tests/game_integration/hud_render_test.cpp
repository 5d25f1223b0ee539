// The HUD drawn for real over a running round under SDL's offscreen driver, on the packaged assets, in
// the 501 x 924 desktop window and in a narrow 360 x 780 phone layout: open, folded, paused, and with
// both accessories on. Checked by region on the pixels read back; every frame is also saved under the
// system's temporary folder (mervak_hud/) to look at.
#include "engine/core/image.h"
#include "engine/platform/app.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/main.h"
#include "props/spiked_collar.h"
#include "ui/animated_ears_switch.h"
#include "ui/hud_fold.h"
#include "ui/hud_icon_button.h"
#include "ui/mogg_button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace mervak {
namespace {

struct Layout {
    const char* name;
    int width, height;
    bool phone;
};

// Mean brightness (0-255) of a rectangle of the shot.
double brightness(const Image& shot, const Rect2& rect) {
    double sum = 0.0;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(rect.position.y)); y < std::min(shot.height, static_cast<int>(rect.end().y)); ++y) {
        for (int x = std::max(0, static_cast<int>(rect.position.x)); x < std::min(shot.width, static_cast<int>(rect.end().x)); ++x) {
            const std::uint8_t* p = shot.pixel(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

// Pixels of `rect` brighter than `level` on every channel.
int bright_pixels(const Image& shot, const Rect2& rect, int level = 215) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(rect.position.y)); y < std::min(shot.height, static_cast<int>(rect.end().y)); ++y) {
        for (int x = std::max(0, static_cast<int>(rect.position.x)); x < std::min(shot.width, static_cast<int>(rect.end().x)); ++x) {
            const std::uint8_t* p = shot.pixel(x, y);
            n += p[0] > level && p[1] > level && p[2] > level;
        }
    }
    return n;
}

// Pixels of `rect` near the oxblood of the collar's leather as it comes out lit.
int reddish_pixels(const Image& shot, const Rect2& rect) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(rect.position.y)); y < std::min(shot.height, static_cast<int>(rect.end().y)); ++y) {
        for (int x = std::max(0, static_cast<int>(rect.position.x)); x < std::min(shot.width, static_cast<int>(rect.end().x)); ++x) {
            const std::uint8_t* p = shot.pixel(x, y);
            n += p[0] > 60 && p[0] > 2 * p[1] + 10 && p[0] > 2 * p[2] + 10;
        }
    }
    return n;
}

class HudScreens : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        data_home_ = std::filesystem::temp_directory_path() / ("mervak_hud_data_" + std::to_string(::getpid()));
        shots_ = std::filesystem::temp_directory_path() / "mervak_hud";
        std::filesystem::create_directories(data_home_);
        std::filesystem::create_directories(shots_);
        setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
        AppOptions options;
        if (GetParam().phone) options.user_args.push_back("--test-android-layout");
        std::string error;
        app_ = App::create(options, error);
        ASSERT_TRUE(app_) << error;
        if (!app_->has_gl()) GTEST_SKIP() << "no GL context";
        app_->configure_fixed_window(GetParam().width, GetParam().height);
        game_ = app_->tree().root().add_child(std::make_unique<GameController>(*app_));
        app_->set_delegate(game_);
        ASSERT_TRUE(game_->start_up()) << game_->startup_error;
        app_->step_frame(1.0 / 60.0);
        ASSERT_EQ(app_->drawable_size(), glm::ivec2(GetParam().width, GetParam().height));
        game_->_start_game();
        frames(0.5);
        // Three catches into the held-open collar, then let go.
        for (int i = 0; i < 3; ++i) {
            game_->_clear_items();
            game_->pull = 1.0;
            game_->_apply_collar();
            game_->_spawn_item(SAFE_ITEMS[i], 0.0, 4.0);
            game_->_step_items(0.016, 3.1);
        }
        game_->pull = 0.0;
        game_->_apply_collar();
        frames(0.5);
    }
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_home_, ec);
    }

    void frames(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) app_->advance(1.0 / 60.0);
    }
    Image shoot(const std::string& what) {
        Image shot;
        app_->call_after_next_frame([&] { shot = app_->read_frame(); });
        app_->step_frame(1.0 / 60.0);
        const std::string path = (shots_ / (std::string("hud_") + GetParam().name + "_" + what + ".png")).string();
        EXPECT_TRUE(save_png(shot, path)) << path;
        return shot;
    }
    void press(Control& control) {
        const glm::dvec2 at = glm::dvec2(control.global_rect().center());
        for (bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::MouseButton;
            e.button = MouseButton::Left;
            e.position = at;
            e.pressed = down;
            app_->inject_event(e);
        }
    }

    std::filesystem::path data_home_, shots_;
    std::unique_ptr<App> app_;
    GameController* game_ = nullptr;
};

TEST_P(HudScreens, OpenFoldedPausedAndDressed) {
    GameController& c = *game_;
    const float width = static_cast<float>(GetParam().width);

    ASSERT_EQ(c.score, 3);
    Image open = shoot("open");
    const Rect2 panel = c.hud->global_rect();
    EXPECT_EQ(panel.position, glm::vec2(12.0f, 12.0f));
    EXPECT_EQ(panel.size.x, width - 24.0f);
    // A dark backing over the scene, with light text on it: through it the classroom shows far
    // darker than in the window's margin beside the panel.
    const float aura_row = c.aura_label->global_rect().position.y;
    EXPECT_LT(brightness(open, {{panel.position.x + 40.0f, aura_row}, {60.0f, 20.0f}}),
              0.6 * brightness(open, {{0.0f, aura_row}, {10.0f, 20.0f}}));
    EXPECT_GT(bright_pixels(open, c.score_label->global_rect()), 60) << "the catch line";
    EXPECT_GT(bright_pixels(open, c.pause_button->global_rect()), 20) << "the pause bars";
    EXPECT_LT(c.finish_button->global_rect().end().y, panel.end().y);

    press(*c.fold_button);
    frames(0.4);
    Image folded = shoot("folded");
    const Rect2 small = c.hud->global_rect();
    EXPECT_LT(small.size.y, panel.size.y - 100.0f);
    EXPECT_LT(c.mogg_button->global_rect().end().y, small.end().y);
    // Where the finish button stood, the scene shows again.
    EXPECT_NE(brightness(folded, {{40.0f, panel.end().y - 30.0f}, {width - 80.0f, 12.0f}}),
              brightness(open, {{40.0f, panel.end().y - 30.0f}, {width - 80.0f, 12.0f}}));

    press(*c.fold_button);
    press(*c.pause_button);
    frames(0.4);
    ASSERT_TRUE(c.game_paused);
    // Resting on the play sign brings up its tooltip, paused or not.
    InputEvent rest;
    rest.kind = InputKind::MouseMotion;
    rest.position = glm::dvec2(c.pause_button->global_rect().center());
    app_->inject_event(rest);
    frames(0.7);
    EXPECT_EQ(ui_tooltip(app_->tree()).text, "Продолжить игру");
    shoot("paused");
    EXPECT_TRUE(c.finish_button->disabled());

    press(*c.pause_button);
    c.score = 160;  // enough aura for the finisher: the mogg button lights up
    c._update_score_line();
    c._update_aura_ui();
    press(*c.ears_toggle);
    press(*c.collar_toggle);
    frames(0.4);
    ASSERT_FALSE(c.game_paused);
    ASSERT_TRUE(c.cat_ears->visible());
    ASSERT_TRUE(c.spiked_collar->visible());
    Image dressed = shoot("accessories");
    // The band shows at the back of the neck, between the shirt collar and the hairline.
    const glm::dvec3 neck = c.model->global_position() + SpikedCollar::CENTER -
                            glm::dvec3(0.0, 0.0, SpikedCollar::RADII.y);
    const glm::vec2 at(c.camera->unproject_position(neck));
    EXPECT_GT(reddish_pixels(dressed, {at - glm::vec2(40.0f, 12.0f), {80.0f, 24.0f}}), 300);
    EXPECT_EQ(reddish_pixels(open, {at - glm::vec2(40.0f, 12.0f), {80.0f, 24.0f}}), 0);

    // A close look at the neck, to judge the fit.
    c.camera->size = 0.7;
    c.camera->set_position(c.camera->position() + glm::dvec3(0.0, -0.35, 0.0));
    shoot("collar_close");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HudScreens,
                         ::testing::Values(Layout{"desktop", 501, 924, false}, Layout{"phone", 360, 780, true}),
                         [](const auto& layout) { return std::string(layout.param.name); });

}  // namespace
}  // namespace mervak
