// The background writer: one save at a time, the newest data waiting, retries every 2 s, and the
// synchronous save that waits for the worker. The save job is gated so the test decides when each
// background save ends and whether it succeeds.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/durable_file.h"
#include "progress/progress_writer.h"
#include "progress_test_support.h"

namespace mervak::test {
namespace {

class GatedSave {
public:
    ProgressWriter::SaveJob job() {
        return [this](const SaveSnapshot& snapshot) { return run(snapshot); };
    }
    // The oldest save still waiting (or the next one to start) ends with `ok`.
    void release(bool ok) {
        std::lock_guard lock(mutex_);
        results_.push_back(ok);
        changed_.notify_all();
    }
    // Every save from now on succeeds at once.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Bounded: a save that never starts fails the test instead of hanging it.
    void wait_started(size_t n) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [&] { return totals_.size() >= n; }))
            << "save " << n << " never started";
    }
    std::vector<int64_t> started() {
        std::lock_guard lock(mutex_);
        return totals_;
    }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    bool run(const SaveSnapshot& snapshot) {
        std::unique_lock lock(mutex_);
        totals_.push_back(snapshot.total);
        events_.push_back("begin " + std::to_string(snapshot.total));
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ || !results_.empty(); });
        bool ok = true;
        if (!results_.empty()) {
            ok = results_.front();
            results_.pop_front();
        }
        events_.push_back("end " + std::to_string(snapshot.total));
        return ok;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<bool> results_;
    bool open_ = false;
    std::vector<int64_t> totals_;
    std::vector<std::string> events_;
};

class ProgressWriterTest : public ::testing::Test {
protected:
    ~ProgressWriterTest() override { gate.open(); }  // no worker is left waiting when the writer goes

    // Lets the running save end with `ok` and collects it, with the clock where it stands.
    void finish_running(bool ok) {
        gate.release(ok);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (writer.is_saving()) {
            ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the save never ended";
            std::this_thread::yield();
        }
        writer.poll();
    }
    void queue(int64_t total) { writer.queue("progress.json", total, counts_of(total, 0, 0, 0, 0, 0, 0)); }

    FakeClock clock;
    GatedSave gate;
    ProgressWriter writer{clock.fn(), gate.job()};
};

TEST_F(ProgressWriterTest, OneSaveRunsAndOnlyTheNewestWaits) {
    EXPECT_FALSE(writer.is_pending());
    queue(1);  // idle writer: starts at once
    gate.wait_started(1);
    EXPECT_TRUE(writer.is_pending());

    queue(2);
    queue(3);  // replaces 2
    writer.poll();
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{1}));

    finish_running(true);  // the first poll after the end starts the waiting one
    gate.wait_started(2);
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{1, 3}));
    finish_running(true);
    EXPECT_FALSE(writer.is_pending());
    EXPECT_FALSE(writer.failed());
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{1, 3}));
}

TEST_F(ProgressWriterTest, FailedSaveIsRetriedEvery2000ms) {
    queue(5);
    gate.wait_started(1);
    finish_running(false);
    EXPECT_TRUE(writer.failed());
    EXPECT_TRUE(writer.is_pending());

    for (const int64_t failed_at : {0, 2000}) {
        clock.now = failed_at + 1999;
        writer.poll();
        EXPECT_FALSE(writer.is_saving());
        clock.now = failed_at + 2000;
        writer.poll();
        gate.wait_started(failed_at == 0 ? 2 : 3);
        if (failed_at == 0) finish_running(false);  // fails again: the next try is 2000 ms after this
    }
    finish_running(true);
    EXPECT_FALSE(writer.failed());
    EXPECT_FALSE(writer.is_pending());
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{5, 5, 5}));
}

TEST_F(ProgressWriterTest, NewerDataReplacesAFailedSave) {
    queue(1);
    gate.wait_started(1);
    queue(2);
    finish_running(false);
    EXPECT_TRUE(writer.failed());

    clock.now = 1999;
    writer.poll();
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{1}));
    clock.now = 2000;
    writer.poll();
    gate.wait_started(2);
    finish_running(true);
    EXPECT_FALSE(writer.is_pending());
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{1, 2}));  // 1 is not tried again
}

TEST_F(ProgressWriterTest, FlushWaitsForTheWorkerAndDropsTheWaitingSave) {
    queue(1);
    gate.wait_started(1);
    queue(2);
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.release(true);  // the running background save
        gate.release(true);  // the flush
    });
    EXPECT_TRUE(writer.flush("progress.json", 9, empty_counts()));
    releaser.join();
    EXPECT_EQ(gate.events(), (std::vector<std::string>{"begin 1", "end 1", "begin 9", "end 9"}));
    EXPECT_FALSE(writer.is_pending());
    clock.now = 10000;
    writer.poll();
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{1, 9}));
}

TEST_F(ProgressWriterTest, FailedFlushIsRetriedOnTheWorker) {
    gate.release(false);
    clock.now = 500;
    EXPECT_FALSE(writer.flush("progress.json", 4, empty_counts()));
    EXPECT_TRUE(writer.failed());
    EXPECT_TRUE(writer.is_pending());
    clock.now = 2499;
    writer.poll();
    EXPECT_EQ(gate.started().size(), 1u);
    clock.now = 2500;
    writer.poll();
    gate.wait_started(2);
    finish_running(true);
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{4, 4}));
    EXPECT_FALSE(writer.failed());
}

// Where files are kept only some time after they are written (the browser's store), a save is done once
// the store says so: it stays pending until then, and a store that fails is a failed save, tried again.
TEST_F(ProgressWriterTest, SaveIsDoneOnlyOnceTheStoreKeepsIt) {
    std::optional<bool> store;  // empty: the store is still at work
    set_stand_in_store_for_tests([&store] { return store; });
    struct Reset {
        ~Reset() { set_stand_in_store_for_tests({}); }
    } reset;

    queue(1);
    gate.wait_started(1);
    finish_running(true);
    EXPECT_TRUE(writer.is_pending()) << "written, not yet kept";
    EXPECT_FALSE(writer.failed());
    store = true;
    writer.poll();
    EXPECT_FALSE(writer.is_pending());

    store.reset();
    queue(2);
    gate.wait_started(2);
    finish_running(true);
    store = false;  // the store could not keep it
    writer.poll();
    EXPECT_TRUE(writer.failed());
    EXPECT_TRUE(writer.is_pending());
    store.reset();
    clock.now = 2000;
    writer.poll();
    gate.wait_started(3);
    finish_running(true);
    store = true;
    writer.poll();
    EXPECT_FALSE(writer.is_pending());
    EXPECT_FALSE(writer.failed());
    EXPECT_EQ(gate.started(), (std::vector<int64_t>{1, 2, 2}));

    gate.open();
    store.reset();
    EXPECT_TRUE(writer.flush("progress.json", 9, empty_counts()));
    EXPECT_TRUE(writer.is_pending()) << "a flushed save waits for the store too";
    store = true;
    writer.poll();
    EXPECT_FALSE(writer.is_pending());
}

}  // namespace
}  // namespace mervak::test
