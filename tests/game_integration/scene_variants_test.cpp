// The 3D shader's variants are all built while the menu holds Play back: a round afterwards with
// everything the game can show in it (Dunvel's collar bent open, both accessories, every kind of
// litter, the idle hint, the finisher's eye bar) compiles none for the first time, on either layout.
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "props/collar_hint_3d.h"
#include "tests/game_integration/game_fixture.h"
#include "ui/animated_ears_switch.h"

#include <gtest/gtest.h>

namespace mervak {
namespace {

class SceneVariants : public GameFixture, public ::testing::WithParamInterface<bool> {
protected:
    SceneVariants() : GameFixture("scene_variants") {}
};

TEST_P(SceneVariants, NoneIsCompiledForTheFirstTimeOncePlayIsEnabled) {
    AppOptions options;
    if (GetParam()) options.user_args = {"--test-android-layout"};
    start(options);
    if (!ready()) return;
    GameController& c = *game_;
    for (int i = 0; i < 10 && c.play_button->disabled(); ++i) app_->step_frame(1.0 / 60.0);
    ASSERT_FALSE(c.play_button->disabled());
    const std::size_t built = c.renderer->scene_variants_compiled();

    c._start_game();
    c.ears_toggle->set_pressed(true);
    c.collar_toggle->set_pressed(true);
    frames(0.3);
    for (int kind = 0; kind < ITEM_KIND_COUNT; ++kind) c._spawn_item(kind, -0.4 + 0.1 * kind, 1.2 + 0.2 * kind);
    c.lateral = 1.2;
    c.pull = 1.3;
    c._apply_collar();  // bent: the blend shapes at work
    for (int i = 0; i < 20; ++i) app_->step_frame(1.0 / 60.0);
    EXPECT_EQ(c.renderer->scene_variants_compiled(), built) << "with the collar bent and the litter falling";

    c.lateral = 0.0;
    c.pull = 0.0;
    c._apply_collar();
    c.idle_seconds = GameController::IDLE_HINT_DELAY + 1.0;
    frames(0.3);
    ASSERT_TRUE(c.idle_hint->visible());
    c.score = 300;
    c._update_aura_ui();
    c._begin_mogg();
    frames(1.0);
    ASSERT_EQ(c.mogg_phase, GameController::MoggPhase::sound);
    EXPECT_EQ(c.renderer->scene_variants_compiled(), built) << "with the idle hint and the eye bar";
}

INSTANTIATE_TEST_SUITE_P(Layouts, SceneVariants, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Phone" : "Desktop"; });

}  // namespace
}  // namespace mervak
