#pragma once
// Which way each save of the lifetime progress goes, and what the player is told about it. A credited
// award is always saved at once; a catch is handed to the background writer, which writes it the same
// way (temporary file, sync, rename, backup) without the main thread waiting for the disk: a catch
// saved at once cost 1.7 ms a step and up to 12 ms on a busy disk, enough to make a 60 Hz frame late.
// A save that is still pending is forced at the round start, the menu, the award count-up, and when
// the app goes away.
//
// The controller keeps the bank and the counters and passes them in; this object keeps the writer,
// whether a save is pending, and whether the result screen shows the save-failure line.
#include <cstdint>
#include <string>
#include <string_view>

#include "progress/progress_store.h"
#include "progress/progress_writer.h"

namespace mervak {

class SavePolicy {
public:
    explicit SavePolicy(ProgressWriter::ClockFn now_ms, ProgressWriter::SaveJob write = write_snapshot);

    // Chosen at start-up, before the first save.
    std::string save_path;

    // Saves at once on this thread (after any running background save). Crediting uses it on every layout.
    void save_progress(int64_t total_points, const StatCounts& catch_totals);

    // After a catch: handed to the worker, which starts on it at once unless a save runs or a retry waits.
    void queue_progress_save(int64_t total_points, const StatCounts& catch_totals);

    // First thing every rendered frame while the game runs: collects and starts background saves and
    // retries failed ones.
    void poll_progress_save();

    // Round start, menu shown, award count-up, app sent to the background, window close request.
    void save_if_pending(int64_t total_points, const StatCounts& catch_totals);

    // When the controller shuts down: anything still pending is written on this thread.
    void shutdown(int64_t total_points, const StatCounts& catch_totals);

    // The latest data has not reached the disk yet: it failed and waits, or waits or runs on the worker.
    bool save_pending() const { return save_pending_; }

    // The save-failure line of the result screen: shown, and its text ("" while hidden).
    bool failure_shown() const { return failure_shown_; }
    std::string_view failure_text() const { return failure_shown_ ? SAVE_FAILURE_TEXT : std::string_view{}; }

    ProgressWriter& progress_writer() { return writer_; }

private:
    ProgressWriter writer_;
    bool save_pending_ = false;
    bool failure_shown_ = false;
};

}  // namespace mervak
