#pragma once
// One job on a background thread: start it with its argument, ask whether it still runs, join it
// and take its result. The job gets its own copy of the argument and shares nothing else.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace mervak {

template <class Result, class Arg>
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { wait_to_finish(); }

    // False when a job is already started and not yet joined.
    bool start(std::function<Result(Arg)> job, Arg arg) {
        if (thread_.joinable()) return false;
        running_ = std::make_shared<std::atomic<bool>>(true);
        result_.reset();
        thread_ = std::thread([this, job = std::move(job), arg = std::move(arg), flag = running_]() mutable {
            result_ = job(std::move(arg));
            flag->store(false, std::memory_order_release);
        });
        return true;
    }
    // Started and not yet joined.
    bool is_started() const { return thread_.joinable(); }
    // The job has not returned yet.
    bool is_alive() const { return running_ && running_->load(std::memory_order_acquire); }
    // Joins and hands over the result (empty when nothing was started).
    std::optional<Result> wait_to_finish() {
        if (!thread_.joinable()) return std::nullopt;
        thread_.join();
        running_.reset();
        return std::move(result_);
    }

private:
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> running_;
    std::optional<Result> result_;
};

}  // namespace mervak
