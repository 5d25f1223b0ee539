// Which runs keep out of the player's progress, and so neither take its lock nor wait for it: the
// same runs that get a progress file of their own.
#include "game/single_copy.h"
#include "tests/game/round_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace mervak::test {
namespace {

TEST(SingleCopy, TheRunsThatSkipTheLockAreTheRunsWithAProgressFileOfTheirOwn) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--self-test"},
        {"--capture-progression"},
        {"--test-android-layout"},
        {"--test-"},
        {"--testing"},
        {"--capture"},
        {"--self-test-now"},
        {"play", "--self"},
        {"x", "--test-windows-fixed"},
    };
    // The choice makes the data folder: a scratch one stands in for the player's.
    TempFolder data;
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string kept = before ? before : "";
    setenv("XDG_DATA_HOME", data.path.c_str(), 1);
    for (const auto& args : cases) {
        AppOptions options;
        options.user_args = args;
        Game g(options);
        g.game->_choose_save_path();
        const std::string file = std::filesystem::path(g.game->save_path).filename().string();
        const bool own = file.rfind("test_progress_", 0) == 0;
        EXPECT_EQ(keeps_own_progress(args), own) << (args.empty() ? "(none)" : args.back()) << " -> " << file;
        EXPECT_EQ(std::filesystem::path(g.game->save_path).parent_path(), data.path / "mervak");
    }
    if (before) {
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace mervak::test
