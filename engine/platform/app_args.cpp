// The runtime's own options, told apart from the game's user arguments.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "engine/platform/app.h"
#include "engine/platform/output_paths.h"

namespace mervak {

namespace {

// "--name=value" → value; nullopt-like false when `arg` is not this option.
bool option_value(std::string_view arg, std::string_view name, std::string_view& value) {
    // The length test comes first so that arg[name.size()] stays in range, and the '=' must follow
    // the name directly: "--framesx=3" is not --frames and goes on to the game. "--frames=" does
    // match, with an empty value, so each caller has to deal with an empty one. The value is a
    // view into the argument's own text.
    if (arg.size() <= name.size() || arg.substr(0, name.size()) != name || arg[name.size()] != '=') return false;
    value = arg.substr(name.size() + 1);
    return true;
}

// Keeps the first message only. Parsing goes on after an error, and a later check may fail merely
// as a consequence: "--frames=x --screenshot=a.png" reports the bad frame count, not the missing
// one.
void fail(AppOptions& o, std::string message) {
    if (o.error.empty()) o.error = std::move(message);
}

}  // namespace

// One pass over the arguments, then the checks that involve two options. When an option is
// repeated the last valid value wins, but an error from an earlier one stays. A refused value
// leaves its field as it was.
AppOptions parse_app_args(const std::vector<std::string>& args) {
    AppOptions o;
    bool rest_is_user = false;
    for (const std::string& a : args) {
        const std::string_view arg = a;
        std::string_view value;
        // Tested before the options, so that after the first "--" even "--headless" or a second
        // "--" reaches the game untouched. The first "--" itself is dropped.
        if (rest_is_user) {
            o.user_args.push_back(a);
        } else if (arg == "--") {
            rest_is_user = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (option_value(arg, "--platform", value)) {
            if (value == "android" || value == "windows") {
                o.platform = std::string(value);
            } else {
                fail(o, "--platform must be android or windows, not " + shown_value(value));
            }
        } else if (option_value(arg, "--frames", value)) {
            int n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // from_chars stops at the first character that is no digit, so "12x" parses as 12 and
            // only the end test refuses it. A number too large for int is refused through ec.
            if (ec != std::errc() || end != value.data() + value.size() || n < 1) {
                fail(o, "--frames must be a whole number of at least 1, not " + shown_value(value));
            } else {
                o.frames = n;
            }
        } else if (option_value(arg, "--screenshot", value)) {
            if (value.empty()) {
                fail(o, "--screenshot needs a file name: --screenshot=PATH");
            } else {
                o.screenshot = std::string(value);
            }
        } else if (option_value(arg, "--window-size", value)) {
            // The window's client size as it opens: a phone's screen on a desktop, for a like-for-like
            // comparison with the browser's phone.
            int w = 0, h = 0;
            const char* end = value.data() + value.size();
            const auto x = value.find('x');
            // For "800x600" x is 3: the width is read from the first three characters, the height
            // from the fourth index on. With no 'x', find gives npos, and min() keeps the range
            // inside the value.
            const auto [wend, wec] = std::from_chars(value.data(), value.data() + std::min(x, value.size()), w);
            const auto [hend, hec] = x == std::string_view::npos ? std::from_chars_result{value.data(), std::errc::invalid_argument}
                                                                 : std::from_chars(value.data() + x + 1, end, h);
            // The error codes must be tested before wend: without an 'x' hec is already set, so
            // value.data() + npos is never computed.
            if (wec != std::errc() || hec != std::errc() || wend != value.data() + x || hend != end || w < 64 || h < 64 ||
                w > 8192 || h > 8192) {
                fail(o, "--window-size must be WIDTHxHEIGHT, each 64 to 8192 pixels, not " + shown_value(value));
            } else {
                o.window_size = {w, h};
            }
        } else if (option_value(arg, "--window-scale", value)) {
            // strtod needs a terminated string, which a view does not promise.
            const std::string text(value);
            char* end = nullptr;
            const double scale = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
            // The empty test has to come first, as end is still null then. The negated range also
            // refuses "nan", which strtod accepts and which fails every comparison.
            if (text.empty() || *end != '\0' || !(scale >= MIN_WINDOW_SCALE && scale <= 4.0)) {
                fail(o, "--window-scale must be a number from 0.25 to 4, not \"" + text + "\"");
            } else {
                o.window_scale = scale;
            }
        } else if (arg == "--platform" || arg == "--frames" || arg == "--screenshot" || arg == "--window-scale" ||
                   arg == "--window-size") {
            // Reached only without '='. Otherwise a bare "--frames" would pass silently to the
            // game as its own argument.
            fail(o, std::string(arg) + " needs a value: " + std::string(arg) + "=...");
        } else {
            o.user_args.push_back(a);  // the game's
        }
    }
    // Checked after the loop because the options may come in any order.
    if (!o.screenshot.empty() && o.frames < 1) fail(o, "--screenshot needs --frames=N: it saves the last frame");
    if (!o.screenshot.empty() && o.headless) fail(o, "--screenshot needs a window; it cannot be used with --headless");
    return o;
}

AppOptions parse_app_args(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse_app_args(args);
}

std::string app_options_help() {
    // The size given here repeats the default of AppOptions::window_size; change both together.
    return "  --headless             no window, no OpenGL, silent audio (frames still run)\n"
           "  --platform=NAME        report NAME (android or windows) as the operating system\n"
           "  --frames=N             quit after N drawn frames\n"
           "  --screenshot=PATH      with --frames: save the last frame as a PNG picture\n"
           "  --window-scale=S       the window at S times its own size (default: the screen's scale,\n"
           "                         smaller where the window would not fit the screen)\n"
           "  --window-size=WxH      open the window at W x H client pixels (default 501x924)\n"
           "  --help                 show this help and quit\n"
           "  --version              show the version and quit\n"
           "  --                     everything after this goes to the game\n";
}

}  // namespace mervak
