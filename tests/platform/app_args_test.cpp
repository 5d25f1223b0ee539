/*
 * Checks how parse_app_args sorts a command line into the runtime's own options and the arguments
 * left for the game. The tests hand it a list of strings, or a count and an argv array, and
 * compare the AppOptions that come back. A bad option is reported through the error string, which
 * stays empty when parsing succeeds, so accepted and rejected input are told apart by that one
 * field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/app.h"

namespace mervak {
namespace {

using Args = std::vector<std::string>;

// The rows below fill this by position, so inserting a field anywhere but at the end shifts the
// values after it.
struct ArgsCase {
    Args args;
    bool headless;
    std::string platform;
    // -1 is the result when --frames is absent; a given 0 or -2 is an error, as the malformed
    // cases show.
    int frames;
    Args user_args;
};

TEST(AppArgs, RuntimeOptionsAreToldApartFromUserArguments) {
    const ArgsCase cases[] = {
        {{}, false, "", -1, {}},
        {{"--self-test"}, false, "", -1, {"--self-test"}},
        {{"--headless", "--", "--self-test"}, true, "", -1, {"--self-test"}},
        {{"--headless", "--frames=3"}, true, "", 3, {}},
        {{"--platform=windows", "--test-windows-fixed", "--test-hold-window"}, false, "windows", -1,
         {"--test-windows-fixed", "--test-hold-window"}},
        {{"--platform=android", "--capture-progression"}, false, "android", -1, {"--capture-progression"}},
        // After "--" even the runtime's own options belong to the game.
        {{"--", "--headless", "--frames=2", "--"}, false, "", -1, {"--headless", "--frames=2", "--"}},
        // Unknown arguments keep their order among the game's.
        {{"--capture", "--headless", "extra", "--", "--capture-sinking"}, true, "", -1,
         {"--capture", "extra", "--capture-sinking"}},
        {{"--headlessly", "-h", "--frames-x=1"}, false, "", -1, {"--headlessly", "-h", "--frames-x=1"}},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // All rows fail at the same source line, so the joined arguments are what identifies the
        // row.
        SCOPED_TRACE(joined);
        const AppOptions o = parse_app_args(c.args);
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_EQ(o.platform, c.platform);
        EXPECT_EQ(o.frames, c.frames);
        // The first "--" is dropped and a later one is kept: "-- --headless --frames=2 --" leaves
        // three arguments for the game.
        EXPECT_EQ(o.user_args, c.user_args);
    }
}

TEST(AppArgs, HelpVersionAndScreenshot) {
    // --frames=1 is here because --screenshot is an error without it. Help and version do not stop
    // the parsing: the screenshot path after them is still read.
    const AppOptions o = parse_app_args(Args{"--help", "--version", "--frames=1", "--screenshot=/tmp/x.png"});
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.version);
    EXPECT_EQ(o.screenshot, "/tmp/x.png");
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.window_scale, 0.0) << "the screen decides";
    EXPECT_EQ(parse_app_args(Args{"--window-scale=1.5"}).window_scale, 1.5);
    EXPECT_EQ(parse_app_args(Args{"--window-size=390x844"}).window_size, glm::ivec2(390, 844));
    EXPECT_EQ(parse_app_args(Args{}).window_size, glm::ivec2(501, 924));
}

TEST(AppArgs, MalformedRuntimeOptionsAreErrorsNamingTheOption) {
    const std::pair<Args, std::string> cases[] = {
        {{"--frames=abc"}, "--frames"},
        {{"--frames=0"}, "--frames"},
        {{"--frames=-2"}, "--frames"},
        {{"--frames=3x"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--platform=ios"}, "--platform"},
        {{"--platform="}, "--platform"},
        {{"--screenshot=a.png"}, "--screenshot"},  // without --frames there is no last frame
        {{"--screenshot=", "--frames=1"}, "--screenshot"},
        {{"--headless", "--frames=1", "--screenshot=a.png"}, "--screenshot"},
        {{"--window-scale=big"}, "--window-scale"},
        {{"--window-scale=0.1"}, "--window-scale"},
        {{"--window-scale=2x"}, "--window-scale"},
        {{"--window-scale="}, "--window-scale"},
        {{"--window-scale"}, "--window-scale"},
        {{"--window-size=390"}, "--window-size"},
        {{"--window-size=390x"}, "--window-size"},
        {{"--window-size=x844"}, "--window-size"},
        {{"--window-size=390x844px"}, "--window-size"},
        {{"--window-size=10x844"}, "--window-size"},
        {{"--window-size"}, "--window-size"},
    };
    for (const auto& [args, option] : cases) {
        // front() needs at least one argument in the row, so an empty command line cannot be added
        // to this table.
        SCOPED_TRACE(args.front());
        const AppOptions o = parse_app_args(args);
        // Only the option's name must appear in the message; its wording may change freely.
        EXPECT_NE(o.error.find(option), std::string::npos) << o.error;
    }
}

TEST(AppArgs, ArgvSkipsTheProgramName) {
    // Writable arrays, because argv holds char* and a string literal does not convert to that. No
    // null pointer ends argv here, so the count of 3, program name included, is the only limit.
    char prog[] = "mervak", a1[] = "--headless", a2[] = "--self-test";
    char* argv[] = {prog, a1, a2};
    const AppOptions o = parse_app_args(3, argv);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.user_args, Args{"--self-test"});
}

}  // namespace
}  // namespace mervak
