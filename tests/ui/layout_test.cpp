// Boxes, centring, margins, panels, anchors and the minimum sizes that flow up through them.
#include <vector>

#include "engine/ui/container.h"
#include "engine/ui/panel.h"
#include "tests/ui/ui_fixture.h"

namespace mervak::test {
namespace {

using Layout = UiFixture;

struct Child {
    float min;  // along the box
    int flags;  // along the box
    // Weight among expanding children. In a 200 px column with one gap, ratios 1 and 3 divide 190
    // px at 47.5; the first length is rounded down to 47 and the second gets the remaining 143.
    float ratio;
};
struct BoxCase {
    const char* name;
    bool vertical;
    // Matters only while there is free room that no child claims. Children of 20 and 30 with a gap
    // use 60 of 200 px, so Center starts at 70 and End at 140; with an expander the first child
    // starts at 0 whatever is set here.
    BoxAlignment alignment;
    std::vector<Child> children;
    // One pair for each child, in the same order, because the checks index both lists together.
    std::vector<std::pair<float, float>> expected;  // (start, length) along the box
};

// A 300 x 200 box with 10 px between children.
TEST_F(Layout, BoxPlacesChildrenByMinimumExpandAndAlignment) {
    // F fills the slot a child is given; E also claims a share of the free room.
    const int F = SizeFlags::Fill, E = SizeFlags::ExpandFill;
    // Where a share is smaller than a child's minimum, the minimum wins: 190 px split evenly gives
    // 95, so the child of 150 keeps 150 and the other gets 40. The last row needs 410 px against
    // 300, so Center has nothing to distribute and the first child starts at 0.
    const std::vector<BoxCase> cases = {
        {"column at the top", true, BoxAlignment::Begin, {{20, F, 1}, {30, F, 1}}, {{0, 20}, {30, 30}}},
        {"column centred", true, BoxAlignment::Center, {{20, F, 1}, {30, F, 1}}, {{70, 20}, {100, 30}}},
        {"column at the bottom", true, BoxAlignment::End, {{20, F, 1}, {30, F, 1}}, {{140, 20}, {170, 30}}},
        {"one child takes the rest", true, BoxAlignment::Center, {{20, F, 1}, {30, E, 1}}, {{0, 20}, {30, 170}}},
        {"expanders share by ratio", true, BoxAlignment::Begin, {{0, E, 1}, {0, E, 3}}, {{0, 47}, {57, 143}}},
        {"an expander never goes below its minimum", true, BoxAlignment::Begin,
         {{150, E, 1}, {0, E, 1}}, {{0, 150}, {160, 40}}},
        {"row", false, BoxAlignment::Begin, {{50, F, 1}, {0, E, 1}, {40, F, 1}}, {{0, 50}, {60, 190}, {260, 40}}},
        {"row too small keeps minimums", false, BoxAlignment::Center, {{200, F, 1}, {200, F, 1}},
         {{0, 200}, {210, 200}}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = layer->make_child<BoxContainer>(c.vertical);
        box->set_separation(10);
        box->set_alignment(c.alignment);
        box->set_rect({0, 0, 300, 200});
        std::vector<Control*> kids;
        for (const Child& ch : c.children) {
            auto* k = box->make_child<Control>();
            // The 5 px across the box is far below the box's own width or height, so the check
            // across it can pass only if the child was stretched.
            k->set_custom_minimum_size(c.vertical ? glm::vec2(5, ch.min) : glm::vec2(ch.min, 5));
            // Only the flags along the box are set; the other axis keeps its default, which the
            // last check expects to fill.
            if (c.vertical) k->set_v_size_flags(ch.flags);
            else k->set_h_size_flags(ch.flags);
            k->set_stretch_ratio(ch.ratio);
            kids.push_back(k);
        }
        settle();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const Rect2 r = kids[i]->rect();
            EXPECT_FLOAT_EQ(c.vertical ? r.position.y : r.position.x, c.expected[i].first) << "child " << i;
            EXPECT_FLOAT_EQ(c.vertical ? r.size.y : r.size.x, c.expected[i].second) << "child " << i;
            // Across the box every filling child spans it.
            EXPECT_FLOAT_EQ(c.vertical ? r.size.x : r.size.y, c.vertical ? 300 : 200);
        }
        // Takes the finished box away so that the next case is laid out alone on the layer.
        layer->remove_child(box);
    }
}

TEST_F(Layout, ChildrenThatDoNotFillSitAtStartCentreOrEnd) {
    auto* row = layer->make_child<HBoxContainer>();
    row->set_rect({0, 0, 200, 48});
    auto* top = row->make_child<Control>();
    auto* mid = row->make_child<Control>();
    auto* bottom = row->make_child<Control>();
    for (Control* c : {top, mid, bottom}) c->set_custom_minimum_size({20, 10});
    top->set_v_size_flags(SizeFlags::ShrinkBegin);
    mid->set_v_size_flags(SizeFlags::ShrinkCenter);
    bottom->set_v_size_flags(SizeFlags::ShrinkEnd);
    settle();
    EXPECT_EQ(top->rect(), Rect2(0, 0, 20, 10));
    // x is the first child's 20 px plus the default separation of 4, and y is (48 - 10) / 2. The
    // last child sits at 48 - 10 = 38.
    EXPECT_EQ(mid->rect(), Rect2(24, 19, 20, 10));
    EXPECT_EQ(bottom->rect(), Rect2(48, 38, 20, 10));
}

TEST_F(Layout, HiddenChildrenTakeNoRoom) {
    auto* col = layer->make_child<VBoxContainer>();
    col->set_separation(6);
    auto* a = col->make_child<Control>();
    auto* b = col->make_child<Control>();
    auto* c = col->make_child<Control>();
    for (Control* k : {a, b, c}) k->set_custom_minimum_size({10, 20});
    settle();
    // Three children of 20 and two gaps of 6.
    EXPECT_FLOAT_EQ(col->size().y, 72);
    b->set_visible(false);
    settle();
    // The hidden child takes one gap away with it: 20 + 6 = 26 for the last child, and 20 + 6 + 20
    // = 46 for the column.
    EXPECT_FLOAT_EQ(c->position().y, 26);
    EXPECT_FLOAT_EQ(col->combined_minimum_size().y, 46);
}

TEST_F(Layout, MinimumSizeFlowsUpThroughNestedBoxesAtTheEndOfTheFrame) {
    auto* panel = layer->make_child<PanelContainer>();
    StyleBoxFlat style;
    style.set_content_margin_all(8);
    panel->set_style(style);
    auto* col = panel->make_child<VBoxContainer>();
    col->set_separation(4);
    auto* row = col->make_child<HBoxContainer>();
    row->set_separation(4);
    auto* a = row->make_child<Control>();
    auto* b = row->make_child<Control>();
    auto* c = col->make_child<Control>();
    a->set_custom_minimum_size({30, 20});
    b->set_custom_minimum_size({40, 10});
    c->set_custom_minimum_size({10, 50});
    settle();
    // The row is 30 + 4 + 40 = 74 wide and 20 high. The column is as wide as its widest child, 74,
    // and 20 + 4 + 50 = 74 high. The style's margin of 8 on both sides adds 16 each way.
    EXPECT_EQ(panel->combined_minimum_size(), glm::vec2(74 + 16, 74 + 16));
    EXPECT_EQ(panel->size(), glm::vec2(90, 90));

    int announced = 0;
    // Connected after the first settle, so the counter sees only the changes below.
    panel->minimum_size_changed.connect([&] { ++announced; });
    a->set_custom_minimum_size({100, 40});
    a->set_custom_minimum_size({120, 40});  // a burst settles once
    EXPECT_EQ(announced, 0) << "announced only at the end of the frame";
    settle();
    EXPECT_EQ(announced, 1);
    // The row is now 120 + 4 + 40 = 164 wide and 40 high, and the column 40 + 4 + 50 = 94 high.
    // Only the last value of the burst counts.
    EXPECT_EQ(panel->combined_minimum_size(), glm::vec2(164 + 16, 94 + 16));
    EXPECT_EQ(panel->size(), glm::vec2(180, 110)) << "a control grows to its new minimum";
    // Starts below the row and its gap, 40 + 4, and is stretched to the column's 164 although it
    // needs only 10.
    EXPECT_EQ(c->rect(), Rect2(0, 44, 164, 50));
}

TEST_F(Layout, CentreAndMarginContainers) {
    auto* center = layer->make_child<CenterContainer>();
    center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* margin = center->make_child<MarginContainer>();
    margin->set_margin(Side::Left, 12);
    margin->set_margin(Side::Right, 12);
    margin->set_margin(Side::Top, 5);
    auto* inner = margin->make_child<Control>();
    // The odd width makes the centring come out at a half pixel.
    inner->set_custom_minimum_size({101, 40});
    settle();
    // The size is 12 + 101 + 12 by 5 + 40, as the bottom margin was never set. The position is 275
    // / 2 = 137.5 and 255 / 2 = 127.5, each rounded down.
    EXPECT_EQ(margin->rect(), Rect2(137, 127, 125, 45)) << "centred, rounded down to whole pixels";
    EXPECT_EQ(inner->rect(), Rect2(12, 5, 101, 40));
}

TEST_F(Layout, AnchorsFollowTheViewport) {
    auto* full = layer->make_child<Control>();
    full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* centred = layer->make_child<Control>();
    centred->set_anchors_and_offsets_preset(LayoutPreset::Center);
    // Wider than the 400 px viewport on purpose: half of 450 from the centre at 200 gives x = -25,
    // so the control hangs over both edges equally.
    centred->set_custom_minimum_size({450, 152});
    int resizes = 0;
    full->resized.connect([&] { ++resizes; });
    settle();
    EXPECT_EQ(full->rect(), Rect2(0, 0, 400, 300));
    EXPECT_EQ(centred->rect(), Rect2(-25, 74, 450, 152)) << "grows both ways from the centre";

    // No settle follows: anchored rectangles are expected to change within this call.
    set_ui_viewport_size(tree, {501, 924});
    EXPECT_EQ(full->rect(), Rect2(0, 0, 501, 924));
    // Just one signal in total, so the settle before the viewport change must not have fired it.
    EXPECT_EQ(resizes, 1);
    // The stored rectangle keeps the half pixel, (501 - 450) / 2 = 25.5, unlike the one placed by
    // CenterContainer.
    EXPECT_EQ(centred->rect(), Rect2(25.5f, 386, 450, 152)) << "drawing snaps it to whole pixels";

    // A layer made later starts at the tree's viewport.
    auto* late = tree.root().make_child<CanvasLayer>(30);
    auto* cover = late->make_child<Control>();
    cover->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    EXPECT_EQ(cover->size(), glm::vec2(501, 924));
}

TEST_F(Layout, ResizedFiresOnlyWhenTheSizeChanges) {
    auto* c = layer->make_child<Control>();
    int resizes = 0;
    c->resized.connect([&] { ++resizes; });
    // The one call that counts: the next repeats the size, and the one after it only moves the
    // control.
    c->set_size({10, 10});
    c->set_size({10, 10});
    c->set_position({5, 5});
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(c->rect(), Rect2(5, 5, 10, 10));
}

}  // namespace
}  // namespace mervak::test
