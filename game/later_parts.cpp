// Where the parts of the game that are not built yet join the controller. Each operation below is
// called from its place in the start-up, the loop, the catch, the miss, the input routing or the
// round's start, end and pause, and does nothing until its own file (mogg, idle hint, board link, HUD,
// menu, statistics, accessories, backgrounds, scripted runs) takes it over; delete the entry here when
// that happens.
#include "game/main.h"

namespace mervak {

// start-up steps
bool GameController::_create_mogged_tag() { return true; }    // the finisher's eye bar on the model
bool GameController::_create_mogg_sound() { return true; }    // the finisher's sound
bool GameController::_create_main_menu() { return true; }     // the menu, level and statistics dialogs
bool GameController::_create_idle_hint() { return true; }     // the idle hint's arrows
bool GameController::_create_background_fill() { return true; }  // the classroom behind Dunvel
void GameController::_schedule_scripted_runs() {}             // the command-line runs, at the frame's end
void GameController::_warm_mogg_effect() { _set_play_enabled(true); }  // the finisher drawn once, then Play
void GameController::_set_play_enabled(bool) {}               // the menu's Play button

void GameController::_begin_mogg() {}                 // the finisher, from the mogg button
void GameController::_step_mogg(double) {}            // the finisher's slow-down and shake
void GameController::_pause_mogg_sound(bool) {}       // the finisher's sound follows the application
void GameController::_record_activity() {}            // the idle hint's clock
void GameController::_step_idle_hint(double) {}       // the idle hint
bool GameController::_handle_board_tap(glm::dvec2) { return false; }  // the hidden board link

void GameController::_reset_mogg() {}                 // the finisher back to idle, eye bar and sound off
void GameController::_show_menu() {}                  // the main menu, ending whatever was going on
void GameController::_hide_menu_screen() {}           // the menu screen hidden for a round
void GameController::_close_menu_dialogs_at_once() {} // level and statistics dialogs closed, no animation
void GameController::_stop_statistics_previews() {}   // the litter previews stop rendering
void GameController::_set_menu_total(std::int64_t) {} // the menu's bank label
void GameController::_reset_board_taps() {}           // the board link's tap series

}  // namespace mervak
