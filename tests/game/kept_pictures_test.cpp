// Pictures kept on disk between starts: they come back exactly, and a file that is not exactly what
// this start would have written (another key, shape or count, cut short, damaged, grown) is not used.
#include "engine/core/look_hash.h"
#include "game/kept_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace mervak {
namespace {

// Round-trips three small pictures through a file in a temporary folder made afresh for each test,
// then checks that loading refuses the file once its bytes, or the key, count or width asked for,
// no longer match. The fixture owns the folder, the path and the source pictures; the tests save
// first, then load or rewrite the same path. A separate test covers the hash, whose value must
// depend on where one piece ends and the next begins.
class KeptPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = (std::filesystem::temp_directory_path() / "mervak_kept_XXXXXX").string();
        // mkdtemp overwrites the trailing X's in place, so it needs a writable buffer, and the
        // folder's name can be copied only afterwards.
        ASSERT_TRUE(mkdtemp(folder.data()));
        folder_ = folder;
        // Nothing here creates "sub", so the tests pass only if saving makes the missing folder
        // itself.
        path_ = (folder_ / "sub" / "pictures.bin").string();
        for (int i = 0; i < 3; ++i) {
            Image& p = pictures_.emplace_back();
            p.width = 5;
            p.height = 4;
            // The cast wraps modulo 256: the last byte of the third picture is 79 * 7 + 2 * 31 =
            // 615, stored as 103. The i term keeps the pictures different, so a swapped order
            // would show.
            for (int b = 0; b < 5 * 4 * 4; ++b) p.rgba.push_back(static_cast<std::uint8_t>(b * 7 + i * 31));
        }
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::vector<const Image*> all() const { return {&pictures_[0], &pictures_[1], &pictures_[2]}; }
    std::string bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream closes at the end of the statement, so the content is written out
    // before a load follows.
    void write(const std::string& content) const { std::ofstream(path_, std::ios::binary) << content; }

    std::filesystem::path folder_;
    std::string path_;
    std::vector<Image> pictures_;
};

TEST_F(KeptPictures, ComeBackAsTheyWereWrittenAndLeaveNoPartBehind) {
    ASSERT_TRUE(save_kept_pictures(path_, 42, all()));
    const auto back = load_kept_pictures(path_, 42, 3, 5, 4);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*back)[i].width, 5);
        EXPECT_EQ((*back)[i].height, 4);
        EXPECT_EQ((*back)[i].rgba, pictures_[i].rgba);
    }
    // Written again over the old file; only the file itself is left in the folder.
    ASSERT_TRUE(save_kept_pictures(path_, 43, all()));
    EXPECT_TRUE(load_kept_pictures(path_, 43, 3, 5, 4));
    int files = 0;
    // Each regular file adds 1, so a leftover partial file would make the count 2.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "sub")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(KeptPictures, AnythingButTheExactFileIsNotUsed) {
    ASSERT_TRUE(save_kept_pictures(path_, 42, all()));
    const std::string good = bytes();
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
        std::uint64_t key;
        std::size_t count;
        int width;
    };
    const Case cases[] = {
        {"another key", [](std::string s) { return s; }, 41, 3, 5},
        {"another count", [](std::string s) { return s; }, 42, 2, 5},
        {"another size", [](std::string s) { return s; }, 42, 3, 4},
        {"cut short", [](std::string s) { return s.substr(0, s.size() - 9); }, 42, 3, 5},
        {"empty", [](std::string) { return std::string(); }, 42, 3, 5},
        {"a pixel changed", [](std::string s) { s[s.size() / 2] ^= 1; return s; }, 42, 3, 5},
        {"the checksum changed", [](std::string s) { s.back() ^= 1; return s; }, 42, 3, 5},
        {"grown", [](std::string s) { return s + "x"; }, 42, 3, 5},
    };
    for (const Case& c : cases) {
        // Every case damages its own copy of the good bytes, so no damage carries over.
        write(c.damage(good));
        EXPECT_FALSE(load_kept_pictures(path_, c.key, c.count, c.width, 4)) << c.what;
    }
    std::filesystem::remove(path_);
    EXPECT_FALSE(load_kept_pictures(path_, 42, 3, 5, 4)) << "missing";
}

TEST(PictureKeys, PiecesDoNotRunTogether) {
    LookHash a, b, c;
    a.piece("ab");
    a.piece("c");
    b.piece("a");
    b.piece("bc");
    c.piece("ab");
    c.piece("c");
    // Both sequences join to "abc"; only the piece boundaries differ.
    EXPECT_NE(a.value(), b.value());
    EXPECT_EQ(a.value(), c.value());
}

}  // namespace
}  // namespace mervak
