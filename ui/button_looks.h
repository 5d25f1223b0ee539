#pragma once
// What every button look of the game shares: the rounding of its corners and the keyboard focus ring
// (2 px light blue, transparent inside, drawn just outside the button with the same rounding).
#include "engine/ui/style_box.h"

namespace mervak {

inline constexpr float BUTTON_CORNER = 12.0f;

StyleBoxFlat focus_ring_look();

}  // namespace mervak
