// The game's entry point: the runtime's options, --help and --version, then the App.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

#include "engine/platform/app.h"
#include "engine/platform/entry_point.h"
#include "engine/platform/output_paths.h"
#include "game/main.h"
#include "game/scripted_args.h"
#include "game/single_copy.h"

namespace {

const char* const USER_ARGS_HELP =
    "  --self-test            run the built-in checks of the game's rules and quit\n"
    "  --capture              save the screenshot of several falling items and quit\n"
    "  --capture-sinking      with --capture: also save the sinking sequence\n"
    "  --capture-progression  save the menu, play and award screenshots and quit\n"
    "  --capture-update       save the rebound and finish screenshots and quit\n"
    "  --test-explosion-cycle play a grenade round through the explosion video and quit\n"
    "  --test-windows-fixed   check the fixed desktop window and the collar switch and quit\n"
    "  --test-hold-window     with --test-windows-fixed: keep the window open 15 s longer\n"
    "  --test-android-layout  use the phone layout on any system\n"
    "  --capture-dir=DIR      save the scripted runs' screenshots in DIR (not with --headless)\n"
    "One scripted run at a time; it exits 0 only when it came to its end with every check held.\n"
    "Any game argument beginning with --self-test, --capture or --test- keeps the player's own\n"
    "progress untouched (a separate progress file is used).\n";

#ifndef _WIN32
// A closed terminal (SIGHUP) ends the game as SIGTERM does, which SDL turns into a close: the progress
// is written and a scripted run's own file removed. A hang-up ignored on purpose (nohup) stays ignored.
void hang_up_as_terminate() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    std::signal(SIGHUP, [](int) { std::raise(SIGTERM); });
}
#endif

void print_help() {
    std::printf(
        "The Mervak: grab Dunvel's collar, catch what falls in.\n\n"
        "Usage: mervak [options] [game arguments] [-- game arguments]\n\n"
        "Options:\n%s\nGame arguments:\n%s",
        mervak::app_options_help().c_str(), USER_ARGS_HELP);
}

}  // namespace

int main(int argc, char** argv) {
    mervak::attach_parent_console();
    const mervak::AppOptions options = mervak::parse_app_args(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "mervak: %s (see --help)\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        print_help();
        return 0;
    }
    if (options.version) {
        std::printf("The Mervak %s\n", MERVAK_VERSION);
        return 0;
    }

    // Where the pictures go is checked now, not after the whole run.
    std::string problem;
    if (!options.screenshot.empty()) {
        problem = mervak::output_file_problem(options.screenshot);
        if (!problem.empty()) problem = "--screenshot: " + problem;
    }
    if (problem.empty()) problem = mervak::scripted_args_problem(options);
    if (!problem.empty()) {
        std::fprintf(stderr, "mervak: %s\n", problem.c_str());
        return 2;
    }

    // A second copy would save its own bank over the first one's: it says so and goes, before it
    // opens a window or reads anything.
    if (!mervak::claim_player_progress(options)) return 0;

    // The packaged data loads on workers while the window and its GL context are being made; the
    // start-up takes the fonts first, and the scene's data when it builds the scene.
    auto fonts = mervak::start_font_preload();
    auto preload = mervak::start_preload(!options.headless);
    std::string error;
    auto app = mervak::App::create(options, error);
    if (!app) {
        std::fprintf(stderr, "mervak: %s\n", error.c_str());
        return 1;
    }
#ifndef _WIN32
    hang_up_as_terminate();  // after the App: SDL's own SIGTERM handler is in place by now
#endif
    // The game controller is the root of the only scene; its start-up applies the window rules.
    auto* game = app->tree().root().add_child(std::make_unique<mervak::GameController>(*app));
    app->set_delegate(game);
    game->preloaded_fonts = fonts.get();
    game->scene_preload = std::move(preload);
    if (!game->start_up()) {
        std::fprintf(stderr, "mervak: %s\n", game->startup_error.c_str());
        return 1;
    }
#ifndef __ANDROID__
    // Quitting is instant: the progress is written first, then the process ends without taking the
    // scene, the GL context and the window apart piece by piece, which the system reclaims at once
    // (on a software renderer that teardown alone took 20 ms). Phones end through their own activity.
    return app->run([game](int status) {
        const int code = game->_scripted_exit_status(status);
        game->_shutdown_progress();
        game->_discard_run_progress();  // a scripted run's own file has served its turn
        std::fflush(nullptr);
        std::_Exit(code);
    });
#else
    return game->_scripted_exit_status(app->run());
#endif
}
