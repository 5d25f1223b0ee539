// The HUD drawn for real over a running round under SDL's offscreen driver, on the packaged assets, in
// the 501 x 924 desktop window, the same window at three quarters and at twice its size (a small and
// a dense screen), and in a narrow 360 x 780 phone screen: open, folded, paused, and with both
// accessories on. Checked by region on the pixels read back; every frame is also saved under
// build/hud_screens/ of this checkout to look at.
#include "engine/scene/camera3d.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "props/spiked_collar.h"
#include "tests/game_integration/game_fixture.h"
#include "ui/animated_ears_switch.h"
#include "ui/hud_fold.h"
#include "ui/hud_icon_button.h"
#include "ui/mogg_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace mervak {
namespace {

struct Layout {
    const char* name;
    int width, height;  // the window, in view units before its scale
    bool phone;
    double window_scale = 1.0;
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

class HudScreens : public GameFixture, public ::testing::WithParamInterface<Layout> {
protected:
    HudScreens() : GameFixture("hud_screens") {}
    void SetUp() override {
        AppOptions options;
        if (GetParam().phone) options.user_args.push_back("--test-android-layout");
        options.window_scale = GetParam().window_scale;
        open_window(options);
        if (stopped()) return;
        app_->configure_fixed_window(GetParam().width, GetParam().height);
        start_game();
        if (!ready()) return;
        app_->step_frame(1.0 / 60.0);
        const double scale = whole_width_scale(GetParam().width, GetParam().window_scale);
        ASSERT_EQ(app_->drawable_size(), scaled_window_size({GetParam().width, GetParam().height}, scale));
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
    // Saved as hud_<layout>_<what>.png.
    Image shoot(const std::string& what) {
        return GameFixture::shoot(std::string("hud_") + GetParam().name + "_" + what + ".png");
    }
    // A rectangle of the view in the shot's pixels, and an area of view units in pixels.
    Rect2 px(const Rect2& r) const {
        const float k = static_cast<float>(app_->view_scale());
        return {r.position * k, r.size * k};
    }
    int px_area(int units) const {
        const double k = app_->view_scale();
        return static_cast<int>(units * k * k);
    }
};

TEST_P(HudScreens, OpenFoldedPausedAndDressed) {
    GameController& c = *game_;
    // The layout's own width: the desktop's 501 at any window scale, the phone's 540.
    const float width = static_cast<float>(app_->view_size().x);
    EXPECT_FLOAT_EQ(width, GetParam().phone ? 540.0f : 501.0f);

    ASSERT_EQ(c.score, 3);
    Image open = shoot("open");
    const Rect2 panel = c.hud->global_rect();
    EXPECT_EQ(panel.position, glm::vec2(12.0f, 12.0f));
    EXPECT_EQ(panel.size.x, width - 24.0f);
    // A dark backing over the scene, with light text on it: through it the classroom shows far
    // darker than in the window's margin beside the panel.
    const float aura_row = c.aura_label->global_rect().position.y;
    EXPECT_LT(brightness(open, px({{panel.position.x + 40.0f, aura_row}, {60.0f, 20.0f}})),
              0.6 * brightness(open, px({{0.0f, aura_row}, {10.0f, 20.0f}})));
    EXPECT_GT(bright_pixels(open, px(c.score_label->global_rect())), px_area(60)) << "the catch line";
    EXPECT_GT(bright_pixels(open, px(c.pause_button->global_rect())), px_area(20)) << "the pause bars";
    EXPECT_LT(c.finish_button->global_rect().end().y, panel.end().y);

    press(*c.fold_button);
    frames(0.4);
    Image folded = shoot("folded");
    const Rect2 small = c.hud->global_rect();
    EXPECT_LT(small.size.y, panel.size.y - 100.0f);
    EXPECT_LT(c.mogg_button->global_rect().end().y, small.end().y);
    // Where the finish button stood, the scene shows again.
    EXPECT_NE(brightness(folded, px({{40.0f, panel.end().y - 30.0f}, {width - 80.0f, 12.0f}})),
              brightness(open, px({{40.0f, panel.end().y - 30.0f}, {width - 80.0f, 12.0f}})));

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
    EXPECT_GT(reddish_pixels(dressed, px({at - glm::vec2(40.0f, 12.0f), {80.0f, 24.0f}})), px_area(300));
    EXPECT_EQ(reddish_pixels(open, px({at - glm::vec2(40.0f, 12.0f), {80.0f, 24.0f}})), 0);

    // A close look at the neck, to judge the fit.
    c.camera->size = 0.7;
    c.camera->set_position(c.camera->position() + glm::dvec3(0.0, -0.35, 0.0));
    shoot("collar_close");
}

// Whatever the window's scale, the collar lies below the open HUD and a press on it grabs it, and
// the grenade warning and the result screen lie whole inside the window, drawn there.
TEST_P(HudScreens, TheCollarIsFreeOfTheHudAndEveryPanelFitsTheWindow) {
    GameController& c = *game_;
    const glm::vec2 view(app_->view_size());
    const auto inside = [&](const Rect2& r) {
        return r.position.x >= -0.5f && r.position.y >= -0.5f && r.end().x <= view.x + 0.5f && r.end().y <= view.y + 0.5f;
    };
    const Rect2 hud = c.hud->global_rect();
    ASSERT_TRUE(inside(hud));
    double collar_top = 1e9;
    for (int i = 0; i < static_cast<int>(c.collar.size()); ++i)
        collar_top = std::min(collar_top, c.camera->unproject_position(c._outer(i)).y);
    EXPECT_LT(hud.end().y, collar_top) << "the collar below the HUD";
    InputEvent grab;
    grab.kind = InputKind::MouseButton;
    grab.button = MouseButton::Left;
    grab.pressed = true;
    grab.position = c.camera->unproject_position(c._outer(static_cast<int>(c.collar.size()) / 2));
    app_->inject_event(grab);
    EXPECT_EQ(c.pointer_id, -1) << "a press on the collar takes it, not a HUD control";
    grab.pressed = false;
    app_->inject_event(grab);

    c._start_grenade_fuse();
    frames(0.6);
    const Rect2 warning = c.danger_panel->global_rect();
    EXPECT_TRUE(inside(warning));
    const Image warned = shoot("grenade_warning");
    // The warning's red card is drawn where it is laid out, at the window's own pixels.
    EXPECT_EQ(warned.width, app_->drawable_size().x);
    EXPECT_GT(brightness(warned, px(warning)), 0.0);

    c._finish_game();
    frames(1.0);
    ASSERT_TRUE(c.game_over_screen->is_visible_in_tree());
    for (const Control* part : {static_cast<const Control*>(c.result_title), static_cast<const Control*>(c.restart_button),
                                static_cast<const Control*>(c.result_menu_button)}) {
        EXPECT_TRUE(inside(part->global_rect())) << part->name();
    }
    const Image result = shoot("result");
    // The white restart button shows white over its laid-out place, and its lettering is dark.
    const Rect2 restart = px(c.restart_button->global_rect());
    EXPECT_GT(bright_pixels(result, restart, 230), static_cast<int>(restart.size.x * restart.size.y * 0.5f));
    EXPECT_LT(brightness(result, {restart.position - glm::vec2(0.0f, 8.0f), {restart.size.x, 4.0f}}), 60.0)
        << "the black backdrop just above it";
}

INSTANTIATE_TEST_SUITE_P(Layouts, HudScreens,
                         ::testing::Values(Layout{"desktop", 501, 924, false}, Layout{"desktop_small", 501, 924, false, 0.75},
                                           Layout{"desktop_large", 501, 924, false, 2.0}, Layout{"phone", 360, 780, true}),
                         [](const auto& layout) { return std::string(layout.param.name); });

}  // namespace
}  // namespace mervak
