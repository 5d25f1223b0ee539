#pragma once
// The game's arguments for its scripted runs: which run they choose, where its pictures go, and what
// is wrong with them, said before any window opens.
#include <optional>
#include <string>
#include <vector>

namespace mervak {

struct AppOptions;

// Where a run's pictures go when --capture-dir does not say.
enum class PictureFolder { none, above_game, work };

struct ScriptedMode {
    const char* arg;
    PictureFolder pictures;  // none: the run saves no pictures
};

// Every scripted run, in the order of the controller's table of operations.
inline constexpr ScriptedMode SCRIPTED_MODES[] = {
    {"--self-test", PictureFolder::none},
    {"--capture", PictureFolder::above_game},
    {"--test-explosion-cycle", PictureFolder::above_game},
    {"--capture-progression", PictureFolder::above_game},
    {"--capture-update", PictureFolder::above_game},
    {"--test-windows-fixed", PictureFolder::work},
};

// The scripted run `user_args` choose (exact arguments only: "--capture-progression" is not
// "--capture"), or nullptr. With more than one chosen, scripted_args_problem() refuses to start.
const ScriptedMode* chosen_scripted_mode(const std::vector<std::string>& user_args);

// The value of the last "--capture-dir=DIR"; nullopt when there is none.
std::optional<std::string> capture_dir_arg(const std::vector<std::string>& user_args);

// The folder `mode`'s pictures go to: --capture-dir's, or one folder above the game's data (the
// window check's two above, into "work").
std::string capture_folder(const std::vector<std::string>& user_args, PictureFolder pictures);

// Why these arguments cannot start the game, as the line to print after "mervak: ", or "" when they
// can. The picture folder is made when missing and checked for writing here, not after the run.
std::string scripted_args_problem(const AppOptions& options);

}  // namespace mervak
