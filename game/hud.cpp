// The HUD: the panel across the top of a round with the title, the pause and fold buttons, the catch
// line and the hint, the round's aura, the accessory switches, the mogg button and the finish button.
// Three of its sections fold away together; the header, the aura row and the mogg button never do. It
// lies on its own layer and keeps working while the game is paused, and only its buttons and switches
// take presses: a press anywhere else on it reaches the collar as if the panel were not there.
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/main.h"
#include "props/spiked_collar.h"
#include "ui/animated_ears_switch.h"
#include "ui/aura_readout.h"
#include "ui/hud_fold.h"
#include "ui/hud_icon_button.h"
#include "ui/mogg_button.h"

#include <algorithm>
#include <cstdio>

namespace mervak {

namespace {

constexpr float PANEL_INSET = 12.0f;    // from the safe rectangle's top-left corner
constexpr float AURA_ROW_INSET = 12.0f;
constexpr float AURA_ROW_HEIGHT = 48.0f;
constexpr float FINISH_HEIGHT = 46.0f;
constexpr const char* HINT = "Удерживай палец на мерваке и растягивай в любые стороны";

const Color TEXT = Color::hex("f4f6fa");
const Color HINT_TEXT = Color::hex("aab6c6");

// A translucent slate backing with a thin light rim and soft corners, so the scene shows through.
StyleBoxFlat panel_look() {
    StyleBoxFlat look;
    look.set_bg(Color::hex("0e1622").with_alpha(0.74f))
        .set_border(1.0f, Color::hex("ffffff").with_alpha(0.16f))
        .set_corner_radius_all(16.0f);
    look.content_margin[static_cast<int>(Side::Left)] = look.content_margin[static_cast<int>(Side::Right)] = 12.0f;
    look.content_margin[static_cast<int>(Side::Top)] = 6.0f;
    look.content_margin[static_cast<int>(Side::Bottom)] = 12.0f;
    return look;
}

template <class Box>
Box* quiet_box(Control& parent, std::string name, float separation) {
    auto* box = parent.make_child<Box>(std::move(name));
    box->set_separation(separation);
    box->set_mouse_filter(MouseFilter::Ignore);
    return box;
}

HudFold* add_fold(Control& parent, std::string name, float separation, std::vector<HudFold*>& folds) {
    auto* fold = parent.make_child<HudFold>(std::move(name));
    fold->content().set_separation(separation);
    folds.push_back(fold);
    return fold;
}

}  // namespace

bool GameController::_create_hud() {
    const float spacing = _android_layout() ? 6.0f : 4.0f;

    hud_layer = make_child<CanvasLayer>(1, "HUD");
    // The pause stops the controller; the HUD goes on, so its pause button can resume the game.
    hud_layer->set_process_mode(ProcessMode::Always);
    hud = hud_layer->make_child<PanelContainer>("HUD_Panel");
    hud->set_style(panel_look());
    hud->set_mouse_filter(MouseFilter::Ignore);
    // Nothing of it lies outside its backing; cut there, a pointer below the panel skips the whole
    // panel at once, which the collar's drag does on every move.
    hud->set_clip_contents(true);
    const glm::vec2 visible = ui_viewport_size(app.tree());
    hud->set_position({PANEL_INSET, PANEL_INSET});
    hud->set_custom_minimum_size({std::max(0.0f, visible.x - 2.0f * PANEL_INSET), 0.0f});
    hud->minimum_size_changed.connect([this] { _fit_hud(); });

    auto* column = quiet_box<VBoxContainer>(*hud, "HUD_Column", spacing);

    // The header: the title takes the free width, so the two buttons sit at the right end.
    auto* header = quiet_box<HBoxContainer>(*column, "HUD_Header", 4.0f);
    auto* title = header->make_child<Label>("The Mervak", "HUD_Title");
    title->set_font(bold_font);
    title->set_font_size(22);
    title->set_font_color(TEXT);
    title->set_h_size_flags(SizeFlags::ExpandFill);
    title->set_vertical_alignment(VAlign::Center);
    pause_button = header->make_child<HudIconButton>("Pause_Game");
    pause_button->set_active(false);
    pause_button->pressed.connect([this] { _set_game_paused(!game_paused); });
    fold_button = header->make_child<HudIconButton>("Fold_HUD");
    fold_button->set_kind("fold");
    fold_button->set_active(false);
    fold_button->pressed.connect([this] { _toggle_hud(); });

    // The first fold: the catch line and the hint.
    hud_fold = add_fold(*column, "Score_Fold", spacing, hud_folds);
    score_label = hud_fold->content().make_child<Label>("Поймано: 0", "Score_Label");
    score_label->set_font(bold_font);
    score_label->set_font_size(18);
    score_label->set_font_color(TEXT);
    score_label->set_autowrap(true);  // a long count on a narrow phone wraps rather than widen the panel
    hint_label = hud_fold->content().make_child<Label>(HINT, "Hint_Label");
    hint_label->set_font_size(15);
    hint_label->set_font_color(HINT_TEXT);
    hint_label->set_autowrap(true);

    // The aura row, outside the folds.
    auto* aura_inset = column->make_child<MarginContainer>("Aura_Row_Inset");
    aura_inset->set_mouse_filter(MouseFilter::Ignore);
    aura_inset->set_margin(Side::Left, AURA_ROW_INSET);
    aura_inset->set_margin(Side::Right, AURA_ROW_INSET);
    aura_inset->set_custom_minimum_size({0.0f, AURA_ROW_HEIGHT});
    auto* aura_row = quiet_box<HBoxContainer>(*aura_inset, "Aura_Row", 4.0f);
    aura_label = aura_row->make_child<Label>("Ваша аура:", "Aura_Label");
    aura_label->set_font_size(18);
    aura_label->set_font_color(TEXT);
    aura_label->set_h_size_flags(SizeFlags::ExpandFill);
    aura_label->set_v_size_flags(SizeFlags::ShrinkCenter);
    aura_readout = aura_row->make_child<AuraReadout>();
    aura_readout->set_name("Aura_Readout");
    aura_readout->set_font(bold_font, 28);

    // The accessories: the collar switch directly under the ears switch, both the same size.
    accessories_fold = add_fold(*column, "Accessories_Fold", spacing, hud_folds);
    ears_toggle = accessories_fold->content().make_child<AnimatedEarsSwitch>();
    ears_toggle->set_name("Ears_Toggle");
    ears_toggle->toggled.connect([this](bool on) {
        if (cat_ears) cat_ears->set_visible(on);
    });
    collar_toggle = accessories_fold->content().make_child<AnimatedEarsSwitch>("Включить ошейник");
    collar_toggle->set_name("Collar_Toggle");
    collar_toggle->toggled.connect([this](bool on) {
        if (spiked_collar) spiked_collar->set_visible(on);
    });

    mogg_button = column->make_child<MoggButton>();
    mogg_button->set_name("Mogg_Button");
    mogg_button->set_font(bold_font);
    mogg_button->set_font_size(18);
    mogg_button->pressed.connect([this] { _begin_mogg(); });

    finish_fold = add_fold(*column, "Finish_Fold", spacing, hud_folds);
    finish_button = finish_fold->content().make_child<Button>("Завершить игру", "Finish_Button");
    finish_button->set_font(bold_font);
    finish_button->set_font_size(18);
    finish_button->set_custom_minimum_size({0.0f, FINISH_HEIGHT});
    _style_finish_button(*finish_button);
    finish_button->pressed.connect([this] { _finish_game(); });

    _fit_hud();
    // First seen when a round starts.
    hud->set_visible(false);
    return true;
}

void GameController::_toggle_hud() {
    if (!hud_fold) return;
    const bool folded = !hud_fold->collapsed();
    for (HudFold* fold : hud_folds) fold->set_collapsed(folded);
    fold_button->set_active(folded);
    _record_activity();
}

void GameController::_fit_hud() {
    if (hud) hud->set_size(hud->combined_minimum_size());
}

void GameController::_layout_hud() {
    if (!hud) return;
    const glm::dvec4 safe = _safe_viewport_rect();
    const float width = std::max(0.0f, static_cast<float>(safe.z) - 2.0f * PANEL_INSET);
    hud->set_position({static_cast<float>(safe.x) + PANEL_INSET, static_cast<float>(safe.y) + PANEL_INSET});
    hud->set_custom_minimum_size({width, 0.0f});
    hud->set_size({width, hud->size().y});
    // Once the new width has wrapped the hint, the panel takes the height its content then needs.
    app.tree().call_deferred([this] { _fit_hud(); });
}

void GameController::_step_hud(double delta) {
    if (mogg_button && hud && hud->is_visible_in_tree()) mogg_button->step_sheen(delta);
}

void GameController::_set_hud_visible(bool visible) {
    if (hud) hud->set_visible(visible);
}

void GameController::_expand_hud_folds_at_once() {
    for (HudFold* fold : hud_folds) fold->set_collapsed(false, false);
    if (fold_button) fold_button->set_active(false);
}

void GameController::_update_score_line() {
    if (!score_label) return;
    char text[96];
    std::snprintf(text, sizeof text, "Поймано: %lld · Скорость: ×%.2f", static_cast<long long>(score),
                  _speed_multiplier());
    score_label->set_text(text);
}

void GameController::_reset_score_line() {
    if (score_label) score_label->set_text("Поймано: 0");
}

void GameController::_set_pause_look(bool paused) {
    if (pause_button) pause_button->set_active(paused);
}

void GameController::_set_finish_enabled(bool enabled) {
    if (finish_button) finish_button->set_disabled(!enabled);
}

void GameController::_show_aura_readout(std::int64_t value, std::int64_t loss) {
    if (aura_readout) aura_readout->set_values(value, loss);
}

void GameController::_reset_aura_readout() {
    if (aura_readout) aura_readout->reset();
}

void GameController::_set_mogg_available(bool available) {
    if (mogg_button) mogg_button->set_available(available);
}

}  // namespace mervak
