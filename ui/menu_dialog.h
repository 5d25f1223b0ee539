#pragma once
// The modal window the main menu opens over itself (the level and the statistics dialogs are two of
// them). It fills its parent, blurs what was drawn beneath it and shows a centred panel with a title,
// a body its owner fills and a "Назад" button. It opens after one drawn frame (so the panel has been
// laid out) with the blur, the panel and the listed rows fading in, and closes with a shorter fade.
// Its back button, a press on the blurred backdrop, the cancel key that no control took and the
// application's back request all close it; while it is open the back request does not quit the game.
//
// Every open, every close that acts and every reset_immediate draws a new ticket, so an opening
// still waiting for its frame does nothing once anything else has happened to the dialog.
#include "engine/core/signal.h"
#include "engine/ui/control.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mervak {

class App;
class Button;
class Label;
class PanelContainer;
class ShaderRect;
class Tween;
class VBoxContainer;
struct ShaderMaterial;

class MenuDialog : public Control {
public:
    MenuDialog(App& app, std::string caption = {}, std::string name = "Menu_Dialog");
    ~MenuDialog() override;

    void open();
    void close();
    // Hidden at once: no animation, no `closed`.
    void reset_immediate();

    // Raised when the closing animation has ended (the owner gives the focus back).
    Signal<> closed;

    // The parts, for the owner to fill and style.
    PanelContainer* panel = nullptr;
    Label* title = nullptr;
    VBoxContainer* body = nullptr;
    Button* back = nullptr;
    // Rows of the body that fade in one after another on opening.
    std::vector<Control*> staged_rows;

    bool opened() const { return opened_; }
    std::uint64_t generation() const { return generation_; }
    bool owns_back_request() const { return owns_back_request_; }
    bool previous_quit_on_back() const { return previous_quit_on_back_; }
    // The backdrop's shader settings ("amount": 0 sharp … 1 fully blurred).
    ShaderMaterial& blur_material();
    double blur_amount() const;
    ShaderRect* backdrop() const { return backdrop_; }
    // The running opening or closing animation (null before the first).
    const std::shared_ptr<Tween>& transition() const { return transition_; }

    // The cancel action closes an open dialog.
    bool unhandled_key_input(const InputEvent& event) override;

    // The panel's width for a dialog `width` px wide.
    static float panel_width_for(float width);

protected:
    void on_resized() override;

private:
    void begin_opening(std::uint64_t ticket);
    void finish_closing();
    void stop_transition();
    void set_blur_amount(double value);
    void take_back_request();
    void restore_back_request();

    App& app_;
    ShaderRect* backdrop_ = nullptr;
    std::shared_ptr<Tween> transition_;
    std::uint64_t generation_ = 0;
    bool opened_ = false;
    bool owns_back_request_ = false;
    bool previous_quit_on_back_ = true;
    int back_request_slot_ = 0;
};

}  // namespace mervak
