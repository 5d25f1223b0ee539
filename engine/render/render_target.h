#pragma once
// An offscreen buffer for a 3D view: multisampled colour and depth when samples > 0, resolved into
// a plain texture that is then laid over the screen or read back into a picture. The colour is
// stored sRGB-encoded: shaders write linear light, the GPU encodes it and blends in linear light.
namespace mervak {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // How the samples are folded into one colour per pixel (with samples > 0):
    // Blit: glBlitFramebuffer into texture(); Reader: the samples stay in multisample_texture() and
    // whoever reads it averages them itself, with no resolved copy at all; Pass: as Reader, plus a
    // plain texture (texture(), resolve_framebuffer()) that a drawing pass averages the samples into,
    // for a picture that is read back.
    enum class Resolve { Blit, Reader, Pass };
    // (Re)creates the buffers when the size, the sample count or the way of resolving changed;
    // true when it did (what they held is gone).
    bool ensure(int width, int height, int samples, Resolve resolve = Resolve::Blit);
    // Binds the buffer to draw into, with its viewport.
    void bind_for_drawing() const;
    // Folds the samples into the texture (nothing to do without multisampling); the whole buffer
    // or one rectangle of it.
    void resolve() const { resolve(0, 0, width_, height_); }
    void resolve(int x, int y, int w, int h) const;
    unsigned texture() const { return resolve_texture_; }
    unsigned multisample_texture() const { return msaa_texture_; }
    unsigned resolve_framebuffer() const { return resolve_fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    void release();
    int width_ = 0, height_ = 0, samples_ = -1;
    Resolve resolve_ = Resolve::Blit;
    unsigned msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0, msaa_texture_ = 0;
    unsigned resolve_fbo_ = 0, resolve_texture_ = 0, resolve_depth_ = 0;
};

// The largest sample count the GPU offers for colour buffers (none on a browser's software WebGL,
// where multisampling costs more than the frame).
int max_msaa_samples();

// Whether shaders can read the samples of a multisampled texture (desktop OpenGL 3.2 and later; not
// OpenGL ES 3.0, which resolves with a blit).
bool can_read_multisample_textures();

// Whether writes to sRGB buffers are encoded. Always so on OpenGL ES; desktop OpenGL needs it
// switched on, and off again before drawing to the screen. The one desktop-only call.
void set_srgb_encoding(bool on);

}  // namespace mervak
