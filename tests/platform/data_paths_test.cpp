/*
 * Checks that data_root and data_path follow MERVAK_DATA_DIR while it is set, and that data_root
 * falls back to the source tree once it is not.
 */
#include "engine/platform/data_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace mervak {
namespace {

TEST(DataPaths, EnvironmentFirstThenTheSourceTree) {
    const char* old = std::getenv("MERVAK_DATA_DIR");
    // Copied into a string, since changing the environment can invalidate the pointer getenv
    // returned.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;

    setenv("MERVAK_DATA_DIR", "/opt/mervak-data", 1);
    EXPECT_EQ(data_root(), "/opt/mervak-data");
    EXPECT_EQ(data_path("assets/dunvel.glb"), "/opt/mervak-data/assets/dunvel.glb");

    unsetenv("MERVAK_DATA_DIR");  // the build folder has no installed copy beside it
    EXPECT_EQ(data_root(), MERVAK_SOURCE_DIR);
    EXPECT_EQ(engine_shader_dir(), MERVAK_ENGINE_SHADER_DIR);

    if (saved) setenv("MERVAK_DATA_DIR", saved->c_str(), 1);
}

}  // namespace
}  // namespace mervak
