#pragma once
// One job on a background thread: start it with its argument, ask whether it still runs, join it
// and take its result. The job gets its own copy of the argument and shares nothing else.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

// MERVAK_THREADS is 0 in a build with no threads to start (the browser's, without shared memory):
// there a job runs on the calling thread when its result is collected.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define MERVAK_THREADS 0
#else
#define MERVAK_THREADS 1
#endif

namespace mervak {

// std::async on a thread of its own; without threads, deferred to the first get() or wait().
template <class Job>
auto start_async(Job&& job) {
    return std::async(MERVAK_THREADS ? std::launch::async : std::launch::deferred, std::forward<Job>(job));
}

#if !MERVAK_THREADS
// The same promise with no thread behind it: the job runs in wait_to_finish, on its caller.
template <class Result, class Arg>
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { wait_to_finish(); }

    bool start(std::function<Result(Arg)> job, Arg arg) {
        if (job_) return false;
        job_ = std::move(job);
        arg_.emplace(std::move(arg));
        return true;
    }
    bool is_started() const { return static_cast<bool>(job_); }
    bool is_alive() const { return false; }
    std::optional<Result> wait_to_finish() {
        if (!job_) return std::nullopt;
        std::optional<Result> result(job_(std::move(*arg_)));
        job_ = nullptr;
        arg_.reset();
        return result;
    }

private:
    std::function<Result(Arg)> job_;
    std::optional<Arg> arg_;
};
#else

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

#endif

}  // namespace mervak
