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
void GameController::_warm_mogg_effect() { _set_play_enabled(true); }  // the finisher drawn once, then Play

void GameController::_begin_mogg() {}                 // the finisher, from the mogg button
void GameController::_step_mogg(double) {}            // the finisher's slow-down and shake
void GameController::_pause_mogg_sound(bool) {}       // the finisher's sound follows the application

void GameController::_reset_mogg() {}                 // the finisher back to idle, eye bar and sound off

}  // namespace mervak
