#pragma once
// One 3D pass: gathers what a world shows through a camera and draws it onto the bound buffer.
// Opaque surfaces first (grouped by material), then transparent ones by render priority and,
// within a priority, from back to front.
#include "engine/render/damage.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/shader_program.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/environment.h"

#include <functional>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mervak {

class ScenePass {
public:
    // The folder of the built-in scene shader and that of the custom shaders. The built-in shader
    // is compiled once per set of material features; the plainest set is tried at once (false with
    // one line in `error` when that fails) and kept.
    bool init(std::string engine_dir, std::string custom_dir, std::string& error);
    // Compiles now every built-in variant that the surfaces under `root` can be drawn with through
    // `env`: hidden ones too, and those with blend shapes both at rest and bent. A variant that was
    // never built would otherwise be compiled the first time it is drawn, in the middle of a round,
    // and a broken one would leave its surfaces out unseen. False with one line in `error` naming the
    // file when one does not build.
    bool build_variants(const Node& root, const Environment& env, std::string& error);
    // Built-in variants compiled so far, those that failed included.
    std::size_t variants_compiled() const { return builtins_.size() + builtin_failed_.size(); }
    bool load_custom(const std::string& name, std::string& error);

    // Gathers and sorts what the world under `root` shows through the camera, for a picture of
    // `width` x `height` pixels. Meshes whose simpler detail levels stray less than
    // `lod_threshold_px` pixels use them.
    void prepare(const Node& root, const Camera3D& camera, const Environment& env, int width, int height,
                 double lod_threshold_px);
    // The pixels the prepared surfaces can touch (GL order: from the bottom left), a little
    // generous; empty when nothing is to be drawn.
    using PixelRect = mervak::PixelRect;
    const PixelRect& drawn_rect() const { return drawn_rect_; }
    // What each prepared surface looks like and where, and a key for what they all share (camera,
    // lights, environment, picture size), to tell which pixels changed since the last frame.
    const std::vector<Footprint>& footprints() const { return footprints_; }
    std::uint64_t scene_key() const { return scene_key_; }
    // Draws the prepared surfaces onto the bound buffer; with `clip`, only those that can touch it
    // (the caller scissors to it). The surfaces stay prepared until the next prepare().
    void draw(const PixelRect* clip = nullptr);
    // Triangles and draw calls since the last prepare(): what was drawn again, not all in view.
    std::size_t triangles() const { return triangles_; }
    int draw_calls() const { return draw_calls_; }
    // Surfaces in view at the last prepare(), drawn or kept from an earlier frame.
    std::size_t surfaces() const { return items_.size(); }

    GpuMeshCache& meshes() { return meshes_; }
    TextureCache& textures() { return textures_; }

private:
    struct Item {
        const Mesh* mesh_raw = nullptr;
        std::shared_ptr<const Mesh> mesh;
        std::size_t surface = 0;
        const Material* material = nullptr;
        glm::mat4 model{1.0f};
        std::span<const float> weights;  // empty: no blend shapes
        const std::vector<glm::dmat4>* instances = nullptr;
        double depth = 0.0;  // distance in front of the camera
        double scale = 1.0;  // largest axis scale from mesh units to world units
        PixelRect rect;      // the pixels it can touch
    };
    // Per surface of a mesh with blend shapes: the vertices of every triangle a shape moves, the
    // only part of it that bending can change on screen, and the bounds of all the others.
    struct Bending {
        std::weak_ptr<const Mesh> owner;
        std::uint64_t revision = 0;
        std::vector<std::vector<std::uint32_t>> vertices;
        std::vector<Aabb> still;
    };
    const Bending& bending(const std::shared_ptr<const Mesh>& mesh);
    PixelRect pixel_rect(const Aabb& in_view) const;
    void gather(const Node& node, const glm::dmat4& parent, const glm::dmat4& view, const glm::dvec2& half_extent);
    void add_mesh(const std::shared_ptr<const Mesh>& mesh, const glm::dmat4& model,
                  std::span<const float> weights, const std::vector<glm::dmat4>* instances,
                  const std::function<std::shared_ptr<Material>(std::size_t)>& material_of,
                  const glm::dmat4& view, const glm::dvec2& half_extent);
    void draw_item(const Item& item);
    void add_footprints(const std::shared_ptr<const Mesh>& mesh, const glm::dmat4& model,
                        std::span<const float> weights, const std::vector<glm::dmat4>* instances,
                        const glm::dmat4& view, std::size_t first_item);
    // The built-in program for a set of feature bits, compiled on first use (null if it fails: the
    // fault goes to `failure` when given, else it is said once on stderr).
    ShaderProgram* builtin(unsigned features, std::string* failure = nullptr);
    ShaderProgram* custom_program(const Material& m);
    void set_material(ShaderProgram& p, const Material& m);
    void bind_program(ShaderProgram& p);

    std::string engine_dir_;
    std::string custom_dir_;
    std::map<std::string, std::unique_ptr<ShaderProgram>> custom_;
    std::map<std::string, bool> custom_failed_;
    GpuMeshCache meshes_;
    TextureCache textures_;
    unsigned instance_buffer_ = 0;
    std::vector<Item> items_;
    std::vector<const Item*> opaque_, transparent_;  // into items_, in drawing order
    struct BuiltinUniforms {
        int model, view, projection, morph_texture, morph_count, vertex_count, morph_weights;
        int albedo, albedo_texture, mr_texture, metallic, roughness, emission, alpha_cutoff, ambient,
            light_half, light_fresnel, light_direction, light_color, view_direction, exposure, white_scale,
            depth_pull;
    };
    struct Builtin {
        std::unique_ptr<ShaderProgram> program;
        BuiltinUniforms u{};
    };
    std::map<unsigned, Builtin> builtins_;
    std::map<unsigned, bool> builtin_failed_;
    std::map<const ShaderProgram*, const BuiltinUniforms*> builtin_uniforms_;
    const BuiltinUniforms* u_ = nullptr;  // of the bound built-in program, else null
    std::vector<float> instance_scratch_;
    Material default_material_;
    glm::mat4 view_{1.0f}, projection_{1.0f};
    glm::vec3 view_direction_{0, 0, -1};
    const Environment* env_ = nullptr;
    std::vector<glm::vec3> light_dirs_, light_colors_;
    glm::vec3 light_half_[2]{};
    float light_fresnel_[2]{};
    ShaderProgram* bound_ = nullptr;
    const Material* bound_material_ = nullptr;
    PixelRect drawn_rect_;
    std::vector<Footprint> footprints_;
    std::uint64_t scene_key_ = 0;
    std::unordered_map<const Mesh*, Bending> bending_;
    int width_ = 0, height_ = 0;
    glm::dvec2 half_{1.0};
    Aabb drawn_view_;  // view-space bounds of everything gathered
    int draw_calls_ = 0;
    int custom_units_ = 0;  // texture units custom materials bound samplers to this pass
    std::size_t triangles_ = 0;
    double pixels_per_unit_ = 1.0;
    double lod_threshold_ = 1.0;
};

}  // namespace mervak
