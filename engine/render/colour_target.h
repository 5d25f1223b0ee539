#pragma once
// A plain RGBA8 picture with its own framebuffer: a copy of the screen, a picture drawn at a
// reduced resolution, a layer kept from frame to frame. Needs the GL context that made it.
namespace mervak {

class ColourTarget {
public:
    ColourTarget() = default;
    ~ColourTarget();
    ColourTarget(const ColourTarget&) = delete;
    ColourTarget& operator=(const ColourTarget&) = delete;

    // (Re)makes the picture when its size changed; true when it did (what it held is gone). The
    // framebuffer bindings are left as they were.
    bool ensure(int width, int height);
    // Onto the whole screen, whose depth is cleared, with the screen bound for what follows.
    void copy_to_screen() const;

    unsigned texture() const { return texture_; }
    unsigned framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned texture_ = 0, framebuffer_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace mervak
