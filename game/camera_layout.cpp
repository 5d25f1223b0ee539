// The one orthographic camera, fitted to the viewport at 300 pixels per world unit whatever the
// screen, and the 3D render quality (lower on the phone layout).
#include "engine/core/color.h"
#include "engine/platform/data_paths.h"
#include "engine/render/canvas/canvas_renderer.h"
#include "engine/render/shader_check.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/gui.h"
#include "engine/ui/panel.h"
#include "game/main.h"
#include "props/collar_hint_3d.h"

#include <algorithm>
#include <climits>

namespace mervak {

void GameController::_create_camera() {
    auto view = std::make_unique<Camera3D>("Camera3D");
    view->size = 2.1;
    // Looks along +z and slightly down at Dunvel's back: screen right is world -x.
    view->look_at_from_position(CAMERA_BASE, {0.0, 2.6, 0.0}, {0.0, 1.0, 0.0});
    view->current = true;
    camera = add_child(std::move(view));
    camera_right_x_ = camera->global_basis()[0].x;
}

void GameController::_configure_render_quality() {
    // The phone draws the 3D view at 80 % with 2x multisampling and switches mesh detail sooner.
    const bool phone = _android_layout();
    render_quality.resolution_scale = phone ? 0.8f : 1.0f;
    render_quality.msaa = phone ? 2 : 4;
    render_quality.mesh_lod_threshold = phone ? 2.0f : 1.0f;
    if (renderer) renderer->set_quality(render_quality);
}

void GameController::_layout_viewport() {
    if (!camera) return;
    const glm::dvec2 area = _viewport_size();
    // A minimised window keeps the previous layout.
    if (area.x <= 0.0 || area.y <= 0.0) return;
    camera->viewport_size = area;
    camera->size = 1.8 * area.x / 540.0;
    const double visible_height = camera->size * area.y / area.x;
    // The bottom edge stays put; a taller screen only adds room above.
    const glm::dvec3 up = camera->global_basis()[1];
    camera->set_position(CAMERA_BASE + up * ((visible_height - 3.5) * 0.5 - 0.12));
    // The interface layers anchor to the viewport; the result column sits in the safe rectangle.
    set_ui_viewport_size(app.tree(), glm::vec2(area));
    _layout_result_screen();
    _layout_hud();
    // A hint on screen follows the collar at once; the phone's classroom refits around the head.
    if (idle_hint && idle_hint->visible()) _draw_idle_hint();
    _layout_android_background();
}

glm::dvec4 GameController::_safe_viewport_rect() const {
    const glm::dvec2 area = _viewport_size();
    const glm::dvec4 rect{0.0, 0.0, area.x, area.y};
    // Only a real phone has cut-outs; the phone layout on a desktop does not count.
    if (!app.is_phone()) return rect;
    const IntRect safe_area = app.safe_area();
    const glm::dvec2 window = app.window_size();
    if (safe_area.w <= 0 || safe_area.h <= 0 || window.x <= 0.0 || window.y <= 0.0) return rect;
    const glm::dvec2 scale = area / window;
    const glm::dvec2 origin = (glm::dvec2(safe_area.x, safe_area.y) - glm::dvec2(app.window_position())) * scale;
    const glm::dvec2 size = glm::dvec2(safe_area.w, safe_area.h) * scale;
    const glm::dvec2 low = glm::max(origin, glm::dvec2(0.0));
    const glm::dvec2 high = glm::min(origin + size, area);
    if (high.x - low.x <= 0.0 || high.y - low.y <= 0.0) return rect;
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool GameController::_menu_covers_screen() const {
    return !draw_under_menu && menu_screen && menu_layer && menu_screen->is_visible_in_tree() &&
           menu_screen->modulate().a >= 1.0f && menu_screen->self_modulate().a >= 1.0f;
}

void GameController::on_draw(int drawable_w, int drawable_h) {
    if (!renderer) return;
    // Under the menu's opaque screen nothing is seen, so nothing there is drawn: neither the 3D view
    // nor the layers below the menu's own (the previews still are, the menu shows them).
    const bool covered = _menu_covers_screen();
    const int lowest = covered ? menu_layer->layer() : INT_MIN;
    // The interface layers are drawn around the 3D view: the background behind it, the rest in front.
    // The classroom behind is kept between frames and drawn again only when it changes; covered,
    // it is neither drawn nor kept.
    // The interface is laid out in view units and drawn at the screen's own pixels.
    const float view_scale = static_cast<float>(app.view_scale());
    const auto draw = [&](int low, int high) {
        if (canvas && high >= lowest)
            canvas->draw_layers(app.tree(), std::max(low, lowest), high, drawable_w, drawable_h, view_scale);
    };
    const auto key = [&](int low, int high) {
        return canvas ? canvas->layers_key(app.tree(), low, high, drawable_w, drawable_h, view_scale) : 0;
    };
    renderer->render_frame({covered ? nullptr : this, camera, &environment}, drawable_w, drawable_h, draw,
                           covered ? LayerKey{} : LayerKey{key});
}

// The view the game lays itself out in (App::view_size): 501 units wide on the desktop, 540 on the
// phone layout, whatever the screen's pixels.
glm::dvec2 GameController::_viewport_size() const { return app.view_size(); }

// What the menu draws with, only with a display: the screen and the interface.
bool GameController::_create_renderers() {
    if (!app.has_gl()) return true;
    std::string error;
    renderer = std::make_unique<Renderer>();
    renderer->init_screen(engine_shader_dir());
    canvas = std::make_unique<CanvasRenderer>();
    if (!canvas->init(error, engine_shader_dir())) return _fail(error);
    return true;
}

// The 3D view's shaders, and every other shader the game can draw with, compile now, or start-up
// stops naming the file.
bool GameController::_create_scene_renderer() {
    if (!renderer) return true;
    std::string error;
    if (!renderer->init(engine_shader_dir(), data_path("shaders"), error)) return _fail(error);
    // The eye bar's lettering is kept loaded from the start, so the finisher waits for no compile.
    if (!renderer->preload_shader("mogged_logo", error)) return _fail(error);
    // The engine's own first (the widgets' shaders are built on its standard vertex stage, which is
    // named itself when it is broken), then whatever the game's folder holds. What was built already
    // is not built again.
    if (!check_shader_folder(engine_shader_dir(), canvas->standard_vertex(), error)) return _fail(error);
    // The widgets' own shaders and the dialogs' blur are kept loaded from the start, so their first
    // frame waits for nothing.
    for (const char* shader : {"smooth_switch", "mogg_sheen", "menu_blur"})
        if (!canvas->preload_shader(data_path("shaders"), shader, error)) return _fail(error);
    if (!check_shader_folder(data_path("shaders"), canvas->standard_vertex(), error)) return _fail(error);
    return true;
}

// The interface layers from -20 down show behind the 3D scene.
void GameController::_create_environment() {
    environment.background_color = Color::hex("202d3b").rgba();
    environment.ambient_color = Color::hex("c3d2e3").rgb();
    environment.ambient_energy = 0.28f;
    environment.tonemap = ToneMapper::Filmic;
}

// The layout follows every change of the viewport's size.
void GameController::_watch_viewport() {
    app.viewport_resized.connect([this](int, int) { _layout_viewport(); });
    _layout_viewport();
}

}  // namespace mervak
