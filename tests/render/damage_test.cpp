// Which rectangles of the kept view are drawn again, from the footprints of two frames.
#include "engine/render/damage.h"

#include <gtest/gtest.h>

namespace mervak {
namespace {

const PixelRect kBounds{0, 0, 500, 900};

// No unbent look and an empty bent rectangle: a change can only be told from look and rect.
Footprint still(std::uint64_t look, PixelRect rect) { return {look, 0, rect, {}}; }
// Two footprints with equal unbent but different look stand for one thing bent in two ways.
Footprint bending(std::uint64_t look, std::uint64_t unbent, PixelRect rect, PixelRect bent) {
    return {look, unbent, rect, bent};
}

// Each case feeds two frames to update and checks what the second one returns.
TEST(Damage, WhatChangedAndNothingElseIsDrawnAgain) {
    const PixelRect a{10, 10, 20, 20}, b{300, 600, 40, 40}, moved{12, 10, 20, 20};
    struct Case {
        const char* what;
        std::vector<Footprint> before, after;
        std::vector<PixelRect> damaged;
    };
    // The first case also swaps the order, so footprints may not be matched by index. Moving a by
    // 2 damages x 10 to 32, both places at once. The bent area goes from y 100-150 to 120-170,
    // which gives height 70.
    const std::vector<Case> cases = {
        {"nothing changed", {still(1, a), still(2, b)}, {still(2, b), still(1, a)}, {}},
        {"one moved", {still(1, a), still(2, b)}, {still(3, moved), still(2, b)}, {a.united(moved)}},
        {"one vanished", {still(1, a), still(2, b)}, {still(2, b)}, {a}},
        {"one appeared", {still(2, b)}, {still(1, a), still(2, b)}, {a}},
        {"one of two alike vanished", {still(1, a), still(1, a)}, {still(1, a)}, {a}},
        {"bent only: what the shapes moved, then and now",
         {bending(5, 9, kBounds, {100, 100, 50, 50})},
         {bending(6, 9, kBounds, {100, 120, 50, 50})},
         {{100, 100, 50, 70}}},
        {"two alike bent: which was which is unclear, so the whole of each",
         {bending(5, 9, {0, 0, 100, 100}, {0, 0, 10, 10}), bending(7, 9, {0, 0, 100, 100}, {0, 0, 10, 10})},
         {bending(6, 9, {0, 0, 100, 100}, {0, 0, 10, 10}), bending(8, 9, {0, 0, 100, 100}, {0, 0, 10, 10})},
         {{0, 0, 100, 100}}},
    };
    for (const Case& c : cases) {
        Damage damage;
        // This call also stores the "before" frame that the next one is compared with, so a case
        // stops here if it goes wrong.
        ASSERT_EQ(damage.update(1, c.before, kBounds), std::vector<PixelRect>{kBounds}) << "the first frame is whole";
        EXPECT_EQ(damage.update(1, c.after, kBounds), c.damaged) << c.what;
    }
}

// The footprints stay the same throughout; only the first argument and forget() can cause a
// redraw.
TEST(Damage, ASharedChangeOrAForgottenPictureRedrawsTheWhole) {
    Damage damage;
    const std::vector<Footprint> same = {still(1, {10, 10, 20, 20})};
    damage.update(1, same, kBounds);
    EXPECT_TRUE(damage.update(1, same, kBounds).empty());
    EXPECT_EQ(damage.update(2, same, kBounds), std::vector<PixelRect>{kBounds}) << "the camera moved";
    damage.forget();
    EXPECT_EQ(damage.update(2, same, kBounds), std::vector<PixelRect>{kBounds}) << "the picture was remade";
}

TEST(Damage, RectanglesMergeWhenTheyOverlapOrAreTooMany) {
    // Overlapping ones become one; one far away stays apart.
    EXPECT_EQ(merge_rects({{0, 0, 100, 100}, {50, 50, 100, 100}, {400, 800, 10, 10}}, 6),
              (std::vector<PixelRect>{{0, 0, 150, 150}, {400, 800, 10, 10}}));
    // Near neighbours cost less as one.
    EXPECT_EQ(merge_rects({{0, 0, 10, 10}, {12, 0, 10, 10}}, 6), (std::vector<PixelRect>{{0, 0, 22, 10}}));
    // Ten scattered far apart come down to the limit, and still cover every one of them.
    std::vector<PixelRect> scattered;
    // Each is 20 wide with 130 between neighbours in x, so none overlap and only the limit forces
    // merging.
    for (int i = 0; i < 10; ++i) scattered.push_back({i * 150, (i % 2) * 400, 20, 20});
    const auto merged = merge_rects(scattered, Damage::MAX_RECTS);
    EXPECT_EQ(merged.size(), Damage::MAX_RECTS);
    for (const PixelRect& r : scattered) {
        bool covered = false;
        // The union with r equals m exactly when r lies wholly inside m.
        for (const PixelRect& m : merged) covered = covered || m.united(r) == m;
        EXPECT_TRUE(covered) << r.x << "," << r.y;
    }
}

}  // namespace
}  // namespace mervak
