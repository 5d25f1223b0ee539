/*
 * Shares loaded models through a cache keyed by path and builds node subtrees from them.
 * load_model() asks the cache first and falls back to load_model_uncached(); instantiate() then
 * walks the model's node indices recursively, giving each parent ownership of its children.
 * Instances hold their meshes by shared pointer, so they outlive clear_model_cache().
 */
#include "engine/scene/model.h"

#include "engine/core/file_open.h"

#include "engine/scene/mesh_instance3d.h"

#include <filesystem>
#include <map>

namespace mervak {

namespace {
std::map<std::string, std::shared_ptr<const Model>>& cache() {
    static std::map<std::string, std::shared_ptr<const Model>> models;
    return models;
}

std::unique_ptr<Node3D> build(const Model& model, const ModelNode& n) {
    std::unique_ptr<Node3D> node;
    if (n.mesh >= 0) {
        auto mi = std::make_unique<MeshInstance3D>(n.name);
        // Comes before the weights, because set_mesh() resets them to the mesh's defaults; the
        // node's own values then replace these one by one.
        mi->set_mesh(model.meshes[static_cast<std::size_t>(n.mesh)]);
        for (std::size_t k = 0; k < n.weights.size(); ++k)
            mi->set_blend_shape_value(static_cast<int>(k), n.weights[k]);
        node = std::move(mi);
    } else {
        node = std::make_unique<Node3D>(n.name);
    }
    node->set_position(n.translation);
    node->set_quaternion(n.rotation);
    node->set_scale(n.scale);
    // Recursion ends only if the child indices form a tree; a cycle would never finish.
    for (int c : n.children) node->add_child(build(model, model.nodes[static_cast<std::size_t>(c)]));
    return node;
}
}  // namespace

namespace {
// Normalising the text lets "models/./a.glb" and "models/a.glb" share one entry. It is purely
// lexical, so links on disk are not resolved.
std::string cache_key(const std::string& path) { return path_string(file_path(path).lexically_normal()); }
}  // namespace

void add_to_model_cache(const std::string& path, std::shared_ptr<const Model> model) {
    if (model) cache()[cache_key(path)] = std::move(model);
}

std::shared_ptr<const Model> load_model(const std::string& path, std::string& error) {
    const std::string key = cache_key(path);
    auto& models = cache();
    // A hit returns without touching `error`, so callers should judge success by the pointer.
    if (auto it = models.find(key); it != models.end()) return it->second;
    auto model = load_model_uncached(path, error);
    // Failures are not stored, so the next call tries the file again.
    if (model) models[key] = model;
    return model;
}

void clear_model_cache() { cache().clear(); }

std::unique_ptr<Node3D> instantiate(const Model& model) {
    auto root = std::make_unique<Node3D>(model.name);
    for (int r : model.roots) root->add_child(build(model, model.nodes[static_cast<std::size_t>(r)]));
    if (!model.animations.empty()) {
        auto player = std::make_unique<AnimationPlayer>("AnimationPlayer");
        player->animations = model.animations;
        root->add_child(std::move(player));
    }
    return root;
}

}  // namespace mervak
