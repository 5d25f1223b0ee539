// The lifetime bank and catch counters on their way to the progress file: loaded once at start-up,
// saved at once when an award is banked, after every catch on the writer's worker thread, polled
// every frame, and flushed when the app goes away.
#include "engine/core/file_open.h"
#include "engine/ui/label.h"
#include "game/main.h"
#include "progress/progress_store.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace mervak {

namespace {
bool begins_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
}  // namespace

// Scripted runs keep their progress in a file of their own, never the player's.
void GameController::_choose_save_path() {
    save_path = app.user_data_path("progress.json");
    for (const std::string& arg : app.user_args()) {
        if (begins_with(arg, "--self-test") || begins_with(arg, "--capture") || begins_with(arg, "--test-")) {
            save_path = app.user_data_path("test_progress_" + std::to_string(app.process_id()) + ".json");
            run_progress_file = true;
        }
    }
    saves.save_path = save_path;
    // A file under this name can only be left by an earlier run that was killed outright and had the
    // same process id: this run starts from nothing, as every scripted run does.
    _discard_run_progress();
}

void GameController::_discard_run_progress() {
    if (!run_progress_file) return;
    std::error_code ec;
    for (const char* sibling : {"", ".backup", ".tmp", ".backup.tmp", ".damaged", ".backup.damaged"}) {
        std::filesystem::remove(file_path(save_path + sibling), ec);
    }
}

void GameController::_load_progress() {
    const ProgressRecord record = load_progress(save_path);
    total_points = record.total_points;
    catch_totals = record.counts;
}

void GameController::_save_progress() {
    saves.save_progress(total_points, catch_totals);
    _show_save_status();
}

void GameController::_save_progress_if_pending() {
    saves.save_if_pending(total_points, catch_totals);
    _show_save_status();
}

void GameController::_queue_progress_save() {
    saves.queue_progress_save(total_points, catch_totals);
    _show_save_status();
}

void GameController::_poll_progress_save() {
    saves.poll_progress_save();
    _show_save_status();
    // A save on the worker or waiting for its retry is looked after even while nothing moves.
    if (saves.save_pending()) app.tree().request_frame_in(0.1);
}

void GameController::_shutdown_progress() { saves.shutdown(total_points, catch_totals); }

void GameController::_show_save_status() {
    if (!save_status) return;
    // Asked every frame: only a change touches the label.
    const std::string_view text = saves.failure_text();
    if (save_status->text() != text) save_status->set_text(std::string(text));
    if (save_status->visible() != saves.failure_shown()) save_status->set_visible(saves.failure_shown());
}

}  // namespace mervak
