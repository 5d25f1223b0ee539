#pragma once
// GPU copies of meshes, shared by every instance of a mesh. Entries are keyed by the mesh and
// rebuilt when its revision changes; entries of meshes that no longer exist are dropped by sweep().
// Blend shapes live in a float texture (position and normal offset per vertex and shape) that the
// vertex shader reads with the instance's weights.
#include "engine/scene/mesh.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace mervak {

// Blend shapes the vertex shader applies; a mesh with more keeps only the first ones on the GPU.
inline constexpr int kMaxGpuBlendShapes = 16;
// Row width of the blend-shape texture.
inline constexpr int kMorphTextureWidth = 1024;

struct GpuSurface {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    unsigned morph_texture = 0;
    int element_count = 0;  // indices, or vertices when not indexed
    int vertex_count = 0;
    int blend_shapes = 0;
    bool indexed = false;
    bool has_colors = false;
    // Simpler detail levels stored after the full index list: offset and count in indices.
    std::vector<int> lod_offsets;
    std::vector<int> lod_counts;
    std::vector<float> lod_errors;
};

struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    std::uint64_t revision = 0;
    // A solid without blend shapes: its back faces never show, so they are culled even for
    // two-sided opaque materials (shapes could fold the skin inside out, so those meshes keep
    // what their materials say).
    bool cull_back_faces = false;
    std::vector<GpuSurface> surfaces;
};

// Whether upload() marks the mesh's back faces as culled (GpuMesh::cull_back_faces).
bool culls_back_faces(const Mesh& mesh);

class GpuMeshCache {
public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    const GpuMesh& get(const std::shared_ptr<const Mesh>& mesh);
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    static void release(GpuMesh& m);
    static void upload(const Mesh& mesh, GpuMesh& out);
    std::unordered_map<const Mesh*, GpuMesh> entries_;
};

// Where the vertex attributes live; custom shaders use the same locations.
inline constexpr unsigned kAttribPosition = 0;
inline constexpr unsigned kAttribNormal = 1;
inline constexpr unsigned kAttribUv = 2;
inline constexpr unsigned kAttribColor = 3;
inline constexpr unsigned kAttribInstance = 4;  // a mat4: locations 4 to 7

}  // namespace mervak
