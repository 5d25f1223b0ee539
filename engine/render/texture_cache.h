#pragma once
// GPU copies of pictures, keyed by the Image and refreshed when its serial changes. Colour
// pictures are uploaded as sRGB so sampling gives linear light; data pictures (roughness,
// metallic, a custom shader's lettering) are uploaded as they are.
#include "engine/core/image.h"

#include <memory>
#include <unordered_map>

namespace mervak {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    unsigned get(const std::shared_ptr<Image>& image, bool srgb);
    // A 1 x 1 white picture for materials without one.
    unsigned white();
    // Sampler objects for the four ways of sampling (filter x repeat), made on first use.
    unsigned sampler(bool nearest, bool repeat);
    void sweep();

private:
    struct Entry {
        std::weak_ptr<Image> owner;
        std::uint64_t serial = 0;
        unsigned texture = 0;
    };
    std::unordered_map<const Image*, Entry> entries_[2];  // [srgb]
    unsigned white_ = 0;
    unsigned samplers_[4] = {};
};

}  // namespace mervak
