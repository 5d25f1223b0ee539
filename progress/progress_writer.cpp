#include "progress/progress_writer.h"

#include <system_error>

#include "engine/platform/durable_file.h"

namespace mervak {

bool write_snapshot(const SaveSnapshot& snapshot) {
    return save_progress(snapshot.path, snapshot.total, snapshot.counts);
}

ProgressWriter::ProgressWriter(ClockFn now_ms, SaveJob write) : now_ms_(std::move(now_ms)), write_(std::move(write)) {}

void ProgressWriter::queue(const std::string& path, int64_t total, const StatCounts& counts) {
    queued_ = SaveSnapshot{path, total, counts};
    poll();
}

void ProgressWriter::poll() {
    if (thread_.is_started()) {
        if (thread_.is_alive()) return;
        const auto result = thread_.wait_to_finish();
        failed_ = !result.value_or(false);
        if (failed_) {
            // A newer waiting save supersedes the failed one; otherwise the failed data waits its turn.
            if (!queued_) queued_ = std::move(running_);
            retry_at_ = now_ms_() + SAVE_RETRY_DELAY_MS;
        }
        else if (!durable_writes_kept()) storing_ = std::move(running_);
        running_.reset();
    }
    if (storing_) {
        // Written, and still being copied to where it lasts (the browser's store): not done yet.
        const std::optional<bool> kept = durable_writes_kept();
        if (!kept) return;
        if (!*kept) {
            failed_ = true;
            if (!queued_) queued_ = std::move(storing_);
            retry_at_ = now_ms_() + SAVE_RETRY_DELAY_MS;
        }
        storing_.reset();
    }
    if (!queued_ || now_ms_() < retry_at_) return;
    start_queued();
}

void ProgressWriter::start_queued() {
    running_ = std::move(queued_);
    queued_.reset();
    bool started = false;
    try {
        // The worker gets its own copy of the snapshot and of the job, and nothing of this object.
        started = thread_.start([write = write_](SaveSnapshot snapshot) { return write(snapshot); }, *running_);
    } catch (const std::system_error&) {
        started = false;  // no thread to be had: counts as a failed save
    }
    if (!started) {
        failed_ = true;
        queued_ = std::move(running_);
        running_.reset();
        retry_at_ = now_ms_() + SAVE_RETRY_DELAY_MS;
    }
}

bool ProgressWriter::is_pending() const { return thread_.is_started() || queued_.has_value() || storing_.has_value(); }

bool ProgressWriter::flush(const std::string& path, int64_t total, const StatCounts& counts) {
    // Whatever the worker writes must land before this newer state, never after it.
    thread_.wait_to_finish();
    running_.reset();
    queued_.reset();
    storing_.reset();
    SaveSnapshot snapshot{path, total, counts};
    failed_ = !write_(snapshot);
    if (failed_) {
        queued_ = std::move(snapshot);
        retry_at_ = now_ms_() + SAVE_RETRY_DELAY_MS;
    } else if (!durable_writes_kept()) {
        storing_ = std::move(snapshot);
    }
    return !failed_;
}

}  // namespace mervak
