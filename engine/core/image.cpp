/*
 * Decodes pictures to RGBA8 and writes them back as PNG. A file is read whole and then takes the
 * same path as a picture in memory: the leading signature sends PNG data to libpng, and anything
 * else goes to stb_image, built here with its JPEG decoder alone. The two implementation macros
 * place the stb function bodies in this source, so no other source may define them as well.
 * png_file_fault stands apart and walks the chunks of a PNG without decoding pixels.
 */
#include "engine/core/image.h"

#include "engine/core/file_open.h"
#include "engine/core/file_read.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8  // the screenshot path is UTF-8, as every path here is (file_open.h)
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <png.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace mervak {

std::uint64_t fresh_image_serial() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the increment itself is atomic, so no two callers get the same
    // number, and no other data is published through it.
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {
// Takes over the buffer from stb_image: the pixels are copied into the Image and the buffer is
// freed here. A null buffer means that decoding failed.
std::shared_ptr<Image> wrap(unsigned char* pixels, int w, int h, std::string& error) {
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    // The cast comes first so that the whole product is computed as size_t: 30000 x 30000 x 4 is
    // 3,600,000,000, more than a 32-bit int holds.
    image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

// Larger than any picture the game packages by far; a header claiming more is refused before any
// memory is taken for it.
constexpr png_uint_32 MAX_SIDE = 16384;

bool is_png(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is tested first, so memcmp does not read past a buffer shorter than the signature.
    return size >= sizeof SIGNATURE && std::memcmp(data, SIGNATURE, sizeof SIGNATURE) == 0;
}

// PNG through libpng, which checks every chunk of a malformed or hostile file. The colours are taken
// as stored, like every other picture the game draws.
std::shared_ptr<Image> decode_png(const std::uint8_t* data, std::size_t size, std::string& error) {
    png_image png;
    // libpng's simplified interface expects a zeroed structure with the version filled in before
    // the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        error = png.message[0] ? png.message : "not a PNG libpng can read";
        return nullptr;
    }
    if (png.width == 0 || png.height == 0 || png.width > MAX_SIDE || png.height > MAX_SIDE) {
        // Releases libpng's internal state only; width and height stay readable for the message
        // below.
        png_image_free(&png);
        error = "a PNG of " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels";
        return nullptr;
    }
    // Must precede PNG_IMAGE_SIZE, which works out the bytes per pixel from the format. At the
    // largest allowed sides the size is 16384 x 16384 x 4 = 1,073,741,824 bytes, which still fits
    // 32 bits.
    png.format = PNG_FORMAT_RGBA;
    auto image = std::make_shared<Image>();
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows from the top, the layout Image::pixel counts on.
    // No background colour is needed because the alpha channel is kept.
    if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) {
        error = png.message[0] ? png.message : "damaged PNG data";
        png_image_free(&png);
        return nullptr;
    }
    return image;
}

}  // namespace

std::shared_ptr<Image> load_image_file(const std::string& path, std::string& error) {
    const FileRead file = read_regular_file(path);
    if (!file.bytes) {
        error = file.fault;
        return nullptr;
    }
    return load_image_memory(reinterpret_cast<const std::uint8_t*>(file.bytes->data()), file.bytes->size(), error);
}

std::shared_ptr<Image> load_image_memory(const std::uint8_t* data, std::size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "no picture data";
        return nullptr;
    }
    // Comes before the int limit below, which concerns stb_image alone; libpng takes a size_t.
    if (is_png(data, size)) return decode_png(data, size, error);
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "too large a picture";
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so a JPEG gets opaque alpha; `n` receives
    // the file's own channel count.
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    return wrap(pixels, w, h, error);
}

std::string png_file_fault(const std::string& path) {
    const FileRead file = read_regular_file(path);
    if (!file.bytes) return file.fault;
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes->data());
    const std::size_t size = file.bytes->size();
    if (!is_png(data, size)) return "not a PNG file";
    const auto be32 = [data](std::size_t at) {
        return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
               std::uint32_t{data[at + 3]};
    };
    std::size_t at = 8;
    bool first = true;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum: 12 bytes besides
    // the data. The loop condition also keeps the subtraction below from wrapping round.
    while (at + 12 <= size) {
        const std::size_t length = be32(at);
        if (length > size - at - 12) return "the file is cut short";
        const std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        if (first && type != "IHDR") return "no IHDR chunk first";
        first = false;
        // The checksum covers type and data but not the length. For an IHDR of 13 bytes at offset
        // 8, it runs over 17 bytes from offset 12, the stored value is at 29 and the next chunk
        // starts at 33.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), data + at + 4, static_cast<uInt>(length + 4));
        if (crc != be32(at + 8 + length)) return type + ": CRC error";
        at += 12 + length;
        if (type == "IEND") return at == size ? std::string() : "bytes after IEND";
    }
    return "the file is cut short";
}

bool save_png(const Image& image, const std::string& path) {
    if (image.empty()) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace mervak
