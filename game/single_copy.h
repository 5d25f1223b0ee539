#pragma once
// One copy of the game at a time plays on the player's progress. Two copies side by side would each
// save their own bank over the other's, so a second copy finds the first by the lock it holds in the
// data folder, leaves the progress alone, says so and ends. The scripted runs keep progress files of
// their own, so they neither take the lock nor wait for it.
#include <string>
#include <vector>

#include "engine/platform/app.h"

namespace mervak {

// The lock's file in the per-user data folder, beside "progress.json".
inline constexpr const char* PROGRESS_LOCK_FILE = "progress.lock";
// What the second copy tells the player before it ends.
inline constexpr const char* ALREADY_RUNNING_TITLE = "The Mervak";
inline constexpr const char* ALREADY_RUNNING_LINE = "Игра The Mervak уже запущена.";

// Whether these game arguments give the run a progress file of its own: any one beginning with
// "--self-test", "--capture" or "--test-", even one that selects no run (the rule the start-up's
// choice of the progress file follows; a test holds the two together).
bool keeps_own_progress(const std::vector<std::string>& user_args);

// Asked before anything reads the progress. True when this copy may go on: it now holds the lock for
// the rest of its life, or it keeps its own progress, or no lock can be had at all (then the saves
// say what is wrong). False when another copy holds it: the player has been told, and the program
// ends with 0 without touching the progress.
bool claim_player_progress(const AppOptions& options);

}  // namespace mervak
