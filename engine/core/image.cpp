#include "engine/core/image.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace mervak {

namespace {
std::shared_ptr<Image> wrap(unsigned char* pixels, int w, int h, std::string& error) {
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}
}  // namespace

std::shared_ptr<Image> load_image_file(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    return wrap(pixels, w, h, error);
}

std::shared_ptr<Image> load_image_memory(const std::uint8_t* data, std::size_t size, std::string& error) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    return wrap(pixels, w, h, error);
}

bool save_png(const Image& image, const std::string& path) {
    if (image.empty()) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace mervak
