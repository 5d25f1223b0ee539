// The scripted runs chosen on the command line: each drives the real game through a fixed scenario,
// checks every step, saves its screenshots and quits. A run is good only when its success line is
// printed; a failed check prints its message and the game exits with status 1.
#include "engine/core/file_open.h"
#include "engine/core/image.h"
#include "engine/media/sound_player.h"
#include "engine/media/video_player.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/node3d.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/container.h"
#include "game/main.h"
#include "game/scripted_args.h"
#include "game/scripted_run.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

namespace mervak {

// Picks the run named on the command line and queues the steps shared by every run around the
// mode's own. Without a mode scripted_run stays null, and _check and _scripted_exit_status then
// pass their input straight through.
void GameController::_schedule_scripted_runs() {
    smoke_test = app.has_user_arg("--self-test");
    // The operations in the order of SCRIPTED_MODES; the arguments were checked before start-up, so
    // exactly one run is chosen here or none.
    static constexpr void (GameController::*runs[])() = {
        &GameController::_run_tests,           &GameController::_capture,
        &GameController::_test_explosion_cycle, &GameController::_capture_progression,
        &GameController::_capture_update,      &GameController::_test_windows_fixed,
    };
    // Compares the counts, not the order: two entries swapped in one table would still build and
    // start the wrong scenario.
    static_assert(std::size(runs) == std::size(SCRIPTED_MODES));
    const ScriptedMode* mode = chosen_scripted_mode(app.user_args());
    if (!mode) return;
    scripted_mode = mode;
    // The mode points into SCRIPTED_MODES, so the subtraction is its index: the third entry gives
    // 2, hence _test_explosion_cycle.
    auto run_mode = runs[mode - SCRIPTED_MODES];
    // Made before the deferred call, so a game that closes before the first step already counts as
    // an unfinished run.
    scripted_run = std::make_unique<ScriptedRun>(app);
    app.tree().call_deferred([this, run_mode] {
        ScriptedRun& run = *scripted_run;
        // Play opens once the start-up warm-up has drawn its frames.
        run.until([this] { return play_ready(); }, 10.0, "Play becomes available after the warm-up");
        // The mode queues its own steps while this one runs, when the closing steps below are
        // already waiting. The order relies on steps added from inside a step running ahead of
        // those.
        run.then([this, run_mode] { (this->*run_mode)(); });
        run.then([this] {
            if (pictures_skipped > 0) {
                app.print("NO_PICTURES_SAVED: headless, nothing is drawn (" + std::to_string(pictures_skipped) +
                          " skipped)");
            }
            // Set before the hold and the last wait, because _scripted_exit_status reads a missing
            // flag as a run cut short.
            scripted_run_done = true;
        });
        // The held window is for a person to look at: closing it early spoils nothing.
        if (app.has_user_arg("--test-hold-window") && _mode_is("--test-windows-fixed")) run.wait(15.0);
        run.then([this] {
            if (catch_audio) catch_audio->stop();
        });
        run.wait(0.2);
        run.then([this] { app.quit(0); });
        run.start();
    });
}

bool GameController::_mode_is(const char* arg) const {
    return scripted_mode && std::string_view(scripted_mode->arg) == arg;
}

// Turns the game's exit status into the run's verdict. A failed check is looked at first, so such
// a run gives 1 without also being reported as stopped early; a finished run keeps the status it
// was given.
int GameController::_scripted_exit_status(int status) {
    if (!scripted_run) return status;
    if (scripted_run->failed()) return 1;
    if (scripted_run_done) return status;
    const int frames = app.options().frames;
    // With --frames=300 and 300 frames drawn the message blames the count. At 0 the count cannot
    // be the reason, so the message names the window or a signal.
    const bool counted_out = frames > 0 && app.frames_drawn() >= frames;
    app.print(std::string("CHECK_FAILED: Run stopped before its end (") +
              (counted_out ? "--frames=" + std::to_string(frames) + " ran out" : "window closed or signal") + ")");
    return 1;
}

// Hands the verdict back because it does not leave the step for the caller: a step that must not
// go on after a failure has to return by itself.
bool GameController::_check(bool ok, const std::string& message) {
    if (!scripted_run) return ok;
    return scripted_run->check(ok, message);
}

// For steps that drop a helper's result, as the explosion run does with _test_catch, and still
// need to know whether a check inside it failed.
bool GameController::_run_failed() const { return scripted_run && scripted_run->failed(); }

std::string GameController::_capture_folder() const {
    return capture_folder(app.user_args(), scripted_mode ? scripted_mode->pictures : PictureFolder::above_game);
}

// Writes the picture at the moment of the call. Steps normally go through _save_screenshot, which
// waits for a frame first; the explosion run calls this directly from its frame-by-frame wait.
void GameController::_save_frame(const std::string& name) {
    if (!app.has_gl()) {
        ++pictures_skipped;  // headless: nothing is drawn, so nothing can be saved; the run says so
        return;
    }
    const Image frame = app.read_frame();
    const std::filesystem::path folder = file_path(_capture_folder());
    const std::string path = path_string(folder / file_path(name));
    if (!_check(!frame.empty(), "Screenshot could not be read back: " + path)) return;
    // The error code is not looked at: if the folder could not be made, save_png fails just below
    // and that check reports it.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    _check(save_png(frame, path), "Screenshot folder must be writable: cannot write " + path);
}

// Only queues the picture, and needs a scripted run to exist. The name is copied into the step,
// since callers may build it in a local buffer that is gone when the step runs.
void GameController::_save_screenshot(const std::string& name) {
    scripted_run->after_frame([this, name] { _save_frame(name); });
}

// The scenarios raise this flag before they call _step_items, _step_sink or _step_fuse themselves
// with fixed times.
void GameController::_stop_scripted_tick() { scripted_tick_stopped = true; }

// ---- the scenario operations the modes share ------------------------------------------------------

Litter* GameController::_test_catch(int kind, double side) {
    // Stages one catch from a clean field: opens the collar to the given side, drops an item above
    // it and moves it into the opening in a single step. Returns null after a failed check, so
    // test the result, and do not keep the pointer past the next call, which clears the items
    // again.
    _clear_items();
    if (model) model->set_position(DUNVEL_BASE);
    bounce_elapsed = 1.0;
    // Keeps pull at no less than |lateral|, and the collar open even without a side: -1.3 gives
    // 1.3, 0 gives 1.0.
    pull = std::max(1.0, std::abs(side));
    lateral = side;
    _apply_collar();
    Litter& item = _spawn_item(kind, side * 0.3, 4.0);
    _step_items(0.016, 3.1);
    if (!_check(item.state == LitterState::sinking, "Item must enter open collar")) return nullptr;
    return &item;
}

// Measures in simulated seconds how long a released collar takes to close, checking its path on
// the way. From an extension of 1 _release sets 0.3 / 3 = 0.1 s, about 20 of these steps. A failed
// check returns INF.
double GameController::_return_time(double extension) {
    lateral = extension * 0.5;
    pull = extension;
    _release();
    double elapsed = 0.0;
    double previous = pull;
    // The loop can end on an exact zero because _step_collar clamps its progress at 1, where the
    // shrink factor is exactly 0.
    while (pull > 0.0) {
        _step_collar(0.005);
        elapsed += 0.005;
        // The 1e-12 allows for rounding only; pull may stand still or equal |lateral|, but not
        // grow or fall below it.
        if (!_check(pull <= previous + 1e-12 && pull >= std::abs(lateral) - 1e-12,
                    "Return is monotonic and stays outside body")) {
            return INF;
        }
        previous = pull;
        // The longest return _release can set is 0.3 s, for a barely stretched collar, so this
        // limit ends a loop that would otherwise never close.
        if (!_check(elapsed < 1.0, "Return finishes")) return INF;
    }
    return elapsed;
}

// Finds a spot the stretched cloth reaches but the closed cloth leaves free, so an item put there
// is untouched until the collar is pulled. It relies on _apply_collar to renew guard_sections,
// which holds segment ends in pairs, and leaves the collar closed.
std::optional<glm::dvec3> GameController::_test_contact_point(double side) {
    const double base_y = _model_position().y;
    lateral = side;
    pull = std::abs(side);
    _apply_collar();
    std::vector<glm::dvec2> swept;
    for (std::size_t i = 0; i + 1 < guard_sections.size(); i += 2) {
        const glm::dvec2 mid = (guard_sections[i] + guard_sections[i + 1]) * 0.5;
        // Section heights are relative to the model, so its y is added before the comparison: a
        // midpoint at 0.3 on a model at 0.8 counts as 1.1 and lies in the band.
        const double world_y = mid.y + base_y;
        if (world_y >= 0.95 && world_y <= 1.2 && std::abs(mid.x) <= 0.7) swept.push_back(mid);
    }
    // From here guard_sections describes the closed collar; the stretched midpoints had to be
    // copied out before.
    lateral = 0.0;
    pull = 0.0;
    _apply_collar();
    // The first candidate at least 0.1 from every closed segment wins. One that is 0.08 from a
    // single segment is dropped at once.
    for (const glm::dvec2& mid : swept) {
        bool free = true;
        for (std::size_t i = 0; i + 1 < guard_sections.size() && free; i += 2) {
            const glm::dvec2 near = nearest_point_on_segment(mid, guard_sections[i], guard_sections[i + 1]);
            free = glm::distance(near, mid) >= 0.1;
        }
        if (free) return glm::dvec3(mid.x, mid.y + base_y, FALL_Z);
    }
    _check(false, "Need a free point swept by the cloth");
    return std::nullopt;
}

// ---- capture -------------------------------------------------------------------------------------

void GameController::_capture() {
    // Queues a still scene with a partly open collar and three items at fixed places, then, if
    // asked, picture series of an item sinking on the left, in the middle and on the right.
    ScriptedRun& run = *scripted_run;
    run.then([this] {
        _start_game();
        _stop_scripted_tick();
        _clear_items();
        lateral = 0.0;
        pull = 0.8;
        _apply_collar();
        _spawn_item(0, 0.23, 3.5);
        _spawn_item(GRENADE_KIND, 0.23, 4.12);
        _spawn_item(7, -0.2, 2.5);
    });
    _save_screenshot("Mervak_Multiple_Items.png");
    if (app.has_user_arg("--capture-sinking")) {
        for (double side : {-1.3, 0.0, 1.3}) {
            // The catch step and the five sinking steps run long after this loop has moved on, so
            // they share this slot. It stays null when the catch fails.
            auto item = std::make_shared<Litter*>(nullptr);
            run.then([this, side, item] { *item = _test_catch(4, side); });
            for (int frame = 0; frame < 5; ++frame) {
                run.then([this, item] {
                    if (!*item) return;
                    // Each picture is 0.065 further into the sinking: the first shows 0.065, the
                    // fifth 0.325.
                    _step_sink(**item, 0.065);
                    _apply_collar();
                });
                char name[48];
                // Side -1.3 becomes -13, so the names run from Sink_-13_0.png to Sink_13_4.png.
                std::snprintf(name, sizeof name, "Sink_%d_%d.png", static_cast<int>(side * 10.0), frame);
                _save_screenshot(name);
            }
        }
    }
    // Headless, nothing was drawn: the run says so on its own line instead.
    run.then([this] {
        if (pictures_skipped == 0) app.print("CAPTURE_SAVED");
    });
}

// ---- explosion cycle -----------------------------------------------------------------------------

void GameController::_test_explosion_cycle() {
    // Plays one whole loss: a grenade is caught, its fuse runs out, the real clip plays to its
    // end, the result appears and a restart gives a working game. The fuse is stepped by hand, but
    // the clip runs in real time.
    ScriptedRun& run = *scripted_run;
    // Shared by later steps and the finished handler, all of which outlive this function's own
    // call.
    struct Watch {
        double start_ms = 0.0;
        double last_position = 0.0;
        bool shot = false;
        bool ended = false;
    };
    auto watch = std::make_shared<Watch>();
    run.then([this, watch] {
        _start_game();
        _stop_scripted_tick();
        _clear_items();
        lateral = 0.0;
        pull = 1.0;
        _apply_collar();
        _spawn_item(GRENADE_KIND, 0.0, 4.0);
        // Taken before the catch so that exactly one new sound can be required; none or two both
        // fail.
        const std::int64_t sounds_before = catch_sound_count;
        const std::int64_t caught_at = app.ticks_msec();
        _step_items(0.016, 3.1);
        const bool warned = danger_panel && danger_panel->visible() && fuse_remaining > 0.0;
        // The grenade's award is banked on the disk within the catch; on a slow disk that can outlast the
        // short catch sound, which has then played out rather than failed to start.
        const double step_seconds = static_cast<double>(app.ticks_msec() - caught_at) / 1000.0;
        const bool sounded = catch_audio && catch_sound_count == sounds_before + 1 &&
                             (catch_audio->playing() || step_seconds >= catch_audio->length());
        _check(warned && sounded, "Warning and catch sound start");
        explosion_player->finished.connect([watch] { watch->ended = true; });
    });
    run.wait(0.4);
    _save_screenshot("Grenade_Warning.png");
    run.then([this, watch] {
        // The fuse is stepped by 3.99 and then 0.01, 4.00 in all: nothing may go off on the first
        // step and the clip must show on the second.
        _step_fuse(3.99);
        if (!_check(!game_over && !(explosion_player->is_playing()), "No early video")) return;
        // A catch in the fuse's last moment, still sounding when it goes off: the explosion silences it.
        _test_catch(0);
        if (_run_failed()) return;
        _step_fuse(0.01);
        if (!_check(explosion_screen->visible() && !catch_audio->playing(), "Video takes over audio")) return;
        watch->start_ms = static_cast<double>(app.ticks_msec());
    });
    // Frame by frame until the clip says it has ended.
    run.until(
        [this, watch] {
            // Returning true on a failed check ends the wait at once instead of sitting out the 30
            // seconds.
            if (!_check(!game_over_screen->visible() || watch->ended, "Result hidden while video plays")) return true;
            // The highest position is kept, so a player that falls back to 0 after the end does
            // not spoil the later check.
            watch->last_position = std::max(watch->last_position, explosion_player->stream_position());
            // A position above 0 shows that the clip is under way; the flag limits this to one
            // picture.
            if (!watch->shot && watch->last_position > 0.0) {
                watch->shot = true;
                _save_frame("Explosion_Video.png");
            }
            return watch->ended;
        },
        30.0, "Video must finish");
    run.then([this, watch] {
        const double ms = static_cast<double>(app.ticks_msec()) - watch->start_ms;
        if (!_check(game_over_screen->visible(), "Decoded video ends in result")) return;
        // The finished signal alone is not enough: a clip that reported its end at 1.5 s would
        // fail here.
        if (!_check(watch->last_position >= 2.7, "0921 clip must play through its final frames and audio")) return;
        char line[64];
        std::snprintf(line, sizeof line, "VIDEO_FINISHED_MS: %.0f", ms);
        app.print(line);
        std::snprintf(line, sizeof line, "LAST_VIDEO_POSITION: %.3f", watch->last_position);
        app.print(line);
    });
    _save_screenshot("Mervak_Game_Over.png");
    run.then([this] {
        _press(restart_button);
        if (auto* item = _test_catch(0, 0.0); !item) return;
        // Exactly 1, because points kept from the first game would be added to this catch.
        if (!_check(score == 1, "Catch works after restart")) return;
        app.print("EXPLOSION_CYCLE_PASSED");
    });
}

// ---- progression capture -------------------------------------------------------------------------

void GameController::_capture_progression() {
    // Walks the player's path from the menu through Play to the result and back, with the score
    // set by hand to 10 so that the award must be +15.
    ScriptedRun& run = *scripted_run;
    run.then([this] { _stop_scripted_tick(); });
    _save_screenshot("Mervak_Menu.png");
    run.then([this] {
        _press_play();
        _clear_items();
        Litter& pouch = _spawn_item(8, 0.0, 3.2);
        pouch.node->set_rotation({0.08, 0.15, 0.08});
    });
    _save_screenshot("Purina_In_Game.png");
    // What the award reads the moment the clip ends and the result appears.
    auto first_award = std::make_shared<std::string>();
    // The award is read inside the finished signal, since a later step could find the count
    // already moving.
    run.then([this, first_award] {
        score = 10;
        explosion_player->finished.connect([this, first_award] {
            if (first_award->empty()) *first_award = earned_label->text();
        });
        _start_grenade_fuse();
        // Stepping by all that remains burns the fuse in one go, with no grenade on the field.
        _step_fuse(fuse_remaining);
    });
    run.until([this] { return game_over_screen->visible(); }, 30.0, "Video must finish");
    // Also fails when the result appeared without the clip's finished signal, as the text is then
    // still empty.
    run.then([this, first_award] { _check(*first_award == "+0", "Award starts at zero"); });
    run.wait(0.18);
    run.then([this] {
        // Both ends are refused, so the label must be caught in between, at +7 for example.
        _check(earned_label->text() != "+0" && earned_label->text() != "+15", "Award counts upward");
    });
    _save_screenshot("Mervak_Points_Counting.png");
    // A missing tween counts as finished, so the wait also ends when there is no animation.
    run.until([this] { return !earned_tween || !earned_tween->is_running(); }, 10.0, "Award count-up ends");
    run.then([this] { _check(earned_label->text() == "+15", "Animation finishes at exact reward"); });
    _save_screenshot("Mervak_Points_Result.png");
    run.then([this] { _press(result_menu_button); });
    run.after_frame();
    run.after_frame();
    _save_screenshot("Mervak_Menu_Banked.png");
    run.then([this] { app.print("PROGRESSION_UI_PASSED: menu, play, pouch, animated award, bank"); });
}

// ---- update capture ------------------------------------------------------------------------------

void GameController::_capture_update() {
    // Covers two things in one run: the cloth pushing an item away as it stretches, and the Finish
    // button going to the award without the clip.
    ScriptedRun& run = *scripted_run;
    run.then([this] {
        _start_game();
        _stop_scripted_tick();
        _clear_items();
    });
    run.wait(0.2);
    _save_screenshot("Mervak_Arms_And_Button.png");
    run.then([this] {
        // The search leaves the collar closed, so the item starts clear of the cloth. An empty
        // result has already failed the run.
        const auto point = _test_contact_point(1.35);
        if (!point) return;
        _spawn_item(4, point->x, point->y);
    });
    _save_screenshot("Mervak_Before_Rebound.png");
    run.then([this] {
        lateral = 1.35;
        pull = 1.35;
        _apply_collar();
    });
    // Ten steps of 0.016 make 0.16 simulated seconds, each followed by a drawn frame.
    for (int i = 0; i < 10; ++i) {
        run.then([this] { _step_items(0.016, 0.012); });
        run.after_frame();
    }
    _save_screenshot("Mervak_After_Rebound.png");
    run.then([this] {
        score = 10;
        _press_finish();
    });
    run.until([this] { return !earned_tween || !earned_tween->is_running(); }, 10.0, "Award count-up ends");
    run.after_frame();
    run.then([this] {
        if (!_check(earned_label->text() == "+15", "Finish shows the exact award")) return;
        if (!_check(!explosion_player->is_playing(), "Finish skips the video")) return;
        app.print("UPDATE_UI_PASSED");
    });
}

}  // namespace mervak
