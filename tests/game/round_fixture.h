#pragma once
// The small-data controller with the round's own screens built (warning, explosion, result) on the
// packaged fonts, a progress file in a fresh folder of its own, and helpers for catches, misses and
// the passing of time.
#include "engine/media/video_player.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/theme.h"
#include "progress/progress_store.h"
#include "tests/game/fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace mervak::test {

inline std::shared_ptr<Font> packaged_face(const char* file) {
    std::string error;
    auto font = load_interface_font(std::string("assets/fonts/") + file, "assets/fonts/NotoSansMath-Regular.ttf", error);
    EXPECT_TRUE(font) << error;
    return font;
}

// A folder of its own under the system's temporary folder, removed with the fixture.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("mervak_round_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

struct RoundGame : Game {
    TempFolder folder;
    GameController& c;

    explicit RoundGame(AppOptions options = {}) : Game(std::move(options)), c(*game) {
        static const auto regular = packaged_face("NotoSans-Regular.ttf");
        static const auto bold = packaged_face("NotoSans-Bold.ttf");
        default_theme().font = regular;
        c.bold_font = bold;
        c.save_path = folder.file("progress.json");
        c.saves.save_path = c.save_path;
        c._create_grenade_warning();
        c._create_game_over_screen();
        c._layout_viewport();
        settle();
        EXPECT_TRUE(c._build_reachable_lanes());
    }

    // Lets the interface's layouts settle (end-of-frame work).
    void settle() { app->run_deferred(); }
    // Frames of `seconds` in all, animations included, without fixed ticks.
    void frames(double seconds, double step = 1.0 / 60.0) {
        for (double t = 0.0; t < seconds - 1e-9; t += step) app->step_frame(step);
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) app->step_tick(1.0 / 60.0);
    }
    // Frames of 1/60 s until `done()`, at most `most` of them; before each, a background save still
    // being written is waited for (up to 10 s, which only a hung writer uses up). The game's own
    // time and clock move only by the frames and by what the test advances, so a slow disk or a busy
    // machine makes the wait longer, never the outcome different. True once done.
    template <class Done>
    bool frames_until(Done done, int most = 120) {
        for (int i = 0; i < most && !done(); ++i) {
            wait_for_background_save();
            app->step_frame(1.0 / 60.0);
        }
        wait_for_background_save();
        return done();
    }
    void wait_for_background_save() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (c.saves.progress_writer().is_saving() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An item of `kind` dropped straight into the held-open collar.
    void catch_item(int kind) {
        pose(0.0, 1.0);
        c._spawn_item(kind, 0.0, 4.0);
        c._step_items(0.016, 3.1);
    }
    // A round at `score` with nothing in flight.
    void start_at(std::int64_t score) {
        c._start_game();
        c._clear_items();
        c.score = score;
    }
    std::int64_t bank_on_disk() const { return load_total(c.save_path); }
};

// The small-data round with the finisher's own eye bar and sting, and the HUD whose buttons start
// it and finish rounds.
struct FinisherGame : RoundGame {
    FinisherGame() {
        EXPECT_TRUE(c._create_catch_sound()) << c.startup_error;
        EXPECT_TRUE(c._create_mogged_tag()) << c.startup_error;
        EXPECT_TRUE(c._create_mogg_sound()) << c.startup_error;
        EXPECT_TRUE(c._create_hud()) << c.startup_error;
        c._layout_viewport();
        settle();
    }
};

// On screen: the control exists and it and every parent are visible.
inline bool shown(const Control* control) { return control && control->is_visible_in_tree(); }

}  // namespace mervak::test
