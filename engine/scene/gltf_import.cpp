// Reading glTF 2.0 files into Models with tinygltf. Pictures are decoded by our own image loader,
// and every accessor is bounds-checked here, so a damaged file gives one clear line, never a crash.
// The JSON library first: tinygltf includes it under a hidden-visibility pragma, which MinGW's standard
// headers (unlike glibc's) do not override, so every std type would warn as hidden there.
#include <nlohmann/json.hpp>
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include "engine/core/color.h"
#include "engine/core/file_open.h"
#include "engine/core/file_read.h"
#include "engine/scene/model.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <unordered_map>

namespace mervak {

namespace {

// Turns a glTF file on disk into a Model in two stages. load_model_uncached reads the bytes and
// lets tinygltf parse them, with decode_image and read_referenced_file called back for pictures
// and outside files; then Importer walks the parsed data and fills the Model. Importer takes
// geometry through AccessorReader, which resolves accessor, buffer view and buffer in turn.
// Materials, meshes and nodes must be converted in that order, because each step looks up the
// results of the one before by index. Problems found in the second stage are thrown as Failure and
// become the caller's error string in load_model_uncached.
struct Failure {
    std::string what;
};

// Keeps an error on a single line: trailing newlines and spaces go, and newlines inside become
// spaces, so "a\nb\n" comes out as "a b".
std::string one_line(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// `user` is the model being read: its buffers are in place when pictures are decoded.
bool decode_image(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                  const unsigned char* bytes, int size, void* user) {
    // tinygltf hands over a picture's buffer view without checking that it lies inside its
    // buffer; a damaged file must not make the decoder read past the end.
    const auto* model = static_cast<const tinygltf::Model*>(user);
    // A picture from an outside file or a data URI has no buffer view (-1), so the range check
    // applies only to embedded ones.
    if (model && image->bufferView >= 0) {
        const auto& view = model->bufferViews[static_cast<std::size_t>(image->bufferView)];
        const auto& data = model->buffers[static_cast<std::size_t>(view.buffer)].data;
        // Comparing against what remains after the offset avoids the sum offset + length, which
        // could wrap around. With 120 bytes of data, offset 100 and length 50, 50 exceeds the
        // remaining 20 and the picture is refused.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
            if (err) *err += "picture '" + image->name + "' lies outside its buffer";
            return false;
        }
    }
    std::string why;
    // A negative size would turn into a huge number when cast to size_t, so it is passed on as
    // zero bytes.
    auto decoded = load_image_memory(bytes, static_cast<std::size_t>(size > 0 ? size : 0), why);
    if (!decoded) {
        if (err) *err += "picture '" + image->name + "' cannot be decoded: " + why;
        return false;
    }
    image->width = decoded->width;
    image->height = decoded->height;
    // The decoded pixels are stored as four 8-bit channels whatever the source had.
    // image_of_texture accepts only this layout, so the two must change together.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded->rgba);
    return true;
}

// Reads accessor elements as floats (normalised integers scaled to 0..1 / -1..1), sparse
// substitutions included. Every byte it touches is checked against its buffer.
class AccessorReader {
public:
    // Keeps a reference, not a copy: the tinygltf model must outlive the reader.
    explicit AccessorReader(const tinygltf::Model& m) : m_(m) {}

    // Returns count * want_components floats, laid out element after element. The values build up
    // in layers: zeros, then the buffer view if there is one, then the sparse replacements on top.
    // The one mismatch it accepts is three components where four are wanted, as with RGB vertex
    // colours. `what` names the data in error messages.
    std::vector<float> floats(int index, int want_components, const std::string& what) const {
        const tinygltf::Accessor& a = accessor(index, what);
        const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (comps != want_components && !(want_components == 4 && comps == 3))
            throw Failure{what + " has " + std::to_string(comps) + " components, expected " +
                          std::to_string(want_components)};
        std::vector<float> out(a.count * static_cast<std::size_t>(want_components), 0.0f);
        // The fourth component is preset to 1 because the reads below write only the three that
        // the file holds, so an RGB colour ends up opaque.
        if (want_components == 4 && comps == 3)
            for (std::size_t i = 0; i < a.count; ++i) out[i * 4 + 3] = 1.0f;  // RGB colours
        // An accessor without a buffer view is valid glTF: its elements stay zero, and a sparse
        // block may then fill in some of them.
        if (a.bufferView >= 0) {
            read_elements(a.bufferView, a.byteOffset, a.count, a, comps, what,
                          [&](std::size_t i, int c, float v) { out[i * want_components + c] = v; });
        }
        // Sparse data is a list of element numbers and a parallel list of values. With numbers {2,
        // 5}, the first value replaces element 2 and the second element 5. It has to come after
        // the dense read, which would overwrite it otherwise.
        if (a.sparse.isSparse) {
            std::vector<std::uint32_t> idx = sparse_indices(a, what);
            std::vector<float> vals(idx.size() * static_cast<std::size_t>(comps));
            read_elements(a.sparse.values.bufferView,
                          static_cast<std::size_t>(std::max(a.sparse.values.byteOffset, 0)), idx.size(),
                          a, comps, what + " (sparse values)", [&](std::size_t i, int c, float v) {
                              vals[i * comps + c] = v;
                          }, /*packed=*/true);
            for (std::size_t k = 0; k < idx.size(); ++k) {
                // The element number comes straight from the file, so it is checked before it is
                // used to write into `out`.
                if (idx[k] >= a.count) throw Failure{what + " has a sparse index out of range"};
                for (int c = 0; c < comps; ++c) out[idx[k] * want_components + c] = vals[k * comps + c];
            }
        }
        return out;
    }

    // Reads whole numbers without passing through float, which holds integers exactly only up to
    // 16777216; a larger vertex index could otherwise land on its neighbour. The values are not
    // compared with a vertex count here; surface() does that.
    std::vector<std::uint32_t> indices(int index, const std::string& what) const {
        const tinygltf::Accessor& a = accessor(index, what);
        if (a.type != TINYGLTF_TYPE_SCALAR) throw Failure{what + " is not a list of scalars"};
        std::vector<std::uint32_t> out(a.count);
        if (a.bufferView < 0) throw Failure{what + " has no data"};
        read_integers(a.bufferView, a.byteOffset, a.count, a.componentType, 0, what, out);
        return out;
    }

    // Lets a caller compare element counts before reading any data; a bad accessor index throws
    // here just as it does in a read.
    std::size_t count(int index, const std::string& what) const { return accessor(index, what).count; }

private:
    const tinygltf::Accessor& accessor(int index, const std::string& what) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size())
            throw Failure{what + " names a missing accessor"};
        return m_.accessors[static_cast<std::size_t>(index)];
    }

    // The bytes of a buffer view, after checking it lies inside its buffer.
    const unsigned char* view_bytes(int view, std::size_t& length, std::size_t& stride,
                                    const std::string& what) const {
        // An index of -1, which tinygltf uses for an absent reference, fails here as well, so
        // callers for whom the view is optional must test for it first.
        if (view < 0 || static_cast<std::size_t>(view) >= m_.bufferViews.size())
            throw Failure{what + " names a missing buffer view"};
        const tinygltf::BufferView& bv = m_.bufferViews[static_cast<std::size_t>(view)];
        if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m_.buffers.size())
            throw Failure{what + " names a missing buffer"};
        const auto& data = m_.buffers[static_cast<std::size_t>(bv.buffer)].data;
        // Written as a subtraction so that a huge offset or length cannot wrap around and pass;
        // the first test guarantees that the subtraction itself does not go below zero.
        if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset)
            throw Failure{what + " reads past the end of its buffer"};
        length = bv.byteLength;
        // Zero means that the view declares no stride. The callers replace it with the element
        // size.
        stride = bv.byteStride;
        return data.data() + bv.byteOffset;
    }

    // Calls put(element, component, value) for every component, which lets the same loop fill the
    // dense array and the sparse values. The whole range is checked before the first call, so the
    // loop needs no tests of its own. With `packed` set, the view's own stride is ignored and the
    // elements follow one another directly.
    template <class Put>
    void read_elements(int view, std::size_t offset, std::size_t count, const tinygltf::Accessor& a,
                       int comps, const std::string& what, Put put, bool packed = false) const {
        std::size_t length = 0, stride = 0;
        const unsigned char* base = view_bytes(view, length, stride, what);
        const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (csize <= 0) throw Failure{what + " has an unknown component type"};
        const std::size_t elem = static_cast<std::size_t>(csize) * static_cast<std::size_t>(comps);
        if (packed || stride == 0) stride = elem;
        // A shorter stride would make neighbouring elements overlap.
        if (stride < elem) throw Failure{what + " has a stride shorter than its elements"};
        // The last element needs only its own bytes, not a full stride. Three positions of 12
        // bytes with a stride of 32 need 2 * 32 + 12 = 76 bytes, not 96. The test for count > 0
        // keeps count - 1 from wrapping around on an empty accessor.
        if (count > 0 && (offset > length || (count - 1) * stride + elem > length - offset))
            throw Failure{what + " reads past the end of its buffer view"};
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = base + offset + i * stride;
            for (int c = 0; c < comps; ++c) {
                const unsigned char* q = p + c * csize;
                put(i, c, component(q, a.componentType, a.normalized));
            }
        }
    }

    // Converts one stored component to float. Values of several bytes are copied out with memcpy
    // because the address inside the buffer need not be aligned for their type.
    static float component(const unsigned char* q, int type, bool normalized) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, q, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized ? static_cast<float>(q[0]) / 255.0f : static_cast<float>(q[0]);
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<float>(static_cast<signed char>(q[0]));
                // Signed bytes reach from -128 to 127, so -128 / 127 would fall just below -1; the
                // clamp makes both -128 and -127 come out as -1. The 16-bit case does the same
                // with 32767.
                return normalized ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, q, 2);
                return normalized ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, q, 2);
                return normalized ? std::max(static_cast<float>(v) / 32767.0f, -1.0f)
                                  : static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, q, 4);
                return static_cast<float>(v);
            }
            default:
                return 0.0f;
        }
    }

    // Reads unsigned integers of 1, 2 or 4 bytes, widened to 32 bits. A nonzero `stride_in` sets
    // the step between values; with zero the view's stride is used, or the value size if the view
    // has none. `out` is resized to `count`, whatever size it had.
    void read_integers(int view, std::size_t offset, std::size_t count, int type, std::size_t stride_in,
                       const std::string& what, std::vector<std::uint32_t>& out) const {
        std::size_t length = 0, stride = 0;
        const unsigned char* base = view_bytes(view, length, stride, what);
        std::size_t size = 0;
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
            // Signed and float types are refused, since these numbers serve as positions in
            // arrays.
            default: throw Failure{what + " must be unsigned integers"};
        }
        stride = stride_in ? stride_in : (stride ? stride : size);
        // The same rule as in read_elements: the last value needs only its own size. Four 2-byte
        // indices without a stride need 3 * 2 + 2 = 8 bytes after the offset.
        if (count > 0 && (offset > length || (count - 1) * stride + size > length - offset))
            throw Failure{what + " reads past the end of its buffer view"};
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* p = base + offset + i * stride;
            std::uint32_t v = 0;
            if (size == 1) v = p[0];
            if (size == 2) {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                v = s;
            }
            if (size == 4) std::memcpy(&v, p, 4);
            out[i] = v;
        }
    }

    std::vector<std::uint32_t> sparse_indices(const tinygltf::Accessor& a, const std::string& what) const {
        std::vector<std::uint32_t> idx;
        const std::size_t n = static_cast<std::size_t>(std::max(a.sparse.count, 0));
        const int type = a.sparse.indices.componentType;
        // Passed on as the stride, so sparse indices are read tightly packed whatever the view
        // declares. Any type not named here gets 4, but read_integers still refuses it unless it
        // is an unsigned int.
        const std::size_t size = type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                                 : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                                                                                  : 4;
        read_integers(a.sparse.indices.bufferView,
                      static_cast<std::size_t>(std::max(a.sparse.indices.byteOffset, 0)), n, type, size,
                      what + " (sparse indices)", idx);
        return idx;
    }

    const tinygltf::Model& m_;
};

// `i` counts vectors, not floats: i = 2 reads v[6], v[7] and v[8]. The caller must keep i below
// v.size() / 3.
glm::vec3 vec3_at(const std::vector<float>& v, std::size_t i) { return {v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}; }

// Converts one parsed glTF model into one Model. Indices carry over unchanged, because each
// material, mesh and node is appended in file order, so entry i of the output comes from entry i
// of the file. A Failure thrown part way leaves the output half filled, and the caller must drop
// it.
class Importer {
public:
    Importer(const tinygltf::Model& m, Model& out) : m_(m), out_(out), reader_(m) {}

    // The order matters: surface() takes its material from out_.materials and nodes() checks mesh
    // numbers against out_.meshes, so both lists must be complete by then.
    void run() {
        for (std::size_t i = 0; i < m_.materials.size(); ++i) out_.materials.push_back(material(i));
        for (std::size_t i = 0; i < m_.meshes.size(); ++i) out_.meshes.push_back(mesh(i));
        nodes();
        animations();
    }

private:
    std::shared_ptr<Image> image_of_texture(int texture, const std::string& what) {
        // A negative index means that the material has no such texture, which is normal and gives
        // a null picture. An index past the end is an error.
        if (texture < 0) return nullptr;
        if (static_cast<std::size_t>(texture) >= m_.textures.size())
            throw Failure{what + " names a missing texture"};
        const int source = m_.textures[static_cast<std::size_t>(texture)].source;
        if (source < 0 || static_cast<std::size_t>(source) >= m_.images.size())
            throw Failure{what + " has a texture without a picture"};
        // The cache is keyed by picture, not by texture, so two textures with different samplers
        // over the same picture share one Image. The lookup creates an empty slot, and the
        // reference to it is filled in below.
        auto& cached = images_[source];
        if (cached) return cached;
        const tinygltf::Image& src = m_.images[static_cast<std::size_t>(source)];
        // Accepts only what decode_image produces, with a byte count that fits: a 2 by 2 picture
        // must hold exactly 16 bytes.
        if (src.width <= 0 || src.height <= 0 || src.component != 4 || src.bits != 8 ||
            src.image.size() != static_cast<std::size_t>(src.width) * src.height * 4)
            throw Failure{what + " has a picture that could not be read"};
        cached = std::make_shared<Image>();
        cached->width = src.width;
        cached->height = src.height;
        cached->rgba = src.image;
        return cached;
    }

    // The base colour texture's sampler decides how the material samples its pictures.
    void sampling(int texture, Material& mat) const {
        // Without a texture or a sampler the material keeps its own defaults. An index past the
        // last texture has already made image_of_texture throw, because material() calls that
        // first.
        if (texture < 0 || static_cast<std::size_t>(texture) >= m_.textures.size()) return;
        const int sampler = m_.textures[static_cast<std::size_t>(texture)].sampler;
        if (sampler < 0 || static_cast<std::size_t>(sampler) >= m_.samplers.size()) return;
        const tinygltf::Sampler& sm = m_.samplers[static_cast<std::size_t>(sampler)];
        // Only the magnification filter is looked at; the minification filter has no effect on the
        // material.
        if (sm.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) mat.texture_filter = Material::Filter::Nearest;
        // One flag covers both directions, so clamping on either axis turns repeating off for
        // both. Mirrored repeat counts as repeat.
        mat.texture_repeat = sm.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE && sm.wrapT != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
    }

    std::shared_ptr<Material> material(std::size_t i) {
        const tinygltf::Material& g = m_.materials[i];
        const std::string what = "material '" + g.name + "'";
        auto mat = std::make_shared<Material>();
        mat->name = g.name;
        const auto& pbr = g.pbrMetallicRoughness;
        // glTF factors are linear light; our colours are written sRGB-encoded.
        if (pbr.baseColorFactor.size() == 4) {
            glm::vec3 lin(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                          static_cast<float>(pbr.baseColorFactor[2]));
            // Linear 0.5 is about 0.735 in sRGB encoding. Alpha is a coverage, not a light level,
            // so it is copied unconverted.
            mat->albedo = glm::vec4(linear_to_srgb(lin), static_cast<float>(pbr.baseColorFactor[3]));
        }
        mat->albedo_texture = image_of_texture(pbr.baseColorTexture.index, what);
        sampling(pbr.baseColorTexture.index, *mat);
        mat->metallic = static_cast<float>(pbr.metallicFactor);
        mat->roughness = static_cast<float>(pbr.roughnessFactor);
        mat->metallic_roughness_texture = image_of_texture(pbr.metallicRoughnessTexture.index, what);
        if (g.emissiveFactor.size() == 3) {
            mat->emission = linear_to_srgb(glm::vec3(static_cast<float>(g.emissiveFactor[0]),
                                                     static_cast<float>(g.emissiveFactor[1]),
                                                     static_cast<float>(g.emissiveFactor[2])));
        }
        // The extension scales emission beyond the 0..1 range of the factor. It is kept as a
        // separate energy, so the emission colour itself stays in range.
        if (auto it = g.extensions.find("KHR_materials_emissive_strength"); it != g.extensions.end()) {
            if (it->second.Has("emissiveStrength"))
                mat->emission_energy = static_cast<float>(it->second.Get("emissiveStrength").GetNumberAsDouble());
        }
        // Any other mode, OPAQUE included, leaves the material's default alpha mode in place.
        if (g.alphaMode == "BLEND") mat->alpha_mode = AlphaMode::Blend;
        if (g.alphaMode == "MASK") mat->alpha_mode = AlphaMode::Mask;
        mat->alpha_cutoff = static_cast<float>(g.alphaCutoff);
        mat->double_sided = g.doubleSided;
        // The extension carries no values that are read here; its presence alone makes the
        // material unshaded.
        mat->unshaded = g.extensions.count("KHR_materials_unlit") != 0;
        return mat;
    }

    // Builds one surface per primitive, in file order. Blend shapes belong to the mesh as a whole,
    // so names and default weights are stored once and shape k means the same in every surface.
    std::shared_ptr<Mesh> mesh(std::size_t mi) {
        const tinygltf::Mesh& g = m_.meshes[mi];
        auto mesh = std::make_shared<Mesh>();
        mesh->name = g.name;
        const std::string mesh_what = "mesh '" + g.name + "'";
        std::size_t shape_count = 0;
        for (std::size_t pi = 0; pi < g.primitives.size(); ++pi) {
            const tinygltf::Primitive& p = g.primitives[pi];
            const std::string what = mesh_what + " primitive " + std::to_string(pi);
            // -1 is tinygltf's value for a mode that was not set, and glTF's default mode is
            // triangles.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
                throw Failure{what + " is not made of triangles (mode " + std::to_string(p.mode) + ")"};
            // The first primitive sets the number of blend shapes and the others must match it,
            // since one list of weights drives them all.
            if (pi == 0) shape_count = p.targets.size();
            if (p.targets.size() != shape_count)
                throw Failure{mesh_what + " has primitives with different numbers of blend shapes"};
            mesh->surfaces.push_back(surface(p, what));
        }
        // Blender writes the shape key names into the mesh's extras.
        if (g.extras.Has("targetNames")) {
            const tinygltf::Value& names = g.extras.Get("targetNames");
            for (std::size_t k = 0; k < names.ArrayLen(); ++k)
                mesh->blend_shape_names.push_back(names.Get(static_cast<int>(k)).Get<std::string>());
        }
        // Makes the names fit the real number of shapes: surplus names are cut, and missing or
        // empty ones are numbered. With three shapes and the single name "smile", the result is
        // "smile", "shape_1", "shape_2".
        mesh->blend_shape_names.resize(shape_count);
        for (std::size_t k = 0; k < shape_count; ++k)
            if (mesh->blend_shape_names[k].empty()) mesh->blend_shape_names[k] = "shape_" + std::to_string(k);
        for (double w : g.weights) mesh->default_weights.push_back(static_cast<float>(w));
        // Shapes without a given weight start at 0, and surplus weights are dropped.
        mesh->default_weights.resize(shape_count, 0.0f);
        mesh->mark_changed();
        return mesh;
    }

    // Reads one primitive. POSITION is required and fixes the vertex count n; every other vertex
    // stream must have the same count, so one index is valid in all of them. Attributes other than
    // normals, the first set of texture coordinates and the first set of colours are ignored.
    Surface surface(const tinygltf::Primitive& p, const std::string& what) {
        Surface s;
        auto attr = [&](const char* n) {
            auto it = p.attributes.find(n);
            return it == p.attributes.end() ? -1 : it->second;
        };
        const int pos = attr("POSITION");
        if (pos < 0) throw Failure{what + " has no positions"};
        const auto positions = reader_.floats(pos, 3, what + " POSITION");
        const std::size_t n = positions.size() / 3;
        s.positions.resize(n);
        for (std::size_t i = 0; i < n; ++i) s.positions[i] = vec3_at(positions, i);
        // Called before the data is read, because the loops after it run to n and would pass the
        // end of a shorter array.
        auto same_count = [&](int accessor, const char* name) {
            if (reader_.count(accessor, what) != n)
                throw Failure{what + " " + name + " has a different count than POSITION"};
        };
        if (int a = attr("NORMAL"); a >= 0) {
            same_count(a, "NORMAL");
            const auto v = reader_.floats(a, 3, what + " NORMAL");
            s.normals.resize(n);
            for (std::size_t i = 0; i < n; ++i) s.normals[i] = vec3_at(v, i);
        }
        if (int a = attr("TEXCOORD_0"); a >= 0) {
            same_count(a, "TEXCOORD_0");
            const auto v = reader_.floats(a, 2, what + " TEXCOORD_0");
            s.uvs.resize(n);
            for (std::size_t i = 0; i < n; ++i) s.uvs[i] = {v[i * 2], v[i * 2 + 1]};
        }
        if (int a = attr("COLOR_0"); a >= 0) {
            same_count(a, "COLOR_0");
            const auto v = reader_.floats(a, 4, what + " COLOR_0");
            s.colors.resize(n);
            for (std::size_t i = 0; i < n; ++i) s.colors[i] = {v[i * 4], v[i * 4 + 1], v[i * 4 + 2], v[i * 4 + 3]};
        }
        if (p.indices >= 0) {
            s.indices = reader_.indices(p.indices, what + " indices");
            // Must come before smooth_normals, which uses the indices on the position array
            // without testing them.
            for (auto i : s.indices)
                if (i >= n) throw Failure{what + " has an index past its last vertex"};
        }
        // The corners are the indices, or the vertices themselves when there are none. Their
        // number must be exactly three times the triangle count, so 7 corners can never pass.
        if (s.triangle_count() * 3 != (s.indices.empty() ? n : s.indices.size()))
            throw Failure{what + " does not hold whole triangles"};
        // An empty list means that the file gave no normals. The indices are in place and checked
        // by now, which the computation depends on.
        if (s.normals.empty()) smooth_normals(s);
        for (std::size_t k = 0; k < p.targets.size(); ++k) {
            BlendShapeData shape;
            const std::string twhat = what + " blend shape " + std::to_string(k);
            for (const auto& [name, accessor] : p.targets[k]) {
                // Offsets for other attributes, such as tangents, are skipped. A shape with
                // neither positions nor normals is still appended empty below, so the shape
                // numbers stay in step with the mesh's names and weights.
                if (name != "POSITION" && name != "NORMAL") continue;
                same_count(accessor, name.c_str());
                const auto v = reader_.floats(accessor, 3, twhat + " " + name);
                auto& dst = name == "POSITION" ? shape.position_offsets : shape.normal_offsets;
                dst.resize(n);
                for (std::size_t i = 0; i < n; ++i) dst[i] = vec3_at(v, i);
            }
            s.blend_shapes.push_back(std::move(shape));
        }
        // Without a material the surface keeps its default. Otherwise it shares the Material
        // object with every surface that names the same index.
        if (p.material >= 0) {
            if (static_cast<std::size_t>(p.material) >= out_.materials.size())
                throw Failure{what + " names a missing material"};
            s.material = out_.materials[static_cast<std::size_t>(p.material)];
        }
        return s;
    }

    // Adds each triangle's normal to its three corners and then normalises the sums. Vertices
    // shared through indices are smoothed across their triangles; without indices every corner is
    // a vertex of its own and the result is flat shading.
    static void smooth_normals(Surface& s) {
        s.normals.assign(s.positions.size(), glm::vec3(0.0f));
        const std::size_t tris = s.triangle_count();
        for (std::size_t t = 0; t < tris; ++t) {
            std::uint32_t i[3];
            for (int c = 0; c < 3; ++c)
                i[c] = s.indices.empty() ? static_cast<std::uint32_t>(t * 3 + c) : s.indices[t * 3 + c];
            // Left unnormalised on purpose of weighting: the cross product's length is twice the
            // triangle's area, so large triangles count for more. Corners (0,0,0), (1,0,0),
            // (0,1,0) give (0,0,1), whose length 1 is twice the area 0.5.
            const glm::vec3 fn = glm::cross(s.positions[i[1]] - s.positions[i[0]], s.positions[i[2]] - s.positions[i[0]]);
            for (auto k : i) s.normals[k] += fn;
        }
        for (auto& nrm : s.normals) {
            const float len = glm::length(nrm);
            // The sum is zero for a vertex that no triangle uses, or whose triangles have no area
            // or cancel out. It gets the up direction, since dividing by zero would give NaN.
            nrm = len > 0.0f ? nrm / len : glm::vec3(0, 1, 0);
        }
    }

    // Copies the nodes, then proves that they form a tree, then picks the roots. parent_of records
    // each node's parent, or -1 for none; it is complete only after the first loop, so the checks
    // on ancestors and roots have to follow it.
    void nodes() {
        const std::size_t count = m_.nodes.size();
        std::vector<int> parent_of(count, -1);
        for (std::size_t i = 0; i < count; ++i) {
            const tinygltf::Node& g = m_.nodes[i];
            ModelNode n;
            n.name = g.name.empty() ? "Node_" + std::to_string(i) : g.name;
            const std::string what = "node '" + n.name + "'";
            if (g.matrix.size() == 16) {
                glm::dmat4 m;
                // glTF lists a matrix column by column and glm indexes by column first, so entry
                // 12 goes to m[3][0], the x of the translation.
                for (int c = 0; c < 16; ++c) m[c / 4][c % 4] = g.matrix[static_cast<std::size_t>(c)];
                // A temporary node splits the matrix into position, rotation and scale, so
                // ModelNode needs only that one form.
                Node3D tmp;
                tmp.set_transform(m);
                n.translation = tmp.position();
                n.rotation = tmp.quaternion();
                n.scale = tmp.scale();
            } else {
                if (g.translation.size() == 3) n.translation = {g.translation[0], g.translation[1], g.translation[2]};
                // glTF stores quaternions as (x, y, z, w).
                if (g.rotation.size() == 4) n.rotation = glm::normalize(glm::dquat(g.rotation[3], g.rotation[0], g.rotation[1], g.rotation[2]));
                if (g.scale.size() == 3) n.scale = {g.scale[0], g.scale[1], g.scale[2]};
            }
            if (g.mesh >= 0 && static_cast<std::size_t>(g.mesh) >= out_.meshes.size())
                throw Failure{what + " names a missing mesh"};
            // -1 stays -1 and means a node without a mesh.
            n.mesh = g.mesh;
            for (double w : g.weights) n.weights.push_back(static_cast<float>(w));
            for (int c : g.children) {
                if (c < 0 || static_cast<std::size_t>(c) >= count) throw Failure{what + " names a missing child"};
                // A node may have only one parent. This also catches a child listed twice by the
                // same node, and a node that lists itself.
                if (parent_of[static_cast<std::size_t>(c)] >= 0 || static_cast<std::size_t>(c) == i)
                    throw Failure{what + " shares a child with another node"};
                parent_of[static_cast<std::size_t>(c)] = static_cast<int>(i);
                n.children.push_back(c);
            }
            out_.nodes.push_back(std::move(n));
        }
        // A chain of parents that returns to its start would make the tree endless.
        for (std::size_t i = 0; i < count; ++i) {
            // Walking up through `count` nodes can take at most count - 1 steps unless the chain
            // loops. With two nodes that are each other's parent, the third step exceeds 2 and
            // throws. The single-parent check above does not catch this, because each of the two
            // has just one parent.
            std::size_t steps = 0;
            for (int p = parent_of[i]; p >= 0; p = parent_of[static_cast<std::size_t>(p)])
                if (++steps > count) throw Failure{"node '" + out_.nodes[i].name + "' is its own ancestor"};
        }
        if (!m_.scenes.empty()) {
            // Falls back to the first scene when no default is given or its number is out of
            // range. Nodes outside the chosen scene stay in the node list, so the indices remain
            // valid, but they are not added as roots.
            const std::size_t si = m_.defaultScene >= 0 && static_cast<std::size_t>(m_.defaultScene) < m_.scenes.size()
                                       ? static_cast<std::size_t>(m_.defaultScene) : 0;
            for (int r : m_.scenes[si].nodes) {
                if (r < 0 || static_cast<std::size_t>(r) >= count) throw Failure{"the scene names a missing node"};
                if (parent_of[static_cast<std::size_t>(r)] >= 0) throw Failure{"the scene lists a child node as a root"};
                out_.roots.push_back(r);
            }
        } else {
            // Without scenes, every node that has no parent becomes a root, in file order.
            for (std::size_t i = 0; i < count; ++i)
                if (parent_of[i] < 0) out_.roots.push_back(static_cast<int>(i));
        }
    }

    // Records just the name and the length of each animation; the keyframes themselves are not
    // read.
    void animations() {
        for (std::size_t i = 0; i < m_.animations.size(); ++i) {
            const tinygltf::Animation& g = m_.animations[i];
            AnimationInfo a;
            a.name = g.name.empty() ? "Animation_" + std::to_string(i) : g.name;
            for (const auto& sampler : g.samplers) {
                // An animation sampler without a valid time accessor is passed over instead of
                // failing the model, as it only affects the length.
                if (sampler.input < 0 || static_cast<std::size_t>(sampler.input) >= m_.accessors.size()) continue;
                const auto& acc = m_.accessors[static_cast<std::size_t>(sampler.input)];
                // The length is the latest end among the samplers, taken from the maximum the
                // accessor declares: samplers ending at 1.2 and 2.0 give 2.0.
                if (!acc.maxValues.empty()) a.length = std::max(a.length, acc.maxValues[0]);
            }
            out_.animations.push_back(std::move(a));
        }
    }

    const tinygltf::Model& m_;
    Model& out_;
    AccessorReader reader_;
    // Pictures already converted, by their index in the file. It lasts as long as the importer, so
    // nothing is shared between two loads.
    std::unordered_map<int, std::shared_ptr<Image>> images_;
};

// A file a model refers to (an outside buffer or picture) is read through the same checks as the model.
bool read_referenced_file(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    const FileRead file = read_regular_file(path);
    // The message is appended because tinygltf gathers its errors in one string; returning false
    // tells it that the file could not be read.
    if (!file.bytes) {
        if (err) *err += path + ": " + file.fault;
        return false;
    }
    out->assign(file.bytes->begin(), file.bytes->end());
    return true;
}

}  // namespace

// Reads and converts the file anew on each call. Returns null with a one-line reason starting with
// the path in `error` when the file cannot be read, parsed or converted; on success `error` is
// left as it was.
std::shared_ptr<const Model> load_model_uncached(const std::string& path, std::string& error) {
    const FileRead file = read_regular_file(path);
    if (!file.bytes) {
        error = path + ": cannot be read (" + file.fault + ")";
        return nullptr;
    }
    // tinygltf takes the length as an unsigned int. Without this test a file of 4294967300 bytes
    // would be cast to a length of 4.
    if (file.bytes->size() > std::numeric_limits<unsigned int>::max()) {
        error = path + ": too large a model";
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model gm;
    // decode_image gets the same model that is being loaded, as it needs the buffer views and
    // buffers parsed before the pictures. This pointer and the model passed to the load call must
    // stay the same object.
    loader.SetImageLoader(decode_image, &gm);
    loader.SetFsCallbacks({&tinygltf::FileExists, &tinygltf::ExpandFilePath, &read_referenced_file,
                           &tinygltf::WriteWholeFile, nullptr});
    std::string err, warn;
    const std::string ext = std::filesystem::path(path).extension().string();
    // The extension alone chooses the parser: these two spellings mean the binary container,
    // anything else is parsed as JSON text.
    const bool binary = ext == ".glb" || ext == ".GLB";
    // Relative names of outside buffers and pictures are resolved against the model's own folder.
    const std::string base_dir = path_string(file_path(path).parent_path());
    const auto length = static_cast<unsigned int>(file.bytes->size());
    const bool ok = binary ? loader.LoadBinaryFromMemory(&gm, &err, &warn,
                                                         reinterpret_cast<const unsigned char*>(file.bytes->data()),
                                                         length, base_dir)
                           : loader.LoadASCIIFromString(&gm, &err, &warn, file.bytes->data(), length, base_dir);
    if (!ok) {
        error = path + ": not a valid glTF file: " + one_line(err.empty() ? warn : err);
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    model->path = path;
    model->name = path_string(file_path(path).stem());
    try {
        // A Failure from any depth of the conversion ends here. The half-filled model is released
        // on return, so the caller gets either a complete model or null.
        Importer(gm, *model).run();
    } catch (const Failure& f) {
        error = path + ": " + f.what;
        return nullptr;
    }
    return model;
}

}  // namespace mervak
