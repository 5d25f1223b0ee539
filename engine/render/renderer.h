#pragma once
// Draws 3D worlds with OpenGL 3.3 core / ES 3.0. A frame is composed back to front: the
// environment's background colour, the interface layers up to -20 (the 3D view's background),
// the 3D scene (drawn into its own multisampled, possibly scaled-down buffer and laid over the
// background with its coverage), then the remaining interface layers. Offscreen views that asked
// for a render are drawn first, into their pictures.
// The 3D view is kept from frame to frame: only the rectangles where a surface appeared, vanished,
// changed or bent are cleared and drawn again (engine/render/damage.h), so a still scene costs
// one copy. The background layers are kept too when the caller gives a key for them.
// Needs a current GL context for everything except construction.
#include "engine/core/image.h"
#include "engine/core/signal.h"
#include "engine/render/render_quality.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/environment.h"

#include <functional>
#include <memory>
#include <string>

namespace mervak {

class OffscreenView;

// The world a view shows. `camera` may be null: the current camera under `root` is used.
struct SceneView {
    const Node* root = nullptr;
    const Camera3D* camera = nullptr;
    const Environment* environment = nullptr;
};

// Draws the interface layers numbered min_layer..max_layer (inclusive) onto the bound framebuffer.
using LayerDrawer = std::function<void(int min_layer, int max_layer)>;
// A key for what those layers would draw now: equal keys, equal pictures.
using LayerKey = std::function<std::uint64_t(int min_layer, int max_layer)>;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the built-in shaders from `engine_shader_dir`; `custom_shader_dir` holds the shader
    // materials' files. False with one line in `error` when a shader is missing or broken.
    bool init(const std::string& engine_shader_dir, const std::string& custom_shader_dir,
              std::string& error);
    // The first half of init: enough for frames that draw only the interface layers, which a 3D
    // view then waits on until init has run too.
    void init_screen(const std::string& engine_shader_dir);
    // Loads a custom shader now, so a missing one stops start-up instead of a later frame.
    bool preload_shader(const std::string& name, std::string& error);
    // Compiles now every built-in 3D variant the surfaces under `root` can be drawn with through
    // `env` (ScenePass::build_variants), for the game view and the offscreen views alike.
    bool build_scene_variants(const Node& root, const Environment& env, std::string& error);
    // Built-in 3D variants compiled so far.
    std::size_t scene_variants_compiled() const;

    void set_quality(const RenderQuality& quality) { quality_ = quality; }
    const RenderQuality& quality() const { return quality_; }
    // Samples actually used for the 3D view after clamping to the GPU's limit.
    int effective_msaa() const;

    // One whole frame onto the default framebuffer of `width` x `height` pixels. The caller swaps.
    // With `background_key`, the layers behind the 3D view are drawn only when their key changes
    // and kept in between.
    void render_frame(const SceneView& view, int width, int height, const LayerDrawer& layers = {},
                      const LayerKey& background_key = {});
    // Draws every live offscreen view that asked for a render (render_frame does this first).
    void render_pending_offscreen_views();
    // Draws one offscreen view into its picture now, whatever its mode.
    void render_offscreen(OffscreenView& view);

    // The default framebuffer as drawn so far, rows top to bottom.
    std::shared_ptr<Image> read_screen(int width, int height) const;
    // Called with the whole viewport right after the next frame has been drawn.
    void request_screenshot(std::function<void(std::shared_ptr<Image>)> done);

    // Fired at the end of every render_frame, after the last layer.
    Signal<> frame_drawn;
    std::uint64_t frames_drawn() const { return frames_; }

    // Draw calls and triangles of the last 3D pass (the benchmark reports them): only what was drawn
    // again, since the game view keeps what did not change.
    int last_draw_calls() const;
    std::size_t last_triangles() const;
    // Surfaces the last 3D pass had in view, whether drawn again or kept.
    std::size_t last_surfaces() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderQuality quality_;
    std::uint64_t frames_ = 0;
    std::vector<std::function<void(std::shared_ptr<Image>)>> screenshot_requests_;
};

}  // namespace mervak
