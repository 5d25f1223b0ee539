// The round's aura: catches weighted by the speed multiplier, minus the misses. A miss is first
// announced as a pending loss and taken half a second of play later, so the readout can show what is
// about to go; the award is frozen and banked exactly once per round.
#include "game/main.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mervak {

namespace {
// Ticks of 1/60 s add up to a hair under half a second after 30 of them; the slack makes the 30th
// tick take the loss, not the 31st.
constexpr double LOSS_TOLERANCE = 0.000001;
}  // namespace

std::int64_t GameController::_current_aura() const {
    if (round_credited) return round_points;
    // llround: to the nearest integer, halves away from zero (score 10 gives 14.5, shown as 15).
    return std::llround(static_cast<double>(score) * _speed_multiplier()) - aura_lost - aura_pending_loss;
}

GameController::AuraDisplay GameController::_aura_display() const {
    AuraDisplay shown;
    const std::int64_t aura = _current_aura();
    if (aura < 0) {
        // Below zero the number already counts the pending loss and carries no tag.
        shown.value = aura;
        shown.loss = 0;
    } else {
        // The number still holds the pending loss; the tag shows the miss streak, or the pending loss
        // when a catch during the wait has cleared the streak.
        shown.value = aura + aura_pending_loss;
        shown.loss = std::max(aura_miss_streak_loss, aura_pending_loss);
    }
    shown.mogg_available = aura >= MOGG_AURA_REQUIRED && !in_menu && !game_over && mogg_phase == MoggPhase::idle;
    return shown;
}

void GameController::_update_aura_ui() {
    const AuraDisplay shown = _aura_display();
    _show_aura_readout(shown.value, shown.loss);
    _set_mogg_available(shown.mogg_available);
}

void GameController::_register_aura_miss(int kind) {
    if (kind == GRENADE_KIND || in_menu || game_over || round_credited || mogg_phase != MoggPhase::idle) return;
    const std::int64_t penalty = std::max<std::int64_t>(1, std::llround(_speed_multiplier()));
    aura_pending_loss += penalty;
    aura_miss_streak_loss += penalty;
    aura_loss_elapsed = 0.0;  // every miss restarts the wait
    _update_aura_ui();
}

void GameController::_step_aura_loss(double delta) {
    if (aura_pending_loss == 0) return;
    aura_loss_elapsed += delta;
    if (aura_loss_elapsed + LOSS_TOLERANCE >= AURA_LOSS_DELAY) _commit_aura_loss();
}

void GameController::_commit_aura_loss() {
    if (aura_pending_loss == 0) return;
    aura_lost += aura_pending_loss;
    aura_pending_loss = 0;
    aura_loss_elapsed = 0.0;
    _update_aura_ui();
}

// The round's award, once: the pending loss is taken, the aura as it then stands becomes the award, and
// the award goes into the bank. The first grenade fuse does it, or else the end of the round.
void GameController::_freeze_award() {
    if (round_credited) return;
    _commit_aura_loss();
    round_points = _current_aura();
    _credit_round();
}

void GameController::_credit_round() {
    if (round_credited) return;
    // A bank loaded at the very edge of the 64-bit range stops there instead of wrapping round.
    if (__builtin_add_overflow(total_points, round_points, &total_points)) {
        total_points = round_points < 0 ? std::numeric_limits<std::int64_t>::min()
                                        : std::numeric_limits<std::int64_t>::max();
    }
    round_credited = true;
    // The bank reaches the disk at once, on every layout.
    _save_progress();
    _set_menu_total(total_points);
    _update_aura_ui();
}

}  // namespace mervak
