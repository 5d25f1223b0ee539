#pragma once
// Buttons. BaseButton holds the behaviour: a press is a left-button (or touch-made) press and release
// over the button, or the accept key while it has focus; toggle mode flips `button_pressed` and emits
// `toggled`; a disabled button still takes presses (so nothing beneath reacts) but does nothing.
// Button adds a text and a look per state (style boxes and text colours) with a focus ring over it.
#include <array>
#include <memory>
#include <optional>

#include "engine/ui/control.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text_layout.h"

namespace mervak {

enum class ButtonState { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3, Focus = 4, HoverPressed = 5 };
// How the button is drawn right now (Focus is drawn on top, never a draw state of its own).
enum class DrawMode { Normal, Hover, Pressed, HoverPressed, Disabled };

class BaseButton : public Control {
public:
    explicit BaseButton(std::string name = {});

    bool disabled() const { return disabled_; }
    void set_disabled(bool d);
    bool toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool t) { toggle_mode_ = t; }
    bool button_pressed() const { return pressed_; }
    // In toggle mode: changes the state and emits `toggled` (as a press would, but without `pressed`).
    void set_pressed(bool p);
    void set_pressed_no_signal(bool p);
    // True while the pointer holds the button down over it.
    bool is_pressing() const { return press_attempt_ && pressing_inside_; }
    DrawMode draw_mode() const;

    Signal<> pressed;           // a completed press (after `toggled` in toggle mode)
    Signal<bool> toggled;       // toggle mode: the new state
    Signal<> button_down;
    Signal<> button_up;

    bool gui_input(const InputEvent& event, glm::vec2 local) override;

protected:
    void on_hover_changed() override {}
    void on_visibility_changed() override;

private:
    void activate();
    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool pressed_ = false;
    bool press_attempt_ = false;
    bool pressing_inside_ = false;
};

class Button : public BaseButton {
public:
    explicit Button(std::string text = {}, std::string name = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    void set_font(std::shared_ptr<Font> font);
    Font* font() const;
    int font_size() const;
    void set_font_size(int px);
    HAlign text_alignment() const { return align_; }
    void set_text_alignment(HAlign a) { align_ = a; }

    // Per-state looks; a state without one uses the theme's (HoverPressed falls back to Pressed).
    void set_style(ButtonState state, const StyleBoxFlat& style);
    const StyleBoxFlat& style(ButtonState state) const;
    void set_font_color(ButtonState state, Color c);
    Color font_color(ButtonState state) const;
    // The colour the text has now (by draw mode and focus).
    Color current_font_color() const;
    const StyleBoxFlat& current_style() const;

    glm::vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

private:
    const TextLayout& layout() const;
    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 0;
    HAlign align_ = HAlign::Center;
    std::array<std::optional<StyleBoxFlat>, 6> styles_;
    std::array<std::optional<Color>, 6> colors_;
    mutable TextLayout layout_;
    mutable bool layout_valid_ = false;
};

}  // namespace mervak
