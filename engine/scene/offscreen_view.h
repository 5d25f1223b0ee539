#pragma once
// A 3D view drawn into a picture instead of the screen: its own world (root, camera, lights,
// environment), nothing shared with the game's scene. It is drawn once, at the next frame the
// renderer draws after `render_once()`, and then keeps its picture; `freeze()` cancels a render
// that has not happened yet. The picture is an Image the interface can show; its serial changes
// with every new render. Views register themselves so the renderer finds every live one.
#include "engine/core/image.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/environment.h"
#include "engine/scene/node3d.h"

#include <memory>
#include <vector>

namespace mervak {

class OffscreenView {
public:
    enum class UpdateMode { Frozen, Once };

    OffscreenView(int width, int height, int msaa = 2);
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int msaa = 2;                     // samples: 0 (off), 2 or 4
    Environment environment;          // transparent background by default

    // The view's own world. The camera is a child of it, made current.
    Node3D& root() { return *root_; }
    Camera3D& camera() { return *camera_; }

    UpdateMode update_mode() const { return mode_; }
    void render_once() { mode_ = UpdateMode::Once; }
    void freeze() { mode_ = UpdateMode::Frozen; }
    // The renderer calls this after drawing the view: the picture is kept until asked again.
    void mark_rendered();
    // A picture of this view kept from an earlier drawing (of the same size): shown as it is, and the
    // view is not drawn for it. It does not count as a render.
    void adopt_picture(std::vector<std::uint8_t> rgba);
    std::uint64_t render_count() const { return render_count_; }

    // Starts transparent at the view's size; filled by the renderer.
    const std::shared_ptr<Image>& image() const { return image_; }

    // Every live view, in creation order (main thread only).
    static const std::vector<OffscreenView*>& live_views();

private:
    int width_;
    int height_;
    std::unique_ptr<Node3D> root_;
    Camera3D* camera_ = nullptr;
    UpdateMode mode_ = UpdateMode::Once;
    std::uint64_t render_count_ = 0;
    std::shared_ptr<Image> image_;
};

}  // namespace mervak
