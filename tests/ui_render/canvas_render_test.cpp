// The canvas drawn for real under SDL's offscreen driver: rounded panels with borders, Russian text,
// pictures, lines, clipping and shader controls, checked by region on the pixels read back. Each test
// also saves its frame under build/ui_render_pictures/ of this checkout to look at.
#include <unistd.h>

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/image.h"
#include "engine/platform/gl_window.h"
#include "engine/render/canvas/canvas_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/shader_rect.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"

namespace mervak {
namespace {

// Kept in this checkout's build folder: other checkouts' test runs never write over it.
void save_picture(const Image& img, const std::string& name) {
    // The path is relative, so pictures land under the directory the tests are run from. Creating
    // a folder that already exists is no error, so each test can call this.
    std::filesystem::create_directories("build/ui_render_pictures");
    save_png(img, "build/ui_render_pictures/" + name + ".png");
}


// The odd width is used by the centring check: a 450 px panel leaves 51 px over, half of which is
// 25.5, and the test expects the panel at x = 25, on a whole pixel. Other expected positions in
// the tests also depend on these two sizes.
constexpr int W = 501;
constexpr int H = 400;

// Channels are ints rather than bytes so that differences can go below zero without wrapping when
// two colours are compared.
struct Rgba {
    int r, g, b, a;
};

// Draws real frames for the tests below. The window, renderer and fonts are static and made once
// for the suite, while the tree and its layer are members and so start empty for each test. A test
// builds controls under the layer, calls render(), and then compares pixels at positions taken
// from the controls' rectangles.
class CanvasRender : public ::testing::Test {
protected:
    // Runs once before the first test. A window that can't open leaves its reason in skip_ and the
    // tests are skipped; a renderer or font that fails once there is a context counts as a failure
    // instead.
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
        // The renderer is made only after the window has opened, because its setup needs the
        // window's GL context.
        renderer_ = new CanvasRenderer();
        ASSERT_TRUE(renderer_->init(error)) << error;
        font_ = load_interface_font("assets/fonts/NotoSans-Regular.ttf", "assets/fonts/NotoSansMath-Regular.ttf", error);
        bold_ = Font::load("assets/fonts/NotoSans-Bold.ttf", error);
        ASSERT_TRUE(font_ && bold_) << error;
    }
    // The renderer goes first, while the context that holds its GL objects still exists. After a
    // skipped suite renderer_ is still null, and deleting null does nothing.
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        // GTEST_SKIP returns from here and the test body does not run, so no test reaches the null
        // renderer_ when there is no context.
        if (!skip_.empty()) GTEST_SKIP() << "no GL context: " << skip_;
        default_theme().font = font_;
        // The interface viewport has the same size as the framebuffer, so one layout unit is one
        // pixel and a control's global rectangle can be used directly as pixel coordinates.
        set_ui_viewport_size(tree, {W, H});
        layer = tree.root().make_child<CanvasLayer>(1);
    }

    // Draws the tree over a clear colour and reads the frame back, rows top to bottom.
    Image render(float r = 0.2f, float g = 0.3f, float b = 0.35f) {
        // Queued layout work has to run before drawing. It also means that global rectangles read
        // after render() are the ones the frame was drawn with.
        tree.deferred().flush();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->draw_layers(tree, -100, 100, W, H);
        Image img;
        img.width = W;
        img.height = H;
        // The cast makes the whole product std::size_t; here it is 501 * 400 * 4 = 801600 bytes.
        img.rgba.resize(static_cast<std::size_t>(W) * H * 4);
        // Rows are packed without padding, so the copy below can step by exactly W * 4 = 2004
        // bytes. An alignment of 8 would pad each row to 2008 and shear the picture.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> raw(img.rgba.size());
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        // GL returns the bottom row first, so the rows are copied in reverse: picture row 0 comes
        // from raw row 399, and row 399 from raw row 0.
        for (int y = 0; y < H; ++y)
            std::copy_n(raw.data() + static_cast<std::size_t>(H - 1 - y) * W * 4, W * 4, img.pixel(0, y));
        // GL keeps an error flag until it is asked for, so this one check also catches errors
        // raised by the drawing calls above, not just by the read.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return img;
    }
    static Rgba at(const Image& img, int x, int y) {
        const std::uint8_t* p = img.pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Alpha is not compared; the 255 in the expected colours only fills the struct. The tolerance
    // applies to each channel separately.
    static void expect_near(Rgba got, Rgba want, int tol, const char* what) {
        EXPECT_NEAR(got.r, want.r, tol) << what;
        EXPECT_NEAR(got.g, want.g, tol) << what;
        EXPECT_NEAR(got.b, want.b, tol) << what;
    }
    // How many pixels of a region are close to a colour.
    static int count_near(const Image& img, Rect2 r, Rgba c, int tol) {
        // Bounds are cut to whole pixels and the end is exclusive: a region at y = 124 with height
        // 6 covers rows 124 to 129.
        int n = 0;
        for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.end().y); ++y)
            for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.end().x); ++x) {
                const Rgba p = at(img, x, y);
                // Each channel must be within the tolerance by itself. Antialiased glyph edges,
                // blended with what lies behind, mostly fall outside it, so a count measures the
                // solid parts of letters.
                if (std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol) ++n;
            }
        return n;
    }

    SceneTree tree;
    CanvasLayer* layer = nullptr;
    static inline GlWindow* window_ = nullptr;
    static inline CanvasRenderer* renderer_ = nullptr;
    static inline std::shared_ptr<Font> font_, bold_;
    static inline std::string skip_;
};

TEST_F(CanvasRender, RoundedPanelWithBorderAndRussianLabel) {
    // The grenade warning: 450 x 152, dark red, 2 px border, rounded corners, two centred lines.
    auto* center = layer->make_child<CenterContainer>();
    // The container fills the 501 x 400 viewport, which is what puts the panel in the middle of
    // the frame.
    center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* panel = center->make_child<PanelContainer>();
    StyleBoxFlat style;
    // The background lets 6 percent of the backdrop through, so the expected fill is a blend. Red,
    // for example, is 0.94 * 0.09 * 255 + 0.06 * 51 = 24.6, rounded to 25.
    style.set_bg({0.09f, 0.025f, 0.025f, 0.94f}).set_border(2.0f, Color::hex("ff7355")).set_corner_radius_all(18.0f);
    style.set_content_margin_all(16.0f);
    panel->set_style(style);
    panel->set_custom_minimum_size({450, 152});
    auto* col = panel->make_child<VBoxContainer>();
    col->set_alignment(BoxAlignment::Center);
    auto* title = col->make_child<Label>("За мерваком граната!");
    title->set_font(bold_);
    title->set_font_size(26);
    title->set_horizontal_alignment(HAlign::Center);
    auto* count = col->make_child<Label>("3.9");
    count->set_font_size(44);
    count->set_font_color(Color::hex("ffb38f"));
    count->set_horizontal_alignment(HAlign::Center);

    const Image img = render();
    save_picture(img, "warning_panel");
    const Rect2 r = panel->global_rect();
    // An ASSERT, since the fixed coordinates below all assume this rectangle. Vertically (400 -
    // 152) / 2 gives 124; horizontally 25.5 becomes 25.
    ASSERT_EQ(r, Rect2(25, 124, 450, 152));
    // The default clear colour of render() in bytes: 0.2, 0.3 and 0.35 times 255 are 51, 76.5 and
    // 89.25.
    const Rgba clear{51, 77, 89, 255};
    const Rgba border{255, 115, 85, 255};
    // 0.94 of the dark red over the backdrop.
    const Rgba fill{static_cast<int>(std::lround(0.94 * 0.09 * 255 + 0.06 * 51)),
                    static_cast<int>(std::lround(0.94 * 0.025 * 255 + 0.06 * 77)),
                    static_cast<int>(std::lround(0.94 * 0.025 * 255 + 0.06 * 89)), 255};
    expect_near(at(img, 10, 10), clear, 2, "outside the panel");
    // The corner's arc has its centre at (43, 142) and radius 18. This pixel lies about 23 px from
    // that centre, so it is outside the arc though inside the rectangle.
    expect_near(at(img, 26, 125), clear, 2, "the corner is cut round");
    // x = 40 is 15 px in from the left edge: past the 2 px border but still within the 16 px
    // content margin, where no text can be.
    expect_near(at(img, 40, 200), fill, 3, "inside the panel");
    // The panel spans x 25 to 474 and y 124 to 275, so these three reads take the outermost pixel
    // of the left, bottom and right borders. A panel drawn one pixel too small would fail them.
    expect_near(at(img, 25, 200), border, 3, "left border");
    expect_near(at(img, 250, 275), border, 3, "bottom border");
    expect_near(at(img, 474, 200), border, 3, "right border");
    // The corner's arc: a pixel on the 45 degree line through the rounded edge carries the border.
    const int cx = 25 + 18, cy = 124 + 18;
    // Radius 17 is the middle of the border, which runs from 16 to 18. 17 * 0.7071 rounds to 12,
    // giving the pixel (31, 130). The red limit of 150 separates the border's 255 from the fill's
    // 25 and the backdrop's 51.
    const int ex = cx - static_cast<int>(std::lround(17 * 0.7071)), ey = cy - static_cast<int>(std::lround(17 * 0.7071));
    EXPECT_GT(at(img, ex, ey).r, 150) << "border follows the round corner";

    // Text: bright title pixels in the upper half of the panel, orange countdown in the lower half.
    const Rect2 title_box = title->global_rect();
    const Rect2 count_box = count->global_rect();
    // The title sets no font colour, so this looks for the default near-white one.
    EXPECT_GT(count_near(img, title_box, {242, 242, 242, 255}, 20), 300) << "white title glyphs";
    EXPECT_GT(count_near(img, count_box, {255, 179, 143, 255}, 20), 150) << "orange countdown glyphs";
    EXPECT_EQ(count_near(img, Rect2(25, 124, 450, 6), {242, 242, 242, 255}, 20), 0) << "no text outside its place";
    // Centred: the lit columns of the title are balanced about the panel's middle.
    int left = W, right = 0;
    // Finds the outermost lit columns of the title. Green above 200 picks out the letters, as the
    // fill has about 11 and the border 115. The panel's middle is 25 + 450 / 2 = 250.
    for (int y = static_cast<int>(title_box.position.y); y < static_cast<int>(title_box.end().y); ++y)
        for (int x = 30; x < 470; ++x)
            if (at(img, x, y).g > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right) / 2.0, 250.0, 3.0);
}

TEST_F(CanvasRender, ButtonsLinesPolygonsPicturesAndClipping) {
    auto* col = layer->make_child<VBoxContainer>();
    // The width leaves the same 16 px margin on both sides: 501 - 2 * 16 = 469.
    col->set_rect({16, 16, 469, 0});
    col->set_separation(12);
    auto* play = col->make_child<Button>("Играть");
    play->set_custom_minimum_size({0, 64});
    play->set_font_size(22);
    StyleBoxFlat white;
    white.set_bg({1, 1, 1, 1}).set_corner_radius_all(12);
    play->set_style(ButtonState::Normal, white);
    play->set_font_color(ButtonState::Normal, {0, 0, 0, 1});
    auto* finish = col->make_child<Button>("Завершить игру");
    finish->set_custom_minimum_size({0, 46});
    StyleBoxFlat red;
    red.set_bg(Color::hex("8c393e")).set_corner_radius_all(10);
    finish->set_style(ButtonState::Normal, red);
    finish->set_font_color(ButtonState::Normal, {1, 1, 1, 1});
    // The button needs focus when the frame is drawn, or the ring styled below would not show.
    finish->grab_focus();
    // The ring starts from an empty box and adds only a border, so the button's red face must
    // still be visible inside it.
    StyleBoxFlat ring = StyleBoxFlat::empty();
    ring.set_border(2, Color::hex("7fb8ff")).set_corner_radius_all(10);
    finish->set_style(ButtonState::Focus, ring);

    // Icons drawn by hand: pause bars, a play triangle, a chevron.
    auto* icons = col->make_child<Control>();
    icons->set_custom_minimum_size({0, 44});
    // Points are local to the icons control, so the checks add its global position to them. The
    // first bar, 3 px wide about x = 17, covers 15.5 to 18.5 and the second 25.5 to 28.5, which
    // leaves x = 22 in the gap.
    icons->set_draw_callback([](DrawContext& d) {
        const Color ink{0.96f, 0.96f, 0.98f, 1};
        d.draw_line({17, 13}, {17, 31}, ink, 3, true);
        d.draw_line({27, 13}, {27, 31}, ink, 3, true);
        const glm::vec2 tri[3] = {{60, 12}, {76, 22}, {60, 32}};
        d.draw_colored_polygon(tri, ink, true);
        const glm::vec2 chevron[3] = {{100, 26}, {109, 17}, {118, 26}};
        d.draw_polyline(chevron, ink, 2.5f, true);
    });

    // A 2 x 2 picture, nearest and linear, and a clipped strip whose child overhangs it.
    auto checker = std::make_shared<Image>();
    checker->width = checker->height = 2;
    // Red then blue in the top row, blue then red in the bottom one, four bytes to a pixel.
    checker->rgba = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    auto* pics = col->make_child<HBoxContainer>();
    auto* nearest = pics->make_child<TextureRect>();
    nearest->set_texture(checker);
    nearest->set_expand_mode(ExpandMode::IgnoreSize);
    // Stretched to 60 px, each of the two columns is 30 px wide. The sharp change from red to blue
    // is therefore expected at x = 30, between the reads at 28 and 31.
    nearest->set_custom_minimum_size({60, 60});
    nearest->set_filter(TextureFilter::Nearest);
    // No filter is set here, so this control also checks that the default one is linear.
    auto* smooth = pics->make_child<TextureRect>();
    smooth->set_texture(checker);
    smooth->set_expand_mode(ExpandMode::IgnoreSize);
    smooth->set_custom_minimum_size({60, 60});
    auto* strip = pics->make_child<Control>();
    strip->set_custom_minimum_size({100, 60});
    strip->set_clip_contents(true);
    auto* overhang = strip->make_child<Panel>();
    StyleBoxFlat green;
    green.set_bg({0.2f, 0.8f, 0.3f, 1});
    overhang->set_style(green);
    // The child spans x 50 to 250 in a strip 100 px wide, so 150 px of it must be cut off.
    overhang->set_rect({50, 10, 200, 40});
    auto* faded = pics->make_child<Panel>();
    faded->set_custom_minimum_size({60, 60});
    faded->set_style(white);
    // Half-transparent white over the black clear colour gives about 127, which is what the read
    // beyond the clip expects.
    faded->set_modulate({1, 1, 1, 0.5f});

    const Image img = render(0.0f, 0.0f, 0.0f);
    save_picture(img, "controls");

    const Rect2 p = play->global_rect();
    // 20 px in is past the 12 px corner and left of the centred text, so this reads the plain
    // face.
    expect_near(at(img, static_cast<int>(p.position.x) + 20, static_cast<int>(p.center().y)), {255, 255, 255, 255}, 1,
                "primary button face");
    // The black backdrop in the four cut corners is counted too, about (4 - 3.14) * 144 = 124 px
    // for a radius of 12. The limit has to stay above that for the count to say anything about the
    // text.
    EXPECT_GT(count_near(img, p, {0, 0, 0, 255}, 40), 200) << "black text on it";
    expect_near(at(img, static_cast<int>(p.position.x), static_cast<int>(p.position.y)), {0, 0, 0, 255}, 10,
                "its corner is round");
    const Rect2 f = finish->global_rect();
    expect_near(at(img, static_cast<int>(f.position.x) + 30, static_cast<int>(f.center().y)), {140, 57, 62, 255}, 2,
                "finish red");
    // One pixel in from the left edge lies within the ring's 2 px border, halfway down and so away
    // from the corners.
    expect_near(at(img, static_cast<int>(f.position.x) + 1, static_cast<int>(f.center().y)), {127, 184, 255, 255}, 3,
                "focus ring over it");

    const glm::vec2 ic = icons->global_position();
    expect_near(at(img, static_cast<int>(ic.x) + 17, static_cast<int>(ic.y) + 22), {245, 245, 250, 255}, 3, "pause bar");
    expect_near(at(img, static_cast<int>(ic.x) + 22, static_cast<int>(ic.y) + 22), {0, 0, 0, 255}, 3, "gap between bars");
    expect_near(at(img, static_cast<int>(ic.x) + 64, static_cast<int>(ic.y) + 22), {245, 245, 250, 255}, 3, "triangle");
    // The tip is read at the antialiased edge of a thin stroke, hence the much wider tolerance.
    expect_near(at(img, static_cast<int>(ic.x) + 109, static_cast<int>(ic.y) + 18), {245, 245, 250, 255}, 40,
                "chevron tip");

    const glm::vec2 n = nearest->global_position();
    expect_near(at(img, static_cast<int>(n.x) + 28, static_cast<int>(n.y) + 5), {255, 0, 0, 255}, 1, "nearest: sharp");
    expect_near(at(img, static_cast<int>(n.x) + 31, static_cast<int>(n.y) + 5), {0, 0, 255, 255}, 1, "nearest: sharp");
    const glm::vec2 s = smooth->global_position();
    // Texel centres lie at 15 and 45 px, so x = 30 is halfway between red and blue and each should
    // be near 127. The limit of 60 only has to rule out a sharp edge.
    const Rgba blend = at(img, static_cast<int>(s.x) + 30, static_cast<int>(s.y) + 5);
    EXPECT_GT(blend.r, 60);
    EXPECT_GT(blend.b, 60) << "linear: blended across the middle";

    const Rect2 st = strip->global_rect();
    expect_near(at(img, static_cast<int>(st.position.x) + 60, static_cast<int>(st.position.y) + 30), {51, 204, 77, 255}, 2,
                "inside the clip");
    // Five pixels past the strip must already be on the faded panel, so this read relies on the
    // row's default gap being no more than 5 px.
    expect_near(at(img, static_cast<int>(st.end().x) + 5, static_cast<int>(st.position.y) + 30), {127, 127, 127, 255}, 3,
                "beyond the clip: the half-transparent white panel, not green");
    // Over a dozen pieces are drawn here, counting faces, texts, icons, pictures and panels, so
    // drawing each in its own call would break this limit.
    EXPECT_LE(renderer_->last_draw_calls(), 6) << "batched";
}

TEST_F(CanvasRender, ShaderControlSeesTheScreenDrawnBeforeIt) {
    auto* left = layer->make_child<Panel>();
    StyleBoxFlat yellow;
    yellow.set_bg({1, 0.9f, 0.1f, 1});
    left->set_style(yellow);
    // The yellow ends at x = 250, in the middle of the shaded square that spans 200 to 300. One
    // shader rectangle thus sees both yellow and the black clear colour.
    left->set_rect({0, 0, 250, H});
    // A folder of this program's own: another test program writing the same file would race this read.
    const std::string dir = (std::filesystem::temp_directory_path() / ("mervak_ui_render_shaders_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the whole shader is on disk before preload_shader
        // reads it.
        std::ofstream f(dir + "/invert.frag");
        f << "in vec2 v_uv;\nin vec4 v_color;\nuniform sampler2D u_screen_texture;\nuniform vec2 u_viewport_size;\n"
             "uniform float amount;\nout vec4 frag_color;\n"
             "void main() {\n  vec3 c = texture(u_screen_texture, gl_FragCoord.xy / u_viewport_size).rgb;\n"
             "  frag_color = vec4(mix(c, 1.0 - c, amount), 1.0) * v_color;\n}\n";
    }
    // Made after the yellow panel, so the panel is drawn first and is part of the screen the
    // shader samples.
    auto* shaded = layer->make_child<ShaderRect>(dir, "invert");
    shaded->material().screen_texture = true;
    // The shader mixes between the screen colour and its inverse by this amount; 1 gives the full
    // inverse, which the expected colours assume.
    shaded->set_shader_parameter("amount", 1.0f);
    shaded->set_rect({200, 100, 100, 100});
    std::string error;
    // Loading has to succeed before the folder is removed below, since the frame is drawn after
    // that.
    ASSERT_TRUE(renderer_->preload_shader(dir, "invert", error)) << error;
    // A missing shader must be reported by a false result and a message naming the file.
    EXPECT_FALSE(renderer_->preload_shader(dir, "missing", error));
    EXPECT_NE(error.find("missing.frag"), std::string::npos) << error;
    std::filesystem::remove_all(dir);  // loaded: the files are not read again

    const Image img = render(0.0f, 0.0f, 0.0f);
    save_picture(img, "shader");
    // Yellow is about (255, 230, 25) in bytes, so its inverse is (0, 25, 230).
    expect_near(at(img, 220, 150), {0, 25, 230, 255}, 3, "yellow under it, inverted");
    expect_near(at(img, 280, 150), {255, 255, 255, 255}, 3, "black under it, inverted");
    expect_near(at(img, 100, 150), {255, 230, 25, 255}, 3, "untouched outside it");
}

TEST_F(CanvasRender, AShaderAtAQuarterOfTheResolutionCoversExactlyItsOwnPixels) {
    auto* left = layer->make_child<Panel>();
    StyleBoxFlat yellow;
    yellow.set_bg({1, 0.9f, 0.1f, 1});
    left->set_style(yellow);
    left->set_rect({0, 0, 250, H});
    const std::string dir = "/tmp/mervak_ui_render_shaders";
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir + "/half_invert.frag");
        // The alpha of 0.5 makes the result half inverse and half backdrop. For every colour c
        // that is 0.5 * (1 - c) + 0.5 * c = 0.5, so the covered area should be an even grey of
        // 128.
        f << "in vec2 v_uv;\nin vec4 v_color;\nuniform sampler2D u_screen_texture;\nuniform vec2 u_viewport_size;\n"
             "out vec4 frag_color;\n"
             "void main() {\n  vec3 c = texture(u_screen_texture, gl_FragCoord.xy / u_viewport_size).rgb;\n"
             "  frag_color = vec4(1.0 - c, 0.5) * v_color;\n}\n";
    }
    // Nothing preloads this shader, so its file must stay in place until the frame has been drawn.
    auto* shaded = layer->make_child<ShaderRect>(dir, "half_invert");
    shaded->material().screen_texture = true;
    shaded->material().resolution = 0.25f;
    // Position and size are deliberately no multiples of 4: at a quarter of the resolution 98 x 78
    // becomes 24.5 x 19.5. The coarse pixels can't line up with the edges, yet the result must
    // cover exactly x 101 to 198 and y 61 to 138.
    shaded->set_rect({101, 61, 98, 78});
    const Image img = render(0.0f, 0.0f, 0.0f);
    save_png(img, "/tmp/ui_render_reduced_shader.png");
    // Half of the inverted yellow over the yellow, inside; untouched right outside its edges.
    expect_near(at(img, 150, 100), {128, 128, 128, 255}, 4, "the middle, half inverted");
    expect_near(at(img, 102, 62), {128, 128, 128, 255}, 6, "just inside the corner");
    // This and the next three reads take the first pixel beyond each edge, where any spill from
    // the coarse pass would turn the yellow grey.
    expect_near(at(img, 100, 100), {255, 230, 25, 255}, 2, "left of it");
    expect_near(at(img, 199, 100), {255, 230, 25, 255}, 2, "right of it");
    expect_near(at(img, 150, 60), {255, 230, 25, 255}, 2, "above it");
    expect_near(at(img, 150, 139), {255, 230, 25, 255}, 2, "below it");
    EXPECT_EQ(renderer_->last_draw_calls(), 3) << "the panel, the reduced pass and laying it over";
}

TEST_F(CanvasRender, SoftShadowAndOutlinedText) {
    auto* card = layer->make_child<Panel>();
    StyleBoxFlat s;
    s.set_bg({0.95f, 0.95f, 0.95f, 1}).set_corner_radius_all(12);
    // The card ends at y = 220. Moved down by 4 and spread by 12, the shadow reaches about 236
    // below and starts at about 92 above. That is why the checks expect it at 226 but not at 250
    // or 90.
    s.shadow_size = 12;
    s.shadow_offset = {0, 4};
    s.shadow_color = {0, 0, 0, 0.6f};
    card->set_style(s);
    card->set_rect({100, 100, 300, 120});
    auto* text = card->make_child<Label>("MOGGED · Победа!");
    text->set_font(bold_);
    text->set_font_size(34);
    text->set_outline(3, {0.1f, 0.1f, 0.12f, 1});
    // The rectangle is relative to the card, so the text covers y 130 to 190 of the frame.
    text->set_rect({0, 30, 300, 60});
    text->set_horizontal_alignment(HAlign::Center);

    // The aura readout's signs: the minus sign comes from the fallback font.
    auto* row = layer->make_child<HBoxContainer>();
    row->set_rect({100, 300, 300, 48});
    row->set_separation(6);
    auto* value = row->make_child<Label>("−15");
    value->set_font_size(30);
    value->set_font_color(Color::hex("fa423e"));
    auto* plus = row->make_child<Label>("+0");
    plus->set_font_size(30);
    plus->set_font_color(Color::hex("40c977"));

    const Image img = render(0.5f, 0.5f, 0.5f);
    save_picture(img, "shadow_outline");
    // The minus is a plain bar: a run of red at one height across its width, nothing above or below.
    const Rect2 minus_box(value->global_position(), {std::ceil(font_->measure("−", 30)), value->size().y});
    int red_rows = 0;
    // Goes through the label one pixel row at a time and counts the rows with more than 8 red
    // pixels. A thin bar gives a few such rows, a solid block many.
    for (int y = static_cast<int>(minus_box.position.y); y < static_cast<int>(minus_box.end().y); ++y)
        if (count_near(img, Rect2(minus_box.position.x, static_cast<float>(y), minus_box.size.x, 1), {250, 66, 62, 255}, 30) > 8)
            ++red_rows;
    EXPECT_GE(red_rows, 1) << "a bar, not a missing-glyph box";
    EXPECT_LE(red_rows, 4);
    EXPECT_LT(at(img, 250, 226).r, 110) << "shadow just below the card";
    EXPECT_GT(at(img, 250, 226).r, 20) << "soft, not solid";
    expect_near(at(img, 250, 250), {128, 128, 128, 255}, 2, "gone further out");
    expect_near(at(img, 250, 90), {128, 128, 128, 255}, 6, "offset downwards: little above");
    const Rect2 r = text->global_rect();
    // The outline colour in bytes: 0.1 * 255 rounds to 26 and 0.12 * 255 to 31.
    EXPECT_GT(count_near(img, r, {26, 26, 31, 255}, 20), 400) << "dark outline round the letters";
    EXPECT_GT(count_near(img, r, {242, 242, 242, 255}, 12), 400) << "light letters inside it";
}

}  // namespace
}  // namespace mervak
