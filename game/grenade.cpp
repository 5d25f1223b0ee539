// A caught grenade: the award is frozen and banked at once, a warning pops up with a four-second
// countdown, and when it runs out the round ends with the explosion clip and then the result screen.
#include "engine/media/sound_player.h"
#include "engine/media/video_player.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/node3d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "game/main.h"

#include <algorithm>
#include <cstdio>

namespace mervak {

namespace {
constexpr double FUSE_SECONDS = 4.0;
// 240 ticks of 1/60 s leave about 1e-14 on the fuse; the slack makes the 240th tick the last.
constexpr double FUSE_TOLERANCE = 0.00001;
constexpr glm::vec2 WARNING_SIZE{450.0f, 152.0f};
constexpr float WARNING_START_SCALE = 0.82f;
}  // namespace

void GameController::_start_grenade_fuse() {
    _record_activity();
    // One fuse per round: a second grenade neither restarts nor extends it.
    if (fuse_remaining >= 0.0 || game_over || mogg_phase != MoggPhase::idle) return;
    _freeze_award();
    fuse_remaining = FUSE_SECONDS;
    if (!danger_panel) return;
    danger_countdown->set_text("4.0");
    // Pops in about its own centre: a little overshoot on the scale, a quick fade-in.
    if (danger_tween) danger_tween->kill();
    danger_panel->set_pivot_offset(danger_panel->size() * 0.5f);
    danger_panel->set_scale({WARNING_START_SCALE, WARNING_START_SCALE});
    Color faded = danger_panel->modulate();
    faded.a = 0.0f;
    danger_panel->set_modulate(faded);
    danger_panel->set_visible(true);
    PanelContainer* panel = danger_panel;
    danger_tween = app.tree().create_tween(panel);
    danger_tween->tween_property<glm::vec2>(
                     PropertyKey{panel, "scale"}, [panel] { return panel->scale(); },
                     [panel](const glm::vec2& s) { panel->set_scale(s); }, glm::vec2(1.0f), 0.3)
        .set_ease(Ease::BackOut);
    danger_tween->parallel()->tween_property<double>(
        PropertyKey{panel, "opacity"}, [panel] { return static_cast<double>(panel->modulate().a); },
        [panel](const double& a) {
            Color c = panel->modulate();
            c.a = static_cast<float>(a);
            panel->set_modulate(c);
        },
        1.0, 0.15);
}

void GameController::_step_fuse(double delta) {
    if (fuse_remaining < 0.0 || game_over) return;
    fuse_remaining = std::max(0.0, fuse_remaining - delta);
    if (danger_countdown) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", fuse_remaining);
        danger_countdown->set_text(text);
    }
    if (fuse_remaining <= FUSE_TOLERANCE) _detonate();
}

void GameController::_detonate() {
    game_over = true;
    // The items vanish where they are; they stay listed until the next clear, and nothing moves them
    // now that the round is over.
    for (Litter* item : active_items) item->node->set_visible(false);
    if (catch_audio) catch_audio->stop();
    _release();
    _hide_grenade_warning();
    _set_hud_visible(false);
    if (explosion_screen) explosion_screen->set_visible(true);
    if (explosion_player) explosion_player->play();
}

void GameController::_create_grenade_warning() {
    danger_layer = make_child<CanvasLayer>(10, "Grenade_Warning");
    danger_panel = danger_layer->make_child<PanelContainer>("Danger_Panel");
    StyleBoxFlat look;
    look.set_bg({0.09f, 0.025f, 0.025f, 0.94f}).set_border(2.0f, Color::hex("ff7355")).set_corner_radius_all(14.0f);
    look.content_margin[static_cast<int>(Side::Left)] = look.content_margin[static_cast<int>(Side::Right)] = 16.0f;
    look.content_margin[static_cast<int>(Side::Top)] = look.content_margin[static_cast<int>(Side::Bottom)] = 8.0f;
    danger_panel->set_style(look);
    danger_panel->set_custom_minimum_size(WARNING_SIZE);
    danger_panel->set_anchors_and_offsets_preset(LayoutPreset::Center);
    danger_panel->set_pivot_offset(WARNING_SIZE * 0.5f);
    // Presses go straight through to the collar underneath.
    danger_panel->set_mouse_filter(MouseFilter::Ignore);
    danger_panel->set_visible(false);

    auto* column = danger_panel->make_child<VBoxContainer>("Danger_Column");
    column->set_alignment(BoxAlignment::Center);
    column->set_separation(0.0f);
    column->set_mouse_filter(MouseFilter::Ignore);
    auto* title = column->make_child<Label>("За мерваком граната!", "Danger_Title");
    title->set_font(bold_font);
    title->set_font_size(26);
    title->set_font_color({1.0f, 1.0f, 1.0f, 1.0f});
    title->set_horizontal_alignment(HAlign::Center);
    danger_countdown = column->make_child<Label>("4.0", "Danger_Countdown");
    danger_countdown->set_font(bold_font);
    danger_countdown->set_font_size(54);
    danger_countdown->set_font_color(Color::hex("ffb38f"));
    danger_countdown->set_horizontal_alignment(HAlign::Center);
}

void GameController::_hide_grenade_warning() {
    // The pop-in stops where it is.
    if (danger_tween) danger_tween->kill();
    danger_tween.reset();
    if (danger_panel) danger_panel->set_visible(false);
}

void GameController::_fit_explosion_video() {
    if (!explosion_screen || !explosion_picture) return;
    // Cover: the clip fills the screen, centred, and the overhang on one axis is cut off.
    const glm::dvec2 area = explosion_screen->size();
    const double s = std::max(area.x / EXPLOSION_FRAME.x, area.y / EXPLOSION_FRAME.y);
    const glm::dvec2 size = EXPLOSION_FRAME * s;
    explosion_picture->set_size(glm::vec2(size));
    explosion_picture->set_position(glm::vec2((area - size) * 0.5));
}

bool GameController::_open_explosion_video(const std::string& path, std::string& error) {
    if (!explosion_player->open(path, error)) return false;
    const auto frame = glm::ivec2(EXPLOSION_FRAME);
    if (explosion_player->width() != frame.x || explosion_player->height() != frame.y) {
        error = path + ": frames are " + std::to_string(explosion_player->width()) + " x " +
                std::to_string(explosion_player->height()) + ", the game needs " + std::to_string(frame.x) + " x " +
                std::to_string(frame.y);
        return false;
    }
    if (!explosion_player->has_audio()) {
        error = path + ": has no sound track";
        return false;
    }
    if (explosion_player->length() < 2.7) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f s", explosion_player->length());
        error = path + ": lasts " + text + ", the game needs at least 2.7 s";
        return false;
    }
    return true;
}

void GameController::_on_explosion_finished() {
    // A clip end after the round was ended another way, or after a new round began, changes nothing.
    if (!game_over || !explosion_screen || !explosion_screen->visible()) return;
    explosion_player->stop();
    explosion_screen->set_visible(false);
    _set_result_mode(false);
    game_over_screen->set_visible(true);
    _animate_earned_points();
    restart_button->grab_focus();
}

bool GameController::_create_explosion_player() {
    std::string error;
    if (!_open_explosion_video(data_path(EXPLOSION_VIDEO), error)) return _fail(error);
    return true;
}

}  // namespace mervak
