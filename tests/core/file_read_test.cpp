// The one reader every game file goes through: regular files are read whole, anything else is refused
// with what it is, and nothing it opens can make it wait.
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <gtest/gtest.h>

namespace mervak {
namespace {

namespace fs = std::filesystem;

// Gives each test a new directory and deletes it with its contents at scope exit, so FIFOs and
// links left by one test can't disturb another.
class Scratch {
public:
    Scratch() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string of our
        // own.
        std::string templ = (fs::temp_directory_path() / "mervak_file_read_XXXXXX").string();
        if (!mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
        dir_ = templ;
    }
    ~Scratch() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
};

// Reads `path` on a thread of its own and waits at most two seconds. A read stuck on a FIFO is set
// free by opening the FIFO's other end, so the test ends either way.
FileRead bounded_read(const std::string& path, std::size_t max_bytes = MAX_ASSET_BYTES) {
    // launch::async forces a separate thread. A deferred task would not start until get(), and the
    // two-second limit would measure nothing.
    auto read = std::async(std::launch::async, [&] { return read_regular_file(path, max_bytes); });
    if (read.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        ADD_FAILURE() << path << ": the read waited";
        // With O_NONBLOCK this open succeeds if a reader is waiting on the FIFO and fails at once
        // if there is none, so the rescue can't hang itself. Closing the end then gives the reader
        // end of file, and get() below can return.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    return read.get();
}

TEST(FileRead, ReadsARegularFileWholeAndSaysWhatElseStandsThere) {
    Scratch dir;
    {
        // The explicit length 3 keeps the zero byte, where a plain literal would stop after "a".
        // Each temporary stream closes at the end of its statement, so the contents are on file
        // before the reads.
        std::ofstream(dir.path("file"), std::ios::binary) << std::string("a\0b", 3);
        std::ofstream(dir.path("empty"), std::ios::binary);
    }
    fs::create_directory(dir.path("folder"));
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.path("folder"), dir.path("link_to_folder"));

    const FileRead file = bounded_read(dir.path("file"));
    ASSERT_TRUE(file.bytes.has_value()) << file.fault;
    EXPECT_EQ(*file.bytes, std::string("a\0b", 3));
    EXPECT_EQ(bounded_read(dir.path("empty")).bytes, std::string());

    struct Case {
        std::string path;
        const char* fault;
        bool missing;
    };
    // A path that runs through a regular file fails in the system with a different error than an
    // absent name, yet both must be reported as missing.
    const Case cases[] = {
        {dir.path("absent"), "no such file", true},
        {dir.path("file/below_a_file"), "no such file", true},
        {dir.path("folder"), "is a folder", false},
        {dir.path("link_to_folder"), "is a folder", false},
        {dir.path("fifo"), "is a FIFO", false},
        {"/dev/null", "is a device", false},
    };
    for (const Case& c : cases) {
        const FileRead r = bounded_read(c.path);
        EXPECT_FALSE(r.bytes.has_value()) << c.path;
        EXPECT_EQ(r.fault, c.fault) << c.path;
        EXPECT_EQ(r.missing, c.missing) << c.path;
        EXPECT_EQ(regular_file_fault(c.path), c.fault) << c.path;
        std::string fault;
        std::FILE* opened = open_regular_file(c.path, fault);
        EXPECT_EQ(opened, nullptr) << c.path;
        if (opened) std::fclose(opened);
        EXPECT_EQ(fault, c.fault) << c.path;
    }
    EXPECT_EQ(regular_file_fault(dir.path("file")), "");
}

TEST(FileRead, AFileOverTheCapIsNotRead) {
    Scratch dir;
    std::ofstream(dir.path("big"), std::ios::binary) << std::string(101, 'x');
    const FileRead r = bounded_read(dir.path("big"), 100);
    EXPECT_FALSE(r.bytes.has_value());
    EXPECT_EQ(r.fault, "is larger than 100 bytes");
    // The cap is inclusive: the same 101 bytes refused under a cap of 100 are read whole under
    // 101.
    EXPECT_EQ(bounded_read(dir.path("big"), 101).bytes, std::string(101, 'x'));
}

TEST(FileRead, AStreamedFileIsOpenedOnlyWhenRegular) {
    Scratch dir;
    std::ofstream(dir.path("clip"), std::ios::binary) << "OggS";
    std::string fault;
    std::FILE* f = open_regular_file(dir.path("clip"), fault);
    ASSERT_NE(f, nullptr) << fault;
    // The fifth, zeroed byte terminates the four that are read, as EXPECT_STREQ needs.
    char head[5] = {};
    EXPECT_EQ(std::fread(head, 1, 4, f), 4u);
    EXPECT_STREQ(head, "OggS");
    std::fclose(f);
}

}  // namespace
}  // namespace mervak
