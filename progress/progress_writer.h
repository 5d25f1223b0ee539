#pragma once
// The one writer of the progress file. A save either runs at once on the calling thread (`flush`) or is
// handed, with its own copy of the data, to a single worker thread (`queue`, then `poll` every frame).
// At most one background save runs and at most one waits, the waiting one always holding the newest
// data. A failed save is kept and tried again every 2 s until one succeeds or newer data replaces it.
// All calls are made on the main thread; the worker touches only the progress file and its siblings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/worker_thread.h"
#include "progress/progress_store.h"

namespace mervak {

// The result screen's line while the last save has failed.
inline constexpr std::string_view SAVE_FAILURE_TEXT = "Не удалось сохранить ауру. Попробуем ещё раз.";

// How long a failed save waits before it is tried again.
inline constexpr int64_t SAVE_RETRY_DELAY_MS = 2000;

// One save job. The counters are a copy taken when the job is made, so later catches do not change it.
struct SaveSnapshot {
    std::string path;
    int64_t total = 0;
    StatCounts counts;
};

// Saves one snapshot with save_progress.
bool write_snapshot(const SaveSnapshot& snapshot);

class ProgressWriter {
public:
    // Milliseconds of the App's monotonic clock (engine/core/clock.h); tests pass one they move by hand.
    using ClockFn = std::function<int64_t()>;
    using SaveJob = std::function<bool(const SaveSnapshot&)>;

    // Tests may pass a job in place of the real save.
    explicit ProgressWriter(ClockFn now_ms, SaveJob write = write_snapshot);
    ProgressWriter(const ProgressWriter&) = delete;
    ProgressWriter& operator=(const ProgressWriter&) = delete;

    // Makes (path, total, a copy of counts) the waiting save, replacing an older waiting one, then polls,
    // so an idle writer with no retry wait starts it at once.
    void queue(const std::string& path, int64_t total, const StatCounts& counts);

    // Collects a finished background save and starts the waiting one when the retry wait allows.
    void poll();

    // A background save is started (running, or finished and not yet collected) or one is waiting.
    bool is_pending() const;

    // Saves on the calling thread after the running background save, if any, has ended; the waiting one is
    // dropped, since this save writes newer data. A failure leaves this data waiting for a retry.
    bool flush(const std::string& path, int64_t total, const StatCounts& counts);

    // A background save is running right now (not yet returned; a returned one waits for `poll`).
    bool is_saving() const { return thread_.is_alive(); }

    // The last finished attempt failed.
    bool failed() const { return failed_; }

private:
    void start_queued();

    ClockFn now_ms_;
    SaveJob write_;
    WorkerThread<bool, SaveSnapshot> thread_;
    std::optional<SaveSnapshot> queued_;
    std::optional<SaveSnapshot> running_;
    std::optional<SaveSnapshot> storing_;  // written; the store that keeps it has not said so yet
    int64_t retry_at_ = 0;
    bool failed_ = false;
};

}  // namespace mervak
