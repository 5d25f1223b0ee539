// Where the scene's data is read on the main thread (the browser), the menu's first frame goes out
// before the character, the collar, the litter and the round's screens are built; they follow at
// once, before Play, and a spoiled file among them still stops the game naming it.
#include "engine/platform/app.h"
#include "engine/scene/offscreen_view.h"
#include "engine/ui/button.h"
#include "game/main.h"
#include "tests/game_integration/game_fixture.h"
#include "tests/game_integration/spoiled_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mervak {
namespace {

class SceneAfterMenu : public GameFixture {
protected:
    // Started as the browser starts it; false when start-up itself failed.
    bool start_deferred() {
        open_window();
        if (stopped()) return false;
        game_ = app_->tree().root().add_child(std::make_unique<GameController>(*app_));
        app_->set_delegate(game_);
        game_->scene_after_first_frame = true;
        return game_->start_up();
    }
    // Frames until Play opens or the game stops, at most two seconds of them.
    void until_play_or_quit() {
        for (int i = 0; i < 120 && game_->play_button->disabled() && !app_->quit_requested(); ++i)
            app_->step_frame(1.0 / 60.0);
    }
};

TEST_F(SceneAfterMenu, TheMenusFirstFrameGoesOutBeforeTheSceneAndPlayWaitsForIt) {
    ASSERT_TRUE(start_deferred()) << game_->startup_error;
    if (stopped()) return;
    GameController& c = *game_;
    EXPECT_TRUE(c.in_menu);
    EXPECT_TRUE(c.play_button->disabled());
    EXPECT_FALSE(c.model || c.hud || c.explosion_player) << "none of the round is built for the first frame";
    EXPECT_TRUE(c.reachable_lanes.empty());
    app_->step_frame(1.0 / 60.0);  // the menu's first frame
    EXPECT_FALSE(c.model) << "drawn before the scene";
    until_play_or_quit();
    ASSERT_FALSE(app_->quit_requested()) << c.startup_error;
    ASSERT_FALSE(c.play_button->disabled()) << "Play opened once the scene was built and warmed";
    EXPECT_TRUE(c.model && c.hud && c.explosion_player && c.mogg_audio);
    EXPECT_FALSE(c.garment.empty());
    EXPECT_FALSE(c.reachable_lanes.empty());
    for (const auto& model : c.item_models) EXPECT_TRUE(model);
    // The previews were staged with the litter and drawn behind the menu.
    for (const auto& view : c.stats_previews) EXPECT_GT(view->root().children().size(), 2u);
    // And the round plays as it would have.
    press(*c.play_button);
    EXPECT_FALSE(c.in_menu);
    ASSERT_EQ(c.active_items.size(), 1u);
    EXPECT_EQ(c.active_items[0]->state, LitterState::falling);
}

TEST_F(SceneAfterMenu, ASpoiledSceneFileStillStopsTheGameBeforePlayNamingIt) {
    for (const char* file : {"assets/dunvel.glb", "assets/coin.glb", "assets/video/explosion.ogv"}) {
        SCOPED_TRACE(file);
        SpoiledData data(file, "spoiled");
        ASSERT_TRUE(start_deferred()) << "the menu comes first: " << game_->startup_error;
        if (stopped()) return;
        until_play_or_quit();
        EXPECT_TRUE(app_->quit_requested());
        EXPECT_EQ(app_->exit_code(), 1);
        EXPECT_TRUE(game_->play_button->disabled()) << "Play never opened";
        EXPECT_NE(game_->startup_error.find(file), std::string::npos) << game_->startup_error;
        TearDown();
    }
}

}  // namespace
}  // namespace mervak
