#pragma once
// Scenarios run on both the small hand-made data (tests/game) and the packaged character
// (tests/game_integration): the same checks, so the two can never drift apart, and the packaged data
// shows what the small data cannot.
#include "engine/scene/camera3d.h"
#include "engine/scene/node3d.h"
#include "game/main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace mervak::test {

// Two minutes of the stream as the tick runs it (fall speed, items, budget, waves) with the collar
// closed, so that everything is missed: never more than the active bound, waves in distant lanes never
// side by side, several items on screen at once, and missed records reused.
inline void expect_long_closed_run_bounded_and_spaced(GameController& c) {
    c._reset_stream();
    std::size_t most_on_screen = 0;
    const double bottom_line = 900.0;
    for (int step = 0; step < 7200; ++step) {
        c._advance_stream(1.0 / 60.0);
        ASSERT_LE(c.active_items.size(), static_cast<std::size_t>(GameController::MAX_ACTIVE));
        std::size_t on_screen = 0;
        for (const Litter* a : c.active_items) {
            const double y = c.camera->unproject_position(a->node->position()).y;
            if (y >= 0.0 && y <= bottom_line) ++on_screen;
            for (const Litter* b : c.active_items) {
                if (a == b || a->deflected || b->deflected) continue;
                const glm::dvec3 pa = a->node->position(), pb = b->node->position();
                if (std::abs(pa.x - pb.x) > 0.25) {
                    EXPECT_GE(std::abs(pa.y - pb.y), 0.8) << "distant lanes side by side, step " << step;
                }
            }
        }
        most_on_screen = std::max(most_on_screen, on_screen);
    }
    EXPECT_GE(most_on_screen, 3u);
    EXPECT_GT(c.missed_count, 10);
    EXPECT_EQ(c.score, 0);
    const std::size_t spawned = static_cast<std::size_t>(c.missed_count) + c.active_items.size();  // none caught
    EXPECT_LT(c.item_pool.size() * 3, spawned) << "missed records are reused";
}

// Every safe kind dropped in small steps toward the collar held open at the left, the middle and the
// right is caught: the cloth swept along with the stretch never knocks it off the opening's path.
// `pose` holds the collar open as a player would.
inline void expect_small_step_catches(GameController& c, const std::function<void(double, double)>& pose) {
    for (double side : {-1.35, 0.0, 1.35}) {
        for (int kind : SAFE_ITEMS) {
            c._clear_items();
            pose(side, std::max(1.0, std::abs(side)));
            Litter& item = c._spawn_item(kind, side * 0.3, 4.0);
            for (int i = 0; i < 400 && item.state == LitterState::falling; ++i) c._step_items(0.01, 0.016);
            EXPECT_EQ(item.state, LitterState::sinking) << "side " << side << " kind " << kind;
        }
    }
}

}  // namespace mervak::test
