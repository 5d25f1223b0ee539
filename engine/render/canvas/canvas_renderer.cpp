/*
 * Draws 2D triangle lists with OpenGL: a scene tree's layers become vertices, indices and batches,
 * which are uploaded together and drawn in order, so later batches cover earlier ones. A plain
 * batch uses the canvas program with its image or a white texel. A shader batch uses its own
 * program, may read a copy of what is drawn so far, and may be drawn into a smaller picture that
 * is then laid over the target. Textures are kept by image address and refreshed when the image's
 * serial changes; programs are built on first use and failures remembered. init must succeed
 * before anything is drawn.
 */
#include "engine/render/canvas/canvas_renderer.h"

#include "engine/render/damage.h"

#include "engine/render/gl.h"
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "engine/render/mip_chain.h"
#include "engine/ui/gui.h"
#include "engine/ui/shader_material.h"

#ifndef MERVAK_ENGINE_SHADER_DIR
// Used when init is given no folder. Unless the build defines another, the path is relative and so
// depends on the working directory.
#define MERVAK_ENGINE_SHADER_DIR "engine/render/shaders"
#endif

namespace mervak {

namespace {
glm::mat4 projection(int w, int h) {
    // Pixels with y pointing down: (0, 0) lands on clip-space (-1, 1), the top left, and (w, h) on
    // (1, -1).
    return glm::ortho(0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, -1.0f, 1.0f);
}

// Straight alpha in the picture, premultiplied on the GPU (no dark fringes when filtered).
std::vector<std::uint8_t> premultiplied(const Image& image, bool& changed) {
    // A fully opaque picture is the same in both forms, so it is not copied: the result is empty,
    // `changed` stays false, and the caller must upload the image's own bytes.
    changed = false;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) {
            changed = true;
            break;
        }
    if (!changed) return {};
    std::vector<std::uint8_t> out(image.rgba);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        // Most texels are opaque or clear (a glyph atlas is mostly clear): those need no arithmetic.
        if (a == 255) continue;
        if (a == 0) {
            // The hidden colour of a clear texel has to go, or filtering would bleed it into its
            // neighbours.
            out[i] = out[i + 1] = out[i + 2] = 0;
            continue;
        }
        // Adding 127 rounds to the nearest value: 201 at alpha 128 gives (25728 + 127) / 255 =
        // 101, where plain division would give 100.
        for (int k = 0; k < 3; ++k) out[i + k] = static_cast<std::uint8_t>((out[i + k] * a + 127) / 255);
    }
    return out;
}

}  // namespace

CanvasRenderer::~CanvasRenderer() {
    // Only with the context still current; a renderer that never started owns nothing.
    if (!vao_) return;
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteSamplers(4, samplers_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

bool CanvasRenderer::init(std::string& error, const std::string& shader_dir) {
    shader_dir_ = shader_dir.empty() ? std::string(MERVAK_ENGINE_SHADER_DIR) : shader_dir;
    // Everything that can fail comes before the first GL object is made, so after a failure vao_
    // is still unset and the destructor has nothing to delete.
    if (!program_.load(shader_dir_, "canvas", error)) return false;
    const std::string standard = shader_dir_ + "/canvas_shader.vert";
    std::string fault;
    if (!read_shader_source(standard, standard_vertex_, &fault)) {
        error = standard + ": cannot be read (" + fault + ")";
        return false;
    }

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the index buffer binding and, for each attribute, the vertex buffer
    // bound when its pointer is set. Both buffers must therefore be bound after it and before the
    // attr calls.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(CanvasVertex));
    auto attr = [stride](GLuint loc, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    // Locations and component counts must agree with the inputs of the vertex shader; a field
    // added to CanvasVertex needs a line here to reach it.
    attr(0, 2, offsetof(CanvasVertex, position));
    attr(1, 2, offsetof(CanvasVertex, uv));
    attr(2, 4, offsetof(CanvasVertex, color));
    attr(3, 4, offsetof(CanvasVertex, color2));
    attr(4, 4, offsetof(CanvasVertex, radii));
    attr(5, 4, offsetof(CanvasVertex, borders));
    attr(6, 2, offsetof(CanvasVertex, box_size));
    attr(7, 2, offsetof(CanvasVertex, mode));
    glBindVertexArray(0);

    // One white texel stands in for the image of an untextured batch, so such batches go through
    // the same program as textured ones.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glGenSamplers(4, samplers_);
    // The index is 1 for nearest filtering plus 2 for mipmaps, as draw computes it. Keeping
    // filters in samplers rather than textures lets one texture be drawn both ways.
    const GLint min_filters[4] = {GL_LINEAR, GL_NEAREST, GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST_MIPMAP_NEAREST};
    // Magnification has no mipmap modes, so entries 2 and 3 repeat the plain filters.
    const GLint mag_filters[4] = {GL_LINEAR, GL_NEAREST, GL_LINEAR, GL_NEAREST};
    for (int i = 0; i < 4; ++i) {
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, min_filters[i]);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, mag_filters[i]);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

bool CanvasRenderer::preload_shader(const std::string& dir, const std::string& name, std::string& error) {
    // The cache is keyed by folder and name alone, so a material without parameters is enough to
    // build the program that later draws will find. Call it after init, which reads the standard
    // vertex source used here.
    ShaderMaterial m;
    m.dir = dir;
    m.name = name;
    // The caller says what went wrong: a failure here is not said twice.
    return build_shader(m, error) != nullptr;
}

ShaderProgram* CanvasRenderer::build_shader(const ShaderMaterial& material, std::string& error) {
    const std::string key = material.dir + "/" + material.name;
    if (auto it = shaders_.find(key); it != shaders_.end()) return it->second.get();
    // A failure is cached with its message, so a broken shader is not read and compiled again on
    // every frame.
    if (auto it = failed_shaders_.find(key); it != failed_shaders_.end()) {
        error = it->second;
        return nullptr;
    }
    auto program = std::make_unique<ShaderProgram>();
    if (!program->load_with_default_vertex(material.dir, material.name, standard_vertex_, error)) {
        failed_shaders_[key] = error;
        return nullptr;
    }
    return (shaders_[key] = std::move(program)).get();
}

ShaderProgram* CanvasRenderer::shader_for(const ShaderMaterial& material) {
    // Looked up before build_shader, which records the failure itself; asked afterwards, it would
    // be true even the first time and nothing would be printed. A shader that already failed in
    // preload_shader stays quiet here too.
    const bool tried = failed_shaders_.count(material.dir + "/" + material.name) != 0;
    std::string error;
    ShaderProgram* program = build_shader(material, error);
    // Said once, when first drawn; the control then draws nothing.
    if (!program && !tried) std::fprintf(stderr, "%s\n", error.c_str());
    return program;
}

CanvasRenderer::Texture* CanvasRenderer::texture_for(const std::shared_ptr<const Image>& image, bool mipmaps) {
    // Binds the texture on whichever unit is active, so the caller selects the unit first. An
    // image not seen before gets an empty entry, which is filled below.
    Texture& t = textures_[image.get()];
    // The key is a bare address, which a new image may reuse after the old one is freed. The weak
    // pointer tells the two apart, even when their serials happen to match.
    const bool same_image = !t.image.expired() && t.image.lock() == image;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (!same_image || t.serial != image->serial) {
        bool changed = false;
        std::vector<std::uint8_t> pm = premultiplied(*image, changed);
        const void* pixels = changed ? pm.data() : image->rgba.data();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The same image at the same size keeps its storage and only has its pixels replaced;
        // anything else gets new storage.
        if (same_image && t.width == image->width && t.height == image->height) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->width, image->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        }
        t.image = image;
        t.serial = image->serial;
        t.width = image->width;
        t.height = image->height;
        // Smaller levels made from the old pixels no longer match, so they are rebuilt the next
        // time mipmaps are asked for.
        t.has_mipmaps = false;
    }
    // Kept apart from the upload above, because an image first drawn without mipmaps may be asked
    // for with them later while its pixels are unchanged.
    if (mipmaps && !t.has_mipmaps) {
        // Averaged as premultiplied bytes, as the texture holds them.
        bool changed = false;
        std::vector<std::uint8_t> pm = premultiplied(*image, changed);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        upload_mip_chain(changed ? pm.data() : image->rgba.data(), image->width, image->height, GL_RGBA8, false);
        t.has_mipmaps = true;
    }
    return &t;
}

void CanvasRenderer::drop_dead_textures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache holds images weakly and never keeps one alive; the GL texture outlives its
        // image until this sweep.
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void CanvasRenderer::ensure_buffers(std::size_t vertices, std::size_t indices) {
    const std::size_t vbytes = vertices * sizeof(CanvasVertex), ibytes = indices * sizeof(std::uint32_t);
    if (vbytes > vbo_capacity_) {
        // At least doubles, so a slowly growing list does not reallocate each time: with room for
        // 1000 bytes and 1200 needed, it takes 2000. Allocating discards the old contents, so this
        // must run before the data is copied in, with both buffers bound.
        vbo_capacity_ = std::max(vbytes, vbo_capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (ibytes > ibo_capacity_) {
        ibo_capacity_ = std::max(ibytes, ibo_capacity_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibo_capacity_), nullptr, GL_STREAM_DRAW);
    }
}

void CanvasRenderer::apply_clip(const std::optional<Rect2>& clip, int w, int h) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rounded outwards, so a pixel the clip partly covers is still drawn, then kept within the
    // target. With h = 100, a clip from y 10.4 to 20.2 becomes rows 10 to 21, and the scissor
    // starts at 79 with height 11.
    const int x0 = std::clamp(static_cast<int>(std::floor(clip->position.x)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(clip->position.y)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(clip->end().x)), 0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(clip->end().y)), 0, h);
    // The framebuffer counts rows from the bottom.
    glScissor(x0, h - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void CanvasRenderer::copy_screen(int w, int h) {
    // The target may be a framebuffer of the caller's rather than the window, so both bindings are
    // read here and put back after the copy.
    GLint draw_fbo = 0, read_fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
    screen_copy_.ensure(w, h);
    // The scissor test also cuts blits, and one left from an earlier batch would leave part of the
    // copy stale. The caller sets the clip again before drawing.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw_fbo));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_copy_.framebuffer());
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_fbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_fbo));
    // Mipmaps let a backdrop blur reach wide at little cost.
    glBindTexture(GL_TEXTURE_2D, screen_copy_.texture());
    glGenerateMipmap(GL_TEXTURE_2D);
}

bool CanvasRenderer::upscale_ready() {
    // Tried once: after that either the program has an id or the failure flag is set, and both
    // answer without touching the files again.
    if (upscale_.id() || upscale_failed_) return upscale_.id() != 0;
    std::string error;
    if (!upscale_.load_with_default_vertex(shader_dir_, "canvas_upscale", standard_vertex_, error)) {
        // Said once; reduced shaders are then drawn at the full resolution.
        std::fprintf(stderr, "%s\n", error.c_str());
        upscale_failed_ = true;
    }
    return upscale_.id() != 0;
}

void CanvasRenderer::draw_layers(SceneTree& tree, int min_layer, int max_layer, int viewport_w, int viewport_h,
                                 float view_scale) {
    // scratch_ is shared with layers_key, so each call replaces the list the other one built.
    scratch_.clear();
    // The tree is laid out in view units while the viewport is in pixels: 1002 by 1848 pixels at a
    // view_scale of 2 is a view of 501 by 924.
    build_draw_list(tree, min_layer, max_layer,
                    glm::vec2(static_cast<float>(viewport_w), static_cast<float>(viewport_h)) / view_scale, scratch_,
                    view_scale);
    draw(scratch_, viewport_w, viewport_h);
}

std::uint64_t CanvasRenderer::layers_key(SceneTree& tree, int min_layer, int max_layer, int viewport_w,
                                         int viewport_h, float view_scale) {
    // Builds the same list draw_layers would and hashes it without drawing, so equal keys mean
    // that the picture can be taken as unchanged.
    scratch_.clear();
    build_draw_list(tree, min_layer, max_layer,
                    glm::vec2(static_cast<float>(viewport_w), static_cast<float>(viewport_h)) / view_scale, scratch_,
                    view_scale);
    LookHash h;
    h.add(viewport_w).add(viewport_h).add(scratch_.vertices.size()).add(scratch_.indices.size());
    h.bytes(scratch_.vertices.data(), scratch_.vertices.size() * sizeof(CanvasVertex));
    h.bytes(scratch_.indices.data(), scratch_.indices.size() * sizeof(std::uint32_t));
    for (const DrawBatch& b : scratch_.batches) {
        if (b.shader) {
            // A shader batch adds a number not used before, so a list holding one gets a new key
            // on every call and is not taken for unchanged.
            static std::uint64_t unique = 0;
            h.add(++unique);
        }
        // The address alone would miss an image edited in place; its serial shows that.
        h.add(b.texture.get()).add(b.texture ? b.texture->serial : 0).add(b.filter).add(b.mipmaps);
        // has_value is hashed as well, because an absent clip and an empty one would otherwise add
        // the same rectangle while drawing very differently.
        h.add(b.clip.has_value()).add(b.clip.value_or(Rect2{})).add(b.first_index).add(b.index_count);
    }
    return h.value();
}

void CanvasRenderer::draw(const DrawList& list, int w, int h) {
    // Reset before the early return, so a call that draws nothing reports zero. The target is
    // whatever draw framebuffer the caller has bound.
    draw_calls_ = 0;
    if (!ready() || list.indices.empty() || w <= 0 || h <= 0) return;
    // Counts the calls that have something to draw, not screen frames; every 120th one sweeps out
    // textures whose images are gone.
    if (++frames_ % 120 == 0) drop_dead_textures();

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    ensure_buffers(list.vertices.size(), list.indices.size());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(CanvasVertex)),
                    list.vertices.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                    list.indices.data());

    glViewport(0, 0, w, h);
    // Order in the list alone decides what covers what, so depth must neither hide a batch nor be
    // written by one.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    const glm::mat4 proj = projection(w, h);

    for (const DrawBatch& b : list.batches) {
        if (b.index_count == 0) continue;
        // GL takes a byte offset into the bound index buffer, not an index: first_index 6 becomes
        // 24.
        const void* offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.first_index) * sizeof(std::uint32_t));
        if (b.shader) {
            ShaderProgram* sp = shader_for(*b.shader);
            if (!sp) continue;
            // Taken just before this batch is drawn, so the copy holds every batch before it and
            // not the batch itself.
            if (b.shader->screen_texture) copy_screen(w, h);
            // A reduced shader draws the whole of its quad into the smaller picture (cleared to
            // nothing), so the same blend leaves premultiplied colour there; the clip applies when
            // that picture is laid over the screen.
            const float resolution = std::clamp(b.shader->resolution, 0.05f, 1.0f);
            // At full resolution the test stops early and the upscale program is not even loaded.
            // If that program fails, the batch is drawn directly at full size.
            const bool reduced = resolution < 1.0f && upscale_ready();
            int sw = w, sh = h;
            GLint target = 0;
            if (reduced) {
                // Rounded up and at least one pixel: a width of 501 at resolution 0.5 gives 251.
                sw = std::max(1, static_cast<int>(std::ceil(static_cast<float>(w) * resolution)));
                sh = std::max(1, static_cast<int>(std::ceil(static_cast<float>(h) * resolution)));
                glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
                reduced_.ensure(sw, sh);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, reduced_.framebuffer());
                glViewport(0, 0, sw, sh);
                glDisable(GL_SCISSOR_TEST);
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            } else {
                apply_clip(b.clip, w, h);
            }
            // Shader controls write straight alpha, as a hand-written shader naturally does.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            sp->use();
            // The projection stays in full-size pixels even for a reduced draw, since the smaller
            // viewport does the shrinking; u_viewport_size carries the size of the picture really
            // drawn into.
            sp->set("u_projection", proj);
            sp->set("u_viewport_size", glm::vec2(static_cast<float>(sw), static_cast<float>(sh)));
            // One size serves the whole batch, read from its first vertex, so quads of different
            // sizes cannot share a shader batch that uses it.
            sp->set("u_rect_size", list.vertices[list.indices[b.first_index]].box_size);
            // Unit 0 is for ordinary textures and unit 1 for the screen copy, so the shader's own
            // images start at 2.
            int unit = 2;
            if (b.shader->screen_texture && sp->has("u_screen_texture")) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, screen_copy_.texture());
                // The trilinear sampler, so that the shader can reach the mipmaps copy_screen
                // made.
                glBindSampler(1, samplers_[2]);
                sp->set("u_screen_texture", 1);
            }
            for (const auto& [key, value] : b.shader->parameters) {
                if (!sp->has(key)) continue;
                // clang before 16 will not let a lambda capture a structured binding: name it plainly.
                const auto& name = key;
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, std::shared_ptr<const Image>>) {
                            // Leaves just this visitor: a missing or empty image sets no uniform
                            // and uses up no unit, and the next parameter follows.
                            if (!v || v->empty()) return;
                            // Must come before texture_for, which binds on the active unit and
                            // would otherwise replace the texture of another parameter.
                            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                            texture_for(v, false);
                            glBindSampler(static_cast<GLuint>(unit), samplers_[0]);
                            sp->set(name, unit);
                            ++unit;
                        } else if constexpr (std::is_same_v<T, Color>) {
                            sp->set(name, v.rgba());
                        } else {
                            sp->set(name, v);
                        }
                    },
                    value);
            }
            glActiveTexture(GL_TEXTURE0);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT, offset);
            ++draw_calls_;
            // Second pass: the same quad is drawn again on the real target, this time textured
            // with the reduced picture, so a reduced batch counts as two draw calls.
            if (reduced) {
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
                glViewport(0, 0, w, h);
                apply_clip(b.clip, w, h);
                // The reduced picture is already multiplied by alpha. Colour 0.8 at alpha 0.5 is
                // stored as 0.4 and must be added as it is; blending with GL_SRC_ALPHA would halve
                // it again to 0.2.
                glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                upscale_.use();
                upscale_.set("u_projection", proj);
                upscale_.set("u_viewport_size", glm::vec2(static_cast<float>(w), static_cast<float>(h)));
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, reduced_.texture());
                glBindSampler(0, samplers_[0]);
                upscale_.set("u_picture", 0);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT, offset);
                ++draw_calls_;
            }
            continue;
        }
        // Set for each plain batch, because a shader batch before it may have left another blend
        // function and program in place.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program_.use();
        program_.set("u_projection", proj);
        program_.set("u_texture", 0);
        glActiveTexture(GL_TEXTURE0);
        if (b.texture && !b.texture->empty()) {
            texture_for(b.texture, b.mipmaps);
            // Matches the order of samplers_ in init: nearest with mipmaps is 1 + 2 = 3.
            const int sampler = (b.filter == TextureFilter::Nearest ? 1 : 0) + (b.mipmaps ? 2 : 0);
            glBindSampler(0, samplers_[sampler]);
        } else {
            glBindTexture(GL_TEXTURE_2D, white_);
            glBindSampler(0, samplers_[0]);
        }
        apply_clip(b.clip, w, h);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.index_count), GL_UNSIGNED_INT, offset);
        ++draw_calls_;
    }
    // Depth testing and face culling stay off and blending stays on, so a caller that draws 3D
    // afterwards has to set those itself.
    glDisable(GL_SCISSOR_TEST);
    for (int unit = 0; unit < 4; ++unit) glBindSampler(static_cast<GLuint>(unit), 0);
    glBindVertexArray(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth mask also governs glClear, so leaving it off would keep a later clear from
    // touching the depth buffer.
    glDepthMask(GL_TRUE);
}

}  // namespace mervak
