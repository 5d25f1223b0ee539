// Every test program starts headless and silent, and finds the packaged data in this checkout, however
// it is started (ctest, a debugger, by hand). A variable already set by the caller wins, except the
// cache folder: the game's kept pictures go to a scratch folder of the test program's own, while
// Mesa keeps using the shader cache it would have used anyway.
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef MERVAK_TEST_DATA_DIR
#error "MERVAK_TEST_DATA_DIR must name the checkout"
#endif

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("MERVAK_DATA_DIR", MERVAK_TEST_DATA_DIR, 0);
        use_scratch_cache();
    }

    static std::string& cache_folder() {
        static std::string folder;
        return folder;
    }

    static void use_scratch_cache() {
        const char* xdg = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        const std::string mesa = xdg && xdg[0] == '/' ? std::string(xdg) + "/mesa_shader_cache"
                                 : home && home[0] ? std::string(home) + "/.cache/mesa_shader_cache"
                                                   : std::string();
        if (!mesa.empty()) setenv("MESA_SHADER_CACHE_DIR", mesa.c_str(), 0);
        char pattern[] = "/tmp/mervak_test_cache_XXXXXX";
        if (!mkdtemp(pattern)) return;
        cache_folder() = pattern;
        setenv("XDG_CACHE_HOME", pattern, 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(cache_folder(), ec);
        });
    }
};
const TestEnvironment test_environment;
}  // namespace
