#pragma once
// glTF 2.0 models (.glb or .gltf). A Model is loaded once, shared and never changed; instantiate()
// turns it into a subtree of Node3D / MeshInstance3D nodes carrying the glTF node names and
// transforms, whose meshes are shared with every other instance (per-instance blend weights).
// Blend shape names come from the mesh's extras.targetNames. Animations are loaded by name only.
#include "engine/scene/animation_player.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node3d.h"

#include <memory>
#include <string>
#include <vector>

namespace mervak {

struct ModelNode {
    std::string name;
    glm::dvec3 translation{0.0};
    glm::dquat rotation{1.0, 0.0, 0.0, 0.0};
    glm::dvec3 scale{1.0};
    int mesh = -1;                 // index into Model::meshes
    std::vector<float> weights;    // the node's own default blend weights (empty: the mesh's)
    std::vector<int> children;     // indices into Model::nodes
};

struct Model {
    std::string path;
    std::string name;              // the file name without its extension ("dunvel")
    std::vector<ModelNode> nodes;
    std::vector<int> roots;        // nodes of the default scene, in order
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<AnimationInfo> animations;
};

// Loads a model, or returns the one already loaded from the same path (the cache is for the main
// thread only). On failure returns nullptr and sets `error` to one line naming the file and what
// is wrong.
std::shared_ptr<const Model> load_model(const std::string& path, std::string& error);
// Loads without the cache (a tool that re-reads a changed file).
std::shared_ptr<const Model> load_model_uncached(const std::string& path, std::string& error);
void clear_model_cache();
// Puts a model loaded elsewhere (load_model_uncached on a worker thread) into the cache under its
// path, as if load_model had loaded it. Main thread.
void add_to_model_cache(const std::string& path, std::shared_ptr<const Model> model);

// A new subtree: a root Node3D named after the model, with the scene's nodes below it, and an
// AnimationPlayer child when the model has animations.
std::unique_ptr<Node3D> instantiate(const Model& model);

}  // namespace mervak
