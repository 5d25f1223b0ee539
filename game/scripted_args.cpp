/*
 * Settles what the command line asks of a scripted run: which run, which picture folder, and
 * whether the two can work together. The mode table drives both the choice and the test for more
 * than one run, and the validation finds the default folder through the same capture_folder that
 * callers use. scripted_args_problem is to be asked first, since the other functions take
 * conflicting arguments without complaint and pick one.
 */
#include "game/scripted_args.h"

#include "engine/core/file_open.h"
#include "engine/platform/app.h"
#include "engine/platform/data_paths.h"
#include "engine/platform/output_paths.h"

#include <filesystem>
#include <string_view>

namespace mervak {

namespace {
constexpr std::string_view CAPTURE_DIR = "--capture-dir";
}  // namespace

const ScriptedMode* chosen_scripted_mode(const std::vector<std::string>& user_args) {
    for (const ScriptedMode& mode : SCRIPTED_MODES) {
        for (const std::string& arg : user_args)
            if (arg == mode.arg) return &mode;
    }
    return nullptr;
}

std::optional<std::string> capture_dir_arg(const std::vector<std::string>& user_args) {
    std::optional<std::string> dir;
    for (const std::string& arg : user_args) {
        const std::string_view a = arg;
        // The extra character takes in the equals sign, so the bare option is not a match; a later
        // value replaces an earlier one.
        if (a.substr(0, CAPTURE_DIR.size() + 1) == "--capture-dir=") dir = arg.substr(CAPTURE_DIR.size() + 1);
    }
    return dir;
}

std::string capture_folder(const std::vector<std::string>& user_args, PictureFolder pictures) {
    if (auto dir = capture_dir_arg(user_args)) return *dir;
    const std::filesystem::path project = std::filesystem::absolute(file_path(data_root()));
    const std::filesystem::path above = project.parent_path();
    // With the data in /a/b/game the pictures go to /a/b, or to /a/work for the work folder.
    return path_string(pictures == PictureFolder::work ? above.parent_path() / "work" : above);
}

std::string scripted_args_problem(const AppOptions& options) {
    const std::vector<std::string>& args = options.user_args;
    std::vector<std::string> modes;
    for (const ScriptedMode& mode : SCRIPTED_MODES) {
        for (const std::string& arg : args) {
            if (arg == mode.arg) {
                modes.push_back(arg);
                // A mode given twice still counts as one choice.
                break;
            }
        }
    }
    // Each run starts from the game as start-up leaves it (the menu, the bank as loaded, no round
    // played); one run after another in the same game would start from what the last one left.
    if (modes.size() > 1) {
        std::string given = modes[0];
        for (std::size_t i = 1; i < modes.size(); ++i) given += (i + 1 == modes.size() ? " and " : ", ") + modes[i];
        return "choose one scripted run at a time (" + given + " were given); start the game once for each";
    }
    // Tested before the value is read: an option ending at the equals sign would otherwise pass on
    // an empty folder name.
    for (const std::string& arg : args) {
        if (arg == CAPTURE_DIR || arg == "--capture-dir=") return "--capture-dir needs a folder: --capture-dir=DIR";
    }
    const std::optional<std::string> dir = capture_dir_arg(args);
    if (dir && options.headless) {
        return "--capture-dir needs a window: a headless run draws nothing, so it saves no pictures";
    }
    // A folder named outright is checked even when the chosen run saves no pictures.
    if (dir) {
        if (std::string problem = output_folder_problem(*dir); !problem.empty()) return "--capture-dir: " + problem;
        return {};
    }
    const ScriptedMode* mode = chosen_scripted_mode(args);
    if (!mode || mode->pictures == PictureFolder::none || options.headless) return {};
    if (std::string problem = output_folder_problem(capture_folder(args, mode->pictures)); !problem.empty()) {
        return "cannot save " + std::string(mode->arg) + "'s pictures: " + problem + " (choose a folder with --capture-dir=DIR)";
    }
    return {};
}

}  // namespace mervak
