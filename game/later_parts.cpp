// Where the parts of the game that are not built yet join the controller. Each operation below is
// called from its place in the loop, the catch, the miss or the input routing, and does nothing until
// its own file (aura, grenade, mogg, progress saving, idle hint, board link) takes it over; delete
// the entry here when that happens.
#include "game/main.h"

namespace mervak {

void GameController::_step_aura_loss(double) {}       // the delayed aura loss
void GameController::_register_aura_miss(int) {}      // the miss penalty
void GameController::_update_aura_ui() {}             // the aura readout and the mogg button
void GameController::_step_fuse(double) {}            // the grenade fuse
void GameController::_start_grenade_fuse() {}         // a caught grenade
void GameController::_step_mogg(double) {}            // the finisher's slow-down and shake
void GameController::_pause_mogg_sound(bool) {}       // the finisher's sound follows the application
void GameController::_queue_progress_save() {}        // the catch counters reach the progress file
void GameController::_poll_progress_save() {}         // the background save's end
void GameController::_retry_pending_save() {}         // a failed save retried before the app sleeps
void GameController::_record_activity() {}            // the idle hint's clock
void GameController::_step_idle_hint(double) {}       // the idle hint
bool GameController::_handle_board_tap(glm::dvec2) { return false; }  // the hidden board link

}  // namespace mervak
