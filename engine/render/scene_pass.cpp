/*
 * Turns a scene tree into ordered OpenGL draw calls for an orthographic camera. prepare() walks
 * the tree, culls meshes against the view, gathers lights, sorts the surfaces into opaque and
 * transparent lists and hashes what decides their look. draw() then replays those lists, whole or
 * limited to a pixel rectangle, choosing a shader variant for a surface from its material, mesh
 * and tone mapper. Items borrow materials, weights, instance lists and the environment by pointer,
 * so the scene must stay unchanged and alive from prepare() to the last draw() that uses it.
 */
#include "engine/render/scene_pass.h"

#include "engine/scene/mesh_lod.h"

#include "engine/core/color.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"

#include "engine/render/gl.h"
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace mervak {

namespace {
// The shader lights a scene with up to two directional lights; more are left out.
constexpr std::size_t kMaxLights = 2;
// Units 0 and 1 hold the albedo and metallic-roughness pictures of the built-in shader, so blend
// shape data takes the next one.
constexpr GLenum kMorphUnit = 2;
// Custom shader pictures start above the built-in units, so binding them does not disturb units 0
// to 2.
constexpr int kFirstCustomUnit = 3;

// Colours on materials, lights and the environment are sRGB; lighting sums need linear values, so
// they pass through here before upload.
glm::vec3 linear(const glm::vec3& srgb) { return srgb_to_linear(srgb); }

// The shader's filmic curve, for the level that must come out as full white.
float filmic_white_scale(float white) {
    // Subtracting E / F makes the curve start at zero: with w = 0 the fraction is D * E / (D * F),
    // which is E / F.
    const float A = 0.88f, B = 0.6f, C = 0.1f, D = 0.2f, E = 0.01f, F = 0.3f;
    // Keeps a zero or negative white level from reaching the curve.
    const float w = std::max(white, 1e-3f);
    // For white = 1 the fraction is 0.942 / 1.54, about 0.612; less 0.033 that leaves 0.578, so
    // the returned scale is about 1.73.
    const float curve = (w * (A * w + C * B) + D * E) / (w * (A * w + B) + D * F) - E / F;
    return curve > 0.0f ? 1.0f / curve : 1.0f;
}
}  // namespace

namespace {
// Material features compiled into the built-in shader, bit by bit, with their #define names.
enum Feature : unsigned {
    // The bits form the key of the variant cache, and bit b is also the index into kFeatureNames.
    kUnshaded = 1u << 0,
    kAlbedoTexture = 1u << 1,
    kMrTexture = 1u << 2,
    kVertexColors = 1u << 3,
    kAlphaMask = 1u << 4,
    kAlphaBlend = 1u << 5,
    kDoubleSided = 1u << 6,
    kMorph = 1u << 7,
    kFilmic = 1u << 8,
};
// The order must follow the enum: builtin() turns bit b into the define at index b. A new feature
// needs an entry in both places.
const char* const kFeatureNames[] = {"UNSHADED",     "ALBEDO_TEXTURE", "MR_TEXTURE", "VERTEX_COLORS", "ALPHA_MASK",
                                     "ALPHA_BLEND", "DOUBLE_SIDED",   "MORPH",      "FILMIC"};

// Whether a surface hides its back faces: always unless two-sided, and a two-sided opaque,
// depth-tested solid still hides its own (`mesh_culls`: GpuMesh::cull_back_faces).
bool culls(const Material& m, bool mesh_culls) {
    // The mesh answer matters only for a two-sided material. Blended, masked or untested surfaces
    // can show their back faces through the front, so those keep both sides.
    return !m.double_sided || (mesh_culls && m.alpha_mode == AlphaMode::Opaque && m.depth_test);
}

// The variant a built-in material draws a surface with.
unsigned features_of(const Material& m, bool has_colors, bool cull, bool morph, const Environment& env) {
    // A lit opaque surface with an albedo texture under the filmic tone mapper gives 2 + 256 =
    // 258. Conditions that cannot change the picture leave their bit clear, which keeps the number
    // of compiled variants down.
    unsigned f = 0;
    if (m.unshaded) f |= kUnshaded;
    if (m.albedo_texture) f |= kAlbedoTexture;
    // An unshaded surface ignores metal and roughness, so the texture does not ask for a variant
    // of its own.
    if (m.metallic_roughness_texture && !m.unshaded) f |= kMrTexture;
    if (m.vertex_colors && has_colors) f |= kVertexColors;
    if (m.alpha_mode == AlphaMode::Mask) f |= kAlphaMask;
    if (m.alpha_mode == AlphaMode::Blend) f |= kAlphaBlend;
    // Follows the culling decision, not the material's flag: a two-sided solid whose back faces
    // are hidden shares the one-sided variant.
    if (!cull && !m.unshaded) f |= kDoubleSided;
    if (morph) f |= kMorph;
    if (env.tonemap == ToneMapper::Filmic) f |= kFilmic;
    return f;
}
}  // namespace

// Needs a current OpenGL context. The directories are stored first because builtin() loads from
// engine_dir_.
bool ScenePass::init(std::string engine_dir, std::string custom_dir, std::string& error) {
    engine_dir_ = std::move(engine_dir);
    custom_dir_ = std::move(custom_dir);
    // Created once, so a second call keeps the same buffer.
    if (!instance_buffer_) glGenBuffers(1, &instance_buffer_);
    // The plainest variant now, so a missing or broken shader stops start-up. It is kept: the
    // statistics previews, untoned, draw with it in the menu's first frame.
    return builtin(0, &error) != nullptr;
}

// Compiles ahead of time the built-in variants that draw_item() could ask for, walking the whole
// subtree and stopping at the first failure. It has to reach the same feature bits as draw_item(),
// or a variant would still be compiled in the middle of a frame. The tone mapper is one of those
// bits, so the result holds for the given environment's mapper.
bool ScenePass::build_variants(const Node& node, const Environment& env, std::string& error) {
    // Every surface a mesh has now, whether or not it is in view or even shown.
    const auto build = [&](const Mesh& mesh, const std::function<std::shared_ptr<Material>(std::size_t)>& material_of,
                           bool can_bend) {
        std::optional<bool> mesh_culls;  // worked out only for the two-sided materials that ask
        for (std::size_t i = 0; i < mesh.surfaces.size(); ++i) {
            const Surface& surface = mesh.surfaces[i];
            const std::shared_ptr<Material> owned = material_of(i);
            const Material& m = owned ? *owned : default_material_;
            if (m.is_custom()) continue;  // the custom shaders are checked from their folder
            if (m.double_sided && !mesh_culls) mesh_culls = culls_back_faces(mesh);
            // The false default is harmless: a value is missing only when the material is
            // one-sided, and culls() then does not look at it.
            const bool cull = culls(m, mesh_culls.value_or(false));
            const bool bends = can_bend && !surface.blend_shapes.empty();
            // A surface that bends needs both variants, because add_mesh() drops the weights while
            // they are all zero and the surface is then drawn without morphing.
            for (const bool morph : {false, true}) {
                if (morph && !bends) continue;
                if (!builtin(features_of(m, !surface.colors.empty(), cull, morph, env), &error)) return false;
            }
        }
        return true;
    };
    if (auto* mi = dynamic_cast<const MeshInstance3D*>(&node)) {
        if (mi->mesh() &&
            !build(*mi->mesh(), [mi](std::size_t s) { return mi->surface_material(s); }, !mi->blend_weights().empty()))
            return false;
    } else if (auto* mm = dynamic_cast<const MultiMeshInstance3D*>(&node)) {
        const Mesh* mesh = mm->mesh.get();
        // Instanced meshes are drawn without blend weights, hence no morph variants for them.
        if (mesh && !build(*mesh,
                           [mm, mesh](std::size_t s) {
                               return mm->material_override ? mm->material_override : mesh->surfaces[s].material;
                           },
                           false))
            return false;
    }
    for (const auto& child : node.children())
        if (!build_variants(*child, env, error)) return false;
    return true;
}

// Returns the cached program for a set of features or compiles it on first use. The result is null
// on failure. With a failure string the error goes to the caller and the variant may be tried
// again; without one it is printed once and the variant is remembered as failed, so a broken
// shader does not recompile on each draw.
ShaderProgram* ScenePass::builtin(unsigned features, std::string* failure) {
    if (auto it = builtins_.find(features); it != builtins_.end()) return it->second.program.get();
    if (builtin_failed_.count(features)) return nullptr;
    // Features 5, for example, put the UNSHADED and MR_TEXTURE defines ahead of the shader source.
    std::string prelude;
    for (unsigned b = 0; b < std::size(kFeatureNames); ++b)
        if (features & (1u << b)) prelude += std::string("#define ") + kFeatureNames[b] + "\n";
    auto program = std::make_unique<ShaderProgram>();
    std::string error;
    if (!program->load(engine_dir_, "scene", prelude, error)) {
        if (failure) {
            *failure = error;
            return nullptr;
        }
        std::fprintf(stderr, "%s\n", error.c_str());
        builtin_failed_[features] = true;
        return nullptr;
    }
    Builtin& b = builtins_[features];
    const ShaderProgram& p = *program;
    // Filled by position, so this list must keep the order of the struct's fields. A uniform that
    // a variant does not use has location -1, which glUniform calls ignore; that is why the upload
    // code can send values without checking the features.
    b.u = {p.location("u_model"), p.location("u_view"), p.location("u_projection"), p.location("u_morph_texture"),
           p.location("u_morph_count"), p.location("u_vertex_count"), p.location("u_morph_weights"),
           p.location("u_albedo"), p.location("u_albedo_texture"), p.location("u_metallic_roughness_texture"),
           p.location("u_metallic"), p.location("u_roughness"), p.location("u_emission"),
           p.location("u_alpha_cutoff"), p.location("u_ambient"), p.location("u_light_half"),
           p.location("u_light_fresnel"), p.location("u_light_direction"), p.location("u_light_color"),
           p.location("u_view_direction"), p.location("u_exposure"), p.location("u_white_scale"),
           p.location("u_depth_pull")};
    b.program = std::move(program);
    // Keeps the address of the uniforms inside the cache entry, so builtins_ must be a container
    // whose entries stay put when others are added. bind_program() uses this table to tell
    // built-in programs from custom ones.
    builtin_uniforms_[b.program.get()] = &b.u;
    return b.program.get();
}

// Loads a custom shader under its name, or succeeds at once if it is already there. A failure
// stores nothing, so a later call tries again.
bool ScenePass::load_custom(const std::string& name, std::string& error) {
    if (custom_.count(name)) return true;
    auto program = std::make_unique<ShaderProgram>();
    if (!program->load(custom_dir_, name, error)) return false;
    custom_[name] = std::move(program);
    return true;
}

// Looks among the loaded programs before the failed names, so a shader that load_custom() manages
// to load later is used again despite an earlier failure.
ShaderProgram* ScenePass::custom_program(const Material& m) {
    if (auto it = custom_.find(m.shader); it != custom_.end()) return it->second.get();
    if (custom_failed_.count(m.shader)) return nullptr;
    std::string error;
    if (load_custom(m.shader, error)) return custom_[m.shader].get();
    // Said once; the surfaces using it are left out rather than drawn wrong.
    std::fprintf(stderr, "%s\n", error.c_str());
    custom_failed_[m.shader] = true;
    return nullptr;
}

// Culls one mesh node and appends an item for each of its surfaces, followed by their footprints.
// The caller passes either weights or instances, not both. Items keep plain pointers to the
// material and the instance list, and a span over the weights, so their owners must outlive the
// drawing.
void ScenePass::add_mesh(const std::shared_ptr<const Mesh>& mesh, const glm::dmat4& model,
                         std::span<const float> weights, const std::vector<glm::dmat4>* instances,
                         const std::function<std::shared_ptr<Material>(std::size_t)>& material_of,
                         const glm::dmat4& view, const glm::dvec2& half) {
    if (!mesh || mesh->surfaces.empty()) return;
    if (instances && instances->empty()) return;
    Aabb local = mesh->aabb();
    if (instances) {
        Aabb all;
        // One box around all the instances: they are culled, sorted and drawn together.
        for (const auto& t : *instances) all.merge(local.transformed(t));
        local = all;
    }
    // Blend shapes can push vertices outside the rest bounds: their reach widens the box.
    bool morphing = false;
    for (float w : weights) morphing = morphing || w != 0.0f;
    if (morphing) local = mesh->deformed_aabb(weights);
    // With an orthographic camera the view volume is itself a box in view space, so the cull below
    // is a plain comparison with the half extents.
    const Aabb in_view = local.transformed(view * model);
    if (in_view.empty()) return;
    // Tests the sides only; depth does not cull here. A box that just touches an edge is kept.
    if (in_view.min.x > half.x || in_view.max.x < -half.x || in_view.min.y > half.y || in_view.max.y < -half.y)
        return;
    drawn_view_.merge(in_view);
    // The camera looks down -Z, so a box centred at z = -5 has depth 5 and larger means farther.
    // All surfaces of the mesh share this value.
    const double depth = -in_view.center().z;
    double scale = 0.0;
    // The longest axis column is the largest stretch along an axis, which the choice of detail
    // level needs. A model scaled by 2 with an instance scaled by 3 gives 6.
    for (int c = 0; c < 3; ++c) scale = std::max(scale, glm::length(glm::dvec3(model[c])));
    if (instances) {
        double most = 0.0;
        for (const auto& t : *instances)
            for (int c = 0; c < 3; ++c) most = std::max(most, glm::length(glm::dvec3(t[c])));
        scale *= most;
    }
    const PixelRect rect = pixel_rect(in_view);
    const std::size_t first_item = items_.size();
    for (std::size_t s = 0; s < mesh->surfaces.size(); ++s) {
        std::shared_ptr<Material> mat = material_of(s);
        Item item;
        item.mesh_raw = mesh.get();
        item.mesh = mesh;
        item.surface = s;
        item.material = mat ? mat.get() : &default_material_;
        item.model = glm::mat4(model);
        // Weights that are all zero become an empty span, so draw_item() picks the cheaper variant
        // without morphing.
        item.weights = morphing ? weights : std::span<const float>{};
        item.instances = instances;
        item.depth = depth;
        item.scale = scale;
        item.rect = rect;
        items_.push_back(std::move(item));
    }
    add_footprints(mesh, model, morphing ? weights : std::span<const float>{}, instances, view, first_item);
}

namespace {
// The serial is read only when there is a picture; a missing one adds just its null address.
void hash_picture(LookHash& h, const std::shared_ptr<Image>& image) {
    h.add(image.get());
    if (image) h.add(image->serial);
}

// Everything of a material that decides how its surfaces look (and where they fall in the order).
void hash_material(LookHash& h, const Material* m) {
    h.add(m);
    h.add(m->unshaded).add(m->albedo).add(m->metallic).add(m->roughness).add(m->texture_filter);
    hash_picture(h, m->albedo_texture);
    hash_picture(h, m->metallic_roughness_texture);
    h.add(m->texture_repeat).add(m->emission).add(m->emission_energy).add(m->vertex_colors);
    h.add(m->alpha_mode).add(m->alpha_cutoff).add(m->double_sided).add(m->render_priority);
    h.add(m->depth_test).add(m->no_depth_write).add(m->depth_pull);
    // The length goes in with the characters, so that neighbouring strings cannot run together
    // into the same bytes.
    h.bytes(m->shader.data(), m->shader.size()).add(m->shader.size());
    for (const auto& [name, value] : m->params) {
        // The index of the held type tells apart values with equal bytes, such as an integer 0 and
        // a float 0.
        h.bytes(name.data(), name.size()).add(name.size()).add(value.index());
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::shared_ptr<Image>>) hash_picture(h, v);
                else h.add(v);
            },
            value);
    }
}
}  // namespace

// Works out, for each surface, which vertices belong to triangles that blend shapes can change,
// and the rest bounds of the others. The result is cached per mesh and rebuilt when the revision
// changes, so a frame has to bend only the listed vertices.
const ScenePass::Bending& ScenePass::bending(const std::shared_ptr<const Mesh>& mesh) {
    Bending& b = bending_[mesh.get()];
    // A dead mesh whose address was reused shows as an expired owner.
    if (b.owner.expired() || b.owner.lock() != mesh || b.revision != mesh->revision()) {
        b.owner = mesh;
        b.revision = mesh->revision();
        b.vertices.assign(mesh->surfaces.size(), {});
        b.still.assign(mesh->surfaces.size(), Aabb{});
        for (std::size_t si = 0; si < mesh->surfaces.size(); ++si) {
            const Surface& s = mesh->surfaces[si];
            const std::size_t n = s.positions.size();
            std::vector<char> moves(n, 0), kept(n, 0);
            for (const BlendShapeData& shape : s.blend_shapes) {
                for (std::size_t i = 0; i < shape.position_offsets.size() && i < n; ++i)
                    if (shape.position_offsets[i] != glm::vec3(0.0f)) moves[i] = 1;
                // A turned normal changes the light on the vertex's triangles as much as a move.
                for (std::size_t i = 0; i < shape.normal_offsets.size() && i < n; ++i)
                    if (shape.normal_offsets[i] != glm::vec3(0.0f)) moves[i] = 1;
            }
            // Without indices, leftover vertices that do not fill a triangle are dropped: 8
            // vertices give 6 corners.
            const std::size_t corners = s.indices.empty() ? n - n % 3 : s.indices.size();
            const auto corner = [&](std::size_t c) -> std::size_t { return s.indices.empty() ? c : s.indices[c]; };
            for (std::size_t t = 0; t + 2 < corners; t += 3) {
                const std::size_t a = corner(t), bb = corner(t + 1), c = corner(t + 2);
                // An index past the vertex list would read outside the arrays below, so such a
                // triangle is skipped.
                if (a >= n || bb >= n || c >= n) continue;
                // One moving corner reshapes the whole triangle, so all three are kept. If only
                // vertex 1 of triangle 0, 1, 2 moves, vertices 0 and 2 are listed too.
                if (moves[a] || moves[bb] || moves[c]) kept[a] = kept[bb] = kept[c] = 1;
            }
            for (std::size_t i = 0; i < n; ++i)
                if (kept[i]) b.vertices[si].push_back(static_cast<std::uint32_t>(i));
                else b.still[si].expand(glm::dvec3(s.positions[i]));
        }
    }
    return b;
}

// Appends one footprint for each item from first_item on, so footprints_ stays parallel to items_.
// Two hashes are made: the look, which includes the blend weights, and the unbent one, which
// leaves them out. Equal unbent hashes with different looks therefore mean that only the bending
// changed.
void ScenePass::add_footprints(const std::shared_ptr<const Mesh>& mesh, const glm::dmat4& model,
                               std::span<const float> weights, const std::vector<glm::dmat4>* instances,
                               const glm::dmat4& view, std::size_t first_item) {
    LookHash common;
    common.add(mesh.get()).add(mesh->revision()).add(model);
    if (instances) {
        common.add(instances->size());
        common.bytes(instances->data(), instances->size() * sizeof(glm::dmat4));
    }
    const bool bends = mesh->blend_shape_count() > 0 && !instances;
    const Bending* bend = bends ? &bending(mesh) : nullptr;
    // The product is formed in double precision and narrowed afterwards, so large world offsets
    // cancel before digits are lost.
    const glm::mat4 to_view(view * model);
    for (std::size_t i = first_item; i < items_.size(); ++i) {
        const Item& item = items_[i];
        LookHash unbent = common;
        unbent.add(item.surface);
        hash_material(unbent, item.material);
        LookHash look = unbent;
        // The count is hashed along with the values. Weights that were all zero arrive here as an
        // empty span and so hash like no weights.
        look.add(weights.size()).bytes(weights.data(), weights.size_bytes());
        Footprint f;
        f.look = look.value();
        f.rect = item.rect;
        if (bend) {
            f.unbent = unbent.value() | 1u;  // never 0, which means "does not bend"
            const Surface& s = mesh->surfaces[item.surface];
            Aabb moved;
            for (std::uint32_t v : bend->vertices[item.surface]) {
                glm::vec3 p = s.positions[v];
                // Weights without a matching shape are ignored, as in draw_item().
                for (std::size_t k = 0; k < weights.size() && k < s.blend_shapes.size(); ++k) {
                    const auto& offsets = s.blend_shapes[k].position_offsets;
                    if (v < offsets.size()) p += weights[k] * offsets[v];
                }
                moved.expand(glm::dvec3(to_view * glm::vec4(p, 1.0f)));
            }
            // Must be taken before the still part is merged in: it covers only the triangles that
            // bend, and is empty if there are none.
            f.bent = pixel_rect(moved);
            // What the surface covers now: what bends where it is bent to, the rest where it stays.
            // Far tighter than the bounds grown by the shapes' reach, so fewer damaged rectangles
            // draw it again.
            moved.merge(bend->still[item.surface].transformed(view * model));
            // The item gets the same tighter rectangle, because draw() tests that one against its
            // clip.
            items_[i].rect = f.rect = pixel_rect(moved);
        }
        footprints_.push_back(f);
    }
}

// Walks the tree depth first, carrying the world transform. A hidden node hides its whole subtree,
// lights included, and a node without a 3D transform passes its parent's on unchanged.
void ScenePass::gather(const Node& node, const glm::dmat4& parent, const glm::dmat4& view, const glm::dvec2& half) {
    if (!node.visible()) return;
    glm::dmat4 world = parent;
    if (auto* n3 = dynamic_cast<const Node3D*>(&node)) {
        world = parent * n3->transform();
        if (auto* mi = dynamic_cast<const MeshInstance3D*>(n3)) {
            add_mesh(mi->mesh(), world, mi->blend_weights(), nullptr,
                     [mi](std::size_t s) { return mi->surface_material(s); }, view, half);
        } else if (auto* mm = dynamic_cast<const MultiMeshInstance3D*>(n3)) {
            const Mesh* mesh = mm->mesh.get();
            add_mesh(mm->mesh, world, {}, &mm->transforms,
                     [mm, mesh](std::size_t s) {
                         return mm->material_override ? mm->material_override : mesh->surfaces[s].material;
                     },
                     view, half);
        } else if (auto* light = dynamic_cast<const DirectionalLight3D*>(n3)) {
            // Lights are taken in tree order, so the first two visible ones win.
            if (light_dirs_.size() < kMaxLights) {
                glm::dvec3 z(world[2]);
                // A light shines along its own -Z axis. Normalizing removes any scale inherited
                // from its parents.
                light_dirs_.push_back(glm::vec3(-glm::normalize(z)));
                light_colors_.push_back(linear(light->color) * light->energy);
            }
        }
    }
    for (const auto& c : node.children()) gather(*c, world, view, half);
}

// Uploads a material to the program in use. bind_program() must have run first, since u_ decides
// between the fixed uniforms of the built-in shader and the named parameters of a custom one.
void ScenePass::set_material(ShaderProgram& p, const Material& m) {
    if (u_) {
        // Only the colour is converted; alpha is a plain coverage value.
        const glm::vec4 albedo(linear(glm::vec3(m.albedo)), m.albedo.a);
        glUniform4fv(u_->albedo, 1, glm::value_ptr(albedo));
        const unsigned sampler = textures_.sampler(m.texture_filter == Material::Filter::Nearest, m.texture_repeat);
        glBindSampler(0, sampler);
        glBindSampler(1, sampler);
        if (m.albedo_texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures_.get(m.albedo_texture, true));
        }
        if (m.metallic_roughness_texture) {
            glActiveTexture(GL_TEXTURE1);
            // The flag is false here, unlike for albedo: this picture holds measurements, not
            // colours, and must not be converted to linear light.
            glBindTexture(GL_TEXTURE_2D, textures_.get(m.metallic_roughness_texture, false));
        }
        glUniform1f(u_->metallic, m.metallic);
        glUniform1f(u_->roughness, m.roughness);
        const glm::vec3 emission = linear(m.emission) * m.emission_energy;
        glUniform3fv(u_->emission, 1, glm::value_ptr(emission));
        glUniform1f(u_->alpha_cutoff, m.alpha_cutoff);
        glUniform1f(u_->depth_pull, m.depth_pull);
        return;
    }
    if (p.has("u_depth_pull")) p.set("u_depth_pull", m.depth_pull);
    int unit = kFirstCustomUnit;
    const unsigned sampler = textures_.sampler(m.texture_filter == Material::Filter::Nearest, m.texture_repeat);
    for (const auto& [name, value] : m.params) {
        const int loc = p.location(name);
        // A parameter that the shader does not use is passed over and takes up no texture unit.
        if (loc < 0) continue;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) glUniform1f(loc, v);
                else if constexpr (std::is_same_v<T, int>) glUniform1i(loc, v);
                else if constexpr (std::is_same_v<T, glm::vec2>) glUniform2fv(loc, 1, glm::value_ptr(v));
                else if constexpr (std::is_same_v<T, glm::vec3>) glUniform3fv(loc, 1, glm::value_ptr(v));
                else if constexpr (std::is_same_v<T, glm::vec4>) glUniform4fv(loc, 1, glm::value_ptr(v));
                else if constexpr (std::is_same_v<T, glm::mat4>) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(v));
                else {
                    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                    // Pictures reach custom shaders as linear light, like everything else they see.
                    glBindTexture(GL_TEXTURE_2D, textures_.get(v, true));
                    glBindSampler(static_cast<GLuint>(unit), sampler);
                    glUniform1i(loc, unit);
                    // Remembers one past the highest unit used, so draw() knows which samplers to
                    // release. Two pictures take units 3 and 4 and leave 5 here.
                    custom_units_ = std::max(custom_units_, unit + 1);
                    ++unit;
                }
            },
            value);
    }
}

// Makes a program current and sends what stays the same for the whole frame. It relies on the
// values set by prepare(). A custom shader is given the view and projection if it declares them,
// but no lights or environment.
void ScenePass::bind_program(ShaderProgram& p) {
    p.use();
    bound_ = &p;
    // Uniforms belong to their program, so the material has to be sent again even if the previous
    // program had the same one.
    bound_material_ = nullptr;
    auto it = builtin_uniforms_.find(&p);
    u_ = it == builtin_uniforms_.end() ? nullptr : it->second;
    if (!u_) {
        if (p.has("u_view")) p.set("u_view", view_);
        if (p.has("u_projection")) p.set("u_projection", projection_);
        return;
    }
    glUniformMatrix4fv(u_->view, 1, GL_FALSE, glm::value_ptr(view_));
    glUniformMatrix4fv(u_->projection, 1, GL_FALSE, glm::value_ptr(projection_));
    glUniform1i(u_->albedo_texture, 0);
    glUniform1i(u_->mr_texture, 1);
    glUniform1i(u_->morph_texture, static_cast<int>(kMorphUnit));
    const glm::vec3 ambient = linear(env_->ambient_color) * env_->ambient_energy;
    glUniform3fv(u_->ambient, 1, glm::value_ptr(ambient));
    // Sends two vectors from the address of the first, which works because prepare() pads the
    // light lists to kMaxLights.
    glUniform3fv(u_->light_direction, 2, glm::value_ptr(light_dirs_[0]));
    glUniform3fv(u_->light_color, 2, glm::value_ptr(light_colors_[0]));
    glUniform3fv(u_->light_half, 2, glm::value_ptr(light_half_[0]));
    glUniform1fv(u_->light_fresnel, 2, light_fresnel_);
    glUniform3fv(u_->view_direction, 1, glm::value_ptr(view_direction_));
    glUniform1f(u_->exposure, env_->exposure);
    glUniform1f(u_->white_scale, filmic_white_scale(env_->tonemap_white));
}

// Draws one surface, switching the program and the material only when they differ from the last
// ones. Culling, depth and winding state are set afresh for each item, so items do not depend on
// their neighbours.
void ScenePass::draw_item(const Item& item) {
    const Material& m = *item.material;
    const GpuMesh& gpu = meshes_.get(item.mesh);
    if (item.surface >= gpu.surfaces.size()) return;
    const GpuSurface& s = gpu.surfaces[item.surface];
    if (s.element_count <= 0) return;
    const bool cull = culls(m, gpu.cull_back_faces);
    // Limited by both the shapes uploaded and the weights given; zero selects the variant without
    // morphing.
    const int shapes = item.weights.empty() ? 0 : std::min(s.blend_shapes, static_cast<int>(item.weights.size()));

    ShaderProgram* p = nullptr;
    if (m.is_custom()) {
        p = custom_program(m);
    } else {
        p = builtin(features_of(m, s.has_colors, cull, shapes > 0, *env_));
    }
    if (!p) return;
    if (p != bound_) bind_program(*p);
    if (&m != bound_material_) {
        set_material(*p, m);
        bound_material_ = &m;
    }
    if (u_) {
        glUniformMatrix4fv(u_->model, 1, GL_FALSE, glm::value_ptr(item.model));
        if (shapes > 0) {
            glUniform1i(u_->morph_count, shapes);
            glUniform1i(u_->vertex_count, s.vertex_count);
            glUniform1fv(u_->morph_weights, shapes, item.weights.data());
            glActiveTexture(GL_TEXTURE0 + kMorphUnit);
            glBindTexture(GL_TEXTURE_2D, s.morph_texture);
        }
    } else if (p->has("u_model")) {
        p->set("u_model", item.model);
    }

    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // A mirrored model reverses the winding of its triangles. A scale of (-1, 1, 1) has
    // determinant -1, so clockwise becomes the front; otherwise culling would remove the wrong
    // side.
    glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CW : GL_CCW);
    if (m.depth_test) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // Transparent surfaces leave the depth buffer alone, so they do not block others blended after
    // them. With the depth test off OpenGL writes no depth, whatever this mask says.
    glDepthMask(!m.is_transparent() && !m.no_depth_write ? GL_TRUE : GL_FALSE);

    glBindVertexArray(s.vao);
    GLsizei count = 1;
    if (item.instances) {
        count = static_cast<GLsizei>(item.instances->size());
        // Each instance takes 16 floats, narrowed from the double precision transforms.
        instance_scratch_.resize(item.instances->size() * 16);
        for (std::size_t i = 0; i < item.instances->size(); ++i) {
            const glm::mat4 t((*item.instances)[i]);
            std::copy(glm::value_ptr(t), glm::value_ptr(t) + 16, &instance_scratch_[i * 16]);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_scratch_.size() * sizeof(float)),
                     instance_scratch_.data(), GL_STREAM_DRAW);
        // A matrix attribute fills four consecutive slots, one per column. With a stride of 64
        // bytes, column 2 starts at byte 32, and the divisor of 1 moves on once per instance
        // instead of once per vertex.
        for (unsigned c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(kAttribInstance + c);
            glVertexAttribPointer(kAttribInstance + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c) * 4 * sizeof(float)));
            glVertexAttribDivisor(kAttribInstance + c, 1);
        }
    }
    if (s.indexed) {
        // The scale times the pixels per world unit gives pixels per mesh unit, so the error of a
        // detail level can be compared with a threshold in pixels.
        const std::size_t lod = choose_lod(s.lod_errors, item.scale * pixels_per_unit_, lod_threshold_);
        // Level 0 is the full mesh at the start of the index buffer, and level n is stored at n -
        // 1 in the arrays. The offset counts indices, so 300 becomes byte 1200 in the draw call.
        const int first = lod == 0 ? 0 : s.lod_offsets[lod - 1];
        const int elements = lod == 0 ? s.element_count : s.lod_counts[lod - 1];
        glDrawElementsInstanced(GL_TRIANGLES, elements, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)),
                                count);
        triangles_ += static_cast<std::size_t>(elements / 3) * static_cast<std::size_t>(count);
    } else {
        glDrawArraysInstanced(GL_TRIANGLES, 0, s.element_count, count);
        triangles_ += static_cast<std::size_t>(s.element_count / 3) * static_cast<std::size_t>(count);
    }
    ++draw_calls_;
    if (item.instances) {
        // The vertex array is shared with plain instances of the mesh, which use the identity.
        for (unsigned c = 0; c < 4; ++c) {
            glVertexAttribDivisor(kAttribInstance + c, 0);
            glDisableVertexAttribArray(kAttribInstance + c);
        }
    }
}

// Rebuilds the frame's state from the scene and must run before draw(). The camera values and
// picture size have to be set before gather(), because culling and pixel_rect() read them during
// the walk.
void ScenePass::prepare(const Node& root, const Camera3D& camera, const Environment& env, int width, int height,
                        double lod_threshold_px) {
    const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
    // The camera size is the visible width in world units: 800 pixels over a size of 10 give 80
    // pixels per unit.
    pixels_per_unit_ = camera.size > 0.0 ? width / camera.size : 1.0;
    lod_threshold_ = lod_threshold_px;
    draw_calls_ = 0;
    triangles_ = 0;
    drawn_view_ = Aabb{};
    drawn_rect_ = PixelRect{};
    items_.clear();
    opaque_.clear();
    transparent_.clear();
    footprints_.clear();
    // Drops the cached bending of meshes that no longer exist, which would otherwise pile up.
    std::erase_if(bending_, [](const auto& entry) { return entry.second.owner.expired(); });
    width_ = width;
    height_ = height;
    light_dirs_.clear();
    light_colors_.clear();
    env_ = &env;

    const glm::dmat4 view = camera.view_matrix();
    const double hw = camera.size * 0.5;
    const double hh = aspect > 0.0 ? camera.size / aspect * 0.5 : hw;
    // An orthographic projection: a half width of 5 gives 0.2, so x = 5 lands on 1 at the edge.
    // The depth terms map z = -z_near to -1 and z = -z_far to 1.
    glm::dmat4 proj(1.0);
    proj[0][0] = 1.0 / hw;
    proj[1][1] = 1.0 / hh;
    proj[2][2] = -2.0 / (camera.z_far - camera.z_near);
    proj[3][2] = -(camera.z_far + camera.z_near) / (camera.z_far - camera.z_near);
    view_ = glm::mat4(view);
    projection_ = glm::mat4(proj);
    view_direction_ = glm::vec3(-camera.global_basis()[2]);
    half_ = {hw, hh};

    gather(root, glm::dmat4(1.0), view, {hw, hh});
    // The lists hold pointers into items_, so they are filled only after gather() has finished; a
    // growing vector would move the items.
    for (Item& item : items_) (item.material->is_transparent() ? transparent_ : opaque_).push_back(&item);
    // Absent lights stay in the arrays as black ones.
    light_dirs_.resize(kMaxLights, glm::vec3(0.0f, -1.0f, 0.0f));
    light_colors_.resize(kMaxLights, glm::vec3(0.0f));
    const glm::vec3 to_camera = -view_direction_;
    for (std::size_t i = 0; i < kMaxLights; ++i) {
        // Halfway between the directions to the light and to the camera. The sum vanishes when the
        // light shines straight at the camera, and the camera direction then stands in. An
        // orthographic view has one viewing direction, so a single value per light serves the
        // whole scene.
        const glm::vec3 sum = -light_dirs_[i] + to_camera;
        light_half_[i] = glm::length(sum) > 1e-6f ? glm::normalize(sum) : to_camera;
        // Schlick's Fresnel weight, the fifth power of one minus the cosine: a cosine of 0.5 gives
        // 0.03125.
        const float m = 1.0f - std::max(glm::dot(to_camera, light_half_[i]), 0.0f);
        light_fresnel_[i] = m * m * m * m * m;
    }

    // Near to far, so hidden fragments fail the depth test before they are shaded.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item* a, const Item* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // Surfaces of one mesh share a depth, so ordering them by material puts equal ones
        // together and saves uploads.
        return a->material < b->material;
    });
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Item* a, const Item* b) {
        // Lower priorities are drawn first and so end up underneath. Within a priority, far
        // surfaces come before near ones, as blending requires, and ties keep their tree order.
        if (a->material->render_priority != b->material->render_priority)
            return a->material->render_priority < b->material->render_priority;
        return a->depth > b->depth;
    });

    if (!items_.empty()) drawn_rect_ = pixel_rect(drawn_view_);

    // Hashes what affects the whole picture: camera, size, detail threshold, lights and
    // environment. Changes to single surfaces show in their footprints instead.
    LookHash key;
    key.add(view_).add(projection_).add(width).add(height).add(lod_threshold_);
    for (std::size_t i = 0; i < kMaxLights; ++i) key.add(light_dirs_[i]).add(light_colors_[i]);
    key.add(env.ambient_color).add(env.ambient_energy).add(env.tonemap).add(env.exposure).add(env.tonemap_white);
    scene_key_ = key.value();
}

// Converts a view space box to pixels, clipped to the picture and counted from the bottom left, as
// OpenGL does. A box that is empty or falls outside gives an empty rectangle.
ScenePass::PixelRect ScenePass::pixel_rect(const Aabb& in_view) const {
    if (in_view.empty()) return {};
    // View units to pixels, with two pixels to spare for rounding and multisample edges.
    const double hw = half_.x, hh = half_.y;
    // With 800 pixels and a half width of 5 this is 80 pixels per unit. A box from -1 to 1 spans
    // 320 to 480, and with the margin 318 to 482, a width of 164.
    const double sx = width_ / (2.0 * hw), sy = height_ / (2.0 * hh);
    const int x0 = std::max(0, static_cast<int>(std::floor((in_view.min.x + hw) * sx)) - 2);
    const int y0 = std::max(0, static_cast<int>(std::floor((in_view.min.y + hh) * sy)) - 2);
    const int x1 = std::min(width_, static_cast<int>(std::ceil((in_view.max.x + hw) * sx)) + 2);
    const int y1 = std::min(height_, static_cast<int>(std::ceil((in_view.max.y + hh) * sy)) + 2);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Draws the prepared lists, and can run several times after one prepare(), with different clips.
// The clip only selects items: one that touches it is drawn in full, so confining the pixels is up
// to the caller.
void ScenePass::draw(const PixelRect* clip) {
    // Other code may have changed the program or textures since the last call, so nothing is taken
    // as still bound.
    bound_ = nullptr;
    bound_material_ = nullptr;
    glDepthFunc(GL_LEQUAL);
    // Plain instances read the identity from the instance attribute's constant value.
    for (unsigned c = 0; c < 4; ++c) {
        glm::vec4 col(0.0f);
        col[static_cast<int>(c)] = 1.0f;
        glVertexAttrib4fv(kAttribInstance + c, glm::value_ptr(col));
    }
    const auto touches = [clip](const Item* item) { return !clip || item->rect.intersects(*clip); };
    glDisable(GL_BLEND);
    // Opaque surfaces go first, so that their depth hides the transparent ones behind them.
    for (const Item* item : opaque_)
        if (touches(item)) draw_item(*item);
    glEnable(GL_BLEND);
    // Straight-alpha colour over a premultiplied buffer keeps the buffer premultiplied.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Item* item : transparent_)
        if (touches(item)) draw_item(*item);

    glBindVertexArray(0);
    // Texture units go back to their textures' own sampling for whoever draws next.
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    for (int u = kFirstCustomUnit; u < custom_units_; ++u) glBindSampler(static_cast<GLuint>(u), 0);
    custom_units_ = 0;
    // Clearing the depth buffer obeys this mask, so a transparent last item must not leave it off.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

}  // namespace mervak
