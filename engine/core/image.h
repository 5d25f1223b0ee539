#pragma once
// A picture in main memory, RGBA8, rows top to bottom. Pictures, glyph atlases, video frames and
// screenshots all pass through this; the renderer uploads it and re-uploads when `serial` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mervak {

// A serial no picture has had yet, so a picture made where another one was freed is never
// mistaken for it.
std::uint64_t fresh_image_serial();

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    // Bump after changing the pixels so the GPU copy is refreshed (video frames do this).
    std::uint64_t serial = fresh_image_serial();

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Decodes a PNG or JPEG file; on failure returns nullptr and says why in `error`.
std::shared_ptr<Image> load_image_file(const std::string& path, std::string& error);
// Decodes an encoded picture held in memory (a glTF's embedded texture).
std::shared_ptr<Image> load_image_memory(const std::uint8_t* data, std::size_t size, std::string& error);
// Checks that the PNG file at `path` is whole without decoding it: its signature, every chunk's length
// and checksum, IHDR first and IEND last. Empty when it is; else what is wrong. For a picture decoded
// only later, whose damage would otherwise show as a blank when the player first opens it.
std::string png_file_fault(const std::string& path);
// Writes a PNG; false when the file cannot be written.
bool save_png(const Image& image, const std::string& path);

}  // namespace mervak
