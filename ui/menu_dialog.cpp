/*
 * Shows a modal dialog over a blurred copy of the screen and animates it in and out. Opening sets
 * everything transparent, waits for a drawn frame, then runs one parallel tween over blur, panel
 * and staged rows; closing runs a shorter tween, hides the dialog and emits `closed`. The
 * backdrop, the back button, the app's back request and the cancel key all lead to the same
 * closing path. A generation counter tells a delayed opening whether it is still wanted. While
 * open, the dialog keeps the app's quit-on-back setting off.
 */
#include "ui/menu_dialog.h"

#include "engine/core/tween.h"
#include "engine/platform/app.h"
#include "engine/platform/data_paths.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/shader_rect.h"

#include <algorithm>
#include <functional>

namespace mervak {

namespace {

constexpr float WIDEST_PANEL = 450.0f;
constexpr float NARROWEST_PANEL = 240.0f;
constexpr float SIDE_ROOM = 48.0f;  // what the panel leaves of the screen's width, both sides together

const Color PANEL_FILL = Color::hex("0e1014").with_alpha(0.94f);
const Color PANEL_EDGE = Color::hex("ffffff").with_alpha(0.14f);
const Color BACK_FILL = Color::hex("16181d");
const Color BACK_EDGE = Color::hex("ffffff").with_alpha(0.22f);
const Color TITLE_COLOUR = Color::hex("ffffff");

// The blurred copy of the screen beneath the dialog; a left-button or touch press on it closes.
class Backdrop final : public ShaderRect {
public:
    Backdrop() : ShaderRect(data_path("shaders"), "menu_blur", "Backdrop") {
        material().screen_texture = true;
        // The blur is soft anyway: worked out at a quarter of the resolution and scaled up, it looks
        // the same for a sixteenth of the work.
        material().resolution = 0.25f;
        set_mouse_filter(MouseFilter::Stop);
    }
    std::function<void()> on_press;

    bool gui_input(const InputEvent& event, glm::vec2) override {
        // Only the press counts; the release and other buttons return false, so one click closes
        // once.
        const bool press = event.pressed && ((event.kind == InputKind::MouseButton && event.button == MouseButton::Left) ||
                                             event.kind == InputKind::TouchPress);
        if (press && on_press) on_press();
        return press;
    }
};

StyleBoxFlat panel_look() {
    StyleBoxFlat look;
    look.set_bg(PANEL_FILL).set_border(1.0f, PANEL_EDGE).set_corner_radius_all(18.0f);
    look.set_content_margin_all(24.0f);
    look.content_margin[static_cast<int>(Side::Top)] = 22.0f;
    look.shadow_color = Color(0.0f, 0.0f, 0.0f, 0.45f);
    look.shadow_size = 28.0f;
    look.shadow_offset = {0.0f, 6.0f};
    return look;
}

StyleBoxFlat back_look() {
    StyleBoxFlat look;
    look.set_bg(BACK_FILL).set_border(1.0f, BACK_EDGE).set_corner_radius_all(12.0f);
    look.set_content_margin_all(10.0f);
    return look;
}

// Opacity as the animations see it: the alpha of the control's modulate.
PropertyKey opacity_key(Control* c) { return {c, "opacity"}; }
std::function<double()> opacity_of(Control* c) {
    return [c] { return static_cast<double>(c->modulate().a); };
}
std::function<void(const double&)> set_opacity_of(Control* c) {
    return [c](const double& v) { c->set_modulate(c->modulate().with_alpha(static_cast<float>(v))); };
}
void set_opacity(Control* c, double v) { set_opacity_of(c)(v); }

PropertyKey scale_key(Control* c) { return {c, "scale"}; }
// Reading x alone is enough, because the setter below gives both axes the same value.
std::function<double()> scale_of(Control* c) {
    return [c] { return static_cast<double>(c->scale().x); };
}
std::function<void(const double&)> set_scale_of(Control* c) {
    return [c](const double& v) { c->set_scale(glm::vec2(static_cast<float>(v))); };
}

}  // namespace

MenuDialog::MenuDialog(App& app, std::string caption, std::string name) : Control(std::move(name)), app_(app) {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // Nothing beneath can be pressed while it shows.
    set_mouse_filter(MouseFilter::Stop);
    set_visible(false);

    auto* backdrop = make_child<Backdrop>();
    backdrop->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    backdrop->on_press = [this] { close(); };
    backdrop_ = backdrop;
    set_blur_amount(0.0);

    auto* centre = make_child<CenterContainer>("Dialog_Center");
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    centre->set_mouse_filter(MouseFilter::Ignore);
    panel = centre->make_child<PanelContainer>("Dialog_Panel");
    panel->set_style(panel_look());
    panel->set_mouse_filter(MouseFilter::Stop);  // presses on the panel never reach the backdrop
    // A starting width only: on_resized replaces it with one fitted to the dialog's own width.
    panel->set_custom_minimum_size({WIDEST_PANEL, 0.0f});
    // The panel grows and shrinks about its middle, whatever its content makes of its size.
    panel->resized.connect([this] { panel->set_pivot_offset(panel->size() * 0.5f); });

    auto* column = panel->make_child<VBoxContainer>("Dialog_Column");
    column->set_separation(20.0f);
    column->set_mouse_filter(MouseFilter::Ignore);
    title = column->make_child<Label>(std::move(caption), "Dialog_Title");
    title->set_horizontal_alignment(HAlign::Center);
    // A title longer than the narrowest panel wraps, rather than widening the panel past the screen.
    title->set_autowrap(true);
    title->set_font_size(26);
    title->set_font_color(TITLE_COLOUR);
    title->set_mouse_filter(MouseFilter::Ignore);
    body = column->make_child<VBoxContainer>("Dialog_Body");
    body->set_separation(6.0f);
    body->set_mouse_filter(MouseFilter::Ignore);

    back = column->make_child<Button>("Назад", "Dialog_Back");
    back->set_custom_minimum_size({0.0f, 48.0f});
    back->set_font_size(20);
    // One look whatever the button is doing; the focus it always has at opening adds nothing.
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::HoverPressed,
                              ButtonState::Disabled}) {
        back->set_style(state, back_look());
    }
    back->set_style(ButtonState::Focus, StyleBoxFlat::empty());
    for (ButtonState state : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed, ButtonState::HoverPressed,
                              ButtonState::Disabled, ButtonState::Focus}) {
        back->set_font_color(state, TITLE_COLOUR);
    }
    back->pressed.connect([this] { close(); });

    // The slot is kept because the handler captures `this`: the destructor must disconnect it, or
    // a later back request would call into a destroyed dialog.
    back_request_slot_ = app_.back_requested.connect([this] {
        if (is_visible_in_tree()) close();
    });
}

MenuDialog::~MenuDialog() { app_.back_requested.disconnect(back_request_slot_); }

ShaderMaterial& MenuDialog::blur_material() { return backdrop_->material(); }

double MenuDialog::blur_amount() const { return backdrop_->material().get_float("amount"); }

void MenuDialog::set_blur_amount(double value) { backdrop_->set_shader_parameter("amount", static_cast<float>(value)); }

// A width of 400 gives 352 and one of 1000 stops at 450. At 200 the lower bound wins and the panel
// is 240, wider than the space it was given.
float MenuDialog::panel_width_for(float width) {
    return std::min(WIDEST_PANEL, std::max(NARROWEST_PANEL, width - SIDE_ROOM));
}

void MenuDialog::on_resized() {
    panel->set_custom_minimum_size({panel_width_for(size().x), panel->custom_minimum_size().y});
}

void MenuDialog::stop_transition() {
    if (transition_) transition_->kill();
    transition_.reset();
}

void MenuDialog::open() {
    // Opening, closing and opening again within one frame leaves two delayed calls waiting. If the
    // first open took ticket 5, the close made it 6 and the second open 7, so only the call
    // holding 7 goes on.
    const std::uint64_t ticket = ++generation_;
    // Reopening during a close has to drop the closing tween first, since its last step would hide
    // the dialog again.
    stop_transition();
    opened_ = true;
    take_back_request();
    set_blur_amount(0.0);
    set_opacity(panel, 0.0);
    panel->set_scale(glm::vec2(0.96f));
    // Rows start transparent here, as their fades are delayed and they would otherwise show at
    // full strength before their turn.
    for (Control* row : staged_rows) set_opacity(row, 0.0);
    set_visible(true);
    // The animation starts once a frame has been drawn, when the panel has its size.
    app_.call_after_next_frame([this, ticket, alive = lifetime_token()] {
        // The dialog may be destroyed before the call comes, so the token is checked before `this`
        // is touched.
        if (!alive.expired()) begin_opening(ticket);
    });
}

void MenuDialog::begin_opening(std::uint64_t ticket) {
    // By now the dialog may have been closed, reset, reopened under a newer ticket or taken out of
    // the tree; each of these makes this opening void.
    if (ticket != generation_ || !opened_ || !tree()) return;
    panel->set_pivot_offset(panel->size() * 0.5f);
    panel->set_scale(glm::vec2(0.96f));
    transition_ = tree()->create_tween(this);
    transition_->set_parallel(true);
    transition_
        ->tween_property<double>({this, "blur_amount"}, [this] { return blur_amount(); },
                                 [this](const double& v) { set_blur_amount(v); }, 1.0, 0.26)
        .set_ease(Ease::SineOut);
    transition_->tween_property<double>(opacity_key(panel), opacity_of(panel), set_opacity_of(panel), 1.0, 0.22);
    transition_->tween_property<double>(scale_key(panel), scale_of(panel), set_scale_of(panel), 1.0, 0.28)
        .set_ease(Ease::CubicOut);
    // Rows come in one after another, 0.055 s apart: the first starts at 0.08 s, the third at 0.19
    // s, ending at 0.39 s. Their order in `staged_rows` is therefore the order of appearance.
    for (std::size_t i = 0; i < staged_rows.size(); ++i) {
        Control* row = staged_rows[i];
        transition_->tween_property<double>(opacity_key(row), opacity_of(row), set_opacity_of(row), 1.0, 0.2)
            .set_delay(0.08 + 0.055 * static_cast<double>(i));
    }
    back->grab_focus();
}

void MenuDialog::close() {
    // `opened_` turns false before the animation starts, so a second press during the fade returns
    // here and `closed` is not emitted twice.
    if (!opened_) return;
    opened_ = false;
    // Voids an opening still waiting for its frame, which could otherwise start after the close.
    ++generation_;
    stop_transition();
    // Without a tree there is no tween to run the final step, so it is done at once.
    if (!tree()) {
        finish_closing();
        return;
    }
    transition_ = tree()->create_tween(this);
    transition_->set_parallel(true);
    // The rows need no fade of their own, being inside the panel that fades. The getters read the
    // present values, so closing halfway through an opening carries on from there.
    transition_->tween_property<double>(opacity_key(panel), opacity_of(panel), set_opacity_of(panel), 0.0, 0.16);
    transition_->tween_property<double>(scale_key(panel), scale_of(panel), set_scale_of(panel), 0.97, 0.16);
    transition_->tween_property<double>({this, "blur_amount"}, [this] { return blur_amount(); },
                                        [this](const double& v) { set_blur_amount(v); }, 0.0, 0.18);
    // Back to sequential, so the callback waits for the longest of the parallel steps, the blur at
    // 0.18 s, instead of running beside them.
    transition_->set_parallel(false);
    transition_->tween_callback([this] { finish_closing(); });
}

// The dialog is hidden and its hold on the back request given up before `closed` goes out, so a
// listener may open this or another dialog straight away.
void MenuDialog::finish_closing() {
    set_visible(false);
    restore_back_request();
    closed.emit();
}

// Drops the dialog without animation and, unlike close(), without emitting `closed`; a caller
// waiting for that signal won't hear of it.
void MenuDialog::reset_immediate() {
    ++generation_;
    opened_ = false;
    stop_transition();
    restore_back_request();
    set_visible(false);
}

void MenuDialog::take_back_request() {
    // A reopening during the closing fade still owns the request. Reading the setting again would
    // save the dialog's own false as the previous value and lose the real one.
    if (owns_back_request_) return;
    previous_quit_on_back_ = app_.quit_on_back();
    app_.set_quit_on_back(false);
    owns_back_request_ = true;
}

void MenuDialog::restore_back_request() {
    // Without ownership there is no saved value to put back, which makes repeated calls harmless.
    if (owns_back_request_ && tree()) app_.set_quit_on_back(previous_quit_on_back_);
    owns_back_request_ = false;
}

bool MenuDialog::unhandled_key_input(const InputEvent& event) {
    // While the dialog fades out `opened_` is already false, so the key is left unhandled for
    // others.
    if (!event.is_cancel_action() || !event.pressed || !opened_ || !is_visible_in_tree()) return false;
    close();
    return true;
}

}  // namespace mervak
