#include "engine/render/texture_cache.h"

#include "engine/render/mip_chain.h"

#include "engine/render/gl.h"

namespace mervak {

TextureCache::~TextureCache() {
    for (auto& map : entries_)
        for (auto& [k, e] : map) glDeleteTextures(1, &e.texture);
    if (white_) glDeleteTextures(1, &white_);
    for (unsigned& sm : samplers_)
        if (sm) glDeleteSamplers(1, &sm);
}

unsigned TextureCache::sampler(bool nearest, bool repeat) {
    // Filter picks the pair and repeat the place within it: nearest with repeat is 2 + 1 = 3.
    unsigned& sm = samplers_[(nearest ? 2 : 0) + (repeat ? 1 : 0)];
    if (!sm) {
        glGenSamplers(1, &sm);
        glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, wrap);
    }
    return sm;
}

unsigned TextureCache::white() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

// Returns the texture without promising that it is bound: a hit binds nothing, while an upload
// replaces the 2D binding of the active unit. Missing, empty or short pictures give white; 2 x 2
// pixels need 16 bytes.
unsigned TextureCache::get(const std::shared_ptr<Image>& image, bool srgb) {
    if (!image || image->empty() ||
        image->rgba.size() < static_cast<std::size_t>(image->width) * image->height * 4)
        return white();
    // The same image can have two textures, one per colour reading.
    auto [it, fresh] = entries_[srgb ? 1 : 0].try_emplace(image.get());
    Entry& e = it->second;
    // The key is a bare address, which a new image may reuse after the old one dies; the expired
    // owner reveals that even if the serials agree.
    if (!fresh && !e.owner.expired() && e.serial == image->serial) return e.texture;
    if (!e.texture) glGenTextures(1, &e.texture);
    e.owner = image;
    e.serial = image->serial;
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    upload_mip_chain(image->rgba.data(), image->width, image->height, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, srgb);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return e.texture;
}

void TextureCache::sweep() {
    for (auto& map : entries_) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.texture);
                // erase() returns the next entry, so the loop must not step as well.
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace mervak
