// The wholeness check of a PNG read only later: every way a packaged picture can be damaged is told
// without decoding it.
#include "engine/core/image.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace mervak {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngCheck, TellsEveryDamageOfAWholePicture) {
    const std::string whole = read_all(std::string(MERVAK_TEST_DATA_DIR) + "/assets/menu/level_mtn.png");
    ASSERT_GT(whole.size(), 1000u);
    std::string flipped = whole;
    // The chunk's data starts 4 bytes after the position of its type name, so this flips one bit
    // 96 bytes into the data. Length and type stay intact, and just the checksum can tell.
    flipped[whole.find("IDAT") + 100] ^= 0x01;
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    // An IEND chunk is 12 bytes: 4 of length, 4 of type, no data and 4 of CRC. Cutting 12
    // therefore removes exactly that chunk and leaves the picture data complete.
    const Case cases[] = {
        {"whole", whole, ""},
        {"empty", "", "not a PNG file"},
        {"zeros", std::string(64, '\0'), "not a PNG file"},
        {"half", whole.substr(0, whole.size() / 2), "the file is cut short"},
        {"no end", whole.substr(0, whole.size() - 12), "the file is cut short"},
        {"flipped", flipped, "IDAT: CRC error"},
        {"trailing", whole + "x", "bytes after IEND"},
    };
    std::string templ = (fs::temp_directory_path() / "mervak_png_XXXXXX").string();
    ASSERT_TRUE(mkdtemp(templ.data()));
    const fs::path dir = templ;
    for (const Case& c : cases) {
        const fs::path file = dir / "picture.png";
        // The temporary stream is closed at the end of this statement, so the check sees the full
        // contents; trunc clears the previous case's longer file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(png_file_fault(file.string()), c.fault) << c.name;
    }
    fs::create_directory(dir / "folder.png");
    EXPECT_EQ(png_file_fault((dir / "folder.png").string()), "is a folder");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mervak
