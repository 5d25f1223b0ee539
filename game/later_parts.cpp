// Where the parts of the game that are not built yet join the controller. Each operation below is
// called from its place in the start-up, the loop, the catch, the miss, the input routing or the
// round's start, end and pause, and does nothing until its own file (mogg, idle hint, board link, HUD,
// menu, statistics, accessories, backgrounds, scripted runs) takes it over; delete the entry here when
// that happens.
#include "game/main.h"

namespace mervak {

// start-up steps
void GameController::_schedule_scripted_runs() {}             // the command-line runs, at the frame's end

}  // namespace mervak
