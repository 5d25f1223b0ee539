// The save policy with the real progress file: which saves wait for the disk, the save-failure line of
// the result screen, and the retries that clear it. A path whose folder is a regular file cannot be
// written by anyone, root included, and becomes writable again when the file makes way for a folder.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/durable_file.h"
#include "progress/save_policy.h"
#include "progress_test_support.h"

namespace mervak::test {
namespace {

class SavePolicyTest : public ::testing::Test {
protected:
    SavePolicyTest() {
        write_text(dir.path("data"), "not a folder");
        policy.save_path = dir.path("data/progress.json");
    }
    void make_writable() {
        std::filesystem::remove(dir.path("data"));
        std::filesystem::create_directory(dir.path("data"));
    }
    // Frames go by until the writer has nothing left to do; a writer that never gets there fails the
    // test after 10 s instead of spinning (the fake clock does not move on its own).
    template <class Done>
    void run_frames_until(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the writer never got there";
            policy.poll_progress_save();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    void run_frames_until_idle() {
        run_frames_until([&] { return !policy.save_pending(); });
    }
    void expect_line(bool shown) {
        EXPECT_EQ(policy.failure_shown(), shown);
        EXPECT_EQ(policy.failure_text(), shown ? SAVE_FAILURE_TEXT : "");
    }

    ScratchDir dir;
    FakeClock clock;
    SavePolicy policy{clock.fn()};
};

TEST_F(SavePolicyTest, AFailedAtOnceSaveShowsTheLineUntilTheRetrySucceeds) {
    policy.save_progress(5, counts_of(0, 1, 0, 0, 0, 0, 0));  // crediting waits for the disk
    EXPECT_TRUE(policy.save_pending());
    expect_line(true);
    EXPECT_EQ(SAVE_FAILURE_TEXT, "Не удалось сохранить ауру. Попробуем ещё раз.");

    make_writable();
    clock.now = 1999;
    policy.poll_progress_save();
    EXPECT_FALSE(exists(policy.save_path));  // no retry before 2000 ms
    expect_line(true);

    clock.now = 2000;
    run_frames_until_idle();
    expect_line(false);
    EXPECT_EQ(load_progress(policy.save_path), record(5, counts_of(0, 1, 0, 0, 0, 0, 0)));
}

TEST_F(SavePolicyTest, ACatchNeverWaitsForTheDiskButReachesIt) {
    make_writable();
    // The job holds the worker until released, so the catch is seen returning before it is written.
    std::atomic<bool> release{false};
    SavePolicy held{clock.fn(), [&](const SaveSnapshot& s) {
                        // Bounded: a save made on the test's own thread would otherwise never end.
                        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                        while (!release && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
                        return write_snapshot(s);
                    }};
    held.save_path = policy.save_path;
    held.queue_progress_save(0, counts_of(0, 0, 1, 0, 0, 0, 0));
    EXPECT_TRUE(held.save_pending());
    EXPECT_FALSE(exists(held.save_path)) << "the catch returned before its save was written";
    release = true;
    while (held.save_pending()) {
        held.poll_progress_save();
        std::this_thread::yield();
    }
    EXPECT_EQ(load_progress(held.save_path), record(0, counts_of(0, 0, 1, 0, 0, 0, 0)));
}

TEST_F(SavePolicyTest, PendingSaveIsForcedAtOnce) {
    policy.save_progress(5, empty_counts());
    ASSERT_TRUE(policy.save_pending());
    make_writable();
    policy.save_if_pending(6, empty_counts());  // e.g. the round starts: no waiting for the retry
    EXPECT_FALSE(policy.save_pending());
    expect_line(false);
    EXPECT_EQ(load_total(policy.save_path), 6);

    std::filesystem::remove(policy.save_path);
    policy.save_if_pending(7, empty_counts());  // nothing pending: nothing written
    EXPECT_FALSE(exists(policy.save_path));
}

TEST_F(SavePolicyTest, CatchesGoToTheWorkerAndCreditingWaitsForTheDisk) {
    make_writable();
    StatCounts totals = empty_counts();
    for (int i = 1; i <= 5; ++i) {
        totals["cola"] += 1;
        policy.queue_progress_save(0, totals);
        policy.poll_progress_save();
    }
    totals["grenade"] += 1;
    policy.save_progress(15, totals);  // the award is credited: on the disk when this returns
    EXPECT_FALSE(policy.save_pending());
    EXPECT_EQ(load_progress(policy.save_path), record(15, totals));
    for (int frame = 0; frame < 3; ++frame) policy.poll_progress_save();  // no late background write
    EXPECT_EQ(load_progress(policy.save_path), record(15, totals));
}

TEST_F(SavePolicyTest, ACatchSaveFailureIsShownByTheFrameCheck) {
    policy.queue_progress_save(3, counts_of(1, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(policy.save_pending());
    run_frames_until([&] { return policy.failure_shown(); });
    EXPECT_TRUE(policy.save_pending());  // the failed data waits for its retry

    make_writable();
    clock.now = 2000;
    run_frames_until_idle();
    expect_line(false);
    EXPECT_EQ(load_progress(policy.save_path), record(3, counts_of(1, 0, 0, 0, 0, 0, 0)));
}

TEST_F(SavePolicyTest, ShutdownWritesWhatIsStillPending) {
    policy.queue_progress_save(3, empty_counts());
    make_writable();  // the first try may or may not have failed yet; either way data is pending
    policy.shutdown(4, counts_of(0, 0, 2, 0, 0, 0, 0));
    EXPECT_EQ(load_progress(policy.save_path), record(4, counts_of(0, 0, 2, 0, 0, 0, 0)));
}

// Crediting in the browser: the award is written at once, and stays pending, with no failure line,
// until the browser's store has kept it.
TEST_F(SavePolicyTest, AnAtOnceSaveIsPendingUntilTheStoreKeepsIt) {
    std::optional<bool> store;
    set_stand_in_store_for_tests([&store] { return store; });
    struct Reset {
        ~Reset() { set_stand_in_store_for_tests({}); }
    } reset;
    make_writable();
    policy.save_progress(5, empty_counts());
    EXPECT_TRUE(policy.save_pending());
    expect_line(false);
    store = true;
    policy.poll_progress_save();
    EXPECT_FALSE(policy.save_pending());
    expect_line(false);
}

}  // namespace
}  // namespace mervak::test
