// The classroom behind Dunvel, drawn on the interface layer that the 3D view uses as its
// background, and the hidden link on its board: four quick taps during a round open the game's
// page in the system browser.
#include "engine/platform/data_paths.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/canvas_layer.h"
#include "engine/ui/texture_rect.h"
#include "game/main.h"

#include <algorithm>
#include <optional>
#include <string>

#ifndef MERVAK_BOARD_SITE
#error "MERVAK_BOARD_SITE (the board link's site, set by the build) is missing"
#endif

namespace mervak {

const std::string GameController::BOARD_URL = std::string(MERVAK_BOARD_SITE) + BOARD_LINK_PATH;

namespace {
constexpr int BACKGROUND_LAYER = -20;
constexpr int DESKTOP_TOP_BAND = 240;     // ceiling, drawn at its own height at the top
constexpr int DESKTOP_BOTTOM_BAND = 640;  // board, desks and floor, at their own height at the bottom
constexpr glm::dvec2 PHONE_PICTURE{1080.0, 2440.0};
constexpr double PHONE_ALIGN_ROW = 1467.0;    // lines up with the head, 6 px below its middle
constexpr double PHONE_HEAD_OFFSET = 6.0;
constexpr double PHONE_KEEP_COLUMN = 1010.0;  // kept at least 12 px inside the right edge
constexpr double PHONE_RIGHT_MARGIN = 12.0;
constexpr double PHONE_MIN_WIDTH = 1.1;       // the picture is at least 10 % wider than the screen
constexpr glm::dvec2 PHONE_BOARD_POSITION{350.0, 955.0};
constexpr glm::dvec2 PHONE_BOARD_SIZE{675.0, 165.0};
constexpr std::int64_t BOARD_TAP_SWALLOW_MS = 100;  // a bounce of the same tap, not a new one
constexpr std::int64_t BOARD_SERIES_MS = 2000;      // longest pause within a series
constexpr const char* HEAD_MESH = "Dunvel_Hair_Cropped_Silhouette";

MeshInstance3D* find_mesh(Node& node, std::string_view name) {
    if (auto* mesh = dynamic_cast<MeshInstance3D*>(&node); mesh && mesh->name() == name) return mesh;
    for (const auto& child : node.children()) {
        if (MeshInstance3D* hit = find_mesh(*child, name)) return hit;
    }
    return nullptr;
}
}  // namespace

// The biggest picture of the game takes longer to decode than much of the rest of start-up, so it
// is decoded beside it.
void GameController::_begin_background_decode() {
    if (background_decode) return;
    background_asset = _android_layout() ? ANDROID_BACKGROUND : DESKTOP_BACKGROUND;
    background_decode = std::make_unique<WorkerThread<DecodedPicture, std::string>>();
    background_decode->start(
        [](std::string path) {
            DecodedPicture decoded;
            decoded.picture = load_image_file(path, decoded.error);
            return decoded;
        },
        data_path(background_asset));
}

bool GameController::_create_background_fill() {
    if (Node* old = find("Background_Classroom")) old->set_visible(false);
    background_layer = make_child<CanvasLayer>(BACKGROUND_LAYER, "Background_Layer");
    const bool phone = _android_layout();
    _begin_background_decode();
    std::optional<DecodedPicture> decoded = background_decode->wait_to_finish();
    background_decode.reset();
    if (phone) {
        head_silhouette = model ? find_mesh(*model, HEAD_MESH) : nullptr;
        if (!head_silhouette) return _fail(std::string(MODEL_SCENE) + ": no mesh \"" + HEAD_MESH + "\" to align the classroom with");
    }
    std::shared_ptr<Image> picture = decoded ? std::move(decoded->picture) : nullptr;
    if (!picture) return _fail(data_path(background_asset) + ": " + (decoded ? decoded->error : "not decoded"));

    if (phone) {
        if (picture->width != static_cast<int>(PHONE_PICTURE.x) || picture->height != static_cast<int>(PHONE_PICTURE.y)) {
            return _fail(background_asset + ": 1080 x 2440 pixels expected, found " + std::to_string(picture->width) +
                         " x " + std::to_string(picture->height));
        }
        android_background = background_layer->make_child<TextureRect>("Android_Background");
        android_background->set_mouse_filter(MouseFilter::Ignore);
        android_background->set_expand_mode(ExpandMode::IgnoreSize);
        android_background->set_stretch_mode(StretchMode::Scale);
        android_background->set_filter(TextureFilter::Linear);
        android_background->set_texture(std::move(picture));
        _layout_android_background();
        return true;
    }

    if (picture->height <= DESKTOP_TOP_BAND + DESKTOP_BOTTOM_BAND) {
        return _fail(background_asset + ": more than " + std::to_string(DESKTOP_TOP_BAND + DESKTOP_BOTTOM_BAND) +
                     " rows expected, found " + std::to_string(picture->height));
    }
    desktop_background = background_layer->make_child<NinePatchRect>("Desktop_Background");
    desktop_background->set_mouse_filter(MouseFilter::Ignore);
    desktop_background->set_texture(std::move(picture));
    desktop_background->set_patch_margin(Side::Top, DESKTOP_TOP_BAND);
    desktop_background->set_patch_margin(Side::Bottom, DESKTOP_BOTTOM_BAND);
    // A window shorter than the two bands keeps the picture undistorted and on the floor, as the
    // camera keeps Dunvel: the bottom band stays whole behind him and the board, and the ceiling
    // slides up out of view, just as the 3D view loses room at the top only.
    desktop_background->set_custom_minimum_size({0.0f, static_cast<float>(DESKTOP_TOP_BAND + DESKTOP_BOTTOM_BAND)});
    desktop_background->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    desktop_background->set_grow_direction(GrowDirection::End, GrowDirection::Begin);
    return true;
}

glm::dvec2 GameController::_head_screen_range() const {
    if (!head_silhouette || !camera) return {0.0, 0.0};
    const Aabb box = head_silhouette->aabb();
    double top = INF, bottom = -INF;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::dvec3 local{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                               corner & 4 ? box.max.z : box.min.z};
        const double y = camera->unproject_position(head_silhouette->to_global(local)).y;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {top, bottom};
}

void GameController::_layout_android_background() {
    if (!android_background) return;
    const glm::dvec2 area = _viewport_size();
    const glm::dvec2 head = _head_screen_range();
    const double target = (head.x + head.y) * 0.5 + PHONE_HEAD_OFFSET;
    const double below_row = PHONE_PICTURE.y - PHONE_ALIGN_ROW;
    const double s = std::max({area.x * PHONE_MIN_WIDTH / PHONE_PICTURE.x, target / PHONE_ALIGN_ROW,
                               (area.y - target) / below_row});
    const glm::dvec2 size = PHONE_PICTURE * s;
    double left = (area.x - size.x) * 0.5;
    left = std::min(left, area.x - PHONE_KEEP_COLUMN * s - PHONE_RIGHT_MARGIN);
    left = std::clamp(left, area.x - size.x, 0.0);
    android_background->set_position({static_cast<float>(left), static_cast<float>(target - PHONE_ALIGN_ROW * s)});
    android_background->set_size(glm::vec2(size));
    // Smaller screens draw it below its own size (in the screen's pixels, not the view's units),
    // smoothly from its mipmaps; drawn larger, the picture never reads them, and a software
    // renderer is spared picking a level for every pixel.
    android_background->set_mipmaps(s * app.view_scale() < 1.0);
}

glm::dvec4 GameController::_board_link_rect() const {
    if (android_background) {
        const glm::dvec2 k = glm::dvec2(android_background->size()) / PHONE_PICTURE;
        const glm::dvec2 at = glm::dvec2(android_background->position()) + PHONE_BOARD_POSITION * k;
        const glm::dvec2 size = PHONE_BOARD_SIZE * k;
        return {at.x, at.y, size.x, size.y};
    }
    // The board lies in the bottom band, which the nine-patch keeps at its own height.
    const glm::dvec2 area = _viewport_size();
    return {180.0 * area.x / 540.0, 292.0 + area.y - 900.0, 335.0 * area.x / 540.0, 68.0};
}

bool GameController::_handle_board_tap(glm::dvec2 point, std::int64_t at_msec) {
    const glm::dvec4 board = _board_link_rect();
    const bool inside = point.x >= board.x && point.x < board.x + board.z && point.y >= board.y &&
                        point.y < board.y + board.w;
    if (!inside) {
        board_taps = 0;
        return false;
    }
    const std::int64_t now = at_msec >= 0 ? at_msec : app.ticks_msec();
    if (now - board_last_tap < BOARD_TAP_SWALLOW_MS) return true;
    if (now - board_last_tap > BOARD_SERIES_MS) board_taps = 0;
    board_last_tap = now;
    board_taps += 1;
    if (board_taps >= BOARD_TAPS_REQUIRED) {
        board_taps = 0;
        // Whether the system managed to open it changes nothing here: the series is over either way.
        if (board_link_opener) board_link_opener(BOARD_URL);
    }
    return true;
}

void GameController::_reset_board_taps() { board_taps = 0; }

}  // namespace mervak
