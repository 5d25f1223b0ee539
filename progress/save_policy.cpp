/*
 * Sends saves to the one writer, either blocking through flush or in the background through queue
 * and poll, then copies the writer's state into the pending and failure flags.
 */
#include "progress/save_policy.h"

namespace mervak {

SavePolicy::SavePolicy(ProgressWriter::ClockFn now_ms, ProgressWriter::SaveJob write)
    : writer_(std::move(now_ms), std::move(write)) {}

void SavePolicy::save_progress(int64_t total_points, const StatCounts& catch_totals) {
    failure_shown_ = !writer_.flush(save_path, total_points, catch_totals);
    save_pending_ = writer_.is_pending();  // also while the browser still stores it
}

void SavePolicy::queue_progress_save(int64_t total_points, const StatCounts& catch_totals) {
    writer_.queue(save_path, total_points, catch_totals);
    save_pending_ = writer_.is_pending();
}

void SavePolicy::poll_progress_save() {
    // The poll that collects the last save still gets past this test, so both flags are settled
    // before idle frames start returning here.
    if (!writer_.is_pending()) return;
    writer_.poll();
    save_pending_ = writer_.is_pending();
    failure_shown_ = writer_.failed();
}

void SavePolicy::save_if_pending(int64_t total_points, const StatCounts& catch_totals) {
    if (save_pending_) save_progress(total_points, catch_totals);
}

void SavePolicy::shutdown(int64_t total_points, const StatCounts& catch_totals) {
    if (writer_.is_pending()) writer_.flush(save_path, total_points, catch_totals);
}

}  // namespace mervak
