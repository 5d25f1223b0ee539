// The phone layout on the phones players have, from 360 x 640 to 430 x 932 CSS pixels at pixel
// ratios of 2 to 3.5, on the packaged assets, headless: the view is 540 units wide whatever the
// screen's pixels, and the HUD, the grenade warning and the result screen keep their places in it.
#include "engine/scene/camera3d.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "ui/mogg_button.h"
#include "tests/game_integration/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace mervak {
namespace {

bool inside(const Rect2& r, glm::vec2 view) {
    return r.position.x >= -0.5f && r.position.y >= -0.5f && r.end().x <= view.x + 0.5f && r.end().y <= view.y + 0.5f;
}
bool overlap(const Rect2& a, const Rect2& b) {
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y && b.position.y < a.end().y;
}

using PhoneView = GameFixture;

TEST_F(PhoneView, EveryCommonPhoneShapeKeepsTheLayoutWhole) {
    const glm::ivec2 shapes[] = {{360, 640}, {360, 780}, {375, 667}, {390, 844}, {393, 852}, {412, 915}, {430, 932}};
    for (const glm::ivec2 css : shapes) {
        for (const double ratio : {2.0, 3.0, 3.5}) {
            SCOPED_TRACE(testing::Message() << css.x << " x " << css.y << " CSS px at " << ratio);
            TearDown();
            AppOptions options;
            options.user_args = {"--test-android-layout"};
            start_headless(options);
            ASSERT_TRUE(ready());
            GameController& c = *game_;
            // The phone's window counts its real pixels.
            const glm::ivec2 pixels(static_cast<int>(std::lround(css.x * ratio)), static_cast<int>(std::lround(css.y * ratio)));
            app_->set_test_window_size(pixels.x, pixels.y);
            const glm::vec2 view(app_->view_size());
            EXPECT_FLOAT_EQ(view.x, 540.0f);
            EXPECT_NEAR(view.y, 540.0 * pixels.y / pixels.x, 1e-3);
            EXPECT_NEAR(app_->view_scale(), pixels.x / 540.0, 1e-9) << "drawn at the screen's real pixels";

            c._start_game();
            c._clear_items();
            frames(0.5);
            // The open HUD ends above the head, and so above the collar below it.
            const Rect2 hud = c.hud->global_rect();
            EXPECT_TRUE(inside(hud, view));
            const glm::dvec2 head = c._head_screen_range();
            EXPECT_LT(hud.end().y, head.x) << "the HUD clear of the head";
            double collar_top = std::numeric_limits<double>::infinity();
            for (int i = 0; i < static_cast<int>(c.collar.size()); ++i)
                collar_top = std::min(collar_top, c.camera->unproject_position(c._outer(i)).y);
            EXPECT_LT(hud.end().y, collar_top);

            // The grenade warning pops up inside the screen, clear of the HUD's buttons.
            c._start_grenade_fuse();
            frames(0.6);
            const Rect2 warning = c.danger_panel->global_rect();
            EXPECT_TRUE(inside(warning, view)) << warning.position.x << " .. " << warning.end().x;
            EXPECT_FALSE(overlap(warning, c.finish_button->global_rect()));
            EXPECT_FALSE(overlap(warning, c.mogg_button->global_rect()));

            // The result screen: its column inside, the restart text at its own size.
            c._finish_game();
            frames(1.0);
            ASSERT_TRUE(c.game_over_screen->is_visible_in_tree());
            for (const Control* part : {static_cast<const Control*>(c.result_title), static_cast<const Control*>(c.earned_label),
                                        static_cast<const Control*>(c.restart_button),
                                        static_cast<const Control*>(c.result_menu_button)}) {
                EXPECT_TRUE(inside(part->global_rect(), view)) << part->name();
            }
            // The restart button is its full 490 units wide on every phone, so its text keeps the
            // size it has there (18 of its 19), never the 11 a 360-unit-wide screen squeezed it to.
            EXPECT_FLOAT_EQ(c.restart_button->custom_minimum_size().x, 490.0f);
            EXPECT_GE(c.restart_button->font_size(), 18) << "the restart text is not shrunk";
        }
    }
}

// Three phones drawn for real at their own pixels (saved under build/phone_view/ to look at): the
// round with its HUD, the grenade warning and the result screen, each where the layout put it.
class PhoneShots : public GameFixture {
protected:
    PhoneShots() : GameFixture("phone_view") {}
};

TEST_F(PhoneShots, TheLayoutIsDrawnWholeAtThePhonesRealPixels) {
    struct Phone {
        const char* name;
        glm::ivec2 pixels;
    };
    for (const Phone& phone : {Phone{"360x640_at_2", {720, 1280}}, Phone{"390x844_at_3", {1170, 2532}},
                               Phone{"430x932_at_3.5", {1505, 3262}}}) {
        SCOPED_TRACE(phone.name);
        TearDown();
        AppOptions options;
        options.user_args = {"--test-android-layout"};
        options.window_size = phone.pixels;
        open_window(options);
        if (stopped()) return;
        start_game();
        if (!ready()) return;
        GameController& c = *game_;
        ASSERT_EQ(app_->drawable_size(), phone.pixels);
        const float k = static_cast<float>(app_->view_scale());
        const auto px = [k](const Rect2& r) { return Rect2(r.position * k, r.size * k); };
        const auto mean = [](const Image& shot, const Rect2& r) {
            double sum = 0.0;
            int n = 0;
            for (int y = std::max(0, static_cast<int>(r.position.y)); y < std::min(shot.height, static_cast<int>(r.end().y)); ++y)
                for (int x = std::max(0, static_cast<int>(r.position.x)); x < std::min(shot.width, static_cast<int>(r.end().x)); ++x, ++n)
                    sum += (shot.pixel(x, y)[0] + shot.pixel(x, y)[1] + shot.pixel(x, y)[2]) / 3.0;
            return n ? sum / n : 0.0;
        };
        const std::string name = phone.name;
        app_->step_frame(1.0 / 60.0);
        c._start_game();
        c._clear_items();
        frames(0.5);
        const Image round = shoot(name + "_round.png");
        ASSERT_EQ(round.width, phone.pixels.x);
        // The HUD's dark backing ends above the head, which shows lighter below it.
        const Rect2 hud = px(c.hud->global_rect());
        EXPECT_LT(hud.end().y, c._head_screen_range().x * k);
        EXPECT_LT(mean(round, {{hud.position.x + 40.0f * k, hud.end().y - 30.0f * k}, {20.0f * k, 10.0f * k}}), 110.0);

        c._start_grenade_fuse();
        frames(0.6);
        shoot(name + "_grenade.png");
        c._finish_game();
        frames(1.0);
        const Image result = shoot(name + "_result.png");
        // The white restart button is drawn whole where it is laid out, inside the screen.
        const Rect2 restart = px(c.restart_button->global_rect());
        EXPECT_GE(restart.position.x, 0.0f);
        EXPECT_LE(restart.end().x, static_cast<float>(phone.pixels.x));
        EXPECT_GT(mean(result, {restart.position + glm::vec2(4.0f * k), {8.0f * k, 8.0f * k}}), 230.0);
    }
}

}  // namespace
}  // namespace mervak
