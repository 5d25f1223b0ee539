/*
 * Uploads each mesh's surfaces to GL once and hands back the same entry until the mesh's revision
 * moves on or the mesh dies. A lookup that finds a stale entry frees its GL objects and refills it
 * on the spot, while dead meshes that nobody asks for again wait for the sweep. Every surface ends
 * up with a vertex array, an index buffer holding all detail levels if it is indexed, and a float
 * texture if it has blend shapes.
 */
#include "engine/render/gpu_mesh_cache.h"

#include "engine/scene/mesh_lod.h"

#include "engine/render/gl.h"

#include <algorithm>

namespace mervak {

namespace {
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
}

GpuMeshCache::~GpuMeshCache() {
    for (auto& [key, m] : entries_) release(m);
}

// Names that are 0 were never made and are skipped. Clearing the list afterwards means a second
// call deletes nothing twice, and leaves the entry ready to be filled again.
void GpuMeshCache::release(GpuMesh& m) {
    for (auto& s : m.surfaces) {
        if (s.vao) glDeleteVertexArrays(1, &s.vao);
        if (s.vbo) glDeleteBuffers(1, &s.vbo);
        if (s.ibo) glDeleteBuffers(1, &s.ibo);
        if (s.morph_texture) glDeleteTextures(1, &s.morph_texture);
    }
    m.surfaces.clear();
}

const GpuMesh& GpuMeshCache::get(const std::shared_ptr<const Mesh>& mesh) {
    auto [it, fresh] = entries_.try_emplace(mesh.get());
    GpuMesh& entry = it->second;
    // A dead mesh whose address was reused shows as an expired owner.
    const bool stale = fresh || entry.owner.expired() || entry.revision != mesh->revision();
    if (stale) {
        // Has to come before upload, which appends to the entry's surfaces rather than replacing
        // them.
        release(entry);
        entry.owner = mesh;
        entry.revision = mesh->revision();
        upload(*mesh, entry);
    }
    // The map never moves its elements when it grows, so this reference outlives later lookups; it
    // ends when sweep erases the entry.
    return entry;
}

void GpuMeshCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The geometric test runs only when the mesh carries no stored answer, and blend shapes rule
// culling out before either is consulted.
bool culls_back_faces(const Mesh& mesh) {
    return mesh.blend_shape_count() == 0 && (mesh.closed_outward ? *mesh.closed_outward : is_closed_outward(mesh));
}

void GpuMeshCache::upload(const Mesh& mesh, GpuMesh& out) {
    // Meshes loaded from models come with their detail levels made; others get theirs now.
    out.cull_back_faces = culls_back_faces(mesh);
    for (const Surface& s : mesh.surfaces) {
        GpuSurface g;
        const std::size_t n = s.positions.size();
        g.vertex_count = static_cast<int>(n);
        g.has_colors = !s.colors.empty();
        std::vector<float> data(n * kFloatsPerVertex);
        for (std::size_t i = 0; i < n; ++i) {
            float* v = &data[i * kFloatsPerVertex];
            const glm::vec3 p = s.positions[i];
            // Attribute lists may be shorter than the positions: missing normals point along +z,
            // missing uvs are zero and missing colours are white.
            const glm::vec3 nr = i < s.normals.size() ? s.normals[i] : glm::vec3(0, 0, 1);
            const glm::vec2 uv = i < s.uvs.size() ? s.uvs[i] : glm::vec2(0);
            const glm::vec4 c = i < s.colors.size() ? s.colors[i] : glm::vec4(1);
            const float vals[kFloatsPerVertex] = {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
            std::copy(vals, vals + kFloatsPerVertex, v);
        }
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        auto attrib = [&](unsigned loc, int comps, int offset_floats) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, comps, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset_floats) * sizeof(float)));
        };
        attrib(kAttribPosition, 3, 0);
        attrib(kAttribNormal, 3, 3);
        attrib(kAttribUv, 2, 6);
        attrib(kAttribColor, 4, 8);
        if (!s.indices.empty()) {
            std::vector<std::uint32_t> all = s.indices;
            std::vector<LodLevel> made;
            // Levels made here are parked in the outer variable so that the reference stays valid
            // through the loop.
            const std::vector<LodLevel>& levels = s.lod_levels ? *s.lod_levels : (made = build_lod_levels(s));
            for (const LodLevel& level : levels) {
                // The offset is read before appending, so it marks where the level starts. With
                // 1200 full indices and levels of 600 and 300, the offsets are 1200 and 1800 and
                // the buffer holds 2100.
                g.lod_offsets.push_back(static_cast<int>(all.size()));
                g.lod_counts.push_back(static_cast<int>(level.indices.size()));
                g.lod_errors.push_back(level.error);
                all.insert(all.end(), level.indices.begin(), level.indices.end());
            }
            glGenBuffers(1, &g.ibo);
            // The element buffer binding is stored in the vertex array, so this must happen while
            // that array is still bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)),
                         all.data(), GL_STATIC_DRAW);
            g.indexed = true;
            g.element_count = static_cast<int>(s.indices.size());
        } else {
            // Trailing vertices that do not fill a triangle are left out: 8 vertices draw as 6.
            g.element_count = static_cast<int>(n - n % 3);
        }
        glBindVertexArray(0);

        const int shapes = std::min(static_cast<int>(s.blend_shapes.size()), kMaxGpuBlendShapes);
        if (shapes > 0 && n > 0) {
            // Texel (shape * vertices + vertex) * 2 holds the position offset, the next one the normal's.
            const std::size_t texels = static_cast<std::size_t>(shapes) * n * 2;
            // Rounds up to whole rows: 3 shapes of 500 vertices need 3000 texels, so 3 rows, with
            // the unused tail left at zero.
            const std::size_t rows = (texels + kMorphTextureWidth - 1) / kMorphTextureWidth;
            std::vector<float> tex(rows * kMorphTextureWidth * 4, 0.0f);
            for (int k = 0; k < shapes; ++k) {
                const BlendShapeData& b = s.blend_shapes[static_cast<std::size_t>(k)];
                for (std::size_t i = 0; i < n; ++i) {
                    // With 500 vertices, shape 2 and vertex 10 give texel 2020, which is row 1,
                    // column 996. Each texel is four floats, of which the last stays 0.
                    const std::size_t t = (static_cast<std::size_t>(k) * n + i) * 2;
                    const glm::vec3 dp = i < b.position_offsets.size() ? b.position_offsets[i] : glm::vec3(0);
                    const glm::vec3 dn = i < b.normal_offsets.size() ? b.normal_offsets[i] : glm::vec3(0);
                    std::copy(&dp.x, &dp.x + 3, &tex[t * 4]);
                    std::copy(&dn.x, &dn.x + 3, &tex[(t + 1) * 4]);
                }
            }
            glGenTextures(1, &g.morph_texture);
            glBindTexture(GL_TEXTURE_2D, g.morph_texture);
            // The default minifying filter expects mipmaps, and without them the texture would be
            // incomplete; nearest also hands the shader exact offsets, not blends of neighbouring
            // vertices.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kMorphTextureWidth, static_cast<GLsizei>(rows), 0, GL_RGBA,
                         GL_FLOAT, tex.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            g.blend_shapes = shapes;
        }
        out.surfaces.push_back(g);
    }
}

}  // namespace mervak
