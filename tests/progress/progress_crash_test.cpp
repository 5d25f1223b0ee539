// A process that saves in a loop is killed at random moments; every time, what is on the disk must load
// as a state that was saved whole, and never one older than what was read after the previous kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "progress/progress_store.h"
#include "progress_test_support.h"

namespace mervak::test {
namespace {

// Every saved bank has its own counters, so a file mixing two saves cannot pass for one.
StatCounts counters_for(int64_t bank) {
    return counts_of(bank, bank * 2, bank % 7, bank / 3, bank * bank, 1, bank + 11);
}

[[noreturn]] void save_forever(const std::string& path) {
    int64_t bank = load_total(path);
    for (;;) {
        ++bank;
        if (!save_progress(path, bank, counters_for(bank))) _exit(2);
    }
}

TEST(ProgressCrash, KilledSaverAlwaysLeavesALoadableSavedState) {
    constexpr int KILLS = 300;
    ScratchDir dir;
    const std::string path = dir.path("progress.json");

    // Kill moments spread over a few saves' time, whatever this disk's fsync costs.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(save_progress(path, 0, counters_for(0)));
    const auto save_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 10;
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> delay_us(0, std::max<long>(200, 4 * static_cast<long>(save_us)));

    int64_t last_bank = 0;
    int advanced = 0, tmp_left = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_forever(path);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver stopped by itself";

        // The rename is the only step that changes the file, so the file itself is always whole.
        const auto on_disk = read_progress(path);
        ASSERT_TRUE(on_disk.has_value()) << "kill " << kill << ", seed " << seed;
        const ProgressRecord loaded = load_progress(path);
        ASSERT_EQ(loaded.counts, counters_for(loaded.total_points)) << "kill " << kill << ", seed " << seed;
        ASSERT_GE(loaded.total_points, last_bank) << "kill " << kill << ", seed " << seed;
        if (loaded.total_points > last_bank) ++advanced;
        if (exists(path + ".tmp")) ++tmp_left;
        last_bank = loaded.total_points;
    }
    std::cout << "kills " << KILLS << ", bank advanced after " << advanced << ", temporary file left after "
              << tmp_left << ", last bank " << last_bank << ", one save ~" << save_us << " us, seed " << seed
              << "\n";
    EXPECT_GT(advanced, 0);

    // A temporary file left by a kill is simply overwritten by the next save.
    ASSERT_TRUE(save_progress(path, last_bank + 1, counters_for(last_bank + 1)));
    EXPECT_EQ(load_progress(path), record(last_bank + 1, counters_for(last_bank + 1)));
}

}  // namespace
}  // namespace mervak::test
