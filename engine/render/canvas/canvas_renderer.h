#pragma once
// Draws the interface's draw lists with OpenGL (GLSL kept to the ES 3.0 subset): one program for
// colour, pictures, glyphs and rounded boxes, batched by texture and clip; shader controls with their
// own programs and, when they ask, a copy of the screen drawn so far, or at a fraction of the resolution. Pictures are uploaded once and
// again when their `serial` changes; a picture that is gone frees its texture.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/node.h"
#include "engine/render/colour_target.h"
#include "engine/render/shader_program.h"
#include "engine/ui/draw_list.h"

namespace mervak {

struct ShaderMaterial;

class CanvasRenderer {
public:
    CanvasRenderer() = default;
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Needs a current GL context. `shader_dir` holds canvas.vert/.frag and canvas_shader.vert
    // (empty: the engine's shader folder). False with one line in `error` on failure.
    bool init(std::string& error, const std::string& shader_dir = {});
    bool ready() const { return program_.id() != 0; }

    // Draws the visible layers of `tree` numbered min_layer..max_layer, back to front, over whatever
    // the bound framebuffer holds (viewport_w x viewport_h pixels, `view_scale` of them to one of
    // the interface's view units).
    void draw_layers(SceneTree& tree, int min_layer, int max_layer, int viewport_w, int viewport_h,
                     float view_scale = 1.0f);
    void draw(const DrawList& list, int viewport_w, int viewport_h);
    // A key for what draw_layers would draw now: equal keys, equal pictures. Layers with shader
    // controls get a new key every time, since what those draw cannot be told from their list.
    std::uint64_t layers_key(SceneTree& tree, int min_layer, int max_layer, int viewport_w, int viewport_h,
                             float view_scale = 1.0f);

    // Loads a shader control's program ahead of time (so a missing file stops start-up); false with
    // one line naming the file and the fault. Programs not preloaded are loaded on first use.
    bool preload_shader(const std::string& dir, const std::string& name, std::string& error);
    // The vertex stage of shader controls that bring none of their own (canvas_shader.vert).
    const std::string& standard_vertex() const { return standard_vertex_; }

    std::size_t cached_textures() const { return textures_.size(); }
    int last_draw_calls() const { return draw_calls_; }

private:
    struct Texture {
        unsigned id = 0;
        std::weak_ptr<const Image> image;
        std::uint64_t serial = 0;
        int width = 0, height = 0;
        bool has_mipmaps = false;
    };
    Texture* texture_for(const std::shared_ptr<const Image>& image, bool mipmaps);
    ShaderProgram* shader_for(const ShaderMaterial& material);
    // The program of a material's shader, built once; null with the reason when it does not build.
    ShaderProgram* build_shader(const ShaderMaterial& material, std::string& error);
    void ensure_buffers(std::size_t vertices, std::size_t indices);
    void copy_screen(int w, int h);
    // The program that lays a reduced picture over the screen (loaded when first wanted).
    bool upscale_ready();
    void apply_clip(const std::optional<Rect2>& clip, int w, int h);
    void drop_dead_textures();

    std::string shader_dir_;
    ShaderProgram program_;
    ShaderProgram upscale_;  // lays a reduced picture over the screen
    bool upscale_failed_ = false;
    std::string standard_vertex_;
    std::map<std::string, std::unique_ptr<ShaderProgram>> shaders_;
    std::map<std::string, std::string> failed_shaders_;
    std::unordered_map<const Image*, Texture> textures_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vbo_capacity_ = 0, ibo_capacity_ = 0;
    unsigned white_ = 0;
    unsigned samplers_[4] = {0, 0, 0, 0};  // linear, nearest, linear+mips, nearest+mips
    ColourTarget screen_copy_;  // what was drawn so far, for shaders that read the screen
    ColourTarget reduced_;      // a shader control drawn at a reduced resolution goes here first
    int draw_calls_ = 0;
    int frames_ = 0;
    DrawList scratch_;
};

}  // namespace mervak
