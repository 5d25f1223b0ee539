#pragma once
// The whole game on the packaged assets, for the tests of this folder: started in a window under
// SDL's offscreen driver (skipped without a GL context) or headless, each time with a data folder
// of its own, stepped as the loop steps it, and its frames saved under this checkout's build folder,
// where no other checkout's test run writes, for a person to look at.
#include "engine/core/image.h"
#include "engine/platform/app.h"
#include "engine/ui/control.h"
#include "game/main.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace mervak {

class GameFixture : public ::testing::Test {
protected:
    // `shots`: the folder under build/ that shoot() saves in.
    explicit GameFixture(std::string shots = "game_integration") : shots_(std::filesystem::path("build") / shots) {}

    // The App in a window of `options`, to configure before start_game().
    void open_window(const AppOptions& options = {}) {
        use_fresh_data_home();
        std::string error;
        app_ = App::create(options, error);
        ASSERT_TRUE(app_) << error;
        if (!app_->has_gl()) GTEST_SKIP() << "no GL context";
    }
    void open_headless(const AppOptions& options = {}) {
        use_fresh_data_home();
        app_ = App::create_for_tests(options);
    }
    void start_game() {
        game_ = app_->tree().root().add_child(std::make_unique<GameController>(*app_));
        app_->set_delegate(game_);
        ASSERT_TRUE(game_->start_up()) << game_->startup_error;
    }
    // The game in a window of `options`.
    void start(const AppOptions& options = {}) {
        open_window(options);
        if (!stopped()) start_game();
    }
    void start_headless(const AppOptions& options = {}) {
        open_headless(options);
        start_game();
    }
    // A failed or skipped step returns only from itself: check before going on.
    static bool stopped() { return HasFatalFailure() || IsSkipped(); }
    bool ready() const { return game_ && !stopped(); }
    // The game and its data folder gone; a test may start again after it.
    void TearDown() override {
        game_ = nullptr;
        app_.reset();
        if (data_home_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(data_home_, ec);
        data_home_.clear();
    }

    // Frames of 1/60 s with their fixed ticks, as the loop runs them.
    void frames(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) app_->advance(1.0 / 60.0);
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) app_->step_tick(1.0 / 60.0);
    }
    // Draws one more frame, keeps it, and saves it as `name`.
    Image shoot(const std::string& name) {
        Image shot;
        app_->call_after_next_frame([&] { shot = app_->read_frame(); });
        app_->step_frame(1.0 / 60.0);
        std::filesystem::create_directories(shots_);
        const std::string path = (shots_ / name).string();
        EXPECT_TRUE(save_png(shot, path)) << path;
        return shot;
    }
    // A left click in the middle of `control`.
    void press(const Control& control) {
        for (const bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::MouseButton;
            e.button = MouseButton::Left;
            e.position = glm::dvec2(control.global_rect().center());
            e.pressed = down;
            app_->inject_event(e);
        }
    }

    std::filesystem::path data_home_;  // XDG_DATA_HOME while the game runs: its progress goes there
                                       // (and its cache folder, XDG_CACHE_HOME, is cache/ in it)
    std::unique_ptr<App> app_;
    GameController* game_ = nullptr;

private:
    void use_fresh_data_home() {
        std::string folder = (std::filesystem::temp_directory_path() / "mervak_game_XXXXXX").string();
        if (!mkdtemp(folder.data())) throw std::system_error(errno, std::generic_category(), folder);
        data_home_ = folder;
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        // Each game its own cache too: pictures kept by one test are never another's first ones.
        setenv("XDG_CACHE_HOME", (data_home_ / "cache").c_str(), 1);
    }

    std::filesystem::path shots_;
};

}  // namespace mervak
