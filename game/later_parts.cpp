// Where the parts of the game that are not built yet join the controller. Each operation below is
// called from its place in the start-up, the loop, the catch, the miss, the input routing or the
// round's start, end and pause, and does nothing until its own file (mogg, idle hint, board link, HUD,
// menu, statistics, accessories, backgrounds, scripted runs) takes it over; delete the entry here when
// that happens.
#include "game/main.h"

namespace mervak {

// start-up steps
bool GameController::_create_main_menu() { return true; }     // the menu, level and statistics dialogs
void GameController::_schedule_scripted_runs() {}             // the command-line runs, at the frame's end
void GameController::_set_play_enabled(bool) {}               // the menu's Play button

void GameController::_show_menu() {}                  // the main menu, ending whatever was going on
void GameController::_hide_menu_screen() {}           // the menu screen hidden for a round
void GameController::_close_menu_dialogs_at_once() {} // level and statistics dialogs closed, no animation
void GameController::_stop_statistics_previews() {}   // the litter previews stop rendering
void GameController::_set_menu_total(std::int64_t) {} // the menu's bank label

}  // namespace mervak
