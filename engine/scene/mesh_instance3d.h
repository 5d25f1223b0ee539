#pragma once
// A mesh placed in the scene. Many instances share one mesh (and its GPU copy); each keeps its own
// blend-shape weights and may replace the material of any surface.
#include "engine/scene/mesh.h"
#include "engine/scene/node3d.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace mervak {

class MeshInstance3D : public Node3D {
public:
    explicit MeshInstance3D(std::string name = "MeshInstance3D") : Node3D(std::move(name)) {}

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    // Resets the weights to the mesh's defaults and drops the per-surface overrides.
    void set_mesh(std::shared_ptr<const Mesh> mesh);

    // Blend shapes, looked up by name on the mesh.
    int find_blend_shape(std::string_view name) const;
    std::size_t blend_shape_count() const { return weights_.size(); }
    float blend_shape_value(int index) const;
    // Out-of-range indices are ignored. Any real weight is allowed (beyond 1 extrapolates).
    void set_blend_shape_value(int index, float weight);
    // False when the mesh has no shape of that name.
    bool set_blend_shape(std::string_view name, float weight);
    std::span<const float> blend_weights() const { return weights_; }

    // Material used for a surface: the surface override, else `material_override`, else the mesh's.
    std::shared_ptr<Material> surface_material(std::size_t surface) const;
    void set_surface_override_material(std::size_t surface, std::shared_ptr<Material> material);
    std::shared_ptr<Material> surface_override_material(std::size_t surface) const;
    std::shared_ptr<Material> material_override;  // for every surface without its own override

    bool cast_shadows = true;  // kept for the scene's bookkeeping; this renderer draws no shadows

    // The mesh's bounds in its own space, and carried into world space.
    Aabb aabb() const;
    Aabb global_aabb() const;

    // Positions of one surface as these weights deform it, in mesh space.
    void deformed_positions(std::size_t surface, std::vector<glm::vec3>& out,
                            std::vector<glm::vec3>* normals = nullptr) const;

private:
    std::shared_ptr<const Mesh> mesh_;
    std::vector<float> weights_;
    std::vector<std::shared_ptr<Material>> overrides_;
};

// One mesh drawn once per transform (transforms relative to this node), in one draw call.
class MultiMeshInstance3D : public Node3D {
public:
    explicit MultiMeshInstance3D(std::string name = "MultiMeshInstance3D") : Node3D(std::move(name)) {}

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material_override;  // else each surface's own material
    std::vector<glm::dmat4> transforms;
    bool cast_shadows = true;

    // Bounds of every instance, in this node's space.
    Aabb aabb() const;
    Aabb global_aabb() const;
};

// Bounds in world space of every mesh (instanced ones included) at or below `root`, as posed now;
// hidden nodes count too. Empty when there is no mesh.
Aabb meshes_global_aabb(const Node& root);

}  // namespace mervak
