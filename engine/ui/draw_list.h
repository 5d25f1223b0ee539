#pragma once
// What the interface wants drawn this frame, as plain data: vertices in viewport pixels plus batches
// that share a texture, a clip rectangle and a program. engine/ui fills it headless; the canvas renderer
// (engine/render/canvas) uploads and draws it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/image.h"
#include "engine/core/color.h"
#include "engine/ui/rect2.h"

namespace mervak {

struct ShaderMaterial;

// How a vertex is shaded by the canvas program.
enum class CanvasMode : int {
    Color = 0,    // vertex colour (lines and polygons get their antialiasing from faded edge vertices)
    Texture = 1,  // texture x vertex colour (pictures, glyphs from the atlas)
    Box = 2,      // rounded rectangle with border, computed per pixel from `local` and the box data
    Shadow = 3,   // soft rounded shadow
};

struct CanvasVertex {
    glm::vec2 position{0.0f};  // viewport pixels, y down
    glm::vec2 uv{0.0f};        // Texture: texture coordinates; Box/Shadow: position in box pixels
    Color color;               // Box: fill colour
    Color color2{0, 0, 0, 0};  // Box: border colour
    float radii[4] = {0, 0, 0, 0};    // Box: corner radii TL, TR, BR, BL
    float borders[4] = {0, 0, 0, 0};  // Box: border widths L, T, R, B; Shadow: blur size in [0]
    glm::vec2 box_size{0.0f};  // Box/Shadow: the rectangle's size in box pixels
    float mode = 0.0f;         // CanvasMode
    float feather = 1.0f;      // Box: antialiasing width in box pixels (0 = hard edges)
};

enum class TextureFilter { Linear, Nearest };

struct DrawBatch {
    std::shared_ptr<const Image> texture;  // none for colour and boxes
    TextureFilter filter = TextureFilter::Linear;
    bool mipmaps = false;
    std::optional<Rect2> clip;  // viewport pixels; none = whole viewport
    const ShaderMaterial* shader = nullptr;  // a shader control's quad: drawn with its own program
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

class DrawList {
public:
    std::vector<CanvasVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawBatch> batches;

    void clear();
    // Starts a new batch unless the last one has the same state.
    void set_state(const std::shared_ptr<const Image>& texture, TextureFilter filter, bool mipmaps,
                   const std::optional<Rect2>& clip, const ShaderMaterial* shader = nullptr);
    // Appends vertices; indices are relative to the first one added.
    std::uint32_t add_vertices(const CanvasVertex* v, std::size_t count);
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void add_quad(std::uint32_t first);  // first, +1, +2, +3 going round

    const std::optional<Rect2>& clip() const { return clip_; }

private:
    std::shared_ptr<const Image> texture_;
    TextureFilter filter_ = TextureFilter::Linear;
    bool mipmaps_ = false;
    std::optional<Rect2> clip_;
    const ShaderMaterial* shader_ = nullptr;
    bool has_state_ = false;
};

}  // namespace mervak
