// Writing the progress file: the text written, the backup kept beside it, and failures that touch nothing.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "progress/progress_store.h"
#include "progress_test_support.h"

namespace mervak::test {
namespace {

// A good version 3 file padded with spaces to `size` bytes.
std::string v3_padded(int64_t total, size_t size) {
    std::string text = R"({"version":3,"counts":{},"total_points":)" + std::to_string(total) + "}";
    text.resize(std::max(size, text.size()), ' ');
    return text;
}

TEST(ProgressSaving, WritesCompactSortedVersion3) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    StatCounts counts = counts_of(0, 3, 2, 0, 1, 0, 1);
    counts.erase("paper");    // absent: written as 0
    counts["hat"] = 12;       // not ours: dropped

    ASSERT_TRUE(save_progress(path, 20, counts));
    EXPECT_EQ(read_text(path),
              R"({"counts":{"apple":0,"cap":2,"coin":1,"cola":3,"grenade":1,"paper":0,"purina":0},"total_points":20,"version":3})");
    EXPECT_FALSE(exists(path + ".tmp"));
    EXPECT_FALSE(exists(path + ".backup"));  // there was no earlier file to keep
    EXPECT_EQ(load_progress(path), record(20, counts_of(0, 3, 2, 0, 1, 0, 1)));
}

TEST(ProgressSaving, RoundTripsTheWholeRange) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    for (const int64_t total : {INT64_MIN, int64_t{-1}, int64_t{9007199254740993}, INT64_MAX}) {
        const StatCounts counts = counts_of(INT64_MAX, 1, 2, 3, 4, 5, 9007199254740993);
        ASSERT_TRUE(save_progress(path, total, counts));
        EXPECT_EQ(load_progress(path), record(total, counts)) << total;
        EXPECT_EQ(load_total(path), total);
    }
}

TEST(ProgressSaving, BackupHoldsTheStateBeforeTheLastSave) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    ASSERT_TRUE(save_progress(path, 10, counts_of(1, 0, 0, 0, 0, 0, 0)));
    ASSERT_TRUE(save_progress(path, 20, counts_of(2, 0, 0, 0, 0, 0, 0)));
    EXPECT_EQ(read_progress(path), record(20, counts_of(2, 0, 0, 0, 0, 0, 0)));
    EXPECT_EQ(read_progress(path + ".backup"), record(10, counts_of(1, 0, 0, 0, 0, 0, 0)));
    ASSERT_TRUE(save_progress(path, 30, counts_of(3, 0, 0, 0, 0, 0, 0)));
    EXPECT_EQ(read_progress(path + ".backup"), record(20, counts_of(2, 0, 0, 0, 0, 0, 0)));
    EXPECT_FALSE(exists(path + ".tmp"));
}

TEST(ProgressSaving, DamagedFileLeavesTheBackupAlone) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    ASSERT_TRUE(save_progress(path, 10, empty_counts()));
    ASSERT_TRUE(save_progress(path, 20, empty_counts()));  // backup: 10
    const auto backup_before = read_text(path + ".backup");
    for (const char* damage : {"{\"version\":3,\"tot", "{\"version\":3,\"total_points\":1,\"counts\":{\"cap\":-2}}"}) {
        write_text(path, damage);
        ASSERT_TRUE(save_progress(path, 30, empty_counts()));
        EXPECT_EQ(read_text(path + ".backup"), backup_before) << damage;
        EXPECT_EQ(load_total(path), 30);
    }
}

TEST(ProgressSaving, NegativeCounterWritesNothing) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    ASSERT_TRUE(save_progress(path, 10, empty_counts()));
    const auto before = read_text(path);
    EXPECT_FALSE(save_progress(path, 20, counts_of(0, 0, 0, -1, 0, 0, 0)));
    EXPECT_FALSE(exists(path + ".tmp"));
    EXPECT_FALSE(exists(path + ".backup"));
    EXPECT_EQ(read_text(path), before);
}

// Each failure leaves the progress file and its backup exactly as they were; the new state waits in the
// complete temporary file, which the next start loads.
TEST(ProgressSaving, FailuresTouchNeitherFileNorBackup) {
    ScratchDir dir;
    {  // the folder cannot exist: its would-be parent is a regular file (holds even for root)
        write_text(dir.path("blocker"), "x");
        EXPECT_FALSE(save_progress(dir.path("blocker/progress.json"), 5, empty_counts()));
    }
    {  // the backup cannot be written: the progress file stays, the temporary file is left behind
        const std::string path = dir.path("a.json");
        ASSERT_TRUE(save_progress(path, 5, empty_counts()));
        std::filesystem::create_directories(path + ".backup.tmp/inside");
        EXPECT_FALSE(save_progress(path, 6, empty_counts()));
        EXPECT_EQ(read_progress(path), record(5, empty_counts()));
        EXPECT_FALSE(exists(path + ".backup"));
        EXPECT_TRUE(std::filesystem::is_directory(path + ".backup.tmp/inside"));
        EXPECT_EQ(load_total(path), 6);
    }
    {  // the rename fails: a folder stands where the file should be, and another holds its ".damaged"
        const std::string path = dir.path("b.json");
        std::filesystem::create_directories(path + "/inside");
        std::filesystem::create_directories(path + ".damaged/older");
        write_text(path + ".backup", R"({"version":3,"total_points":4,"counts":{}})");
        EXPECT_FALSE(save_progress(path, 6, empty_counts()));
        EXPECT_EQ(read_progress(path + ".backup"), record(4, empty_counts()));
        EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
        EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged/older"));
        EXPECT_EQ(load_total(path), 6);
        EXPECT_FALSE(save_progress(path, 7, empty_counts()));
        EXPECT_EQ(load_total(path), 7);
    }
}

// Neither the temporary files nor the backup are written through whatever stands at their names: a link
// planted there is replaced, never followed, and a file someone else holds open is never rewritten.
TEST(ProgressSaving, SiblingsAreReplacedWholeAndNeverFollowed) {
    for (const char* planted : {".tmp", ".backup.tmp"}) {
        ScratchDir dir;
        const std::string path = dir.path("progress.json");
        const std::string victim = dir.path("victim");
        write_text(victim, "keep me");
        ASSERT_TRUE(save_progress(path, 1, empty_counts()));
        std::filesystem::create_symlink(victim, path + planted);
        ASSERT_TRUE(save_progress(path, 2, empty_counts())) << planted;
        EXPECT_EQ(read_text(victim), "keep me") << planted;
        EXPECT_EQ(load_total(path), 2);
        EXPECT_EQ(load_total(path + ".backup"), 1);
    }
    {  // the old backup's own file stays as it was: the new one takes its name by a rename
        ScratchDir dir;
        const std::string path = dir.path("progress.json");
        ASSERT_TRUE(save_progress(path, 1, empty_counts()));
        ASSERT_TRUE(save_progress(path, 2, empty_counts()));
        ASSERT_EQ(::link((path + ".backup").c_str(), dir.path("old_backup").c_str()), 0);
        ASSERT_TRUE(save_progress(path, 3, empty_counts()));
        EXPECT_EQ(load_total(dir.path("old_backup")), 1);
        EXPECT_EQ(load_total(path + ".backup"), 2);
        EXPECT_FALSE(exists(path + ".backup.tmp"));
    }
}

// A data folder that could not be made at start-up, or was removed since, is made by the next save.
TEST(ProgressSaving, AMissingFolderIsMadeAgain) {
    ScratchDir dir;
    const std::string path = dir.path("gone/deeper/progress.json");
    ASSERT_TRUE(save_progress(path, 7, empty_counts()));
    EXPECT_EQ(load_total(path), 7);
    EXPECT_FALSE(save_progress("", 7, empty_counts())) << "no path: nothing lands in the working folder";
}

// A huge damaged file is passed over unread when saving too: the new file replaces it, the backup stays.
TEST(ProgressSaving, AHugeFileIsDamagedAndTheBackupStays) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    ASSERT_TRUE(save_progress(path, 10, empty_counts()));
    ASSERT_TRUE(save_progress(path, 20, empty_counts()));  // backup: 10
    write_text(path, v3_padded(20, 70000));
    EXPECT_EQ(load_total(path), 10);
    ASSERT_TRUE(save_progress(path, 30, empty_counts()));
    EXPECT_EQ(load_total(path + ".backup"), 10);
    EXPECT_EQ(load_total(path), 30);
}

}  // namespace
}  // namespace mervak::test
