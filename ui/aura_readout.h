#pragma once
// The aura readout at the right end of the HUD's aura row: the round's aura as a signed number (green
// when positive, red when negative) and, to its right, the aura about to be lost for missed items, in
// red. When a loss first shows, the number slides left to make room while the loss fades in; when it
// goes, the number slides back. The readout takes no pointer input and is at least 100 x 48 px; its
// right edge is meant to stay put (it stands at the end of its row), so the number moves left.
//
//   auto* readout = row->make_child<AuraReadout>();
//   readout->set_values(aura + pending, std::max(streak_loss, pending));  // whenever they change
//   readout->reset();                                                     // at a round's start
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/ui/control.h"

namespace mervak {

class Font;
class Label;
class Tween;

class AuraReadout : public Control {
public:
    static constexpr Color POSITIVE_COLOR{0x40 / 255.0f, 0xc9 / 255.0f, 0x77 / 255.0f};  // 40c977
    static constexpr Color NEGATIVE_COLOR{0xfa / 255.0f, 0x42 / 255.0f, 0x3e / 255.0f};  // fa423e
    static constexpr float GAP = 6.0f;          // px between the number and the loss text
    static constexpr float MIN_WIDTH = 100.0f;
    static constexpr float MIN_HEIGHT = 48.0f;
    static constexpr double SLIDE_SECONDS = 0.12;

    AuraReadout();

    // Shows `value` as the aura and `loss` as the pending loss (0 for none). A zero after a negative
    // value keeps reading as negative ("0" in red) until a positive value comes. The slide and the
    // fade only start when the loss differs from the one shown before; the number's text and colour
    // change at once. Outside a scene tree there is nothing to animate with, so the texts land at once.
    void set_values(std::int64_t value, std::int64_t loss);
    // Back to "+0" in green, no loss, no slide, zero counted as positive; a running slide stops.
    void reset();
    // Both texts share one face and size (nullptr: the theme's font).
    void set_font(std::shared_ptr<Font> font, int pixel_size);

    const Label& value_label() const { return *value_label_; }
    const Label& loss_label() const { return *loss_label_; }
    // How far (px) the number's right edge stands left of the readout's right edge.
    float slide() const { return slide_; }
    bool zero_is_negative() const { return zero_is_negative_; }
    std::int64_t pending() const { return pending_; }
    // The slide (and a fade-in that goes with it) is under way.
    bool sliding() const;

protected:
    void on_resized() override { layout_texts(); }

private:
    void set_slide(float px);
    void layout_texts();

    Label* value_label_ = nullptr;
    Label* loss_label_ = nullptr;
    float slide_ = 0.0f;
    std::shared_ptr<Tween> slide_tween_;
    bool zero_is_negative_ = false;
    std::int64_t pending_ = 0;
};

// "−5", "0", "+3": the readout's number, the minus being U+2212. `negative` only matters for zero.
std::string aura_number_text(std::int64_t value, bool negative);

}  // namespace mervak
