// The game's widgets drawn for real (SDL's offscreen driver) on the HUD's dark backing: the switch off
// and on, the aura readout with a pending loss, the mogg button with and without its sheen, and the
// four button looks. Checked by region on the pixels read back; each picture is also saved in
// <temp>/mervak_ui_widgets_render/ for a person to look at.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/image.h"
#include "engine/platform/data_paths.h"
#include "engine/platform/gl_window.h"
#include "engine/render/canvas/canvas_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/theme.h"
#include "game/main.h"
#include "ui/animated_ears_switch.h"
#include "ui/aura_readout.h"
#include "ui/mogg_button.h"

namespace mervak {
namespace {

constexpr int W = 501;
constexpr int H = 640;

struct Rgb {
    int r, g, b;
};

class WidgetsRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = new GlWindow();
        GlWindowOptions o;
        o.width = W;
        o.height = H;
        o.hidden = true;
        o.resizable = false;
        std::string error;
        if (!window_->open(o, error)) {
            skip_ = error;
            return;
        }
        renderer_ = new CanvasRenderer();
        ASSERT_TRUE(renderer_->init(error)) << error;
        for (const char* shader : {"smooth_switch", "mogg_sheen"})
            ASSERT_TRUE(renderer_->preload_shader(data_path("shaders"), shader, error)) << error;
        font_ = load_interface_font("assets/fonts/NotoSans-Regular.ttf", error);
        bold_ = load_interface_font("assets/fonts/NotoSans-Bold.ttf", error);
        ASSERT_TRUE(font_ && bold_) << error;
        std::filesystem::create_directories(out_dir());
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    static std::filesystem::path out_dir() {
        return std::filesystem::temp_directory_path() / "mervak_ui_widgets_render";
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << "no GL context: " << skip_;
        default_theme().font = font_;
        default_theme().font_size = 20;
        set_ui_viewport_size(tree, {W, H});
        layer = tree.root().make_child<CanvasLayer>(1);
        // The HUD's backing: a translucent near-black over the game's blue-grey clear colour.
        auto* backing = layer->make_child<Panel>();
        StyleBoxFlat look;
        look.set_bg(Color::hex("0d0f14").with_alpha(0.88f));
        backing->set_style(look);
        backing->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    }

    Image render(const std::string& name) {
        tree.deferred().flush();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
        glClearColor(0x20 / 255.0f, 0x2d / 255.0f, 0x3b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->draw_layers(tree, -100, 100, W, H);
        Image img;
        img.width = W;
        img.height = H;
        img.rgba.resize(static_cast<std::size_t>(W) * H * 4);
        std::vector<std::uint8_t> raw(img.rgba.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        for (int y = 0; y < H; ++y)
            std::copy_n(raw.data() + static_cast<std::size_t>(H - 1 - y) * W * 4, W * 4, img.pixel(0, y));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        save_png(img, (out_dir() / (name + ".png")).string());
        return img;
    }
    static Rgb at(const Image& img, glm::vec2 p) {
        const std::uint8_t* px = img.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        return {px[0], px[1], px[2]};
    }
    static Rgb rgb(const char* hex) {
        const Color c = Color::hex(hex);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }
    static bool near(Rgb a, Rgb b, int tol) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    // Pixels of a region (viewport px) for which `test` holds.
    static int count(const Image& img, Rect2 r, const std::function<bool(Rgb)>& test) {
        int n = 0;
        for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.end().y); ++y)
            for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.end().x); ++x)
                if (test(at(img, {static_cast<float>(x), static_cast<float>(y)}))) ++n;
        return n;
    }
    static bool bright(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }
    static bool greenish(Rgb c) { return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 30; }
    static bool reddish(Rgb c) { return c.r > 180 && c.r > c.g + 90 && c.r > c.b + 90; }
    // The sheen's warm light over the dark button (the tail fades, so "lit" is well short of full gold).
    static bool golden(Rgb c) { return c.r > 90 && c.r > c.b + 30 && c.g > c.b + 10; }

    SceneTree tree;
    CanvasLayer* layer = nullptr;
    static inline GlWindow* window_ = nullptr;
    static inline CanvasRenderer* renderer_ = nullptr;
    static inline std::shared_ptr<Font> font_, bold_;
    static inline std::string skip_;
};

TEST_F(WidgetsRender, TheSwitchOffAndOn) {
    auto* off = layer->make_child<AnimatedEarsSwitch>();
    off->set_rect({{24, 40}, {453, 48}});
    auto* on = layer->make_child<AnimatedEarsSwitch>("Включить ошейник");
    on->set_rect({{24, 100}, {453, 48}});
    on->set_pressed(true);
    tree.tweens().advance(0.3);
    auto* moving = layer->make_child<AnimatedEarsSwitch>("Включить ушки");
    moving->set_rect({{24, 160}, {453, 48}});
    moving->set_pressed(true);
    tree.tweens().advance(0.06);
    const Image img = render("switch");

    for (AnimatedEarsSwitch* s : {off, on, moving}) {
        const Rect2 track = s->switch_visual().global_rect().grown(-4.0f, -4.0f, -4.0f, -4.0f);
        const glm::vec2 left_knob = track.position + glm::vec2(track.size.y * 0.5f, track.size.y * 0.5f);
        const glm::vec2 right_knob = track.end() - glm::vec2(track.size.y * 0.5f, track.size.y * 0.5f);
        const float v = static_cast<float>(s->visual_value());
        const glm::vec2 knob = left_knob + (right_knob - left_knob) * v;
        EXPECT_TRUE(bright(at(img, knob))) << s->text() << " knob at " << knob.x;
        if (s == off) {
            EXPECT_FALSE(bright(at(img, right_knob))) << "an empty track where the knob is not";
            EXPECT_FALSE(greenish(at(img, right_knob)));
            EXPECT_EQ(count(img, track, greenish), 0) << "no green while off";
        } else if (s == on) {
            EXPECT_TRUE(greenish(at(img, left_knob))) << "green behind the knob";
        }
        // The text stands on the backing, left of the track, in white.
        EXPECT_GT(count(img, {s->global_position() + glm::vec2(12, 8), {150, 32}}, bright), 30) << s->text();
        // Nothing of the drawing spills beyond its rectangle, and it is smooth at the track's ends.
        const Rect2 visual = s->switch_visual().global_rect();
        EXPECT_EQ(count(img, {{visual.end().x + 1, visual.position.y}, {10, visual.size.y}},
                        [](Rgb c) { return c.r > 40 || c.g > 40; }),
                  0);
    }
    // The knob's shadow: the track lightens toward its bottom, so without the shadow the spot just below
    // the knob would be clearly brighter than the one just above it.
    const Rect2 track = off->switch_visual().global_rect().grown(-4.0f, -4.0f, -4.0f, -4.0f);
    const glm::vec2 knob(track.position.x + track.size.y * 0.5f, track.position.y + track.size.y * 0.5f);
    const float r = AnimatedEarsSwitch::KNOB_RADIUS;
    const Rgb below = at(img, knob + glm::vec2(r * 0.75f, r * 0.75f + 1.5f));
    const Rgb above = at(img, knob + glm::vec2(r * 0.75f, -r * 0.75f - 1.5f));
    EXPECT_LT(below.r + below.g + below.b, above.r + above.g + above.b + 30);
}

TEST_F(WidgetsRender, TheReadoutWithAPendingLoss) {
    auto* caption = layer->make_child<Label>("Ваша аура:");
    caption->set_rect({{36, 60}, {200, 48}});
    caption->set_vertical_alignment(VAlign::Center);
    auto* readout = layer->make_child<AuraReadout>();
    readout->set_font(bold_, 26);
    readout->set_values(215, 0);
    readout->set_values(215, 12);
    tree.tweens().advance(0.2);
    tree.deferred().flush();
    const float w = readout->custom_minimum_size().x;
    readout->set_rect({{465 - w, 60}, {w, 48}});

    auto* debt = layer->make_child<AuraReadout>();
    debt->set_font(bold_, 26);
    debt->set_values(-35, 0);
    const float dw = debt->custom_minimum_size().x;
    debt->set_rect({{465 - dw, 130}, {dw, 48}});
    const Image img = render("aura_readout");

    const Rect2 number = readout->value_label().global_rect();
    const Rect2 loss = readout->loss_label().global_rect();
    EXPECT_LE(number.end().x + AuraReadout::GAP - 0.5f, loss.position.x) << "the number made room";
    EXPECT_GT(count(img, number, greenish), 40) << "+215 in green";
    EXPECT_EQ(count(img, number, reddish), 0);
    EXPECT_GT(count(img, loss, reddish), 20) << "the loss in red";
    EXPECT_EQ(count(img, loss, greenish), 0);
    EXPECT_GT(count(img, debt->value_label().global_rect(), reddish), 40) << "a debt in red";
    EXPECT_GT(count(img, caption->global_rect(), bright), 40);
}

TEST_F(WidgetsRender, TheMoggButtonWithAndWithoutItsSheen) {
    auto* lit = layer->make_child<MoggButton>();
    lit->set_font(bold_);
    lit->set_rect({{24, 40}, {453, 46}});
    lit->set_available(true);
    for (int i = 0; i < 30; ++i) lit->step_sheen(1.0 / 60.0);  // half a second: along the top run
    auto* dark = layer->make_child<MoggButton>();
    dark->set_font(bold_);
    dark->set_rect({{24, 110}, {453, 46}});
    auto* round_corner = layer->make_child<MoggButton>();  // the glint on its way down the right side
    round_corner->set_font(bold_);
    round_corner->set_rect({{24, 180}, {453, 46}});
    round_corner->set_available(true);
    while (round_corner->sheen_progress() < 429.0 + 16.5 + 8.0) round_corner->step_sheen(1.0 / 60.0);
    const Image img = render("mogg_button");

    // The glint: bright on the top edge where the highlight stands, a golden tail behind it (to its
    // left), and nothing ahead of it nor on the bottom edge.
    const double head = lit->sheen_progress();
    const glm::vec2 origin = lit->global_position();
    const float hx = origin.x + 12.0f + static_cast<float>(head);
    const float top = origin.y + 1.5f;
    EXPECT_GT(count(img, {{hx - 4, top - 1.5f}, {8, 4}}, bright), 3) << "head at x " << hx;
    EXPECT_GT(count(img, {{hx - 90, top - 1.5f}, {60, 4}}, golden), 20) << "the tail behind";
    EXPECT_EQ(count(img, {{hx + 30, top - 1.5f}, {80, 4}}, [](Rgb c) { return c.r > 120; }), 0) << "dark ahead";
    EXPECT_EQ(count(img, {{origin.x + 20, origin.y + 42}, {410, 3}}, golden), 0) << "the bottom edge unlit";

    // Unavailable: the slate background and no sheen anywhere.
    const Rect2 d = dark->global_rect();
    EXPECT_TRUE(near(at(img, d.position + glm::vec2(8, 23)), rgb("4b5361"), 3));
    EXPECT_EQ(count(img, d, golden), 0);
    EXPECT_LT(count(img, d, bright), 5) << "grey text, no glint";
    // The available button's own background is the dark one.
    EXPECT_TRUE(near(at(img, lit->global_position() + glm::vec2(300, 30)), rgb("1c1e24"), 4));

    // Down the right side: lit there, the top's left end dark again.
    const Rect2 c = round_corner->global_rect();
    EXPECT_GT(count(img, {{c.end().x - 4, c.position.y + 12}, {3, 22}}, [](Rgb p) { return p.r > 200; }), 3);
    EXPECT_EQ(count(img, {{c.position.x + 12, c.position.y}, {100, 4}}, golden), 0);
}

TEST_F(WidgetsRender, TheFourButtonLooks) {
    struct Case {
        const char* text;
        std::function<void(Button&)> style;
        const char* background;
        bool dark_text;
    };
    const Case cases[] = {
        {"Играть", [](Button& b) { GameController::_style_button(b, true); }, "ffffff", true},
        {"В меню", [](Button& b) { GameController::_style_button(b, false); }, "141518", false},
        {"Завершить игру", [](Button& b) { GameController::_style_finish_button(b); }, "8c393e", false},
        {"Статистика", [](Button& b) { GameController::_style_menu_secondary(b); }, "000000", false},
    };
    std::vector<Button*> buttons;
    float y = 40;
    for (const Case& c : cases) {
        auto* b = layer->make_child<Button>(c.text);
        b->set_font(bold_);
        b->set_font_size(22);
        c.style(*b);
        b->set_rect({{24, y}, {453, 60}});
        buttons.push_back(b);
        y += 80;
    }
    // Disabled, the finish button darkens; a disabled Play button looks as ever.
    auto* finish_off = layer->make_child<Button>("Завершить игру");
    finish_off->set_font(bold_);
    finish_off->set_font_size(22);
    GameController::_style_finish_button(*finish_off);
    finish_off->set_disabled(true);
    finish_off->set_rect({{24, y}, {453, 60}});
    buttons[0]->set_disabled(true);
    buttons[1]->grab_focus();
    const Image img = render("button_looks");

    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Rect2 r = buttons[i]->global_rect();
        SCOPED_TRACE(cases[i].text);
        EXPECT_TRUE(near(at(img, r.position + glm::vec2(20, 30)), rgb(cases[i].background), 3));
        // Rounded: the very corner shows the backing, not the button.
        EXPECT_FALSE(near(at(img, r.position + glm::vec2(0.5f, 0.5f)), rgb(cases[i].background), 3));
        const int text = count(img, {r.position + glm::vec2(150, 12), {153, 36}}, [&](Rgb c) {
            return cases[i].dark_text ? (c.r < 60 && c.g < 60 && c.b < 60) : bright(c);
        });
        EXPECT_GT(text, 30) << "the text in its colour";
    }
    EXPECT_TRUE(near(at(img, finish_off->global_position() + glm::vec2(20, 30)), rgb("702c32"), 3));
    // The focus ring round "В меню": light blue just outside its edge.
    const Rect2 focused = buttons[1]->global_rect();
    EXPECT_TRUE(near(at(img, {focused.position.x + 200, focused.position.y - 1}), rgb("7cc4ff"), 40));
    // The menu's thin border: lighter than the black inside it.
    const Rect2 menu = buttons[3]->global_rect();
    const Rgb edge = at(img, {menu.position.x + 200, menu.position.y + 0.5f});
    EXPECT_GT(edge.r, 90);
}

}  // namespace
}  // namespace mervak
