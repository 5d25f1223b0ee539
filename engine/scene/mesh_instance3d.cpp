/*
 * Places shared meshes in the scene and answers what each instance looks like and how much room it
 * takes. set_mesh() sizes the weights that the blend-shape calls then read and write, and
 * deformed_positions() feeds them to evaluate_blend_shapes(). The shared mesh is never written, so
 * a change to one instance leaves the others alone. Bounds start from the mesh's stored box and
 * are carried through the transforms.
 */
#include "engine/scene/mesh_instance3d.h"

namespace mervak {

void MeshInstance3D::set_mesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    weights_.clear();
    overrides_.clear();
    if (mesh_) {
        weights_ = mesh_->default_weights;
        // Index checks elsewhere compare against weights_, so it needs one entry per shape. It is
        // sized just here: if the mesh gains shapes later, their indices are ignored until
        // set_mesh() is called again.
        weights_.resize(mesh_->blend_shape_count(), 0.0f);
    }
}

int MeshInstance3D::find_blend_shape(std::string_view n) const {
    return mesh_ ? mesh_->find_blend_shape(n) : -1;
}

float MeshInstance3D::blend_shape_value(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 0.0f;
    return weights_[static_cast<std::size_t>(index)];
}

void MeshInstance3D::set_blend_shape_value(int index, float weight) {
    if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return;
    weights_[static_cast<std::size_t>(index)] = weight;
}

bool MeshInstance3D::set_blend_shape(std::string_view n, float weight) {
    const int i = find_blend_shape(n);
    if (i < 0) return false;
    set_blend_shape_value(i, weight);
    return true;
}

std::shared_ptr<Material> MeshInstance3D::surface_material(std::size_t surface) const {
    // A null entry counts as no override and falls through to the next choice.
    if (surface < overrides_.size() && overrides_[surface]) return overrides_[surface];
    if (material_override) return material_override;
    if (mesh_ && surface < mesh_->surfaces.size()) return mesh_->surfaces[surface].material;
    return nullptr;
}

void MeshInstance3D::set_surface_override_material(std::size_t surface,
                                                   std::shared_ptr<Material> material) {
    // Skipped surfaces get null entries: setting surface 2 on an empty list makes three, the first
    // two still using their usual material. Passing null removes an override the same way.
    if (overrides_.size() <= surface) overrides_.resize(surface + 1);
    overrides_[surface] = std::move(material);
}

std::shared_ptr<Material> MeshInstance3D::surface_override_material(std::size_t surface) const {
    return surface < overrides_.size() ? overrides_[surface] : nullptr;
}

// These are the rest bounds; blend weights do not widen them.
Aabb MeshInstance3D::aabb() const { return mesh_ ? mesh_->aabb() : Aabb{}; }

Aabb MeshInstance3D::global_aabb() const { return aabb().transformed(global_transform()); }

void MeshInstance3D::deformed_positions(std::size_t surface, std::vector<glm::vec3>& out,
                                        std::vector<glm::vec3>* normals) const {
    // Cleared before the early return, so a missing mesh or surface gives empty lists and not the
    // caller's old data.
    out.clear();
    if (normals) normals->clear();
    if (!mesh_ || surface >= mesh_->surfaces.size()) return;
    evaluate_blend_shapes(mesh_->surfaces[surface], weights_, out, normals);
}

Aabb MultiMeshInstance3D::aabb() const {
    Aabb out;
    if (!mesh) return out;
    for (const auto& t : transforms) out.merge(mesh->aabb().transformed(t));
    return out;
}

// This boxes the instances in node space and then boxes that box again, so under rotation it can
// be looser than meshes_global_aabb(), which carries each instance straight into world space.
Aabb MultiMeshInstance3D::global_aabb() const { return aabb().transformed(global_transform()); }

Aabb meshes_global_aabb(const Node& root) {
    Aabb out;
    auto visit = [&](const Node& n) {
        if (auto* mi = dynamic_cast<const MeshInstance3D*>(&n)) out.merge(mi->global_aabb());
        if (auto* mm = dynamic_cast<const MultiMeshInstance3D*>(&n)) {
            // Fetched once per node, since each call climbs the whole parent chain.
            const glm::dmat4 g = mm->global_transform();
            if (mm->mesh)
                for (const auto& t : mm->transforms) out.merge(mm->mesh->aabb().transformed(g * t));
        }
    };
    // The lambda takes itself as a parameter because a lambda held in an auto variable cannot name
    // itself in its own body.
    auto walk = [&](auto&& self, const Node& n) -> void {
        visit(n);
        for (const auto& c : n.children()) self(self, *c);
    };
    walk(walk, root);
    return out;
}

}  // namespace mervak
