#include "engine/render/renderer.h"

#include "engine/render/colour_target.h"
#include "engine/render/damage.h"
#include "engine/render/render_target.h"
#include "engine/render/scene_pass.h"
#include "engine/core/color.h"
#include "engine/scene/offscreen_view.h"

#include "engine/render/gl.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

namespace mervak {

struct Renderer::Impl {
    std::string engine_shader_dir;
    ShaderProgram composite;
    // The composite that averages the samples itself, and the pass that averages them into an
    // offscreen view's picture, by sample count (desktop OpenGL only).
    std::map<int, std::unique_ptr<ShaderProgram>> composite_multisample;
    std::map<int, std::unique_ptr<ShaderProgram>> resolve_pass;
    bool multisample_textures = false;
    ScenePass pass;
    // The game view is kept between frames: only what changed since the last is drawn again.
    RenderTarget view_target;
    ColourTarget scene;  // the background with the view laid over it, at the screen's resolution
    Damage damage;
    RenderTarget offscreen_target;
    unsigned empty_vao = 0;
    int max_samples = 0;
    bool ready = false;        // the screen can be drawn to
    bool scene_ready = false;  // and 3D views too

    ~Impl() {
        if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
    }

    int clamp_samples(int wanted) const {
        if (wanted <= 1) return 0;
        return std::min(wanted, max_samples);
    }

    void draw_damage(const std::vector<PixelRect>& damaged, const PixelRect& whole, bool resolve);
    void draw_kept_scene(const Environment& env, const Node& root, const Camera3D& camera, int width, int height,
                         const RenderQuality& quality, int samples, ShaderProgram& folded, const LayerDrawer& layers,
                         const LayerKey& key);
    bool keep_background(const Environment& env, int width, int height, const LayerDrawer& layers,
                         const LayerKey& key);
    void draw_background(const Environment& env, int width, int height, const LayerDrawer& layers,
                         const LayerKey& key);
    ColourTarget background;  // the layers behind the 3D view, kept while their key holds
    std::uint64_t background_key = 0;

    ShaderProgram* composite_for(int samples, std::string* failure = nullptr) {
        return multisample_program(composite_multisample, samples, "", failure);
    }
    ShaderProgram* resolver_for(int samples, std::string* failure = nullptr) {
        return multisample_program(resolve_pass, samples, "#define RESOLVE\n", failure);
    }

    ShaderProgram* multisample_program(std::map<int, std::unique_ptr<ShaderProgram>>& programs, int samples,
                                       const std::string& defines, std::string* failure) {
        if (samples <= 0 || !multisample_textures) return nullptr;
        auto& slot = programs[samples];
        if (!slot) {
            auto program = std::make_unique<ShaderProgram>();
            std::string error;
            const std::string prelude = "#define SAMPLES " + std::to_string(samples) + "\n" + defines;
            if (!program->load(engine_shader_dir, "composite", prelude, error)) {
                // Said once; every view then resolves with a blit, as on OpenGL ES.
                if (failure) *failure = error;
                else std::fprintf(stderr, "%s\n", error.c_str());
                multisample_textures = false;
                return nullptr;
            }
            slot = std::move(program);
        }
        return slot.get();
    }
};

// Each damaged rectangle is cleared and drawn again with whatever can touch it; the whole view
// is cleared at once, which costs a software rasteriser far less than a scissored clear.
void Renderer::Impl::draw_damage(const std::vector<PixelRect>& damaged, const PixelRect& whole, bool resolve) {
    if (damaged.empty()) return;
    view_target.bind_for_drawing();
    set_srgb_encoding(true);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDepthMask(GL_TRUE);
    for (const PixelRect& d : damaged) {
        const bool all = d == whole;
        if (all) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glEnable(GL_SCISSOR_TEST);
            glScissor(d.x, d.y, d.w, d.h);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pass.draw(all ? nullptr : &d);
        if (resolve) view_target.resolve(d.x, d.y, d.w, d.h);
        view_target.bind_for_drawing();
    }
    set_srgb_encoding(false);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// At the screen's own resolution the 3D view's samples are averaged, encoded and laid over the
// background in one pass, into a picture of the whole scene kept between frames: only the damaged
// rectangles (or all of it, when the background changed) are laid again, and a frame copies it
// onto the screen.
void Renderer::Impl::draw_kept_scene(const Environment& env, const Node& root, const Camera3D& camera, int width,
                                     int height, const RenderQuality& quality, int samples, ShaderProgram& folded,
                                     const LayerDrawer& layers, const LayerKey& key) {
    bool fresh = keep_background(env, width, height, layers, key);
    const bool remade = view_target.ensure(width, height, samples, RenderTarget::Resolve::Reader);
    fresh = scene.ensure(width, height) || remade || fresh;
    if (remade) damage.forget();
    pass.prepare(root, camera, env, width, height, quality.mesh_lod_threshold);
    const PixelRect whole{0, 0, width, height};
    const std::vector<PixelRect> damaged = damage.update(pass.scene_key(), pass.footprints(), whole);
    draw_damage(damaged, whole, false);

    std::vector<PixelRect> laid = damaged;
    if (fresh || std::find(damaged.begin(), damaged.end(), whole) != damaged.end()) laid.assign(1, whole);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, background.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.framebuffer());
    for (const PixelRect& u : laid)
        glBlitFramebuffer(u.x, u.y, u.x + u.w, u.y + u.h, u.x, u.y, u.x + u.w, u.y + u.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    folded.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, view_target.multisample_texture());
    folded.set("u_picture", 0);
    glBindVertexArray(empty_vao);
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& u : laid) {
        // Where no surface reaches, the view is clear and adds nothing.
        const PixelRect c = u.clipped(pass.drawn_rect());
        if (c.empty()) continue;
        glScissor(c.x, c.y, c.w, c.h);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    scene.copy_to_screen();
}

// The environment's colour and the layers behind the 3D view, kept in a picture of their own and
// drawn again only when their key changes (every time without a key). True when drawn again.
bool Renderer::Impl::keep_background(const Environment& env, int width, int height, const LayerDrawer& layers,
                                     const LayerKey& key) {
    const std::uint64_t k = LookHash{}.add(key ? key(INT_MIN, -20) : 0).add(env.background_color).value();
    if (!background.ensure(width, height) && key && layers && k == background_key) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, background.framebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(env.background_color.r, env.background_color.g, env.background_color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (layers) layers(INT_MIN, -20);
    background_key = k;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// The same onto the screen, for a view laid over it each frame. Without a key the layers are drawn
// straight onto the screen.
void Renderer::Impl::draw_background(const Environment& env, int width, int height, const LayerDrawer& layers,
                                     const LayerKey& key) {
    if (key && layers) {
        keep_background(env, width, height, layers, key);
        background.copy_to_screen();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(env.background_color.r, env.background_color.g, env.background_color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (layers) layers(INT_MIN, -20);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::init_screen(const std::string& engine_shader_dir) {
    Impl& r = *impl_;
    if (r.ready) return;
    glGenVertexArrays(1, &r.empty_vao);
    r.max_samples = max_msaa_samples();
    r.engine_shader_dir = engine_shader_dir;
    r.multisample_textures = can_read_multisample_textures();
    r.ready = true;
}

bool Renderer::init(const std::string& engine_shader_dir, const std::string& custom_shader_dir,
                    std::string& error) {
    Impl& r = *impl_;
    init_screen(engine_shader_dir);
    if (!r.pass.init(engine_shader_dir, custom_shader_dir, error)) return false;
    if (!r.composite.load(engine_shader_dir, "composite", error)) return false;
    // The multisampled passes for the usual qualities, linked now with the rest: the game view's
    // composite, and the resolve of the previews.
    const int usual = r.clamp_samples(RenderQuality{}.msaa);
    if (usual > 0 && r.multisample_textures && !r.composite_for(usual, &error)) return false;
    const int previews = r.clamp_samples(2);  // what an offscreen view takes unless told otherwise
    if (previews > 0 && r.multisample_textures && !r.resolver_for(previews, &error)) return false;
    r.scene_ready = true;
    return true;
}

bool Renderer::preload_shader(const std::string& name, std::string& error) {
    return impl_->pass.load_custom(name, error);
}

int Renderer::effective_msaa() const { return impl_->clamp_samples(quality_.msaa); }

bool Renderer::build_scene_variants(const Node& root, const Environment& env, std::string& error) {
    Impl& r = *impl_;
    // The composite of the quality in use too: the phone layout's sample count is not the one init() built.
    const int samples = r.clamp_samples(quality_.msaa);
    if (samples > 0 && r.multisample_textures && !r.composite_for(samples, &error)) return false;
    return r.pass.build_variants(root, env, error);
}

std::size_t Renderer::scene_variants_compiled() const { return impl_->pass.variants_compiled(); }

int Renderer::last_draw_calls() const { return impl_->pass.draw_calls(); }
std::size_t Renderer::last_triangles() const { return impl_->pass.triangles(); }
std::size_t Renderer::last_surfaces() const { return impl_->pass.surfaces(); }

void Renderer::render_pending_offscreen_views() {
    if (!impl_->ready) return;
    // A copy: drawing may not add views, but a view's owner might be reached through callbacks.
    const std::vector<OffscreenView*> views = OffscreenView::live_views();
    for (OffscreenView* v : views)
        if (v->update_mode() == OffscreenView::UpdateMode::Once) render_offscreen(*v);
}

void Renderer::render_offscreen(OffscreenView& view) {
    Impl& r = *impl_;
    if (!r.scene_ready) return;
    const int w = view.width(), h = view.height();
    const int samples = r.clamp_samples(view.msaa);
    // The samples are averaged by a drawing pass rather than a blit, whose first use costs a software
    // renderer a whole pipeline of its own (90 ms for the first preview).
    ShaderProgram* resolver = r.resolver_for(samples);
    r.offscreen_target.ensure(w, h, samples, resolver ? RenderTarget::Resolve::Pass : RenderTarget::Resolve::Blit);
    // Previews keep the usual one-pixel detail threshold whatever the game view uses.
    r.pass.prepare(view.root(), view.camera(), view.environment, w, h, 1.0);
    r.offscreen_target.bind_for_drawing();
    glDisable(GL_SCISSOR_TEST);
    set_srgb_encoding(true);
    const glm::vec4 bg = view.environment.background_color;
    const glm::vec3 bg_linear = srgb_to_linear(glm::vec3(bg)) * bg.a;
    glClearColor(bg_linear.r, bg_linear.g, bg_linear.b, bg.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.pass.draw();
    if (resolver) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.offscreen_target.resolve_framebuffer());
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        resolver->use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, r.offscreen_target.multisample_texture());
        resolver->set("u_picture", 0);
        glBindVertexArray(r.empty_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    } else {
        r.offscreen_target.resolve();
    }
    set_srgb_encoding(false);

    Image& image = *view.image();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.offscreen_target.resolve_framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    image.width = w;
    image.height = h;
    image.rgba.resize(rows.size());
    // GL rows run bottom to top and hold premultiplied linear light, sRGB-encoded; pictures are
    // straight sRGB, top down.
    static const auto decode = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = srgb_to_linear(static_cast<float>(i) / 255.0f);
        return t;
    }();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = &rows[static_cast<std::size_t>(h - 1 - y) * w * 4];
        std::uint8_t* dst = image.pixel(0, y);
        for (int x = 0; x < w; ++x, src += 4, dst += 4) {
            const float a = static_cast<float>(src[3]) / 255.0f;
            for (int c = 0; c < 3; ++c) {
                const float straight = a > 0.0f ? std::min(decode[src[c]] / a, 1.0f) : 0.0f;
                dst[c] = linear_to_srgb_byte(straight);
            }
            dst[3] = src[3];
        }
    }
    view.mark_rendered();
}

void Renderer::render_frame(const SceneView& view, int width, int height, const LayerDrawer& layers,
                            const LayerKey& background_key) {
    Impl& r = *impl_;
    if (!r.ready || width <= 0 || height <= 0) return;
    render_pending_offscreen_views();

    static const Environment no_environment;
    const Environment& env = view.environment ? *view.environment : no_environment;
    const Node* root = r.scene_ready ? view.root : nullptr;
    const Camera3D* camera = root ? view.camera : nullptr;
    if (!camera && root) camera = find_current_camera(*root);
    const float scale = std::clamp(quality_.resolution_scale, 0.1f, 1.0f);
    const int w3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h3 = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    ShaderProgram* folded =
        root && camera && w3 == width && h3 == height ? r.composite_for(effective_msaa()) : nullptr;
    if (folded) {
        r.draw_kept_scene(env, *root, *camera, width, height, quality_, effective_msaa(), *folded, layers,
                          background_key);
    } else {
        r.draw_background(env, width, height, layers, background_key);
    }
    if (!folded && root && camera) {
        // A scaled view (or one whose samples no shader can read) is resolved into a kept texture
        // and scaled up bilinearly as it is laid over the screen, every frame.
        r.pass.prepare(*root, *camera, env, w3, h3, quality_.mesh_lod_threshold);
        if (r.view_target.ensure(w3, h3, effective_msaa(), RenderTarget::Resolve::Blit)) r.damage.forget();
        const PixelRect whole{0, 0, w3, h3};
        r.draw_damage(r.damage.update(r.pass.scene_key(), r.pass.footprints(), whole), whole, true);

        // The picture is laid over the background where surfaces can reach; elsewhere it is clear.
        const PixelRect rect = r.pass.drawn_rect();
        if (!rect.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            // The same rectangle on the screen. The kept texture is clear wherever no surface
            // reaches, so the bilinear upscale may read past the rectangle's edge.
            const double ux = static_cast<double>(width) / w3, uy = static_cast<double>(height) / h3;
            const int sx0 = std::max(0, static_cast<int>(std::floor(rect.x * ux)));
            const int sy0 = std::max(0, static_cast<int>(std::floor(rect.y * uy)));
            const int sx1 = std::min(width, static_cast<int>(std::ceil((rect.x + rect.w) * ux)));
            const int sy1 = std::min(height, static_cast<int>(std::ceil((rect.y + rect.h) * uy)));
            glEnable(GL_SCISSOR_TEST);
            glScissor(sx0, sy0, sx1 - sx0, sy1 - sy0);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            r.composite.use();
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, r.view_target.texture());
            r.composite.set("u_picture", 0);
            glBindVertexArray(r.empty_vao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_SCISSOR_TEST);
        }
    }
    if (layers) layers(-19, INT_MAX);

    ++frames_;
    if (!screenshot_requests_.empty()) {
        auto shot = read_screen(width, height);
        auto requests = std::move(screenshot_requests_);
        screenshot_requests_.clear();
        for (auto& done : requests) done(shot);
    }
    if (frames_ % 300 == 0) {
        r.pass.meshes().sweep();
        r.pass.textures().sweep();
    }
    frame_drawn.emit();
}

std::shared_ptr<Image> Renderer::read_screen(int width, int height) const {
    auto image = std::make_shared<Image>();
    if (width <= 0 || height <= 0) return image;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    image->width = width;
    image->height = height;
    image->rgba.resize(rows.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(&rows[static_cast<std::size_t>(height - 1 - y) * row], row, image->pixel(0, y));
        for (int x = 0; x < width; ++x) image->pixel(x, y)[3] = 255;  // the screen is opaque
    }
    return image;
}

void Renderer::request_screenshot(std::function<void(std::shared_ptr<Image>)> done) {
    screenshot_requests_.push_back(std::move(done));
}

}  // namespace mervak
