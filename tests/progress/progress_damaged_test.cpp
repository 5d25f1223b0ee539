// A save never destroys what it replaces: a progress file or backup that did not load, or anything that
// is not a file at their names, is kept aside as ".damaged"; a save cut short before its last rename is
// loaded from its complete temporary file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "progress/progress_store.h"
#include "progress_test_support.h"

namespace mervak::test {
namespace {

namespace fs = std::filesystem;

const std::string GOOD_4 = R"({"version":3,"total_points":4,"counts":{}})";

TEST(ProgressDamaged, AFileThatDidNotLoadIsKeptOnceBeforeASaveReplacesIt) {
    const std::string bad_counter =
        R"({"counts":{"apple":100,"cap":100,"coin":100,"cola":100,"grenade":100,"paper":-1,"purina":100},"total_points":10000,"version":3})";
    const std::string oversized = R"({"version":3,"total_points":9,"counts":{}})" + std::string(70 * 1024, ' ');
    for (const std::string& damage : {bad_counter, oversized, std::string("not json")}) {
        SCOPED_TRACE(damage.substr(0, 40));
        ScratchDir dir;
        const std::string path = dir.path("progress.json");
        ASSERT_TRUE(save_progress(path, 10, empty_counts()));
        ASSERT_TRUE(save_progress(path, 20, empty_counts()));  // backup: 10
        EXPECT_FALSE(exists(path + ".damaged"));               // a good file is never kept aside
        write_text(path, damage);
        EXPECT_EQ(load_total(path), 10);  // the backup stands in

        ASSERT_TRUE(save_progress(path, 30, empty_counts()));
        EXPECT_EQ(read_text(path + ".damaged"), damage);
        EXPECT_EQ(load_total(path + ".backup"), 10);
        EXPECT_EQ(load_total(path), 30);
        ASSERT_TRUE(save_progress(path, 40, empty_counts()));
        EXPECT_EQ(read_text(path + ".damaged"), damage);  // kept once: good files pass on as before
        EXPECT_FALSE(exists(path + ".backup.damaged"));

        write_text(path, "newer damage");  // replaces the older damaged copy
        ASSERT_TRUE(save_progress(path, 50, empty_counts()));
        EXPECT_EQ(read_text(path + ".damaged"), "newer damage");
    }
}

TEST(ProgressDamaged, BothDamagedFilesAreKept) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    write_text(path, "damaged file");
    write_text(path + ".backup", "damaged backup");
    EXPECT_EQ(load_total(path), 0);

    ASSERT_TRUE(save_progress(path, 1, empty_counts()));
    EXPECT_EQ(read_text(path + ".damaged"), "damaged file");
    EXPECT_EQ(read_text(path + ".backup"), "damaged backup");  // a damaged file never becomes the backup
    ASSERT_TRUE(save_progress(path, 2, empty_counts()));
    EXPECT_EQ(read_text(path + ".backup.damaged"), "damaged backup");
    EXPECT_EQ(load_total(path + ".backup"), 1);
    EXPECT_EQ(load_total(path), 2);
    EXPECT_EQ(read_text(path + ".damaged"), "damaged file");
    EXPECT_FALSE(exists(path + ".tmp"));
}

// A folder or a FIFO at the progress file's name (or the backup's) is moved aside, so the saves that
// follow land and no play is lost; nothing inside a folder is touched.
TEST(ProgressDamaged, ANonFileAtEitherNameIsMovedAsideAndTheSaveLands) {
    for (const char* name : {"", ".backup"}) {
        for (const bool fifo : {false, true}) {
            SCOPED_TRACE(std::string(name) + (fifo ? " fifo" : " folder"));
            ScratchDir dir;
            const std::string path = dir.path("progress.json");
            write_text(path, GOOD_4);
            const std::string at = path + name;
            fs::remove(at);
            if (fifo) ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
            else fs::create_directories(at + "/inside");
            if (*name) write_text(path, GOOD_4);

            ASSERT_TRUE(save_progress(path, 5, empty_counts()));
            ASSERT_TRUE(save_progress(path, 6, empty_counts()));
            EXPECT_EQ(load_total(path), 6);
            EXPECT_EQ(load_total(path + ".backup"), 5);
            const fs::file_status kept = fs::symlink_status(at + ".damaged");
            EXPECT_EQ(kept.type(), fifo ? fs::file_type::fifo : fs::file_type::directory);
            if (!fifo) {
                EXPECT_TRUE(fs::is_directory(at + ".damaged/inside"));
            }
        }
    }
}

// An older damaged copy of the other kind (a file where a folder is kept aside, or an empty folder where a
// file is) gives way; one holding anything is never deleted, and the save then fails.
TEST(ProgressDamaged, AnOlderCopyOfTheOtherKindGivesWay) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    fs::create_directories(path + "/inside");
    write_text(path + ".damaged", "older damage");
    ASSERT_TRUE(save_progress(path, 1, empty_counts()));
    EXPECT_TRUE(fs::is_directory(path + ".damaged/inside"));

    write_text(path, "newer damage");
    fs::remove_all(path + ".damaged/inside");
    ASSERT_TRUE(save_progress(path, 2, empty_counts()));
    EXPECT_EQ(read_text(path + ".damaged"), "newer damage");

    write_text(path, "third damage");
    fs::remove(path + ".damaged");
    fs::create_directories(path + ".damaged/kept");
    EXPECT_FALSE(save_progress(path, 3, empty_counts()));
    EXPECT_TRUE(fs::is_directory(path + ".damaged/kept"));
    EXPECT_EQ(read_text(path), "third damage");
    EXPECT_EQ(load_total(path), 3);  // from the complete temporary file
}

TEST(ProgressDamaged, ACompleteTemporaryFileNewerThanTheFileIsLoaded) {
    const std::string good_6 = R"({"version":3,"total_points":6,"counts":{"cap":2}})";
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    const auto now = fs::file_time_type::clock::now();
    write_text(path, GOOD_4);
    write_text(path + ".tmp", good_6);

    fs::last_write_time(path, now - std::chrono::seconds(10));
    fs::last_write_time(path + ".tmp", now);
    EXPECT_EQ(load_progress(path), record(6, counts_of(0, 0, 2, 0, 0, 0, 0)));
    fs::last_write_time(path + ".tmp", now - std::chrono::seconds(20));
    EXPECT_EQ(load_total(path), 4);  // older than the file: a stale leftover
    write_text(path + ".tmp", good_6.substr(0, good_6.size() - 1));
    fs::last_write_time(path + ".tmp", now);
    EXPECT_EQ(load_total(path), 4);  // cut short while written

    // Standing in for a file that does not load, whatever its time, and ahead of the backup.
    write_text(path + ".tmp", good_6);
    fs::last_write_time(path + ".tmp", now - std::chrono::seconds(20));
    write_text(path + ".backup", GOOD_4);
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(load_total(path), 6);
}

// The save after such a start puts the cut-short one in place before it writes its own, so the disk
// never holds less than what the start loaded.
TEST(ProgressDamaged, TheNextSaveFinishesTheCutShortOneFirst) {
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    ASSERT_TRUE(save_progress(path, 4, empty_counts()));
    write_text(path + ".tmp", R"({"version":3,"total_points":6,"counts":{}})");
    fs::last_write_time(path + ".tmp", fs::last_write_time(path) + std::chrono::seconds(1));
    ASSERT_EQ(load_total(path), 6);

    ASSERT_TRUE(save_progress(path, 7, empty_counts()));
    EXPECT_EQ(load_total(path + ".backup"), 6);  // it was the progress file when the new one came
    EXPECT_EQ(load_total(path), 7);
}

}  // namespace
}  // namespace mervak::test
