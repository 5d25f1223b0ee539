// Every test program starts headless and silent, and finds the packaged data in this checkout, however
// it is started (ctest, a debugger, by hand). A variable already set by the caller wins.
#include <cstdlib>

#ifndef MERVAK_TEST_DATA_DIR
#error "MERVAK_TEST_DATA_DIR must name the checkout"
#endif

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("MERVAK_DATA_DIR", MERVAK_TEST_DATA_DIR, 0);
    }
};
const TestEnvironment test_environment;
}  // namespace
