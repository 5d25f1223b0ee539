// The main menu: the screen the game opens on and comes back to, in front of everything else. Its
// column holds the pixel-art logo and credit over Play, the points panel with the lifetime bank (which
// opens the level dialog with the rank's portrait) and Statistics.
#include "engine/core/file_open.h"
#include "engine/core/file_read.h"
#include "engine/media/sound_player.h"
#include "engine/platform/data_paths.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "game/main.h"
#include "ui/menu_dialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace mervak {

namespace {

// Builds the menu as a tree of controls under one canvas layer, then fills, shows and hides it.
// Construction loads the pictures first, then lays out the column, adds the dialogs and fits the
// width, and passes any failure up as false. The bank in total_points feeds both the figure on the
// points panel and the rank, and the rank's name in turn gives the portrait's file. Coming back to
// the menu winds the round down before the figures are refreshed and Play takes the focus.
constexpr float COLUMN_WIDTH = 420.0f;
// Kept free across both sides together, so a centred column has 24 on each.
constexpr float COLUMN_SIDE_ROOM = 48.0f;
const Color CAPTION_COLOUR = Color::hex("c9d1da");
const Color WHITE = Color::hex("ffffff");

// Pixel art: scaled to fit, never smoothed, never pressed.
TextureRect* pixel_art(Control& parent, std::string name, std::shared_ptr<const Image> picture, float height) {
    auto* art = parent.make_child<TextureRect>(std::move(name));
    art->set_texture(std::move(picture));
    // With the picture's own size ignored, only the height asked for below counts, so a wide
    // picture cannot hold the column open on a narrow screen.
    art->set_expand_mode(ExpandMode::IgnoreSize);
    art->set_stretch_mode(StretchMode::KeepAspectCentered);
    art->set_filter(TextureFilter::Nearest);
    art->set_custom_minimum_size({0.0f, height});
    art->set_mouse_filter(MouseFilter::Ignore);
    return art;
}

Label* centred_text(Control& parent, std::string name, std::string text, int size, Color colour,
                    std::shared_ptr<Font> font = nullptr) {
    auto* label = parent.make_child<Label>(std::move(text), std::move(name));
    label->set_horizontal_alignment(HAlign::Center);
    label->set_font_size(size);
    label->set_font_color(colour);
    // Two of these labels lie on the points panel, which is a button: the press has to pass
    // through them to reach it.
    label->set_mouse_filter(MouseFilter::Ignore);
    if (font) label->set_font(std::move(font));
    return label;
}

}  // namespace

bool GameController::_create_main_menu() {
    std::string error;
    // Both pictures are loaded before any control is made, so a missing file leaves no half-built
    // menu behind.
    const std::string logo_path = data_path("assets/mervak_menu_logo.png");
    const auto logo = load_image_file(logo_path, error);
    if (!logo) return _fail(logo_path + ": " + error);
    const std::string credit_path = data_path("assets/menu/author_credit.png");
    const auto credit = load_image_file(credit_path, error);
    if (!credit) return _fail(credit_path + ": " + error);

    menu_layer = make_child<CanvasLayer>(30, "Main_Menu");
    menu_screen = menu_layer->make_child<Panel>("Menu_Screen");
    menu_screen->set_style(StyleBoxFlat().set_bg({0.0f, 0.0f, 0.0f, 1.0f}));
    menu_screen->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    // The column lives in a control of its own, beside the dialogs rather than around them, and
    // this control's size is what _fit_menu_column measures.
    menu_content = menu_screen->make_child<Control>("Menu_Content");
    menu_content->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    menu_content->set_mouse_filter(MouseFilter::Ignore);
    auto* centre = menu_content->make_child<CenterContainer>("Menu_Center");
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    centre->set_mouse_filter(MouseFilter::Ignore);

    menu_column = centre->make_child<VBoxContainer>("Menu_Centered_Block");
    menu_column->set_separation(128.0f);
    // A starting width only: _fit_menu_column replaces it here and on menu_actions before this
    // function returns.
    menu_column->set_custom_minimum_size({COLUMN_WIDTH, 0.0f});
    menu_column->set_mouse_filter(MouseFilter::Ignore);

    auto* heading = menu_column->make_child<VBoxContainer>("Menu_Heading");
    heading->set_separation(12.0f);
    heading->set_mouse_filter(MouseFilter::Ignore);
    // As wide as the column: the pictures centre in it and shrink with it on a narrow screen.
    pixel_art(*heading, "The_Mervak_Pixel_Logo", logo, 126.0f);
    pixel_art(*heading, "Author_Credit", credit, 30.0f);

    menu_actions = menu_column->make_child<VBoxContainer>("Menu_Actions");
    menu_actions->set_separation(14.0f);
    menu_actions->set_custom_minimum_size({COLUMN_WIDTH, 0.0f});
    menu_actions->set_mouse_filter(MouseFilter::Ignore);

    play_button = menu_actions->make_child<Button>("Играть", "Play_Button");
    play_button->set_font(bold_font);
    play_button->set_font_size(26);
    play_button->set_custom_minimum_size({0.0f, 64.0f});
    _style_button(*play_button, true);
    play_button->pressed.connect([this] { _start_game(); });

    // A button with no caption of its own: the labels laid over it are its face, so the whole
    // panel is one press target.
    points_panel = menu_actions->make_child<Button>("", "Points_Panel");
    points_panel->set_custom_minimum_size({0.0f, 108.0f});
    points_panel->set_tooltip_text("Текущий уровень");
    _style_menu_secondary(*points_panel);
    auto* points_face = points_panel->make_child<VBoxContainer>("Points_Face");
    points_face->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    points_face->set_alignment(BoxAlignment::Center);
    points_face->set_separation(8.0f);
    points_face->set_mouse_filter(MouseFilter::Ignore);
    centred_text(*points_face, "Points_Caption", "Накоплено ауры:", 18, CAPTION_COLOUR);
    // The zero stands until _set_menu_total writes the bank over it.
    menu_total = centred_text(*points_face, "Menu_Total", "0", 36, WHITE, bold_font);
    points_panel->pressed.connect([this] { _open_level(); });

    statistics_button = menu_actions->make_child<Button>("Статистика", "Statistics_Button");
    statistics_button->set_font_size(22);
    statistics_button->set_custom_minimum_size({0.0f, 64.0f});
    _style_menu_secondary(*statistics_button);
    statistics_button->pressed.connect([this] { _open_statistics(); });

    // The dialogs lie over the menu's content and fill the screen.
    if (!_create_statistics()) return false;
    if (!_create_level_dialog()) return false;

    menu_content->resized.connect([this] { _fit_menu_column(); });
    // Fitted once by hand, since a resize from before the connection was made would go unheard.
    _fit_menu_column();
    return true;
}

void GameController::_fit_menu_column() {
    if (!menu_content) return;
    // Content 1280 wide gives min(420, 1232) = 420; content 400 wide gives 352. The column starts
    // to shrink below 468.
    const float width = std::min(COLUMN_WIDTH, menu_content->size().x - COLUMN_SIDE_ROOM);
    menu_column->set_custom_minimum_size({width, 0.0f});
    // Both need the new width: the old minimum on this inner box would keep the column around it
    // wide.
    menu_actions->set_custom_minimum_size({width, 0.0f});
}

// Tested from the highest bound down, each bound belonging to its own rank: 9999 is "htn", 10000
// is "chad". Anything under 1000 is "mtn". The names are shown to the player and also make the
// portrait's file name, so renaming one means renaming its picture.
std::string GameController::_level_for_aura(std::int64_t value) {
    if (value >= 100000) return "true adam";
    if (value >= 10000) return "chad";
    if (value >= 1000) return "htn";
    return "mtn";
}

std::string GameController::_level_portrait_path(const std::string& rank) {
    std::string file = rank;
    // "true adam" becomes assets/menu/level_true_adam.png. The result is relative, and callers
    // pass it through data_path.
    std::replace(file.begin(), file.end(), ' ', '_');
    return "assets/menu/level_" + file + ".png";
}

// The portraits are decoded when first shown; that they are all there and whole is known at start-up,
// from every chunk's checksum (well under a millisecond for the four, where decoding them takes tens).
bool GameController::_check_level_portraits() {
    // Must list every rank _level_for_aura can return, spelled the same, or a missing portrait
    // goes unnoticed until its dialog opens.
    for (const char* rank : {"mtn", "htn", "chad", "true adam"}) {
        const std::string path = data_path(_level_portrait_path(rank));
        if (const std::string fault = png_file_fault(path); !fault.empty()) return _fail(path + ": " + fault);
    }
    return true;
}

bool GameController::_create_level_dialog() {
    level_dialog = menu_screen->make_child<MenuDialog>(app, "Текущий уровень", "Level_Dialog");
    level_dialog->title->set_font(bold_font);
    // The portrait and the name below stay empty until _open_level fills them for the current
    // rank.
    level_portrait = level_dialog->body->make_child<TextureRect>("Level_Portrait");
    level_portrait->set_expand_mode(ExpandMode::IgnoreSize);
    level_portrait->set_stretch_mode(StretchMode::KeepAspectCentered);
    level_portrait->set_mipmaps(true);
    level_portrait->set_custom_minimum_size({0.0f, 310.0f});
    level_portrait->set_mouse_filter(MouseFilter::Ignore);
    level_name = centred_text(*level_dialog->body, "Level_Name", "", 28, WHITE, bold_font);
    // Focus goes back to the button that opened the dialog, so keyboard use carries on from there.
    level_dialog->closed.connect([this] { points_panel->grab_focus(); });
    return true;
}

void GameController::_open_level() {
    if (!in_menu || stats_dialog->visible() || level_dialog->visible()) return;
    const std::string rank = _level_for_aura(total_points);
    level_name->set_text(rank);
    const std::string path = data_path(_level_portrait_path(rank));
    // The first visit to a rank inserts a null entry, which the load fills. A failed load leaves
    // it null, so the next opening tries again.
    auto& portrait = level_portraits[path];
    if (!portrait) {
        std::string error;
        portrait = load_image_file(path, error);
        // Checked at start-up; a file broken since then shows no picture rather than stopping the game.
        if (!portrait) std::fprintf(stderr, "mervak: %s: %s\n", path.c_str(), error.c_str());
    }
    // Set even when null, so an earlier rank's picture does not stay above the new name.
    level_portrait->set_texture(portrait);
    level_dialog->open();
}

void GameController::_show_menu() {
    _set_game_paused(false);
    _end_whatever_was_going_on();
    // From here _open_level accepts presses, while _begin_mogg and _on_mogg_sound_finished turn
    // back.
    in_menu = true;
    _update_aura_ui();
    _release();
    _clear_items();
    if (catch_audio) catch_audio->stop();
    _hide_round_end();
    _set_hud_visible(false);
    // Written before the screen is shown, so the previous total is not seen.
    _set_menu_total(total_points);
    if (menu_screen) menu_screen->set_visible(true);
    _refresh_statistics();
    if (play_button) play_button->grab_focus();
}

// Hides the screen only; in_menu is left as it was.
void GameController::_hide_menu_screen() {
    if (menu_screen) menu_screen->set_visible(false);
}

void GameController::_close_menu_dialogs_at_once() {
    if (stats_dialog) stats_dialog->reset_immediate();
    if (level_dialog) level_dialog->reset_immediate();
}

void GameController::_set_menu_total(std::int64_t total) {
    if (menu_total) menu_total->set_text(std::to_string(total));
}

// Play is enabled by _enable_play_when_built once the scene's variants are built.
void GameController::_set_play_enabled(bool enabled) {
    if (play_button) play_button->set_disabled(!enabled);
}

}  // namespace mervak
