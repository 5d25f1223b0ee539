/*
 * Builds a border-only style box pushed outwards by the border's own 2 px width.
 */
#include "ui/button_looks.h"

namespace mervak {

StyleBoxFlat focus_ring_look() {
    StyleBoxFlat ring = StyleBoxFlat::empty();
    ring.set_border(2.0f, Color::hex("7cc4ff")).set_corner_radius_all(BUTTON_CORNER);
    ring.set_expand_margin_all(2.0f);
    return ring;
}

}  // namespace mervak
