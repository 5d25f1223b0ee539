/*
 * Gathers geometry into shared vertex and index arrays and cuts the index array into consecutive
 * batches, starting a new one when the drawing state has to change. Callers set the state first,
 * then add vertices, then triangles, which go to the last batch.
 */
#include "engine/ui/draw_list.h"

namespace mervak {

void DrawList::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    texture_.reset();
    // Makes the next set_state open a batch; a leftover state that matched would return early and
    // leave batches empty.
    has_state_ = false;
}

void DrawList::set_state(const std::shared_ptr<const Image>& texture, TextureFilter filter, bool mipmaps,
                         const std::optional<Rect2>& clip, const ShaderMaterial* shader) {
    // Colour and box vertices ignore the bound texture, so they join whatever batch is open.
    if (!texture && !shader && has_state_ && !shader_ && clip_ == clip) return;
    // A shader quad never shares a batch, even with the same material, while picture A, a box,
    // then picture A drawn alike under one clip stay in a single batch.
    const bool same = has_state_ && !shader && !shader_ && texture_ == texture && filter_ == filter &&
                      mipmaps_ == mipmaps && clip_ == clip;
    if (same) return;
    texture_ = texture;
    filter_ = filter;
    mipmaps_ = mipmaps;
    clip_ = clip;
    shader_ = shader;
    has_state_ = true;
    DrawBatch b;
    b.texture = texture;
    b.filter = filter;
    b.mipmaps = mipmaps;
    b.clip = clip;
    b.shader = shader;
    b.first_index = static_cast<std::uint32_t>(indices.size());
    batches.push_back(std::move(b));
}

std::uint32_t DrawList::add_vertices(const CanvasVertex* v, std::size_t count) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), v, v + count);
    return first;
}

void DrawList::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (batches.empty()) set_state(nullptr, TextureFilter::Linear, false, std::nullopt);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    batches.back().index_count += 3;
}

void DrawList::add_quad(std::uint32_t first) {
    add_triangle(first, first + 1, first + 2);
    add_triangle(first, first + 2, first + 3);
}

}  // namespace mervak
