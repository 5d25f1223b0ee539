// The screens that close a round, on one overlay layer: the explosion clip behind, the result screen
// in front with its counted-up award, the save-failure line and the restart and menu buttons.
#include "engine/media/video_player.h"
#include "engine/platform/data_paths.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"
#include "game/main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mervak {

namespace {

constexpr const char* ONE_LINE_RESTART = "Реанимировать Дунвела и перезапустить игру";
constexpr const char* TWO_LINE_RESTART = "Оказать Дунвелу психологическую помощь\nи перезапустить игру";
// The widest the restart button gets; _layout_result_screen narrows it when the safe rectangle is
// under 522 px wide, which is 490 plus a 16 px margin on both sides.
constexpr float RESTART_WIDTH = 490.0f;
constexpr float RESTART_HEIGHT_ONE_LINE = 64.0f;
constexpr float RESTART_HEIGHT_TWO_LINES = 76.0f;
// _fit_restart_text starts at 19 and steps down one size at a time; 11 is the floor, used even
// when the text still does not fit there.
constexpr int RESTART_FONT_SIZE = 19;
constexpr int SMALLEST_RESTART_FONT_SIZE = 11;

// The readout's own colours: a loss in red, a gain in green.
const Color AWARD_NEGATIVE = Color::hex("fa423e");
const Color AWARD_POSITIVE = Color::hex("40c977");
const Color SAVE_FAILURE = Color::hex("ff927b");

Label* centred_label(Control& parent, std::string name, std::string text, int size, Color colour,
                     std::shared_ptr<Font> font = nullptr) {
    auto* label = parent.make_child<Label>(std::move(text), std::move(name));
    label->set_font_size(size);
    label->set_font_color(colour);
    label->set_horizontal_alignment(HAlign::Center);
    if (font) label->set_font(std::move(font));
    return label;
}

}  // namespace

// Both screens are built once and start hidden. The result panel is added after the explosion
// panel, which puts it in front.
void GameController::_create_game_over_screen() {
    round_screens_layer = make_child<CanvasLayer>(20, "Round_Screens");

    // The explosion: black, full screen, the clip cover-fitted inside and its overhang cut off.
    explosion_screen = round_screens_layer->make_child<Panel>("Explosion_Screen");
    explosion_screen->set_style(StyleBoxFlat().set_bg({0.0f, 0.0f, 0.0f, 1.0f}));
    explosion_screen->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    explosion_screen->set_clip_contents(true);
    explosion_screen->set_visible(false);
    explosion_player = std::make_unique<VideoPlayer>();
    explosion_player->finished.connect([this] { _on_explosion_finished(); });
    explosion_picture = explosion_screen->make_child<TextureRect>("Explosion_Player");
    explosion_picture->set_expand_mode(ExpandMode::IgnoreSize);
    explosion_picture->set_stretch_mode(StretchMode::Scale);
    explosion_picture->set_mouse_filter(MouseFilter::Ignore);
    explosion_picture->set_texture(explosion_player->picture());
    explosion_screen->resized.connect([this] { _fit_explosion_video(); });
    // The signal reports later size changes, so the first fit is made by hand.
    _fit_explosion_video();

    // The result, in front of the explosion; it takes every press while shown.
    game_over_screen = round_screens_layer->make_child<Panel>("Game_Over_Screen");
    game_over_screen->set_style(StyleBoxFlat().set_bg({0.0f, 0.0f, 0.0f, 1.0f}));
    game_over_screen->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    game_over_screen->set_visible(false);
    result_center = game_over_screen->make_child<CenterContainer>("Result_Center");
    result_center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    result_center->set_mouse_filter(MouseFilter::Ignore);
    auto* column = result_center->make_child<VBoxContainer>("Result_Column");
    column->set_separation(26.0f);
    column->set_mouse_filter(MouseFilter::Ignore);

    result_title = centred_label(*column, "Result_Title", "Игра окончена!", 40, {1.0f, 1.0f, 1.0f, 1.0f}, bold_font);
    centred_label(*column, "Result_Caption", "Накоплено ауры:", 24, Color::hex("c9d1da"));
    earned_label = centred_label(*column, "Earned_Label", "+0", 72, AWARD_POSITIVE, bold_font);
    save_status = centred_label(*column, "Save_Status", "", 18, SAVE_FAILURE);
    save_status->set_autowrap(true);
    save_status->set_visible(false);

    restart_button = column->make_child<Button>(ONE_LINE_RESTART, "Restart_Button");
    restart_button->set_font(bold_font);
    restart_button->set_font_size(RESTART_FONT_SIZE);
    // This minimum size is shared state: _set_result_mode changes its height and
    // _layout_result_screen its width. Both read back the other half, so neither undoes the
    // other's work.
    restart_button->set_custom_minimum_size({RESTART_WIDTH, RESTART_HEIGHT_ONE_LINE});
    _style_button(*restart_button, true);
    restart_button->pressed.connect([this] { _restart_game(); });

    result_menu_button = column->make_child<Button>("В меню", "Result_Menu_Button");
    result_menu_button->set_font_size(20);
    result_menu_button->set_custom_minimum_size({0.0f, 48.0f});
    _style_button(*result_menu_button, false);
    result_menu_button->pressed.connect([this] { _show_menu(); });
}

// Turns the safe rectangle into offsets from the full-rect anchors. Right and bottom count from
// the far edges, so they are usually negative: with a viewport 1000 wide and a safe area from 50
// to 950, left is 66 and right is 50 + 900 - 1000 - 16 = -66.
void GameController::_layout_result_screen() {
    if (!result_center) return;
    const glm::dvec2 area = _viewport_size();
    const glm::dvec4 safe = _safe_viewport_rect();
    // Centred in the safe rectangle, 16 px in from its sides and 12 px from its top and bottom.
    result_center->set_offset(Side::Left, static_cast<float>(safe.x + 16.0));
    result_center->set_offset(Side::Top, static_cast<float>(safe.y + 12.0));
    result_center->set_offset(Side::Right, static_cast<float>(safe.x + safe.z - area.x - 16.0));
    result_center->set_offset(Side::Bottom, static_cast<float>(safe.y + safe.w - area.y - 12.0));
    const float width = std::min(RESTART_WIDTH, static_cast<float>(safe.z - 32.0));
    restart_button->set_custom_minimum_size({width, restart_button->custom_minimum_size().y});
    // Comes after the width is stored, because the fit measures against it.
    _fit_restart_text();
}

// Finds the largest size from 19 down at which the widest line of the text fits. It starts again
// from 19 on every call, so the text grows back when the button gets wider.
void GameController::_fit_restart_text() {
    Font* font = restart_button ? restart_button->font() : nullptr;
    if (!font) return;
    // On a narrow phone the text takes a smaller type rather than push the button past the screen.
    const std::string& text = restart_button->text();
    // Room for the text is the button's minimum width less what the normal style needs for itself.
    const float room = restart_button->custom_minimum_size().x -
                       restart_button->style(ButtonState::Normal).minimum_size().x;
    int size = RESTART_FONT_SIZE;
    for (; size > SMALLEST_RESTART_FONT_SIZE; --size) {
        float widest = 0.0f;
        // Lines are measured one by one, since the text may hold a line break. Five characters
        // with the break at index 2 give the pieces 0 to 2 and 3 to 5, then begin becomes 6 and
        // the loop ends; an empty text gives one empty piece.
        for (std::size_t begin = 0; begin <= text.size();) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            widest = std::max(widest, font->measure(std::string_view(text).substr(begin, end - begin), size));
            begin = end + 1;
        }
        if (widest <= room) break;
    }
    restart_button->set_font_size(size);
}

// Also called with false at the start of a round, which puts the one-line button back after a win.
void GameController::_set_result_mode(bool won) {
    if (!result_title) return;
    result_title->set_text(won ? "Победа!" : "Игра окончена!");
    restart_button->set_text(won ? TWO_LINE_RESTART : ONE_LINE_RESTART);
    restart_button->set_custom_minimum_size(
        {restart_button->custom_minimum_size().x, won ? RESTART_HEIGHT_TWO_LINES : RESTART_HEIGHT_ONE_LINE});
    _fit_restart_text();
}

void GameController::_display_earned(double value) {
    if (!earned_label) return;
    // Cut towards zero, so the readout does not run ahead of the count: 12.9 shows +12 and -0.7
    // shows +0.
    const auto amount = static_cast<std::int64_t>(std::trunc(value));
    char text[32];
    // A negative number brings its own sign; zero and gains get a plus. The longest 64-bit value
    // takes 20 characters, well inside the buffer.
    std::snprintf(text, sizeof text, amount < 0 ? "%lld" : "+%lld", static_cast<long long>(amount));
    earned_label->set_text(text);
    // A negative award is red from its first "+0" on.
    const bool negative = amount < 0 || (amount == 0 && round_points < 0);
    earned_label->set_font_color(negative ? AWARD_NEGATIVE : AWARD_POSITIVE);
}

void GameController::_stop_earned_count() {
    if (earned_tween) earned_tween->kill();
    earned_tween.reset();
}

// Expects round_points to be final: _end_round freezes the award before calling this. An older
// count is stopped first, so that two counts do not write to the label together.
void GameController::_animate_earned_points() {
    _save_progress_if_pending();
    _stop_earned_count();
    _display_earned(0.0);
    if (!earned_label) return;
    // Bigger awards take a little longer to count, never less than 0.45 s nor more than 1.8 s.
    const double size = std::abs(static_cast<double>(round_points));
    // The logarithm flattens the growth: 0 points take 0.45 s, 100 take about 1.19 s, and the 1.8
    // s ceiling is reached at roughly 4,600.
    const double duration = std::clamp(0.45 + std::log(1.0 + size) * 0.16, 0.45, 1.8);
    earned_tween = app.tree().create_tween(earned_label);
    // The target is copied here as a double; the values on the way pass through _display_earned,
    // which does the truncation, sign and colour. Easing out makes the number run fast at first
    // and settle slowly.
    earned_tween->tween_method<double>([this](const double& v) { _display_earned(v); }, 0.0,
                                       static_cast<double>(round_points), duration)
        .set_ease(Ease::QuadOut);
}

}  // namespace mervak
