/*
 * Owns the GL buffers a 3D view is drawn into and the step that folds multisampled colour into a
 * plain texture. ensure() builds one of several buffer layouts, depending on the sample count and
 * the way of resolving. bind_for_drawing() and resolve() then pick their framebuffer by which
 * handles are nonzero. The order is therefore ensure(), bind_for_drawing(), drawing, then
 * resolve() where a blit does the folding. The free functions report what the GPU can do and
 * switch sRGB encoding.
 */
#include "engine/render/render_target.h"

#include "engine/render/gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mervak {

namespace {
// A multisampled depth buffer on the bound framebuffer.
GLuint attach_multisampled_depth(int samples, int width, int height) {
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return depth;
}
}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// Whether the page's WebGL is Chromium's software rasteriser (SwiftShader), which browsers fall back
// on without a usable GPU.
EM_JS(int, webgl_is_software, (), {
    var info = GLctx.getExtension('WEBGL_debug_renderer_info');
    return info && /SwiftShader/i.test(String(GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL))) ? 1 : 0;
});
}  // namespace
#endif

int max_msaa_samples() {
    // Stays 0 if the query writes nothing, which the renderer's clamp turns into no multisampling.
    GLint n = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &n);
#ifdef __EMSCRIPTEN__
    // SwiftShader multisamples at a crawl: a round at 501 x 924 drew 3.4 frames a second at 4 samples
    // and 4 at 2, against 60 with none (headless Chromium, measured). There the edges go unsmoothed.
    if (webgl_is_software()) return 0;
#endif
    return n;
}

bool can_read_multisample_textures() {
#if MERVAK_GLES
    return false;
#else
    // epoxy gives the version as ten times the major number plus the minor, so 3.2 is 32.
    return epoxy_is_desktop_gl() && epoxy_gl_version() >= 32;
#endif
}

void set_srgb_encoding(bool on) {
#if MERVAK_GLES
    (void)on;
#else
    if (on)
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
#endif
}

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
    if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
    GLuint rbs[3] = {msaa_color_, msaa_depth_, resolve_depth_};
    // GL ignores zero names here, so buffers the current layout never made need no test.
    glDeleteRenderbuffers(3, rbs);
    if (resolve_texture_) glDeleteTextures(1, &resolve_texture_);
    if (msaa_texture_) glDeleteTextures(1, &msaa_texture_);
    // Zeroed because ensure() and bind_for_drawing() read a nonzero name as a buffer that exists.
    msaa_fbo_ = msaa_color_ = msaa_depth_ = resolve_fbo_ = resolve_texture_ = resolve_depth_ = msaa_texture_ = 0;
}

bool RenderTarget::ensure(int width, int height, int samples, Resolve resolve) {
    // Done before the comparison: a repeated call with 0 samples and Pass then matches the stored
    // Blit instead of rebuilding the buffers each time.
    if (samples <= 0) resolve = Resolve::Blit;
    if (width == width_ && height == height_ && samples == samples_ && resolve == resolve_ &&
        (resolve_fbo_ || msaa_texture_))
        return false;
    release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    resolve_ = resolve;
#if !MERVAK_GLES
    // Only asked for where shaders can read the samples (can_read_multisample_textures): OpenGL ES 3.0
    // has no multisampled textures.
    if (resolve != Resolve::Blit) {
        glGenFramebuffers(1, &msaa_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
        glGenTextures(1, &msaa_texture_);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaa_texture_);
        // The fixed sample locations (GL_TRUE) are required for a framebuffer that mixes a
        // multisampled texture with a renderbuffer, as the depth attached below is.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_SRGB8_ALPHA8, width, height, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaa_texture_, 0);
        msaa_depth_ = attach_multisampled_depth(samples, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Reader ends with no resolve framebuffer, so texture() is 0 and msaa_texture_ alone marks
        // the buffers as made.
        if (resolve == Resolve::Reader) return true;
    }
#endif
    glGenTextures(1, &resolve_texture_);
    glBindTexture(GL_TEXTURE_2D, resolve_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Bilinear, so a scaled-down 3D view is scaled back up smoothly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &resolve_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_texture_, 0);
    // Pass needs no depth here: the scene's depth sits beside the samples, and this framebuffer
    // only receives the averaged colour.
    if (resolve == Resolve::Pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    // Without samples the scene is drawn straight into the texture, so its framebuffer needs the
    // depth buffer itself.
    if (samples <= 0) {
        glGenRenderbuffers(1, &resolve_depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolve_depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolve_depth_);
    } else {
        glGenFramebuffers(1, &msaa_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
        glGenRenderbuffers(1, &msaa_color_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
        // Same size and format as the resolve texture, which OpenGL ES demands of a multisample
        // blit.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_SRGB8_ALPHA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
        msaa_depth_ = attach_multisampled_depth(samples, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void RenderTarget::bind_for_drawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_ ? msaa_fbo_ : resolve_fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::resolve(int x, int y, int w, int h) const {
    // Without samples the picture is already in the texture; with Reader or Pass a shader averages
    // them.
    if (!msaa_fbo_ || resolve_ != Resolve::Blit) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    // Source and destination corners are equal, since a multisample blit cannot shift or scale: x
    // 10 and w 20 copy columns 10 to 29. An enabled scissor test clips the blit too.
    glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Drawing on into this target needs bind_for_drawing() again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace mervak
