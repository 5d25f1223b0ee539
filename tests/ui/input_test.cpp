// Who takes a pointer event: layers top first, mouse filters, visibility, clipping and the pause;
// keyboard focus, the accept and cancel keys, tooltips and the cursor.
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "tests/ui/ui_fixture.h"

namespace mervak::test {
namespace {

// A control that records the events it was offered.
struct Probe : Control {
    explicit Probe(std::string n) : Control(std::move(n)) {}
    // Not owned: the vector must outlive every event sent to the probe. Left null, the probe
    // records nothing.
    std::vector<std::string>* log = nullptr;
    // Stays false throughout these tests, so whether a press counts as consumed follows from the
    // mouse filter and not from the handler.
    bool accept = false;
    bool take_cancel = false;
    // Only mouse presses are logged, so a press and release pair leaves one entry and touches
    // leave none.
    bool gui_input(const InputEvent& e, glm::vec2) override {
        if (log && e.kind == InputKind::MouseButton && e.pressed) log->push_back(name());
        return accept;
    }
    // Logs only after deciding to take the key, so an entry means that the cancel was taken, not
    // merely offered.
    bool unhandled_key_input(const InputEvent& e) override {
        if (!take_cancel || !e.is_cancel_action()) return false;
        if (log) log->push_back(name() + " cancel");
        return true;
    }
};

struct Routing : UiFixture {
    std::vector<std::string> log;
    // The rectangle is in the parent's coordinates. All probes of a test write to one log, so the
    // order of its entries is the order in which they were asked.
    Probe* probe(Node& parent, const std::string& name, Rect2 r, MouseFilter f) {
        auto* p = parent.make_child<Probe>(name);
        p->log = &log;
        p->set_rect(r);
        p->set_mouse_filter(f);
        return p;
    }
};

TEST_F(Routing, PressesGoTopLayerFirstAndStopPassIgnoreDecide) {
    // Layer 1: a HUD-like backing that passes, with a button on it. Layer 10: a warning that passes.
    // Layer 30 (hidden at first): a full-screen menu that stops everything.
    auto* hud = probe(*layer, "hud", {0, 0, 400, 100}, MouseFilter::Pass);
    // Covers (10, 10) to (60, 50), inside the HUD, so the press at (20, 20) lies over both. The
    // log naming only the button shows that the child is asked before its parent and that Stop
    // ends the search.
    auto* hud_button = probe(*hud, "hud button", {10, 10, 50, 40}, MouseFilter::Stop);
    // Spans x 100 to 200 and y 10 to 30, so (150, 15) falls on it, yet only the backing behind it
    // is logged.
    auto* text = probe(*hud, "hud text", {100, 10, 100, 20}, MouseFilter::Ignore);
    auto* warning_layer = tree.root().make_child<CanvasLayer>(10);
    probe(*warning_layer, "warning", {100, 150, 200, 100}, MouseFilter::Pass);
    auto* menu_layer = tree.root().make_child<CanvasLayer>(30);
    auto* menu = probe(*menu_layer, "menu", {0, 0, 400, 300}, MouseFilter::Stop);
    // The menu covers the whole 400 x 300 viewport, so it has to be out of the way while the cases
    // below run.
    menu_layer->set_visible(false);
    (void)text;
    settle();

    struct Case {
        const char* name;
        glm::vec2 at;
        bool consumed;
        std::vector<std::string> offered;
    };
    // A Pass control appears in `offered` while `consumed` stays false: it sees the press, and the
    // game gets it too. The point (50, 280) is below both the HUD (y up to 100) and the warning (y
    // up to 250), so nobody is asked.
    const std::vector<Case> cases = {
        {"button stops the press", {20, 20}, true, {"hud button"}},
        {"backing passes it on to the game", {300, 50}, false, {"hud"}},
        {"ignored text is seen through", {150, 15}, false, {"hud"}},
        {"warning lets the collar beneath be grabbed", {200, 200}, false, {"warning"}},
        {"nothing there", {50, 280}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(mouse(c.at, true), c.consumed);
        // Sending the release also ends the hold begun by the press, so the next case starts with
        // no button down.
        EXPECT_EQ(mouse(c.at, false), c.consumed) << "the release goes where the press went";
        EXPECT_EQ(log, c.offered);
    }

    // The menu, once shown, takes every press over everything beneath.
    menu_layer->set_visible(true);
    // These points reached the button, the backing and the warning a moment ago; now layer 30 is
    // asked first and its Stop keeps the others out of the log.
    for (glm::vec2 at : {glm::vec2(20, 20), glm::vec2(300, 50), glm::vec2(200, 200)}) {
        log.clear();
        EXPECT_TRUE(mouse(at, true));
        mouse(at, false);
        EXPECT_EQ(log, std::vector<std::string>{"menu"});
    }
    // Hidden again, or made to ignore the mouse: the HUD button is reachable again.
    menu->set_mouse_filter(MouseFilter::Ignore);
    log.clear();
    EXPECT_TRUE(mouse({20, 20}, true));
    mouse({20, 20}, false);
    EXPECT_EQ(log, std::vector<std::string>{"hud button"});
    // With the button gone, the backing at the same point is offered the press. It passes, so the
    // result is false although the log has an entry.
    hud_button->set_visible(false);
    log.clear();
    EXPECT_FALSE(mouse({20, 20}, true)) << "a hidden control takes nothing";
    mouse({20, 20}, false);
    EXPECT_EQ(log, std::vector<std::string>{"hud"});
}

TEST_F(Routing, ClippingAndScaleShapeWhatIsHit) {
    auto* fold = probe(*layer, "fold", {0, 0, 200, 40}, MouseFilter::Ignore);
    // The row starts at y 50 and the fold ends at y 40, so the clip hides the row entirely. The
    // fold itself ignores the mouse, so nothing else could take the press at (100, 60).
    fold->set_clip_contents(true);
    probe(*fold, "row below the fold", {0, 50, 200, 30}, MouseFilter::Stop);
    auto* panel = probe(*layer, "panel", {200, 100, 100, 100}, MouseFilter::Stop);
    panel->set_pivot_offset({50, 50});
    // Halving the 100 px panel about its middle leaves (225, 125) to (275, 175). The point (210,
    // 110) is inside the unscaled rectangle but outside this one; (240, 140) is inside both.
    panel->set_scale({0.5f, 0.5f});
    settle();
    EXPECT_FALSE(mouse({100, 60}, true)) << "clipped away by its parent";
    mouse({100, 60}, false);
    EXPECT_FALSE(mouse({210, 110}, true)) << "outside the scaled panel";
    mouse({210, 110}, false);
    EXPECT_TRUE(mouse({240, 140}, true)) << "inside the scaled panel";
    mouse({240, 140}, false);
}

TEST_F(Routing, PausedLayersIgnoreInputUnlessTheyKeepRunning) {
    auto* game_ui = probe(*layer, "paused screen", {0, 0, 400, 300}, MouseFilter::Stop);
    auto* hud_layer = tree.root().make_child<CanvasLayer>(5);
    // Set on the layer alone: the button below it has no mode of its own and still keeps working
    // during the pause.
    hud_layer->set_process_mode(ProcessMode::Always);
    probe(*hud_layer, "pause button", {0, 0, 50, 50}, MouseFilter::Stop);
    (void)game_ui;
    settle();
    tree.set_paused(true);
    EXPECT_TRUE(mouse({20, 20}, true));
    mouse({20, 20}, false);
    // Only the paused screen covers this point. It has a Stop filter, but the pause removes it
    // from the search, so the press is left unconsumed and unlogged.
    EXPECT_FALSE(mouse({200, 200}, true)) << "a paused control cannot take the press";
    mouse({200, 200}, false);
    EXPECT_EQ(log, std::vector<std::string>{"pause button"});
}

TEST_F(Routing, AGameDragCrossingAButtonStaysTheGames) {
    auto* button = layer->make_child<Button>("Пауза");
    button->set_rect({100, 0, 100, 50});
    int presses = 0;
    button->pressed.connect([&] { ++presses; });
    settle();
    // The button ends at y 50, so no control is under this press. That decides the owner of the
    // whole drag, up to the release.
    EXPECT_FALSE(mouse({150, 200}, true)) << "the game grabs the collar";
    EXPECT_FALSE(move({150, 20})) << "motion over the button is still the game's";
    EXPECT_FALSE(mouse({150, 20}, false)) << "and so is the release";
    EXPECT_EQ(presses, 0);
    // A press the button took keeps its motion and release, wherever they happen.
    EXPECT_TRUE(mouse({150, 20}, true));
    EXPECT_TRUE(move({150, 200}));
    EXPECT_TRUE(mouse({150, 200}, false));
}

TEST_F(Routing, TouchesAreCapturedPerFinger) {
    probe(*layer, "button", {0, 0, 100, 100}, MouseFilter::Stop);
    settle();
    // Builds the event by hand because the finger's index matters here. A lifted finger is a
    // TouchPress with `pressed` false.
    auto touch = [&](InputKind kind, int index, glm::vec2 at, bool pressed) {
        InputEvent e;
        e.kind = kind;
        e.touch_index = index;
        e.position = at;
        e.pressed = pressed;
        return route_input(tree, e);
    };
    EXPECT_TRUE(touch(InputKind::TouchPress, 0, {50, 50}, true));
    EXPECT_FALSE(touch(InputKind::TouchPress, 1, {200, 200}, true)) << "a second finger on the scene";
    EXPECT_TRUE(touch(InputKind::TouchDrag, 0, {300, 250}, false));
    // Finger 1 is now over the button, but its press landed on the scene, so its drag and release
    // stay with the game. Finger 0 is the reverse: it left the button and is still consumed.
    EXPECT_FALSE(touch(InputKind::TouchDrag, 1, {60, 60}, false));
    EXPECT_FALSE(touch(InputKind::TouchPress, 1, {60, 60}, false));
    EXPECT_TRUE(touch(InputKind::TouchPress, 0, {300, 250}, false));
}

struct Focus : UiFixture {
    VBoxContainer* col = nullptr;
    std::vector<Button*> buttons;
    std::vector<std::string> pressed;
    Focus() {
        col = layer->make_child<VBoxContainer>();
        // The zero height grows to what the children need: three 64 px buttons and two 14 px gaps
        // make 220, with the buttons starting at y 20, 98 and 176.
        col->set_rect({50, 20, 300, 0});
        col->set_separation(14);
        for (const char* t : {"Играть", "Накоплено ауры", "Статистика"}) {
            auto* b = col->make_child<Button>(t);
            b->set_custom_minimum_size({0, 64});
            // `t` is captured by value, since the loop variable is gone when the signal fires; the
            // literal it points to lives as long as the program.
            b->pressed.connect([this, t] { pressed.push_back(t); });
            buttons.push_back(b);
        }
        // Gives the buttons their rectangles before a test moves the focus or reads
        // `global_rect()`.
        settle();
    }
};

TEST_F(Focus, TabArrowsAndTheAcceptKey) {
    ASSERT_TRUE(buttons[0]->grab_focus());
    EXPECT_TRUE(key(Key::Tab));
    EXPECT_TRUE(buttons[1]->has_focus());
    EXPECT_TRUE(key(Key::Down));
    EXPECT_TRUE(buttons[2]->has_focus());
    EXPECT_TRUE(key(Key::Tab)) << "wraps round";
    EXPECT_TRUE(buttons[0]->has_focus());
    // The second argument turns Tab backwards, so from the first button the focus wraps to the
    // last.
    EXPECT_TRUE(key(Key::Tab, true));
    EXPECT_TRUE(buttons[2]->has_focus());
    EXPECT_TRUE(key(Key::Up));
    EXPECT_TRUE(buttons[1]->has_focus());
    // An unused arrow leaves the focus on button 1, which the two accept keys below rely on.
    EXPECT_FALSE(key(Key::Left)) << "nothing that way";

    EXPECT_TRUE(key(Key::Enter));
    EXPECT_TRUE(key(Key::Space));
    EXPECT_EQ(pressed, (std::vector<std::string>{"Накоплено ауры", "Накоплено ауры"}));

    // The focus is dropped, not handed to a neighbour, so Enter finds no owner and the count stays
    // at two.
    buttons[1]->set_visible(false);
    EXPECT_EQ(ui_focus_owner(tree), nullptr) << "a hidden control loses the focus";
    EXPECT_FALSE(key(Key::Enter));
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(Focus, ControlsUnderAModalScreenCannotBeReachedByKeyboard) {
    auto* dialog_layer = tree.root().make_child<CanvasLayer>(30);
    auto* backdrop = dialog_layer->make_child<Control>("Backdrop");
    backdrop->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* back = backdrop->make_child<Button>("Назад");
    back->set_rect({100, 240, 200, 48});
    settle();
    ASSERT_TRUE(back->grab_focus());
    // Three steps, one for each covered button. With a single reachable control, Tab comes back to
    // where it started.
    for (int i = 0; i < 3; ++i) {
        key(Key::Tab);
        EXPECT_TRUE(back->has_focus()) << "the buttons behind the dialog are covered";
    }
    key(Key::Enter);
    EXPECT_TRUE(pressed.empty());
    // Grabbing by code still works: the owner decides.
    EXPECT_TRUE(buttons[0]->grab_focus());
}

TEST_F(Focus, CancelIsOfferedFrontToBackWhenNoControlTakesIt) {
    // The probes live in the fixture's tree longer than this local vector, so no key may be sent
    // once the test body has ended.
    std::vector<std::string> log;
    auto* lower = layer->make_child<Probe>("menu");
    lower->log = &log;
    lower->take_cancel = true;
    auto* top_layer = tree.root().make_child<CanvasLayer>(30);
    auto* dialog = top_layer->make_child<Probe>("dialog");
    dialog->log = &log;
    dialog->take_cancel = true;
    // A focused button does not use Escape, so the key goes on to the probes.
    buttons[0]->grab_focus();
    EXPECT_TRUE(key(Key::Escape));
    EXPECT_EQ(log, std::vector<std::string>{"dialog cancel"});
    dialog->set_visible(false);
    EXPECT_TRUE(key(Key::Escape));
    EXPECT_EQ(log.back(), "menu cancel");
    lower->take_cancel = false;
    EXPECT_FALSE(key(Key::Escape)) << "untaken, it goes to the game";
}

TEST_F(Focus, TooltipShowsAfterTheHoverDelayAndTheCursorFollowsTheControl) {
    buttons[1]->set_tooltip_text("Текущий уровень");
    buttons[1]->set_cursor_shape(CursorShape::PointingHand);
    // The middle of the second button, about (200, 130).
    const glm::vec2 over = buttons[1]->global_rect().center();
    move(over);
    EXPECT_EQ(ui_cursor_shape(tree), CursorShape::PointingHand);
    ui_process(tree, 0.3);
    EXPECT_FALSE(ui_tooltip(tree).visible);
    // The hover time adds up over calls: 0.3 s is too short, 0.55 s is enough.
    ui_process(tree, 0.25);
    const TooltipInfo tip = ui_tooltip(tree);
    ASSERT_TRUE(tip.visible);
    EXPECT_EQ(tip.text, "Текущий уровень");
    EXPECT_GE(tip.position.x, 0.0f);
    EXPECT_LE(tip.position.x + tip.size.x, 400.0f) << "kept inside the viewport";
    EXPECT_LE(tip.position.y + tip.size.y, 300.0f);

    mouse(over, true);
    EXPECT_FALSE(ui_tooltip(tree).visible) << "a press hides it";
    mouse(over, false);
    // Left of the column, which starts at x 50, so even a long wait brings no tooltip and the
    // cursor falls back to the arrow.
    move({5, 290});
    ui_process(tree, 1.0);
    EXPECT_FALSE(ui_tooltip(tree).visible);
    EXPECT_EQ(ui_cursor_shape(tree), CursorShape::Arrow);
}

}  // namespace
}  // namespace mervak::test
