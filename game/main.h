#pragma once
// The game controller: the root of the only scene. It owns every piece of game state as plain fields,
// grouped below by subsystem; the operations live in one file per group, named in each section's
// heading.
#include "engine/core/image.h"
#include "engine/core/input_event.h"
#include "engine/core/worker_thread.h"
#include "engine/platform/app.h"
#include "engine/render/render_quality.h"
#include "engine/scene/environment.h"
#include "engine/scene/node3d.h"
#include "game/collar_geometry.h"
#include "game/collar_sample.h"
#include "game/litter.h"
#include "game/preload.h"
#include "game/rng.h"
#include "game/vest_guard_cache.h"
#include "progress/save_policy.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mervak {

class AnimatedEarsSwitch;
class AuraReadout;
class BaseButton;
class Button;
class Camera3D;
class CanvasRenderer;
class CanvasLayer;
class CenterContainer;
class CollarHint3D;
class Control;
class DirectionalLight3D;
class Font;
class HudFold;
class HudIconButton;
class Label;
class MenuDialog;
class MeshInstance3D;
class MoggButton;
class MoggedTag;
class NinePatchRect;
class OffscreenView;
class Panel;
class PanelContainer;
class Renderer;
class ScriptedRun;
struct ScriptedMode;
class SoundPlayer;
class SpikedCollar;
class TextureRect;
class Tween;
class VBoxContainer;
class VideoPlayer;
struct Image;
struct Model;

inline constexpr double INF = std::numeric_limits<double>::infinity();

class GameController : public Node3D, public AppDelegate {
public:
    explicit GameController(App& app);
    ~GameController() override;

    // Builds the whole scene, once. False with `startup_error` set when packaged data makes the game
    // unplayable (a missing or malformed asset, no reachable lane); the caller prints it and quits.
    bool start_up();
    std::string startup_error;

    // The runtime's four entry points.
    void on_fixed_tick(double delta) override;
    void on_frame(double delta) override;
    void on_input(InputEvent& event) override;
    void on_notification(AppNotification notification) override;
    void on_draw(int drawable_w, int drawable_h) override;

    App& app;

    // ---- start-up, character and lights (startup.cpp) -----------------------------------------
    std::string save_path;  // the progress file; a per-process file for scripted runs
    static constexpr const char* MODEL_SCENE = "assets/dunvel.glb";
    static constexpr const char* CAT_EARS_SCENE = "assets/cat_ears.glb";
    static constexpr const char* COLLAR_SAMPLES = "assets/collar.json";
    static constexpr const char* VEST_GUARD_CACHE = "assets/vest_guard_cache.bin";
    static constexpr glm::dvec3 DUNVEL_BASE{0.0, -1.22, 0.0};
    static constexpr glm::ivec2 WINDOWS_CLIENT_SIZE{501, 924};
    Node3D* model = nullptr;
    std::vector<DirectionalLight3D*> scene_lights;  // "Window_Left", "Ceiling_Lamps"

    bool _android_layout() const;
    void _configure_windows_window();
    void _configure_window();
    bool _load_character();
    void _create_lights();
    bool _load_after_first_frame();
    // The character, the collar, the litter and the classroom behind them: built at the end of
    // start-up, or right after the menu's first frame where the data is read on the main thread.
    bool _load_scene();
    bool scene_loaded = false;
    // Set where the scene's data is read on the main thread itself (no threads: a browser).
    bool scene_after_first_frame = !MERVAK_THREADS;
    void _schedule_mogg_warm_up();
    // Every built-in 3D variant the game can draw with, compiled before Play is enabled (the scene,
    // the litter of every kind, the previews): false with startup_error naming the shader when one
    // does not build. Nothing without a display.
    bool _build_scene_variants();

    // ---- start-up preloading (preload.cpp) -----------------------------------------------------
    // What a worker read while the window was being made; taken by the start-up step that needs it.
    std::optional<std::vector<CollarSample>> preloaded_collar;
    std::optional<VestGuardCache> preloaded_guard;
    std::optional<DecodedSound> preloaded_mogg_sound;
    std::shared_ptr<Image> preloaded_mogg_logo;
    void _take_preload(Preload preload);
    std::future<Preload> scene_preload;  // taken by _load_scene

    // ---- application focus -------------------------------------------------------------------
    bool app_focused = true;

    // ---- camera, environment and render quality ------------------------------------------------
    static constexpr glm::dvec3 CAMERA_BASE{0.0, 4.4, -9.0};
    Camera3D* camera = nullptr;
    Environment environment;
    RenderQuality render_quality;
    std::unique_ptr<Renderer> renderer;  // only with a display
    std::unique_ptr<CanvasRenderer> canvas;  // draws the interface layers, only with a display

    void _create_camera();
    bool _create_renderers();
    bool _create_scene_renderer();
    void _configure_render_quality();
    void _create_environment();
    void _watch_viewport();
    void _layout_viewport();
    // x, y, width, height in viewport pixels.
    glm::dvec4 _safe_viewport_rect() const;
    // While true, what lies under the menu's opaque screen is drawn all the same: the warm-up's frames.
    bool draw_under_menu = false;
    // The menu's black screen hides everything behind it, so those layers and the 3D view go undrawn.
    bool _menu_covers_screen() const;

    // ---- round state read by the loop (round.cpp, grenade.cpp, mogg.cpp) ------------------------
    bool in_menu = true;
    bool game_over = false;
    bool game_paused = false;
    bool smoke_test = false;
    enum class MoggPhase { idle, slowing, sound };
    MoggPhase mogg_phase = MoggPhase::idle;
    double mogg_fall_scale = 1.0;

    // ---- score and lifetime counters (read and raised by the catch) ----------------------------
    std::int64_t score = 0;
    std::map<std::string, std::int64_t> catch_totals;  // all seven statistics keys
    double _speed_multiplier() const;

    // ---- collar pose and rig -----------------------------------------------------------------
    std::vector<CollarSample> collar;
    std::vector<MeshInstance3D*> garment;  // the meshes carrying "Pull_Back_Down", in scene order
    std::unordered_map<const MeshInstance3D*, std::array<int, 3>> garment_blend_indices;
    glm::dvec2 applied_garment_pose{INF, INF};
    double lateral = 0.0;  // sideways stretch, -1.45 .. 1.45
    double pull = 0.0;     // opening, 0 .. 1.45, never below |lateral|

    glm::dvec3 _outer(int index) const;
    glm::dvec3 _opening_point(double along, double across) const;
    void _apply_collar();
    bool _load_collar_data();

    // ---- grab and return ---------------------------------------------------------------------
    int pointer_id = -2;  // -2 none, -1 the mouse, 0.. a touch index
    glm::dvec2 press_position{0.0};
    double press_lateral = 0.0;
    double press_pull = 0.0;
    double target_lateral = 0.0;
    double target_pull = 0.0;
    static constexpr double EXTRA_STRETCH = 0.45;
    glm::dvec2 return_from{0.0};
    double return_elapsed = 1.0;
    double return_duration = 0.2;

    bool _over_collar(glm::dvec2 point) const;
    void _begin_drag(glm::dvec2 point, int id);
    void _drag(glm::dvec2 point);
    void _release();
    // Let go and closed, with no spring-back running.
    void _close_collar_at_once();
    static double _elastic_stretch(double value);
    static double _unresisted_stretch(double value);
    void _step_collar(double delta);

    // ---- catch opening -----------------------------------------------------------------------
    glm::dvec2 opening_pose{INF, INF};
    glm::dvec3 opening_model_position{INF, INF, INF};
    std::vector<glm::dvec3> opening_triangles;  // 6 points per collar segment
    glm::dvec3 opening_bounds_min{0.0};
    glm::dvec3 opening_bounds_max{0.0};
    static constexpr double SINK_DURATION = 0.42;

    void _cache_opening_geometry();
    std::optional<CatchHit> _catch_segment(const glm::dvec3& start, const glm::dvec3& finish);
    static glm::dvec3 _triangle_weights(const glm::dvec3& point, const glm::dvec3& a, const glm::dvec3& b,
                                        const glm::dvec3& c);
    void _step_sink(Litter& item, double delta);

    // ---- vest guard --------------------------------------------------------------------------
    VestGuardCache guard_data;
    // The current cell's entries, viewed in place in guard_data.
    std::span<const glm::dvec2> guard_sections;       // point pairs
    std::span<const std::uint32_t> guard_bin_offsets; // 27 offsets into guard_bin_segments
    std::span<const std::uint16_t> guard_bin_segments; // segment indices into guard_sections
    glm::dvec2 guard_pose{INF, INF};

    void _update_guard(glm::dvec2 pose);
    bool _can_touch_vest(const Litter& item);
    void _deflect_from_vest(Litter& item, double sweep = 0.0, bool eligibility_checked = false);

    // ---- litter kinds and pool ---------------------------------------------------------------
    std::vector<std::unique_ptr<Litter>> item_pool;  // every record ever made, in creation order
    std::map<int, double> item_radii;
    // The models of the nine kinds (the phone layout's pouch for kind 8), loaded at start-up.
    std::array<std::shared_ptr<const Model>, ITEM_KIND_COUNT> item_models;
    std::vector<Litter*> active_items;  // falling or sinking, in spawn order

    Litter& _create_pooled_item(int kind);
    Litter& _spawn_item(int kind, double x, double y);
    void _retire_item(Litter& item);
    void _clear_items();
    void _warm_item_pool();
    bool _load_item_models();

    // ---- falling outcomes --------------------------------------------------------------------
    static constexpr const char* CATCH_SOUND = "assets/audio/catch.mp3";
    SoundPlayer* catch_audio = nullptr;
    std::int64_t catch_sound_count = 0;
    std::int64_t missed_count = 0;
    double bounce_elapsed = 1.0;

    void _step_items(double delta, double distance);
    void _step_bounce(double delta);
    bool _create_catch_sound();

    // ---- spawning ----------------------------------------------------------------------------
    static constexpr int MAX_ACTIVE = 10;
    double fall_velocity = 0.7;
    double next_spawn_distance = 0.9;
    StreamRng rng;
    std::vector<double> reachable_lanes;

    void _spawn_wave(bool force_trap = false);
    double _wave_gap(double x, double previous_x) const;
    double _sky_height() const;
    void _reset_stream();
    bool _lane_reachable(double x);
    bool _build_reachable_lanes();
    // Speed ramp, item step and wave budget of one running tick.
    void _advance_stream(double delta);

    // ---- the interface's fonts (interface_fonts.cpp) ---------------------------------------------
    static constexpr const char* FONT_REGULAR = "assets/fonts/NotoSans-Regular.ttf";
    static constexpr const char* FONT_BOLD = "assets/fonts/NotoSans-Bold.ttf";
    static constexpr const char* FONT_SIGNS = "assets/fonts/NotoSansMath-Regular.ttf";
    std::shared_ptr<Font> bold_font;  // titles and big numbers; the theme holds the regular face
    InterfaceFonts preloaded_fonts;   // made by a worker while the window was made, when it could
    bool _load_interface_fonts();

    // ---- score and aura (aura.cpp) -------------------------------------------------------------
    std::int64_t round_points = 0;           // the award: the aura frozen when the round is credited
    bool round_credited = false;             // the award has reached the bank this round
    std::int64_t aura_lost = 0;              // miss penalties already taken
    std::int64_t aura_pending_loss = 0;      // miss penalties announced, not yet taken
    std::int64_t aura_miss_streak_loss = 0;  // penalties since the last non-grenade catch
    double aura_loss_elapsed = 0.0;          // tick time since the last penalised miss
    static constexpr double AURA_LOSS_DELAY = 0.5;
    static constexpr std::int64_t MOGG_AURA_REQUIRED = 200;  // the aura the finisher asks for

    // What the aura readout and the mogg button are told.
    struct AuraDisplay {
        std::int64_t value = 0;  // the number shown
        std::int64_t loss = 0;   // the loss tag (0: none)
        bool mogg_available = false;
        bool operator==(const AuraDisplay&) const = default;
    };
    std::int64_t _current_aura() const;
    AuraDisplay _aura_display() const;
    void _update_aura_ui();
    void _register_aura_miss(int kind);
    void _step_aura_loss(double delta);
    void _commit_aura_loss();
    void _freeze_award();
    void _credit_round();

    // ---- round lifecycle and the result screen (round.cpp, result_screen.cpp) ------------------
    CanvasLayer* round_screens_layer = nullptr;  // layer 20: the explosion, and the result in front of it
    Panel* game_over_screen = nullptr;           // the result screen's black backdrop
    CenterContainer* result_center = nullptr;    // inset to the safe area by the layout
    Label* result_title = nullptr;
    Label* earned_label = nullptr;
    std::shared_ptr<Tween> earned_tween;         // the running award count-up
    Label* save_status = nullptr;                // the save-failure line
    Button* restart_button = nullptr;
    Button* result_menu_button = nullptr;

    void _start_game();
    // Dialogs closed at once, the idle clock, the finisher and the board's taps reset, a pending
    // save written, the award count-up stopped: how both a round and the menu begin.
    void _end_whatever_was_going_on();
    void _hide_round_end();
    void _restart_game();
    void _finish_game();
    void _end_round(bool won);
    void _set_game_paused(bool value);
    // The application lost the player (focus gone, sent to the background): a running round pauses
    // as the pause button would; the player resumes it with that button.
    void _pause_unattended_round();
    // The window closes during a round: the round is banked as finishing it would bank it.
    void _bank_round_on_close();
    void _set_result_mode(bool won);
    void _animate_earned_points();
    void _display_earned(double value);
    void _stop_earned_count();
    void _create_game_over_screen();
    // The result column centred in the safe rectangle; the restart button as wide as fits.
    void _layout_result_screen();
    // The restart text in the largest type (up to its own) whose lines fit the button.
    void _fit_restart_text();
    // The primary (white) or secondary (dark) button look.
    static void _style_button(Button& button, bool primary);
    // The dark red look of the HUD's finish button, darkest while disabled (button_styles.cpp).
    static void _style_finish_button(Button& button);
    // The main menu's black, thinly bordered secondary look (button_styles.cpp).
    static void _style_menu_secondary(Button& button);

    // ---- grenade (grenade.cpp) ------------------------------------------------------------------
    double fuse_remaining = -1.0;  // seconds left; negative: no fuse
    CanvasLayer* danger_layer = nullptr;  // layer 10
    PanelContainer* danger_panel = nullptr;
    Label* danger_countdown = nullptr;
    std::shared_ptr<Tween> danger_tween;  // the warning's pop-in
    Panel* explosion_screen = nullptr;
    TextureRect* explosion_picture = nullptr;  // shows the player's picture, cover-fitted
    std::unique_ptr<VideoPlayer> explosion_player;
    static constexpr const char* EXPLOSION_VIDEO = "assets/video/explosion.ogv";
    static constexpr glm::dvec2 EXPLOSION_FRAME{432.0, 756.0};

    void _start_grenade_fuse();
    void _step_fuse(double delta);
    void _detonate();
    void _create_grenade_warning();
    void _hide_grenade_warning();
    void _fit_explosion_video();
    void _on_explosion_finished();
    bool _open_explosion_video(const std::string& path, std::string& error);
    bool _create_explosion_player();

    // ---- mogg finisher and eye bar (mogg.cpp) ---------------------------------------------------
    // `MOGG_AURA_REQUIRED` is with the aura; `mogg_phase` and `mogg_fall_scale` with the round state.
    static constexpr double MOGG_SLOW_DURATION = 0.8;  // the litter's slow-down
    static constexpr double MOGG_FALL_SCALE = 0.045;   // the litter's time scale once slowed
    static constexpr const char* MOGG_SOUND = "assets/audio/mogged.ogg";
    static constexpr const char* MOGG_LOGO = "assets/mogged_crisp.png";
    static constexpr double IMPACT_DURATION = 0.14;    // the view's kick as the eye bar lands
    SoundPlayer* mogg_audio = nullptr;  // the sting; its end ends the round as won
    MoggedTag* mogged_tag = nullptr;    // the eye bar, on the model
    double mogg_elapsed = 0.0;          // simulated time since the finisher began
    double impact_elapsed = IMPACT_DURATION;  // time since the kick began; at the duration, none runs

    // Start-up: the eye bar on the model, the sting, and (deferred) the silent warm-up behind the menu
    // that holds Play until it has been drawn twice.
    bool _create_mogged_tag();
    bool _create_mogg_sound();
    void _warm_mogg_effect();
    void _enable_play_when_built();
    void _stop_before_play();
    // From the mogg button; then every tick while it runs; the sting with the application's pause.
    void _begin_mogg();
    void _step_mogg(double delta);
    void _step_impact_shake(double delta);
    void _on_mogg_sound_finished();
    void _pause_mogg_sound(bool paused);
    // Back to idle: no kick, no sting, no bar; finishing allowed again.
    void _reset_mogg();

    // ---- HUD panel (hud.cpp) --------------------------------------------------------------------
    // The panel across the top of a round, on its own layer between the scene and the grenade
    // warning; it keeps working while the game is paused. Only its buttons and switches take presses.
    CanvasLayer* hud_layer = nullptr;  // layer 1
    PanelContainer* hud = nullptr;
    HudFold* hud_fold = nullptr;          // the catch line and the hint; its `collapsed` is the HUD's
    HudFold* accessories_fold = nullptr;  // the two switches
    HudFold* finish_fold = nullptr;       // the finish button
    std::vector<HudFold*> hud_folds;      // the three, in that order: they fold together
    HudIconButton* pause_button = nullptr;  // "Pause_Game"
    HudIconButton* fold_button = nullptr;   // "Fold_HUD"
    Label* score_label = nullptr;           // the catch line
    Label* hint_label = nullptr;
    Label* aura_label = nullptr;
    AuraReadout* aura_readout = nullptr;
    AnimatedEarsSwitch* ears_toggle = nullptr;
    AnimatedEarsSwitch* collar_toggle = nullptr;
    MoggButton* mogg_button = nullptr;
    Button* finish_button = nullptr;

    void _toggle_hud();
    // The panel as tall as its content needs (and at least as wide as the layout set it).
    void _fit_hud();
    // The panel 12 px in from the safe rectangle's top-left corner, 24 px narrower than it.
    void _layout_hud();
    // "Поймано: 0", as a round starts.
    void _reset_score_line();
    // Per rendered frame, paused or not: the mogg button's sheen.
    void _step_hud(double delta);
    bool _create_hud();
    // What the round's start, end and pause and the aura accounting ask of the panel.
    void _set_hud_visible(bool visible);
    void _expand_hud_folds_at_once();
    void _update_score_line();
    void _set_pause_look(bool paused);
    void _set_finish_enabled(bool enabled);
    void _show_aura_readout(std::int64_t value, std::int64_t loss);
    void _reset_aura_readout();
    void _set_mogg_available(bool available);

    // ---- accessories: cat ears and spiked collar (accessories.cpp) -------------------------------
    // Both ride on the character model, hidden until their HUD switch turns them on; the choice holds
    // across rounds and menu visits and is forgotten at exit.
    Node3D* cat_ears = nullptr;
    SpikedCollar* spiked_collar = nullptr;
    bool _create_accessories();

    // ---- main menu and level dialog (menu.cpp) --------------------------------------------------
    CanvasLayer* menu_layer = nullptr;       // layer 30, in front of everything
    Panel* menu_screen = nullptr;            // black, full window; takes every press while shown
    Control* menu_content = nullptr;         // the area the column is centred in
    VBoxContainer* menu_column = nullptr;    // "Menu_Centered_Block": the heading over the actions
    VBoxContainer* menu_actions = nullptr;   // Play, the points panel, Statistics
    Button* play_button = nullptr;
    Button* points_panel = nullptr;          // shows the bank; opens the level dialog
    Label* menu_total = nullptr;
    Button* statistics_button = nullptr;
    MenuDialog* level_dialog = nullptr;
    TextureRect* level_portrait = nullptr;
    Label* level_name = nullptr;
    // The rank portraits by file, each decoded the first time its rank is shown.
    std::map<std::string, std::shared_ptr<const Image>> level_portraits;

    static std::string _level_for_aura(std::int64_t value);
    // The packaged picture of a rank: "assets/menu/level_<rank, spaces as underscores>.png".
    static std::string _level_portrait_path(const std::string& rank);
    bool _create_level_dialog();
    bool _check_level_portraits();
    void _open_level();
    // The column and the actions as wide as the menu allows, up to 420 px.
    void _fit_menu_column();
    bool _create_main_menu();
    void _set_play_enabled(bool enabled);
    // The menu over everything, ending whatever was going on; hidden for a round.
    void _show_menu();
    void _hide_menu_screen();
    void _close_menu_dialogs_at_once();
    void _set_menu_total(std::int64_t total);

    // ---- statistics dialog and previews (statistics.cpp) ----------------------------------------
    struct StatRow {
        std::string_view key;    // the lifetime counter in catch_totals
        int kind;                // the litter kind whose model is shown
        std::string_view label;
    };
    static constexpr std::array<StatRow, 7> STAT_ROWS = {{
        {"paper", 7, "Бумаги поймано:"},
        {"cola", 5, "Банок колы поймано:"},
        {"cap", 0, "Колпачков поймано:"},
        {"apple", 2, "Огрызков поймано:"},
        {"coin", 1, "Монет поймано:"},
        {"purina", 8, "Пакетиков Purina One:"},
        {"grenade", 3, "Гранат поймано:"},
    }};
    static constexpr int STAT_PREVIEW_SIZE = 144;
    MenuDialog* stats_dialog = nullptr;
    std::map<std::string, Label*> stats_labels;  // each row's count, by key
    std::vector<std::shared_ptr<OffscreenView>> stats_previews;  // in STAT_ROWS order

    bool _create_statistics();
    void _add_stat_preview(Control& row);
    // The previews' models, staged once the litter is loaded; then the kept pictures or a drawing.
    bool _stage_stat_previews();
    // Turns, fits and lights a litter model in a preview's own world; false (start-up fails) for a
    // model without a mesh.
    bool _stage_stat_model(OffscreenView& view, const Model& litter, int kind);
    // Whether the preview of STAT_ROWS[row] shows the model a round drops for `kind`.
    bool _preview_shows_kind(std::size_t row, int kind) const;
    void _refresh_statistics();
    void _open_statistics();
    // The litter previews stop rendering, frozen for the round.
    void _stop_statistics_previews();
    // The previews kept on disk from an earlier start take the place of the first drawing; without
    // them (or with stale ones) they are drawn by the frame after the first, and kept once drawn.
    std::string stats_kept_path;             // empty: nothing is kept
    std::uint64_t stats_kept_key = 0;
    bool stats_previews_adopted = false;     // kept ones are shown all run, never drawn again
    void _adopt_kept_previews();
    bool stats_previews_held = false;        // until the first frame is out
    void _draw_previews_after_first_frame();
    std::optional<std::uint64_t> _stat_previews_key() const;
    void _keep_drawn_previews();

    // ---- backgrounds and the board link (backgrounds.cpp) ---------------------------------------
    static constexpr const char* DESKTOP_BACKGROUND = "assets/classroom_screen.png";
    static constexpr const char* ANDROID_BACKGROUND = "assets/classroom_android_extended.png";
    // The page the board opens: the game's site, a build setting (MERVAK_BOARD_SITE), and this path.
    static constexpr const char* BOARD_LINK_PATH = "/heart";
    static const std::string BOARD_URL;
    static constexpr int BOARD_TAPS_REQUIRED = 4;
    std::string background_asset;             // the picture chosen for this layout
    CanvasLayer* background_layer = nullptr;  // layer -20, drawn behind the 3D view
    NinePatchRect* desktop_background = nullptr;  // desktop layout only
    TextureRect* android_background = nullptr;    // phone layout only
    MeshInstance3D* head_silhouette = nullptr;    // the phone picture lines up with it
    int board_taps = 0;                       // taps in the current series
    std::int64_t board_last_tap = -10000;     // clock time of the last counted tap, ms
    // Opens the address in the system browser and returns the system's status (0: done). Tests put
    // a recorder here; the status is not looked at.
    std::function<int(const std::string&)> board_link_opener = [this](const std::string& url) {
        return app.open_url(url) ? 0 : -1;
    };
    // The picture decoded on a thread of its own while the rest of start-up runs; its error when
    // the picture is empty.
    struct DecodedPicture {
        std::shared_ptr<Image> picture;
        std::string error;
    };
    std::unique_ptr<WorkerThread<DecodedPicture, std::string>> background_decode;

    // Starts decoding this layout's picture; _create_background_fill takes it.
    void _begin_background_decode();
    bool _create_background_fill();
    // Top and bottom screen y of Dunvel's head.
    glm::dvec2 _head_screen_range() const;
    void _layout_android_background();
    // x, y, width, height in viewport pixels.
    glm::dvec4 _board_link_rect() const;
    // True when the press was on the board and goes no further; `at_msec` >= 0 replaces the clock.
    bool _handle_board_tap(glm::dvec2 point, std::int64_t at_msec = -1);
    void _reset_board_taps();

    // ---- idle hint (idle_hint.cpp) --------------------------------------------------------------
    static constexpr double IDLE_HINT_DELAY = 8.0;  // seconds without activity before it shows
    CollarHint3D* idle_hint = nullptr;  // hidden until the player has idled long enough
    double idle_seconds = 0.0;          // since the last activity, while the hint may show
    double hint_phase = 0.0;            // time shown, drives the pulse

    bool _create_idle_hint();
    void _record_activity();
    void _step_idle_hint(double delta);
    // Rebuilds the arrows for the collar's current screen position, the fade and the pulse.
    void _draw_idle_hint();

    // ---- scripted runs (cli_modes.cpp, self_check.cpp, window_check.cpp) -----------------------
    void _schedule_scripted_runs();
    std::unique_ptr<ScriptedRun> scripted_run;  // the run chosen on the command line
    const ScriptedMode* scripted_mode = nullptr;
    bool scripted_run_done = false;             // every step and check of the run came through
    int pictures_skipped = 0;                   // pictures a headless run could not draw
    bool scripted_tick_stopped = false;         // the run steps the game itself
    bool scripted_frame_stopped = false;        // the window check holds the frame step too

    void _run_tests();
    void _capture();
    void _test_explosion_cycle();
    void _capture_progression();
    void _capture_update();
    void _test_windows_fixed();
    Litter* _test_catch(int kind, double side = 0.0);
    double _return_time(double extension);
    std::optional<glm::dvec3> _test_contact_point(double side);
    // A failed check stops the run with its message; true when it held.
    bool _check(bool ok, const std::string& message);
    bool _run_failed() const;
    bool _mode_is(const char* arg) const;
    // The exit status of the process: a scripted run that failed, or stopped before its end (its window
    // closed, a signal, --frames ran out), fails with 1 and says so.
    int _scripted_exit_status(int status);
    std::string _capture_folder() const;
    // Saves the frame just drawn as `name` in the run's picture folder, now or after the next frame.
    void _save_frame(const std::string& name);
    void _save_screenshot(const std::string& name);
    void _stop_scripted_tick();
    // Presses as the player makes them: a hidden or disabled button does nothing.
    bool _can_press(const BaseButton* button) const;
    void _press(BaseButton* button);
    void _press_twice(BaseButton* button);
    void _press_play();
    void _press_finish();
    bool play_ready() const;
    // The self-check's scenarios, in order.
    void _self_check_menu_and_setup();
    void _self_check_collar();
    void _self_check_catches();
    void _self_check_stream();
    void _self_check_grab();
    void _self_check_grenade_and_payout();
    void _self_check_statistics();
    void _self_check_finish();
    void _self_check_guard();
    // The window check's facts.
    bool _no_light_casts_shadows() const;
    bool _shows_classroom_screen() const;

    // ---- lifetime progress (progress_saves.cpp) -------------------------------------------------
    std::int64_t total_points = 0;  // the lifetime aura bank
    // The one writer of the progress file and the save policy around it; `catch_totals` above are
    // the lifetime counters it saves.
    SavePolicy saves;
    bool save_pending() const { return saves.save_pending(); }

    bool run_progress_file = false;  // `save_path` is a scripted run's own file, gone when the run ends
    void _choose_save_path();
    // Removes a scripted run's own progress file and its siblings (backup, temporary, damaged copies).
    void _discard_run_progress();
    void _load_progress();
    void _save_progress();
    void _save_progress_if_pending();
    void _queue_progress_save();
    void _poll_progress_save();
    void _show_save_status();
    // Shutdown: anything still waiting is written before the controller goes.
    void _shutdown_progress();

private:
    bool _fail(std::string message);
    glm::dvec3 _model_position() const;
    glm::dvec2 _viewport_size() const;
    void _guard_sweep(glm::dvec2 pose);
    // The x of the camera's right vector: its orientation is fixed once it is made.
    double camera_right_x_ = -1.0;
    void _on_item_caught(Litter& item, const CatchHit& hit);
    void _route_pointer(InputEvent& event);

    std::vector<Litter*> step_walk_;       // the copy of active_items one item step walks
    std::vector<Litter*> sweep_candidates_;  // the items one guard sweep may push
    // Per opening triangle: its bounding box, so a query skips the triangles it cannot reach.
    std::vector<glm::dvec3> opening_triangle_min_;
    std::vector<glm::dvec3> opening_triangle_max_;
};

}  // namespace mervak
