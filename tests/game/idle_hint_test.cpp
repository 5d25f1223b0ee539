// The idle hint: eight seconds of a round without activity bring arrows over the collar that fade
// in and pulse; any activity, and every state in which the player is busy elsewhere, hides them and
// starts the wait again. The arrows are laid out in screen pixels whatever the zoom.
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh.h"
#include "props/collar_hint_3d.h"
#include "tests/game/round_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace mervak::test {
namespace {

struct HintGame : RoundGame {
    CollarHint3D* hint = nullptr;
    HintGame() {
        EXPECT_TRUE(c._create_idle_hint());
        hint = c.idle_hint;
        start_at(0);
    }
    bool showing() const { return hint->visible(); }
    // Rendered frames without fixed ticks: the idle clock runs on frames, and nothing falls.
    void idle(double seconds) { app->step_frame(seconds); }
    glm::dvec2 collar_middle() const { return screen(c._outer(static_cast<int>(c.collar.size()) / 2)); }
};

TEST(IdleHint, ShowsAfterEightSecondsFadingInAndPulsing) {
    HintGame g;
    EXPECT_FALSE(g.showing()) << "hidden from the start";
    g.idle(8.0 - 1.0 / 64.0);
    EXPECT_FALSE(g.showing());
    g.idle(1.0 / 64.0);  // exactly 8 s: shown, still transparent, the arrows short
    ASSERT_TRUE(g.showing());
    EXPECT_EQ(g.hint->alpha(), 0.0);
    EXPECT_NEAR(g.hint->length(), 40.0, 0.05);
    EXPECT_EQ(g.hint->origin(), g.collar_middle());
    // Laid on the plane just beyond the litter's: what falls passes in front of the arrows.
    for (const glm::vec3& p : g.hint->face_mesh().surfaces.front().positions) EXPECT_NEAR(p.z, FALL_Z + 0.09, 1e-6);
    g.idle(0.175);
    EXPECT_NEAR(g.hint->alpha(), 0.5, 1e-9);
    g.idle(0.175);  // 8.35 s: full
    EXPECT_NEAR(g.hint->alpha(), 1.0, 1e-9);
    // Shown for 0.9 s in all: the arrows at their longest; 1.8 s: short again.
    g.idle(0.9 - 1.0 / 64.0 - 0.35);
    EXPECT_NEAR(g.hint->length(), 90.0, 1e-6);
    g.idle(0.9);
    EXPECT_NEAR(g.hint->length(), 40.0, 1e-6);
    EXPECT_EQ(g.hint->alpha(), 1.0);
}

TEST(IdleHint, NeverShowsWhileThePlayerIsBusyElsewhereAndWaitsAfreshAfterwards) {
    struct Case {
        const char* what;
        std::function<void(HintGame&)> enter;
        std::function<void(HintGame&)> leave;
    };
    const Case cases[] = {
        {"in the menu", [](HintGame& g) { g.c.in_menu = true; }, [](HintGame& g) { g.c.in_menu = false; }},
        {"on the result screen", [](HintGame& g) { g.c.game_over = true; }, [](HintGame& g) { g.c.game_over = false; }},
        {"during the fuse", [](HintGame& g) { g.c.fuse_remaining = 2.0; }, [](HintGame& g) { g.c.fuse_remaining = -1.0; }},
        {"during the finisher", [](HintGame& g) { g.c.mogg_phase = GameController::MoggPhase::slowing; },
         [](HintGame& g) { g.c.mogg_phase = GameController::MoggPhase::idle; }},
        {"while the collar is held", [](HintGame& g) { g.c.pointer_id = 0; }, [](HintGame& g) { g.c.pointer_id = -2; }},
        // Resumed by hand while still unfocused, so it is the focus alone that keeps it hidden.
        {"while unfocused",
         [](HintGame& g) {
             g.app->inject_notification(AppNotification::FocusLost);
             g.c._set_game_paused(false);
         },
         [](HintGame& g) { g.app->inject_notification(AppNotification::FocusRegained); }},
        {"while paused", [](HintGame& g) { g.c._set_game_paused(true); }, [](HintGame& g) { g.c._set_game_paused(false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HintGame g;
        g.idle(7.0);
        k.enter(g);
        for (int i = 0; i < 20; ++i) g.idle(0.5);
        EXPECT_FALSE(g.showing());
        k.leave(g);
        g.idle(7.5);
        EXPECT_FALSE(g.showing()) << "the wait starts again when the state ends";
        g.idle(0.5);
        EXPECT_TRUE(g.showing());
    }
}

TEST(IdleHint, AnyActivityHidesItAtOnce) {
    struct Case {
        const char* what;
        std::function<void(HintGame&)> act;
    };
    const Case cases[] = {
        {"a touch far from the collar", [](HintGame& g) { g.touch(0, {20.0, 900.0}, true); }},
        {"a mouse press", [](HintGame& g) { g.mouse({480.0, 20.0}, true); }},
        {"a touch drag", [](HintGame& g) { g.touch_drag(3, {250.0, 800.0}); }},
        {"taking the collar", [](HintGame& g) { g.touch(0, g.collar_middle(), true); }},
        {"a caught grenade", [](HintGame& g) { g.c._start_grenade_fuse(); }},
        {"the round's end", [](HintGame& g) { g.c._finish_game(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HintGame g;
        g.idle(9.0);
        ASSERT_TRUE(g.showing());
        k.act(g);
        EXPECT_FALSE(g.showing());
        EXPECT_EQ(g.c.idle_seconds, 0.0);
        EXPECT_EQ(g.c.hint_phase, 0.0);
    }
}

TEST(IdleHint, AResizeMovesTheShownArrowsWithTheCollarAtOnce) {
    HintGame g;
    g.idle(8.5);
    ASSERT_TRUE(g.showing());
    const glm::dvec2 before = g.hint->origin();
    g.app->set_test_window_size(1080, 2400);
    EXPECT_NE(g.hint->origin(), before);
    EXPECT_EQ(g.hint->origin(), g.collar_middle());
}

// Screen points of every vertex of a layer's mesh, as the camera shows them.
std::vector<glm::dvec2> on_screen(const Mesh& mesh, const Camera3D& camera) {
    std::vector<glm::dvec2> points;
    for (const glm::vec3& p : mesh.surfaces.front().positions) points.push_back(camera.unproject_position(glm::dvec3(p)));
    return points;
}

bool has_point(const std::vector<glm::dvec2>& points, glm::dvec2 want) {
    for (const glm::dvec2& p : points) {
        if (glm::distance(p, want) < 1e-3) return true;  // stored as floats
    }
    return false;
}

TEST(CollarHint3D, ArrowsKeepTheirScreenSizeAtAnyZoomOnTheirPlanes) {
    for (glm::ivec2 size : {glm::ivec2{360, 640}, {501, 924}, {1440, 3200}}) {
        SCOPED_TRACE(size.x);
        HintGame g;
        g.app->set_test_window_size(size.x, size.y);
        const Camera3D& camera = *g.c.camera;
        const glm::dvec2 o{size.x * 0.5, size.y * 0.6};
        g.hint->update_hint(camera, o, 60.0, 1.0, -0.39);
        for (const auto& [mesh, half, plane] : {std::tuple{&g.hint->face_mesh(), 2.5, -0.39},
                                                std::tuple{&g.hint->outline_mesh(), 5.0, -0.389}}) {
            const std::vector<glm::dvec2> points = on_screen(*mesh, camera);
            // Three arrows of three strokes, two triangles each, and a dot of 24.
            EXPECT_EQ(mesh->surfaces.front().triangle_count(), 3u * 3u * 2u + 24u);
            // The straight-down shaft: from 16 px below the root to the tip, the stroke's half width
            // either side.
            for (glm::dvec2 corner : {glm::dvec2{-half, 16.0}, {half, 16.0}, {-half, 60.0}, {half, 60.0}})
                EXPECT_TRUE(has_point(points, o + corner)) << corner.x << "," << corner.y;
            for (const glm::vec3& p : mesh->surfaces.front().positions) EXPECT_NEAR(p.z, plane, 1e-6);
        }
    }
}

TEST(CollarHint3D, TheOutlineGoesDownFirstUnderAWhiteFace) {
    HintGame g;
    g.hint->update_hint(*g.c.camera, {250.0, 600.0}, 40.0, 0.5, -0.39);
    const Material& outline = g.hint->outline_material();
    const Material& face = g.hint->face_material();
    EXPECT_LT(outline.render_priority, face.render_priority);
    EXPECT_EQ(face.albedo, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(outline.albedo, glm::vec4(0.0f, 0.0f, 0.0f, 0.3f));
    for (const Material* m : {&outline, &face}) {
        EXPECT_TRUE(m->unshaded);
        EXPECT_TRUE(m->is_transparent());
        EXPECT_TRUE(m->double_sided);
        EXPECT_TRUE(m->depth_test);
    }
}

}  // namespace
}  // namespace mervak::test
