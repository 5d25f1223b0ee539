// A bad value is shown short and harmless; a picture's folder or file name is refused before the run
// with the reason, a writable one accepted (and a missing folder made, as saving would).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/output_paths.h"

namespace fs = std::filesystem;

namespace mervak {
namespace {

TEST(ShownValue, ControlAndStrayBytesAreEscapedAndLongValuesCutAtEightyCharacters) {
    const std::string eighty_cyrillic = [] {
        std::string s;
        for (int i = 0; i < 80; ++i) s += "ж";
        return s;
    }();
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"windows", "\"windows\""},
        {"", "\"\""},
        {"C:\\Игры\\кадр.png", "\"C:\\Игры\\кадр.png\""},
        {"a\nb\tc\x1b[31m\x7f", "\"a\\x0Ab\\x09c\\x1B[31m\\x7F\""},
        {std::string("nul\0end", 7), "\"nul\\x00end\""},
        {"\xff\xfe", "\"\\xFF\\xFE\""},                 // not UTF-8 at all
        {"\xc3(", "\"\\xC3(\""},                        // a lead byte with no continuation
        {"\xe2\x82", "\"\\xE2\\x82\""},                 // cut short
        {"\xc0\xaf", "\"\\xC0\\xAF\""},                 // an overlong "/"
        {"\xed\xa0\x80", "\"\\xED\\xA0\\x80\""},        // a lone surrogate
        {"\xc2\x9b" "2J", "\"\\xC2\\x9B2J\""},          // a C1 control (CSI) as one escaped character
        {std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
        {std::string(81, 'x'), "\"" + std::string(80, 'x') + "\"..."},
        {eighty_cyrillic + "ж", "\"" + eighty_cyrillic + "\"..."},  // characters, not bytes
        {std::string(79, 'x') + "\x01\x02", "\"" + std::string(79, 'x') + "\\x01\"..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(shown_value(c.value), c.shown);
    }
}

class OutputPaths : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "mervak_outputs_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        std::ofstream(dir / "file.png") << "x";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string at(const std::string& rel) const { return (dir / rel).string(); }
    fs::path dir;
};

TEST_F(OutputPaths, AFolderForPicturesMustBeAFolderThatCanBeWritten) {
    const struct {
        std::string folder;
        std::string problem;  // a part of the reason; "" when the folder serves
    } cases[] = {
        {at(""), ""},
        {at("new/deeper"), ""},  // made, as saving would make it
        {at("file.png"), "is not a folder"},
        {at("file.png/below"), "cannot make the folder"},
        {"/proc", "cannot write in \"/proc\""},  // even root cannot write there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string problem = output_folder_problem(c.folder);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    EXPECT_TRUE(fs::is_directory(dir / "new/deeper"));
    // The check leaves nothing of its own behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "new/deeper"), fs::directory_iterator()), 0);
}

TEST_F(OutputPaths, AScreenshotNameMustNotBeAFolderAndItsFolderMustBeWritable) {
    const struct {
        std::string file;
        std::string problem;
    } cases[] = {
        {at("shot.png"), ""},
        {at("file.png"), ""},  // an old picture is replaced
        {at(""), "is a folder, not a file name"},
        {dir.string(), "is a folder, not a file name"},
        {at("missing/shot.png"), "there is no folder"},
        {at("file.png/shot.png"), "there is no folder"},
        {"/proc/shot.png", "cannot write in \"/proc\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string problem = output_file_problem(c.file);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "shot.png")) << "checking writes no picture";
}

}  // namespace
}  // namespace mervak
