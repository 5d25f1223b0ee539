// The statistics dialog: the lifetime catches of each kind of litter beside a small picture of it.
// Each picture is a 3D view of its own, drawn once when the menu shows or the dialog opens and kept
// as a still image; during a round none of them is drawn.
#include "engine/core/look_hash.h"
#include "engine/platform/cache_folder.h"
#include "engine/platform/data_paths.h"
#include "engine/platform/durable_file.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "engine/scene/offscreen_view.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"
#include "game/kept_pictures.h"
#include "game/main.h"
#include "ui/menu_dialog.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <functional>

namespace mervak {

namespace {

const Color LABEL_COLOUR = Color::hex("e6e9ee");
const Color COUNT_COLOUR = Color::hex("8fd3ff");

glm::dvec3 degrees(double x, double y, double z) { return glm::dvec3(x, y, z) * (glm::pi<double>() / 180.0); }

std::string_view stat_scene(int kind, bool phone) {
    return kind == 8 && phone ? ANDROID_PURINA_SCENE : ITEM_SCENES[static_cast<std::size_t>(kind)];
}

// What the previews are drawn with besides the models: the scene's shaders and the resolve of the samples.
constexpr std::string_view PREVIEW_SHADERS[] = {"scene.vert", "scene.frag", "composite.vert", "composite.frag"};
constexpr std::size_t MAX_KEYED_FILE_BYTES = 16u << 20;

}  // namespace

bool GameController::_create_statistics() {
    stats_dialog = menu_screen->make_child<MenuDialog>(app, "Статистика", "Stats_Dialog");
    stats_previews_held = true;
    stats_dialog->title->set_font(bold_font);
    stats_dialog->closed.connect([this] { statistics_button->grab_focus(); });
    for (const StatRow& entry : STAT_ROWS) {
        auto* row = stats_dialog->body->make_child<HBoxContainer>("Stat_Row_" + std::string(entry.key));
        row->set_separation(12.0f);
        row->set_custom_minimum_size({0.0f, 48.0f});
        row->set_mouse_filter(MouseFilter::Ignore);
        stats_dialog->staged_rows.push_back(row);
        _add_stat_preview(*row);
        auto* label = row->make_child<Label>(std::string(entry.label), "Stat_Label");
        label->set_font_size(18);
        label->set_font_color(LABEL_COLOUR);
        label->set_vertical_alignment(VAlign::Center);
        // A narrow phone wraps the label rather than push the count off the panel.
        label->set_autowrap(true);
        label->set_h_size_flags(SizeFlags::ExpandFill);
        label->set_mouse_filter(MouseFilter::Ignore);
        auto* count = row->make_child<Label>("", "Stat_Count");
        count->set_font(bold_font);
        count->set_font_size(20);
        count->set_font_color(COUNT_COLOUR);
        count->set_horizontal_alignment(HAlign::Right);
        count->set_vertical_alignment(VAlign::Center);
        count->set_mouse_filter(MouseFilter::Ignore);
        stats_labels[std::string(entry.key)] = count;
    }
    return true;
}

bool GameController::_stage_stat_previews() {
    std::string error;
    for (std::size_t i = 0; i < stats_previews.size(); ++i) {
        const int kind = STAT_ROWS[i].kind;
        const auto litter = load_model(data_path(stat_scene(kind, _android_layout())), error);
        if (!litter) return _fail(error);
        if (!_stage_stat_model(*stats_previews[i], *litter, kind)) return false;
    }
    _adopt_kept_previews();
    _draw_previews_after_first_frame();
    return true;
}

// Everything that decides the previews' pixels: the program, the GL driver, the pictures' size and
// samples, the models' and the shaders' bytes. Nothing when one of them cannot be told.
std::optional<std::uint64_t> GameController::_stat_previews_key() const {
    const std::string code = running_code_stamp();
    const std::string driver = app.gl_driver();
    if (code.empty() || driver.empty()) return std::nullopt;
    LookHash key;
    key.piece(MERVAK_VERSION).piece(code).piece(driver);
    key.piece(std::to_string(STAT_PREVIEW_SIZE) + "/" + std::to_string(stats_previews.front()->msaa));
    std::vector<std::string> files;
    for (const StatRow& entry : STAT_ROWS) files.push_back(data_path(stat_scene(entry.kind, _android_layout())));
    for (std::string_view shader : PREVIEW_SHADERS) files.push_back(engine_shader_dir() + "/" + std::string(shader));
    for (const std::string& file : files) {
        const std::optional<std::string> bytes = read_file_bytes(file, MAX_KEYED_FILE_BYTES);
        if (!bytes) return std::nullopt;
        key.piece(file).piece(*bytes);
    }
    return key.value();
}

void GameController::_adopt_kept_previews() {
    if (!app.has_gl() || stats_previews.empty()) return;
    const std::string folder = user_cache_dir();
    if (folder.empty()) return;
    const std::optional<std::uint64_t> key = _stat_previews_key();
    if (!key) return;
    stats_kept_key = *key;
    stats_kept_path = folder + "/statistics_previews.bin";
    auto kept = load_kept_pictures(stats_kept_path, stats_kept_key, stats_previews.size(), STAT_PREVIEW_SIZE,
                                   STAT_PREVIEW_SIZE);
    // Not kept yet, or stale: they are drawn after the first frame, and kept right after that.
    if (!kept) return;
    for (std::size_t i = 0; i < kept->size(); ++i) stats_previews[i]->adopt_picture(std::move((*kept)[i].rgba));
    stats_previews_adopted = true;
}

// The previews are only seen in the statistics dialog, so the first menu frame goes out without
// them: seven 3D pictures and their read-back cost a software renderer about 290 ms. The frame after
// it draws them, while Play still waits for the finisher's warm-up, so no round ever pays for them.
void GameController::_draw_previews_after_first_frame() {
    if (stats_previews_adopted) return;
    for (const auto& view : stats_previews) view->freeze();
    stats_previews_held = true;
    app.call_after_next_frame([this] {
        stats_previews_held = false;
        if (!in_menu) return;  // the dialog draws them when it opens
        for (const auto& view : stats_previews) view->render_once();
        if (!stats_kept_path.empty()) app.call_after_next_frame([this] { _keep_drawn_previews(); });
    });
}

void GameController::_keep_drawn_previews() {
    std::vector<std::shared_ptr<const Image>> pictures;
    for (const auto& view : stats_previews) {
        if (view->render_count() == 0) return;  // not drawn at that frame: the next start tries again
        pictures.push_back(view->image());
    }
    // Written once the frame is on the screen, not before its swap.
    app.tree().call_deferred([this, pictures = std::move(pictures)] {
        std::vector<const Image*> kept;
        for (const auto& picture : pictures) kept.push_back(picture.get());
        save_kept_pictures(stats_kept_path, stats_kept_key, kept);
    });
}

void GameController::_add_stat_preview(Control& row) {
    auto* cell = row.make_child<TextureRect>("Stat_Preview");
    cell->set_custom_minimum_size({64.0f, 56.0f});
    cell->set_expand_mode(ExpandMode::IgnoreSize);
    cell->set_stretch_mode(StretchMode::KeepAspectCentered);
    cell->set_mipmaps(true);  // drawn at well under half its size
    cell->set_mouse_filter(MouseFilter::Ignore);

    // Nothing to draw until the scene's litter is staged in it (_stage_stat_previews).
    auto view = std::make_shared<OffscreenView>(STAT_PREVIEW_SIZE, STAT_PREVIEW_SIZE, 2);
    view->freeze();
    stats_previews.push_back(view);
    cell->set_texture(view->image());
}

bool GameController::_stage_stat_model(OffscreenView& view, const Model& litter, int kind) {
    Node3D* item = view.root().add_child(instantiate(litter));
    item->set_position(glm::dvec3(0.0));
    item->set_scale(1.0);
    // The coin is turned to show its face; everything else a little from the side and above.
    item->set_rotation(kind == 1 ? degrees(70.0, -15.0, -10.0) : degrees(-12.0, 22.0, -12.0));
    const Aabb box = meshes_global_aabb(*item);
    if (box.empty()) return _fail("Statistics model must have geometry: " + litter.path);
    // The larger side across the picture spans 1.6 of the camera's 2 units, centred.
    const double factor = 1.6 / std::max(box.size().x, box.size().y);
    item->set_scale(factor);
    item->set_position(-box.center() * factor);

    Camera3D& eye = view.camera();
    eye.size = 2.0;
    eye.viewport_size = glm::dvec2(view.width(), view.height());
    eye.set_position({0.0, 0.0, 3.0});
    view.environment.background_color = glm::vec4(0.0f);
    view.environment.ambient_color = glm::vec3(1.0f);
    view.environment.ambient_energy = 0.7f;
    // From the upper left and the front.
    auto* light = view.root().make_child<DirectionalLight3D>("Preview_Light");
    light->set_rotation(degrees(-25.0, -35.0, 0.0));
    light->energy = 1.1f;
    return true;
}

bool GameController::_preview_shows_kind(std::size_t row, int kind) const {
    if (row >= stats_previews.size() || kind < 0 || kind >= ITEM_KIND_COUNT) return false;
    const std::shared_ptr<const Model>& litter = item_models[static_cast<std::size_t>(kind)];
    if (!litter) return false;
    std::vector<const Mesh*> shown;
    const std::function<void(const Node&)> walk = [&](const Node& node) {
        if (auto* mesh = dynamic_cast<const MeshInstance3D*>(&node); mesh && mesh->mesh()) shown.push_back(mesh->mesh().get());
        for (const auto& child : node.children()) walk(*child);
    };
    walk(stats_previews[row]->root());
    // Models are loaded once and their meshes shared by every copy, so the same meshes mean the same model.
    return !shown.empty() && std::all_of(shown.begin(), shown.end(), [&](const Mesh* mesh) {
        return std::any_of(litter->meshes.begin(), litter->meshes.end(),
                           [mesh](const std::shared_ptr<Mesh>& own) { return own.get() == mesh; });
    });
}

void GameController::_refresh_statistics() {
    for (auto& [key, label] : stats_labels) {
        const auto it = catch_totals.find(key);
        label->set_text(std::to_string(it == catch_totals.end() ? 0 : it->second));
    }
    // Pictures kept from an earlier start are what a drawing would give: they stand for the whole
    // run, and opening the dialog costs no drawing (the first one of a run would compile the 3D
    // shaders' variants: 50 ms where the dialog opens).
    if (stats_previews_adopted || stats_previews_held) return;
    for (const auto& view : stats_previews) view->render_once();
}

void GameController::_open_statistics() {
    if (!in_menu || !stats_dialog || stats_dialog->visible() || level_dialog->visible()) return;
    _refresh_statistics();
    stats_dialog->open();
}

void GameController::_stop_statistics_previews() {
    for (const auto& view : stats_previews) view->freeze();
}

}  // namespace mervak
