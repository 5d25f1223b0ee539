/*
 * Both methods only hand _check a false condition labelled pending.
 */
#include "game/main.h"
namespace mervak {
void GameController::_run_tests() { _check(false, "pending"); }
void GameController::_test_windows_fixed() { _check(false, "pending"); }
}
