/*
 * Turns mouse and accept-key input into press signals, and chooses the style box and text colour
 * that show the result. gui_input tracks a held press in two flags, one for the press itself and
 * one for the pointer still being inside, and a completed press goes through activate. draw_mode
 * combines those flags with the hover, toggle and disabled states, and Button maps its answer to a
 * look, taking its own overrides before the default theme. Text is measured lazily into a cached
 * layout shared by minimum_size and draw.
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/ui/draw_context.h"
#include "engine/ui/theme.h"

namespace mervak {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

void BaseButton::set_disabled(bool d) {
    if (d == disabled_) return;
    disabled_ = d;
    // Disabling in the middle of a press forgets it, so the later release emits neither button_up
    // nor pressed.
    if (d) press_attempt_ = pressing_inside_ = false;
}

void BaseButton::set_pressed(bool p) {
    // Setting the current value again emits nothing, so a toggled handler that writes the same
    // state back does not loop.
    if (!toggle_mode_ || p == pressed_) return;
    pressed_ = p;
    toggled.emit(p);
}

void BaseButton::set_pressed_no_signal(bool p) {
    if (toggle_mode_) pressed_ = p;
}

DrawMode BaseButton::draw_mode() const {
    if (disabled_) return DrawMode::Disabled;
    // Hover looks apply only while no press is held; a held press is shown by the code below.
    if (!press_attempt_ && is_hovered()) return pressed_ ? DrawMode::HoverPressed : DrawMode::Hover;
    bool down = pressed_;
    // A held press previews what releasing now would do. A toggled-on button held inside draws as
    // Normal, since release would switch it off, and goes back to Pressed when the pointer is
    // dragged out.
    if (press_attempt_) {
        down = pressing_inside_;
        if (pressed_) down = !down;
    }
    return down ? DrawMode::Pressed : DrawMode::Normal;
}

// The state changes before either signal, so handlers of both toggled and pressed read the new
// value.
void BaseButton::activate() {
    if (toggle_mode_) {
        pressed_ = !pressed_;
        toggled.emit(pressed_);
    }
    pressed.emit();
}

bool BaseButton::gui_input(const InputEvent& event, glm::vec2 local) {
    if (event.kind == InputKind::MouseButton && event.button == MouseButton::Left) {
        if (event.pressed) {
            if (disabled_) return false;
            press_attempt_ = true;
            pressing_inside_ = true;
            button_down.emit();
            return true;
        }
        // The attempt is copied and the flags cleared before any signal, so a button_up handler
        // already sees the press as over.
        const bool was = press_attempt_;
        const bool inside = has_point(local);
        press_attempt_ = pressing_inside_ = false;
        // A release whose press did not begin on this button is left unhandled.
        if (!was) return false;
        button_up.emit();
        // Releasing outside cancels the press, though button_up has still been emitted. disabled_
        // is tested after that signal because a handler may just have set it.
        if (inside && !disabled_) activate();
        return true;
    }
    // Motion is consumed for as long as the press is held; dragging out and back in makes the
    // press count again.
    if (event.kind == InputKind::MouseMotion && press_attempt_) {
        pressing_inside_ = has_point(local);
        return true;
    }
    // Echoes are skipped so that holding the key activates once. This path emits no button_down or
    // button_up.
    if (event.is_accept_action() && event.pressed && !event.echo && has_focus()) {
        if (disabled_) return false;
        activate();
        return true;
    }
    return false;
}

void BaseButton::on_visibility_changed() {
    // A button hidden while held drops the press, so it does not reappear looking held.
    if (!visible()) press_attempt_ = pressing_inside_ = false;
    Control::on_visibility_changed();
}

// --- Button -------------------------------------------------------------------------------------

Button::Button(std::string text, std::string name) : BaseButton(std::move(name)), text_(std::move(text)) {}

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // minimum_size() measures through layout(), so the old layout must be marked stale before the
    // new minimum is asked for.
    layout_valid_ = false;
    update_minimum_size();
}

void Button::set_font(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    layout_valid_ = false;
    update_minimum_size();
}

// The pointer is borrowed from the button's own font or the theme's, and may be null; layout() and
// draw() check for that.
Font* Button::font() const { return font_ ? font_.get() : default_theme().font.get(); }
// A size of zero or less means the theme's size.
int Button::font_size() const { return font_size_ > 0 ? font_size_ : default_theme().font_size; }

void Button::set_font_size(int px) {
    font_size_ = px;
    layout_valid_ = false;
    update_minimum_size();
}

void Button::set_style(ButtonState state, const StyleBoxFlat& style) {
    styles_[static_cast<int>(state)] = style;
    update_minimum_size();
}

const StyleBoxFlat& Button::style(ButtonState state) const {
    if (const auto& s = styles_[static_cast<int>(state)]) return *s;
    const Theme& t = default_theme();
    switch (state) {
        case ButtonState::Normal: return t.button_normal;
        case ButtonState::Hover: return t.button_hover;
        // Tries its own style, then the button's Pressed style, then the theme, so overriding
        // Pressed alone also covers a toggled-on button under the pointer.
        case ButtonState::HoverPressed:
            if (const auto& p = styles_[static_cast<int>(ButtonState::Pressed)]) return *p;
            return t.button_pressed;
        case ButtonState::Pressed: return t.button_pressed;
        case ButtonState::Disabled: return t.button_disabled;
        case ButtonState::Focus: return t.button_focus;
    }
    return t.button_normal;
}

void Button::set_font_color(ButtonState state, Color c) { colors_[static_cast<int>(state)] = c; }

// Resolves in the same order as style(), including the step from HoverPressed to Pressed.
Color Button::font_color(ButtonState state) const {
    if (const auto& c = colors_[static_cast<int>(state)]) return *c;
    const Theme& t = default_theme();
    switch (state) {
        case ButtonState::Normal: return t.button_font_color;
        case ButtonState::Hover: return t.button_font_hover_color;
        case ButtonState::HoverPressed:
            if (const auto& p = colors_[static_cast<int>(ButtonState::Pressed)]) return *p;
            return t.button_font_pressed_color;
        case ButtonState::Pressed: return t.button_font_pressed_color;
        case ButtonState::Disabled: return t.button_font_disabled_color;
        case ButtonState::Focus: return t.button_font_focus_color;
    }
    return t.button_font_color;
}

const StyleBoxFlat& Button::current_style() const {
    switch (draw_mode()) {
        case DrawMode::Normal: return style(ButtonState::Normal);
        case DrawMode::Hover: return style(ButtonState::Hover);
        case DrawMode::Pressed: return style(ButtonState::Pressed);
        case DrawMode::HoverPressed: return style(ButtonState::HoverPressed);
        case DrawMode::Disabled: return style(ButtonState::Disabled);
    }
    return style(ButtonState::Normal);
}

Color Button::current_font_color() const {
    switch (draw_mode()) {
        // The focus colour replaces only the normal one; hover, pressed and disabled colours win
        // over it.
        case DrawMode::Normal: return has_focus() ? font_color(ButtonState::Focus) : font_color(ButtonState::Normal);
        case DrawMode::Hover: return font_color(ButtonState::Hover);
        case DrawMode::Pressed: return font_color(ButtonState::Pressed);
        case DrawMode::HoverPressed: return font_color(ButtonState::HoverPressed);
        case DrawMode::Disabled: return font_color(ButtonState::Disabled);
    }
    return font_color(ButtonState::Normal);
}

const TextLayout& Button::layout() const {
    if (!layout_valid_) {
        Font* f = font();
        layout_ = f && !text_.empty() ? layout_text(*f, text_, font_size(), 0.0f) : TextLayout{};
        layout_valid_ = true;
    }
    return layout_;
}

// Takes the largest margins of all the drawn states, so the button keeps its size as the state
// changes. Text 40.3 wide with margins of 8 in one state and 12 in another asks for 41 + 12 = 53.
// Focus is left out because its box is only drawn over the others.
glm::vec2 Button::minimum_size() const {
    glm::vec2 margins(0.0f);
    for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::Disabled,
                          ButtonState::HoverPressed})
        margins = glm::max(margins, style(s).minimum_size());
    const TextLayout& l = layout();
    return glm::ceil(glm::vec2(l.width, l.height())) + margins;
}

void Button::draw(DrawContext& ctx) {
    const Rect2 r({0.0f, 0.0f}, size());
    const StyleBoxFlat& s = current_style();
    ctx.draw_style_box(s, r);
    if (Font* f = font(); f && !text_.empty()) {
        const TextLayout& l = layout();
        const Rect2 content = s.content_rect(r);
        // Rounded down so centring adds no half pixel: text 17 high in a content height of 30
        // starts 6 down, not 6.5.
        const float y = content.position.y + std::floor((content.size.y - l.height()) / 2);
        ctx.draw_text_layout(*f, font_size(), l, {content.position.x, y}, content.size.x, align_,
                             current_font_color());
    }
    // Drawn last, over both the background and the text.
    if (has_focus()) ctx.draw_style_box(style(ButtonState::Focus), r);
}

}  // namespace mervak
