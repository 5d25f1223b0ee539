/*
 * Tests the argument prefixes first and the file lock second, so a scripted run returns before any
 * lock is tried.
 */
#include "game/single_copy.h"

#include <string_view>

#include "engine/platform/file_lock.h"
#include "engine/platform/message_box.h"

namespace mervak {

bool keeps_own_progress(const std::vector<std::string>& user_args) {
    for (const std::string& arg : user_args) {
        for (std::string_view prefix : {"--self-test", "--capture", "--test-"}) {
            // substr stops at the argument's end, so a shorter "--test" simply differs from
            // "--test-".
            if (std::string_view(arg).substr(0, prefix.size()) == prefix) return true;
        }
    }
    return false;
}

bool claim_player_progress(const AppOptions& options) {
    if (keeps_own_progress(options.user_args)) return true;
    const std::string path = App::user_data_path(PROGRESS_LOCK_FILE);
    // Only held_elsewhere refuses; an empty path skips the lock attempt altogether.
    if (path.empty() || hold_file_lock(path) != FileLock::held_elsewhere) return true;
    tell_player(ALREADY_RUNNING_TITLE, ALREADY_RUNNING_LINE, options.headless);
    return false;
}

}  // namespace mervak
