#include "engine/platform/gl_window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace mervak {

// The offscreen driver must give a real core-profile context even with no display at all.
TEST(GlWindow, OpensCoreContextWithoutDisplay) {
    GlWindow w;
    std::string error;
    ASSERT_TRUE(w.open({.hidden = true}, error)) << error;
    EXPECT_GE(epoxy_gl_version(), 33);
    int dw = 0, dh = 0;
    w.drawable_size(dw, dh);
    EXPECT_EQ(dw, 501);
    EXPECT_EQ(dh, 924);
}

}  // namespace mervak
