// The controller on the packaged character, collar, cloth cache, litter and sounds, driven headless
// through the App's seams.
#include "engine/media/audio_device.h"
#include "engine/media/sound_player.h"
#include "engine/platform/app.h"
#include "engine/platform/data_paths.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "engine/ui/font.h"
#include "engine/ui/panel.h"
#include "engine/ui/theme.h"
#include "game/main.h"
#include "props/spiked_collar.h"
#include "tests/game/shared_scenarios.h"
#include "tests/game_integration/spoiled_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>


namespace mervak {
namespace {

// Catches save the progress at once on the desktop: keep every file these tests make out of the
// player's own folder.
std::string& folder_to_remove() {
    static std::string folder;
    return folder;
}

void use_scratch_data_folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/mervak_game_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) return std::string("/tmp");
        folder_to_remove() = made;  // made before the exit hook, so it outlives it
        std::atexit([] { std::filesystem::remove_all(folder_to_remove()); });
        return std::string(made);
    }();
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

struct RealGame {
    std::unique_ptr<App> app;
    GameController* game = nullptr;

    explicit RealGame(std::vector<std::string> args = {}, std::string platform = {}) {
        use_scratch_data_folder();
        AppOptions options;
        options.user_args = std::move(args);
        options.platform = std::move(platform);
        app = App::create_for_tests(options);
        game = app->tree().root().add_child(std::make_unique<GameController>(*app));
        app->set_delegate(game);
        started = game->start_up();
        game->rng.seed(42);
    }
    bool started = false;

    void pose(double lateral, double pull) {
        game->lateral = lateral;
        game->pull = pull;
        game->_apply_collar();
    }
    // A fresh catch of `kind` dropped into the collar held open at `side`.
    Litter& catch_one(int kind, double side) {
        game->_clear_items();
        game->model->set_position(GameController::DUNVEL_BASE);
        game->bounce_elapsed = 1.0;
        pose(side, std::max(1.0, std::abs(side)));
        Litter& item = game->_spawn_item(kind, side * 0.3, 4.0);
        game->_step_items(0.016, 3.1);
        return item;
    }
};

// Every node of `type` anywhere under `root`.
template <typename T>
std::vector<const T*> nodes_of(const Node& root) {
    std::vector<const T*> found;
    std::vector<const Node*> open{&root};
    while (!open.empty()) {
        const Node* node = open.back();
        open.pop_back();
        if (const auto* t = dynamic_cast<const T*>(node)) found.push_back(t);
        for (const auto& child : node->children()) open.push_back(child.get());
    }
    return found;
}

// How far `point` lies from the ray a light sends from its place; infinite behind it.
double miss_distance(const DirectionalLight3D& light, const glm::dvec3& point) {
    const glm::dvec3 to = point - light.position();
    const double along = glm::dot(to, light.direction());
    if (along <= 0.0) return std::numeric_limits<double>::infinity();
    return glm::length(to - along * light.direction());
}

// What start-up leaves for the player: the game waits in the menu with nothing falling and no HUD,
// Dunvel stands on his mark with his shirt and vest ready to stretch and his hair casting no shadow,
// and the room has two lights, neither casting shadows, both shining onto his neck from the camera's
// side: a warm window, the key light, from the screen's left and a cool ceiling lamp from above.
TEST(RealStartUp, AssemblesTheSceneAndWaitsInTheMenu) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    EXPECT_TRUE(c.in_menu);
    EXPECT_TRUE(c.active_items.empty());
    ASSERT_NE(c.hud, nullptr);
    EXPECT_FALSE(c.hud->is_visible_in_tree()) << "the HUD waits for a round";
    EXPECT_EQ(c.model->position(), GameController::DUNVEL_BASE);

    // Stretching the collar moves the shirt and the vest, and nothing else of him.
    g.pose(-1.0, 1.2);
    std::set<std::string> stretched;
    for (const MeshInstance3D* mesh : nodes_of<MeshInstance3D>(*c.model)) {
        const int pull = mesh->find_blend_shape("Pull_Back_Down");
        if (pull >= 0 && mesh->blend_shape_value(pull) > 1.0f) stretched.insert(mesh->name());
    }
    EXPECT_EQ(stretched, (std::set<std::string>{"Dunvel_Shirt", "Dunvel_Vest"}));
    g.pose(0.0, 0.0);

    // Of his own meshes, only the hair strands cast no shadow.
    std::set<std::string> shadowless;
    for (const MeshInstance3D* mesh : nodes_of<MeshInstance3D>(*c.model)) {
        if (mesh->name().rfind("Dunvel_", 0) == 0 && !mesh->cast_shadows) shadowless.insert(mesh->name());
    }
    EXPECT_EQ(shadowless, (std::set<std::string>{"Dunvel_Hair_Strands"}));

    // The lights of the whole scene, found in it rather than in the controller's list.
    const auto lights = nodes_of<DirectionalLight3D>(g.app->tree().root());
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ((std::set<const DirectionalLight3D*>(c.scene_lights.begin(), c.scene_lights.end())),
              (std::set<const DirectionalLight3D*>(lights.begin(), lights.end())))
        << "the controller keeps the very lights the scene shines with";
    const DirectionalLight3D* window = nullptr;
    const DirectionalLight3D* ceiling = nullptr;
    for (const DirectionalLight3D* light : lights) {
        EXPECT_FALSE(light->shadows) << light->name();
        (light->name() == "Window_Left" ? window : ceiling) = light;
    }
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ceiling, nullptr);
    EXPECT_EQ(ceiling->name(), "Ceiling_Lamps");
    const glm::dvec3 neck = c.model->position() + SpikedCollar::CENTER;
    for (const DirectionalLight3D* light : lights) {
        EXPECT_LT(miss_distance(*light, neck), 0.1) << light->name() << " shines past his neck";
        EXPECT_LT(light->direction().y, 0.0) << light->name() << " shines from below";
    }
    EXPECT_GT(window->direction().z, 0.0) << "the window lights his face, not the back we see";
    EXPECT_LT(window->direction().x, -0.3) << "screen left is world +x";
    EXPECT_LT(ceiling->direction().y, -0.99) << "the ceiling lamp shines straight down";
    EXPECT_GT(window->energy, 2.0f * ceiling->energy) << "the window is the key light";
    EXPECT_GT(window->color.r, window->color.b) << "warm daylight";
    EXPECT_LT(ceiling->color.r, ceiling->color.b) << "cool lamps";

    // The catch sound is there, at its level below the rest of the game.
    ASSERT_NE(c.catch_audio, nullptr);
    EXPECT_GT(c.catch_audio->length(), 0.0);
    EXPECT_EQ(c.catch_audio->volume_db(), -5.0);
    EXPECT_TRUE(c.item_pool.empty()) << "the desktop makes no records before the first spawn";
    EXPECT_EQ(std::filesystem::path(c.save_path).filename(), "progress.json");
    EXPECT_EQ(c.save_path.rfind("/tmp/mervak_game_test_", 0), 0u) << "the tests keep out of the player's folder";
}

// The spawn lanes the packaged collar allows reach well out to either side with no gap between them,
// and the start says so in one console line that names the first and the last.
TEST(RealStream, LanesAreWideAndContiguousAndPrintedOnce) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    const std::vector<double>& lanes = g.game->reachable_lanes;
    ASSERT_FALSE(lanes.empty());
    EXPECT_LE(lanes.front(), -0.4);
    EXPECT_GE(lanes.back(), 0.4);
    for (std::size_t i = 1; i < lanes.size(); ++i) EXPECT_NEAR(lanes[i] - lanes[i - 1], 0.01, 1e-9) << "gap after " << lanes[i - 1];
    std::vector<std::string> printed;
    for (const std::string& line : g.app->printed_lines()) {
        if (line.rfind("REACHABLE_SPAWN_X: ", 0) == 0) printed.push_back(line);
    }
    ASSERT_EQ(printed.size(), 1u);
    double first = 0.0, last = 0.0;
    ASSERT_EQ(std::sscanf(printed[0].c_str(), "REACHABLE_SPAWN_X: %lf .. %lf", &first, &last), 2) << printed[0];
    EXPECT_NEAR(first, lanes.front(), 1e-9) << printed[0];
    EXPECT_NEAR(last, lanes.back(), 1e-9) << printed[0];
    std::printf("lanes %.2f .. %.2f\n", lanes.front(), lanes.back());
}

TEST(RealStartUp, WhatThePreloadReadIsWhatStartUpUses) {
    use_scratch_data_folder();
    clear_model_cache();
    Preload preload = start_preload(true).get();
    InterfaceFonts fonts = start_font_preload().get();
    ASSERT_TRUE(preload.collar && preload.guard);
    const auto preloaded_character = [&]() -> std::shared_ptr<const Model> {
        for (const auto& [path, model] : preload.models)
            if (path == data_path(GameController::MODEL_SCENE)) return model;
        return nullptr;
    }();
    ASSERT_TRUE(preloaded_character);
    ASSERT_TRUE(preloaded_character->meshes[0]->surfaces[0].lod_levels) << "detail levels made on the worker";
    const std::vector<CollarSample> collar = *preload.collar;
    ASSERT_TRUE(preload.mogg_sound && fonts.regular && fonts.bold && preload.mogg_logo);
    const std::size_t sting_samples = preload.mogg_sound->samples.size();
    const std::shared_ptr<Font> regular = fonts.regular, bold = fonts.bold;

    auto app = App::create_for_tests();
    auto* game = app->tree().root().add_child(std::make_unique<GameController>(*app));
    app->set_delegate(game);
    game->preloaded_fonts = std::move(fonts);
    game->_take_preload(std::move(preload));
    ASSERT_TRUE(game->start_up()) << game->startup_error;
    std::string error;
    EXPECT_EQ(load_model(data_path(GameController::MODEL_SCENE), error), preloaded_character);
    ASSERT_EQ(game->collar.size(), collar.size());
    EXPECT_EQ(game->collar[0].rest, collar[0].rest);
    EXPECT_FALSE(game->preloaded_collar || game->preloaded_guard) << "taken, not kept twice";
    EXPECT_EQ(default_theme().font, regular);
    EXPECT_EQ(game->bold_font, bold);
    EXPECT_FALSE(game->preloaded_fonts.regular || game->preloaded_fonts.bold || game->preloaded_mogg_sound ||
                 game->preloaded_mogg_logo);
    EXPECT_NEAR(game->mogg_audio->length(), static_cast<double>(sting_samples) / AudioDevice::kChannels / AudioDevice::kFrequency, 1e-9);
    EXPECT_GT(game->guard_data.resolution, 0);
    clear_model_cache();
}

TEST(RealStartUp, ScriptedArgumentsGetAProgressFileOfTheirOwn) {
    struct Case {
        const char* arg;
        bool own_file;
    };
    for (Case k : {Case{"--self-test", true}, Case{"--capture-progression", true}, Case{"--test-nothing", true},
                   Case{"--self-testing", true}, Case{"--play", false}, Case{"-test-x", false}}) {
        RealGame g({k.arg});
        ASSERT_TRUE(g.started) << g.game->startup_error;
        const std::string own = "test_progress_" + std::to_string(g.app->process_id()) + ".json";
        EXPECT_EQ(std::filesystem::path(g.game->save_path).filename() == own, k.own_file) << k.arg;
    }
}

TEST(RealStartUp, PhoneLayoutWarmsThePoolWithTheLighterPouch) {
    RealGame g({"--test-android-layout"});
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    ASSERT_EQ(c.item_pool.size(), 9u);
    EXPECT_EQ(c.render_quality.msaa, 2);
    std::set<int> kinds;
    const Litter* pouch = nullptr;
    for (const auto& record : c.item_pool) {
        kinds.insert(record->kind);
        EXPECT_FALSE(record->node->visible()) << "kind " << record->kind;
        if (record->kind == 8) pouch = record.get();
    }
    EXPECT_EQ(kinds.size(), 9u) << "one record of every kind";
    ASSERT_NE(pouch, nullptr);
    // The pouch the phone draws has under half the triangles of the desktop's.
    auto triangles = [](const Litter& item) {
        std::size_t n = 0;
        for (const MeshInstance3D* mesh : nodes_of<MeshInstance3D>(*item.node))
            for (const Surface& surface : mesh->mesh()->surfaces) n += surface.triangle_count();
        return n;
    };
    RealGame desktop;
    ASSERT_TRUE(desktop.started) << desktop.game->startup_error;
    EXPECT_LT(triangles(*pouch) * 2, triangles(desktop.game->_create_pooled_item(8)));
}

// Each kind meets the collar and the cloth at the size of its own model, on both layouts: no radius is
// the range's clamp (an item drawn larger or smaller than it touches), a coin is smaller than a can, a
// can smaller than a pouch, and the phone's lighter pouch is the desktop's size.
TEST(RealLitter, EachKindTouchesAtItsOwnSize) {
    std::map<bool, std::vector<double>> radii;
    for (bool phone : {false, true}) {
        RealGame g(phone ? std::vector<std::string>{"--test-android-layout"} : std::vector<std::string>{});
        ASSERT_TRUE(g.started) << g.game->startup_error;
        for (int kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
            const double r = g.game->_create_pooled_item(kind).radius;
            EXPECT_GT(r, 0.025) << "kind " << kind << " phone " << phone << " is held up to the smallest size";
            EXPECT_LT(r, 0.075) << "kind " << kind << " phone " << phone << " is cut down to the largest size";
            radii[phone].push_back(r);
        }
        const std::vector<double>& r = radii[phone];
        EXPECT_LT(r[1] * 1.2, r[4]) << "coin and can, phone " << phone;
        EXPECT_LT(r[4] * 1.1, r[8]) << "can and pouch, phone " << phone;
    }
    EXPECT_NEAR(radii[true][8], radii[false][8], 0.002) << "the two pouches";
}

TEST(RealStartUp, WindowsGetsTheFixedWindowUnlessThePhoneLayoutIsOn) {
    {
        RealGame g({}, "windows");
        ASSERT_TRUE(g.started) << g.game->startup_error;
        EXPECT_EQ(g.app->window_size(), glm::ivec2(501, 924));
        EXPECT_FALSE(g.app->is_resizable());
        EXPECT_FALSE(g.app->is_maximizable());
        EXPECT_EQ(g.app->window_min_size(), glm::ivec2(501, 924));
        EXPECT_EQ(g.app->window_max_size(), glm::ivec2(501, 924));
    }
    RealGame phone({"--test-android-layout"}, "windows");
    ASSERT_TRUE(phone.started) << phone.game->startup_error;
    EXPECT_TRUE(phone.app->is_resizable());
    EXPECT_EQ(phone.app->window_max_size(), glm::ivec2(0, 0));
    EXPECT_EQ(phone.game->item_pool.size(), 9u) << "the phone layout everywhere";
    EXPECT_NE(phone.game->save_path.find("test_progress_"), std::string::npos);
}

TEST(RealStartUp, ASpoiledPackagedFileStopsStartUpNamingIt) {
    struct Case {
        const char* file;
        const char* content;  // nullptr: missing
    };
    for (Case k : {Case{"assets/dunvel.glb", nullptr}, Case{"assets/collar.json", "[{\"rest\": [0, 1]}]"},
                   Case{"assets/vest_guard_cache.bin", "MVGC"}, Case{"assets/audio/catch.mp3", "not a sound"},
                   Case{"assets/coin.glb", "glTF?"}, Case{"assets/audio/mogged.ogg", "not a sound"},
                   Case{"assets/mogged_crisp.png", nullptr}, Case{"assets/mogged_crisp.png", "not a picture"}}) {
        SpoiledData data(k.file, k.content);
        RealGame g;
        EXPECT_FALSE(g.started) << k.file;
        EXPECT_NE(g.game->startup_error.find(k.file), std::string::npos) << g.game->startup_error;
        EXPECT_EQ(g.game->startup_error.find('\n'), std::string::npos) << "one line";
        EXPECT_GT(g.game->startup_error.size(), std::string(k.file).size() + 2 + (data.root.string().size()))
            << "says what is wrong: " << g.game->startup_error;
    }
}

TEST(RealCollar, NineCatchesAtOnceCountNineSoundsOnEightVoices) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    c._reset_stream();
    c._clear_items();
    g.pose(0.0, 1.0);
    // Held, so that no voice ends by itself: the ninth catch alone must make room, by cutting the oldest.
    c.catch_audio->set_stream_paused(true);
    for (int i = 0; i < 9; ++i) c._spawn_item(SAFE_ITEMS[i % 8], 0.0, 4.0 + 0.01 * i);
    c._step_items(0.016, 3.1);
    EXPECT_EQ(c.catch_sound_count, 9);
    EXPECT_EQ(c.catch_audio->voices_playing(), 8);
    c.catch_audio->set_stream_paused(false);
}

TEST(RealCollar, EverySafeKindIsCaughtAtEveryStretch) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    for (int kind : SAFE_ITEMS) {
        const std::int64_t score = c.score;
        Litter& item = g.catch_one(kind, 0.0);
        EXPECT_EQ(item.state, LitterState::sinking) << "kind " << kind;
        EXPECT_EQ(c.score, score + 1);
    }
    for (double side : {-1.45, -1.0, 0.0, 1.0, 1.45}) {
        Litter& item = g.catch_one(4, side);
        ASSERT_EQ(item.state, LitterState::sinking) << side;
        c.lateral *= 0.96;
        c._apply_collar();
        c._step_bounce(0.05);
        c._step_sink(item, 0.08);
        EXPECT_TRUE(item.node->visible());
        EXPECT_GT(item.node->scale().x, 0.0);
        c._release();
        const double before = item.node->scale().x;
        c._step_collar(0.016);
        c._step_sink(item, 0.016);
        EXPECT_TRUE(item.node->visible());
        EXPECT_LT(item.node->scale().x, before) << side;
    }
}

// The packaged collar held wide open still lets a drop well to either side of Dunvel go by: the
// opening is his collar, not the width of the screen. (The closed collar and the listed lanes are the
// small fixture's to pin, tests/game/litter_test.cpp and stream_test.cpp.)
TEST(RealCollar, ADropFarToEitherSideMissesTheOpenCollar) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    for (double side : {-1.45, 0.0, 1.45}) {
        g.pose(side, 1.45);
        ASSERT_TRUE(c._catch_segment({0.3 * side, 4, FALL_Z}, {0.3 * side, 0, FALL_Z})) << "held open at " << side;
        for (double x : {-1.4, 1.4}) EXPECT_FALSE(c._catch_segment({x, 4, FALL_Z}, {x, 0, FALL_Z})) << side << ", " << x;
    }
}

// In a round on the assembled game, a finger on the drawn collar's edge takes it through the HUD and
// the other layers, a drag opens the shirt and the vest with it, and let go it springs back shut. How
// the drag maps to the pose is the small fixture's to pin (tests/game/collar_test.cpp).
TEST(RealCollar, AFingerOnTheDrawnCollarOpensItAndLetGoItShuts) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    c._start_game();
    auto weights = [&](const char* shape) {
        std::set<double> seen;
        for (const MeshInstance3D* mesh : nodes_of<MeshInstance3D>(*c.model)) {
            if (const int i = mesh->find_blend_shape(shape); i >= 0) seen.insert(mesh->blend_shape_value(i));
        }
        return seen;
    };
    const glm::dvec2 edge = c.camera->unproject_position(c._outer(static_cast<int>(c.collar.size()) / 2));
    InputEvent e;
    e.kind = InputKind::TouchPress;
    e.pressed = true;
    e.touch_index = 0;
    e.position = edge;
    g.app->inject_event(e);
    ASSERT_EQ(c.pointer_id, 0) << "nothing in front of the collar takes the touch";
    e.kind = InputKind::TouchDrag;
    e.position = edge + glm::dvec2(-1000, 0);
    g.app->inject_event(e);
    ASSERT_GT(c.lateral, 1.0);
    // Both garment meshes, and only they, wear the pose.
    EXPECT_EQ(weights("Pull_Back_Down"), (std::set<double>{static_cast<float>(c.pull)}));
    EXPECT_EQ(weights("Pull_Right"), (std::set<double>{static_cast<float>(c.lateral)}));
    EXPECT_EQ(weights("Pull_Left"), (std::set<double>{0.0}));
    e.kind = InputKind::TouchPress;
    e.pressed = false;
    g.app->inject_event(e);
    for (int tick = 0; tick < 60 && c.pull > 0.0; ++tick) g.app->step_tick(1.0 / 60.0);
    EXPECT_EQ(c.pull, 0.0) << "still open a second after the release";
    EXPECT_EQ(weights("Pull_Back_Down"), (std::set<double>{0.0}));
    EXPECT_EQ(weights("Pull_Right"), (std::set<double>{0.0}));
}

TEST(RealVestGuard, SmallStepCatchesRemainPossible) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    test::expect_small_step_catches(*g.game, [&](double lateral, double pull) { g.pose(lateral, pull); });
}

// A point the cloth covers at (side, |side|) but that lies clear of the resting cloth.
std::optional<glm::dvec3> contact_point(RealGame& g, double side) {
    GameController& c = *g.game;
    g.pose(side, std::abs(side));
    std::vector<glm::dvec2> midpoints;
    const double model_y = c.model->position().y;
    for (std::size_t i = 0; i + 1 < c.guard_sections.size(); i += 2) {
        const glm::dvec2 m = (c.guard_sections[i] + c.guard_sections[i + 1]) * 0.5;
        if (m.y + model_y >= 0.95 && m.y + model_y <= 1.2 && std::abs(m.x) <= 0.7) midpoints.push_back(m);
    }
    g.pose(0.0, 0.0);
    for (const glm::dvec2& m : midpoints) {
        bool clear = true;
        for (std::size_t i = 0; i + 1 < c.guard_sections.size() && clear; i += 2) {
            clear = glm::distance(nearest_point_on_segment(m, c.guard_sections[i], c.guard_sections[i + 1]), m) >= 0.1;
        }
        if (clear) return glm::dvec3(m.x, m.y + model_y, FALL_Z);
    }
    return std::nullopt;
}

TEST(RealVestGuard, FastClothSweepProducesARealRebound) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    GameController& c = *g.game;
    for (double side : {-1.35, 1.35}) {
        for (int kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
            c._clear_items();
            const auto point = contact_point(g, side);
            ASSERT_TRUE(point) << "Need a free point swept by the cloth, side " << side;
            g.pose(0.0, 0.0);
            Litter& item = c._spawn_item(kind, point->x, point->y);
            c._deflect_from_vest(item);
            EXPECT_FALSE(item.deflected) << "No contact means no premature displacement";
            EXPECT_EQ(item.node->position(), *point);
            g.pose(side, std::abs(side));
            EXPECT_TRUE(item.deflected) << "Fast cloth sweep produces a real rebound: side " << side << " kind " << kind;
            EXPECT_TRUE(item.node->visible());
            EXPECT_EQ(item.node->position().z, FALL_Z) << "Rebound never shifts the fall plane";
            const std::int64_t score = c.score, sounds = c.catch_sound_count, missed = c.missed_count;
            const double x = item.node->position().x;
            c._step_items(0.1, 0.1);
            EXPECT_GT(std::abs(item.node->position().x - x), 0.035) << "Rebound is visibly lateral";
            EXPECT_EQ(item.state, LitterState::falling) << "Rebound does not count as catch";
            EXPECT_EQ(c.score, score);
            EXPECT_EQ(c.catch_sound_count, sounds);
            EXPECT_EQ(c.missed_count, missed);
        }
    }
}

TEST(RealStream, ALongClosedCollarRunStaysBoundedAndSpaced) {
    RealGame g;
    ASSERT_TRUE(g.started) << g.game->startup_error;
    g.game->in_menu = false;
    test::expect_long_closed_run_bounded_and_spaced(*g.game);
}

// The real program, headless: the lanes line and a clean exit.
TEST(RealProgram, HeadlessRunPrintsTheLanesAndExits) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const auto program = self.parent_path().parent_path() / "game" / "mervak";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "no game binary beside the tests";
    const std::string command = program.string() + " --headless --frames=2 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("REACHABLE_SPAWN_X: "), std::string::npos) << output;
}

}  // namespace
}  // namespace mervak
