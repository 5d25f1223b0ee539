// The pool of litter records: made lazily per kind, reused by kind, never destroyed.
#include "engine/platform/data_paths.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "game/main.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <numbers>

namespace mervak {

namespace {

// Walks the tree depth-first, multiplying each 3D child's transform onto its parent's. It starts
// with the children, so the node first passed in never adds its own transform. A child that is not
// a Node3D hands its parent's matrix on unchanged. The radius only ever grows.
void accumulate_radius(const Node& node, const glm::dmat4& to_root, double& radius) {
    for (const auto& child : node.children()) {
        glm::dmat4 child_to_root = to_root;
        if (const auto* child3d = dynamic_cast<const Node3D*>(child.get())) {
            child_to_root = to_root * child3d->transform();
            if (const auto* mesh = dynamic_cast<const MeshInstance3D*>(child3d)) {
                const Aabb box = mesh->aabb();
                if (!box.empty()) {
                    // The three low bits of i choose max or min on x, y and z: i = 5 gives max x,
                    // min y, max z.
                    for (int i = 0; i < 8; ++i) {
                        const glm::dvec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                                (i & 4) ? box.max.z : box.min.z);
                        radius = std::max(radius, glm::length(glm::dvec3(child_to_root * glm::dvec4(corner, 1.0))));
                    }
                }
            }
        }
        accumulate_radius(*child, child_to_root, radius);
    }
}

}  // namespace

// The farthest corner of any mesh box from the model's origin, in the root's own frame (the root's
// transform is left out), scaled to the item's size and kept within the bounds the guard was baked for.
double item_radius_of(const Node3D& root, double scale) {
    double radius = 0.0;
    accumulate_radius(root, glm::dmat4(1.0), radius);
    // With scale 1.3, a farthest corner at 0.08 gives 0.0624. A model without meshes measures 0
    // and gets 0.025.
    return std::clamp(radius * scale * 0.6, 0.025, 0.075);
}

// The scene tree takes the node, while the pool owns the record through a unique_ptr, so
// references to a record stay valid when the pool's vector grows.
Litter& GameController::_create_pooled_item(int kind) {
    auto record = std::make_unique<Litter>();
    record->kind = kind;
    const auto& scene = item_models[static_cast<std::size_t>(kind)];
    std::unique_ptr<Node3D> instance = scene ? instantiate(*scene) : std::make_unique<Node3D>();
    record->node = add_child(std::move(instance));
    // Measured for the first item of a kind, then reused for every later one.
    auto radius = item_radii.find(kind);
    if (radius == item_radii.end()) {
        radius = item_radii.emplace(kind, item_radius_of(*record->node, ITEM_SCALES[kind])).first;
    }
    record->radius = radius->second;
    record->node->set_visible(false);
    item_pool.push_back(std::move(record));
    return *item_pool.back();
}

// Takes the first idle record of this kind and builds a new one only when all of them are in use.
Litter& GameController::_spawn_item(int kind, double x, double y) {
    Litter* record = nullptr;
    for (const auto& candidate : item_pool) {
        if (candidate->kind == kind && candidate->state == LitterState::idle) {
            record = candidate.get();
            break;
        }
    }
    if (!record) record = &_create_pooled_item(kind);
    record->state = LitterState::falling;
    record->deflected = false;
    record->rebound = glm::dvec2(0.0);
    record->sink_time = 0.0;
    Node3D& node = *record->node;
    node.set_scale(ITEM_SCALES[kind]);
    // Drawn in the order x, y, z.
    const double rx = rng.randf_range(-1.0, 1.0);
    const double ry = rng.randf_range(-std::numbers::pi, std::numbers::pi);
    const double rz = rng.randf_range(-1.0, 1.0);
    node.set_rotation({rx, ry, rz});
    node.set_position({x, y, FALL_Z});
    node.set_visible(true);
    // Only idle or new records get here, so none is listed twice.
    active_items.push_back(record);
    return *record;
}

// Erasing shifts the later entries of active_items, so a loop over that list must not go on with
// its old iterators. The record itself stays in the pool for the next spawn.
void GameController::_retire_item(Litter& item) {
    item.state = LitterState::idle;
    item.node->set_visible(false);
    active_items.erase(std::remove(active_items.begin(), active_items.end(), &item), active_items.end());
}

void GameController::_clear_items() {
    for (const auto& item : item_pool) {
        item->state = LitterState::idle;
        item->node->set_visible(false);
    }
    active_items.clear();
}

// Needs the models loaded first, or the items are bare nodes. Each call adds one more record per
// kind.
void GameController::_warm_item_pool() {
    for (int kind = 0; kind < ITEM_KIND_COUNT; ++kind) _create_pooled_item(kind);
}

// The litter models, loaded once with the controller; the phone layout has a lighter pouch.
bool GameController::_load_item_models() {
    std::string error;
    for (int kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
        const std::string_view scene =
            kind == 8 && _android_layout() ? ANDROID_PURINA_SCENE : ITEM_SCENES[static_cast<std::size_t>(kind)];
        item_models[static_cast<std::size_t>(kind)] = load_model(data_path(scene), error);
        // The first model that fails to load ends the start-up step with its error.
        if (!item_models[static_cast<std::size_t>(kind)]) return _fail(error);
    }
    return true;
}

}  // namespace mervak
