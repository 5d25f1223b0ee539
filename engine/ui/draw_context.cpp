/*
 * Turns interface shapes, images and text into vertices and indices appended to a draw list. A
 * drawing call first sets the list's state (image, filter, mipmaps, clip and, for shader
 * rectangles, a material), then adds its geometry, so that state has to be set before the
 * vertices. Positions are transformed and colours multiplied by modulate_ here, while the mode and
 * box values travel in the vertices. Style boxes and their shadows are single quads carrying their
 * radii and borders; lines, polygons and circles are built from triangles, with fading fringes for
 * antialiasing. Text ends in glyph_run(), which draws each visible glyph as a region of the font's
 * atlas.
 */
#include "engine/ui/draw_context.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/shader_material.h"

namespace mervak {

namespace {
// Pixels of the control per pixel of the screen, for one-pixel antialiasing fringes.
float local_per_screen(const glm::mat3& m) {
    // The lengths of the matrix's first two columns are the scales along the control's axes. Their
    // average is used, so scales of 1 and 3 count as 2 and give 0.5 own pixels per screen pixel.
    // The lower bound avoids dividing by zero for a control scaled down to nothing.
    const float sx = std::hypot(m[0][0], m[0][1]);
    const float sy = std::hypot(m[1][0], m[1][1]);
    const float s = std::max(0.5f * (sx + sy), 1e-4f);
    return 1.0f / s;
}

// A quarter turn: (1, 0) becomes (0, 1), which is clockwise on a screen where y runs down.
glm::vec2 perp(glm::vec2 d) { return {-d.y, d.x}; }

// Positive when the turn from `a` to `b` is clockwise on screen, zero when they are parallel.
float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

// Vertices start in Color mode; callers that draw images overwrite mode and uv afterwards.
CanvasVertex DrawContext::vertex(glm::vec2 local, Color c) const {
    CanvasVertex v;
    v.position = xform_point(transform_, local);
    v.color = c * modulate_;
    v.mode = static_cast<float>(CanvasMode::Color);
    return v;
}

void DrawContext::set_color_state() { list_.set_state(nullptr, TextureFilter::Linear, false, clip_); }

// `width` matters for outlines alone, which are drawn as a style box whose border lies inside the
// rect.
void DrawContext::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
    if (filled) {
        set_color_state();
        CanvasVertex v[4] = {vertex(rect.position, color), vertex({rect.end().x, rect.position.y}, color),
                             vertex(rect.end(), color), vertex({rect.position.x, rect.end().y}, color)};
        list_.add_quad(list_.add_vertices(v, 4));
        return;
    }
    StyleBoxFlat outline = StyleBoxFlat::empty();
    outline.set_border(width, color);
    outline.anti_aliased = false;
    draw_style_box(outline, rect);
}

void DrawContext::draw_style_box(const StyleBoxFlat& s, const Rect2& rect) {
    if (!s.is_visible()) return;
    const Rect2 r = rect.grown(s.expand_margin[0], s.expand_margin[1], s.expand_margin[2], s.expand_margin[3]);
    // Negative expand margins can shrink the rect until nothing is left to draw.
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    set_color_state();
    // Half the shorter side is the largest radius at which two corners still fit: a 100 by 20 box
    // asking for radius 50 gets 10, which makes its ends round.
    const float limit = 0.5f * std::min(r.size.x, r.size.y);
    float radii[4];
    for (int i = 0; i < 4; ++i) radii[i] = std::clamp(s.corner_radius[i], 0.0f, limit);

    // Draws `box` on a quad that is larger by `grow` on each side, leaving room for soft edges
    // outside the shape. The uv is measured from the box's own corner, not the quad's: a box 100
    // wide grown by 8 has uv.x running from -8 to 108. Radii, borders and box size are the same at
    // all four vertices, so interpolation leaves them constant across the quad.
    auto quad = [&](const Rect2& box, float grow, CanvasMode mode, Color fill, Color border, const float* borders,
                    float feather) {
        const Rect2 q = box.grown(grow, grow, grow, grow);
        const glm::vec2 corners[4] = {q.position, {q.end().x, q.position.y}, q.end(), {q.position.x, q.end().y}};
        CanvasVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = xform_point(transform_, corners[i]);
            v[i].uv = corners[i] - box.position;
            v[i].color = fill * modulate_;
            v[i].color2 = border * modulate_;
            for (int k = 0; k < 4; ++k) {
                v[i].radii[k] = radii[k];
                v[i].borders[k] = borders[k];
            }
            v[i].box_size = box.size;
            v[i].mode = static_cast<float>(mode);
            v[i].feather = feather;
        }
        list_.add_quad(list_.add_vertices(v, 4));
    };

    if (s.shadow_size > 0.0f && s.shadow_color.a > 0.0f) {
        // In Shadow mode the first border slot carries the blur size instead of a border width.
        const float blur[4] = {s.shadow_size, 0, 0, 0};
        Rect2 sb = r;
        sb.position += s.shadow_offset;
        // Added before the box, so the box is drawn over its shadow.
        quad(sb, s.shadow_size, CanvasMode::Shadow, s.shadow_color, {0, 0, 0, 0}, blur, 1.0f);
    }
    // One screen pixel expressed in own pixels, which is 0.5 at scale 2. Without antialiasing it
    // is 0, and the quad is then exactly as large as the box.
    const float feather = s.anti_aliased ? local_per_screen(transform_) : 0.0f;
    Color fill = s.draw_center ? s.bg_color : Color(0, 0, 0, 0);
    Color border = s.border_color;
    float borders[4];
    for (int i = 0; i < 4; ++i) borders[i] = std::max(0.0f, s.border_width[i]);
    if (border.a <= 0.0f) {
        // An invisible border still insets nothing: the fill covers the whole box.
        for (float& b : borders) b = 0.0f;
    }
    quad(r, feather, CanvasMode::Box, fill, border, borders, feather);
}

void DrawContext::draw_line(glm::vec2 from, glm::vec2 to, Color color, float width, bool antialiased) {
    const glm::vec2 pts[2] = {from, to};
    draw_polyline(pts, color, width, antialiased, false);
}

void DrawContext::draw_polyline(std::span<const glm::vec2> points, Color color, float width, bool antialiased,
                                bool closed) {
    // Drop repeated points; they have no direction.
    std::vector<glm::vec2> p;
    p.reserve(points.size());
    for (glm::vec2 q : points)
        if (p.empty() || glm::distance(p.back(), q) > 1e-4f) p.push_back(q);
    // A closed outline may repeat its first point at the end; the closing segment would then have
    // no length and no direction.
    if (closed && p.size() > 2 && glm::distance(p.front(), p.back()) <= 1e-4f) p.pop_back();
    if (p.size() < 2) return;
    set_color_state();
    const float px = local_per_screen(transform_);
    // A width of zero or less means one screen pixel at any scale: at scale 2, px is 0.5 and half
    // is 0.25.
    const float half = (width <= 0.0f ? px : width) * 0.5f;
    const float fringe = antialiased ? px : 0.0f;
    const std::size_t n = p.size();
    // A closed line has one more segment, from the last point back to the first: four points make
    // four segments instead of three.
    const std::size_t segments = closed ? n : n - 1;

    // Per point: the offset direction (mitred, limited to twice the half width) and its length factor.
    std::vector<glm::vec2> miter(n);
    std::vector<float> scale(n);
    for (std::size_t i = 0; i < n; ++i) {
        const bool has_prev = closed || i > 0;
        const bool has_next = closed || i + 1 < n;
        glm::vec2 n_prev(0.0f), n_next(0.0f);
        if (has_prev) n_prev = perp(glm::normalize(p[i] - p[(i + n - 1) % n]));
        if (has_next) n_next = perp(glm::normalize(p[(i + 1) % n] - p[i]));
        // The ends of an open line have one neighbour, so its normal is used twice and the end is
        // cut square.
        if (!has_prev) n_prev = n_next;
        if (!has_next) n_next = n_prev;
        glm::vec2 m = n_prev + n_next;
        const float len = glm::length(m);
        // The line doubles back on itself and the two normals cancel out; normalising their sum
        // would divide by almost zero.
        if (len < 1e-4f) {
            miter[i] = n_prev;
            scale[i] = 1.0f;
            continue;
        }
        m /= len;
        // The dot product is the cosine of half the turn, and dividing by it keeps the stroke's
        // width constant through the corner. A right-angle turn gives 0.707 and a factor of 1.414.
        // The floor of 0.5 takes effect for turns sharper than 120 degrees and caps the factor at
        // 2, so spikes stay short.
        const float d = std::max(glm::dot(m, n_prev), 0.5f);
        miter[i] = m;
        scale[i] = 1.0f / d;
    }

    // Same colour with zero alpha, so the fringe fades in opacity without shifting in hue.
    Color clear = color.with_alpha(0.0f);
    for (std::size_t s = 0; s < segments; ++s) {
        const std::size_t a = s, b = (s + 1) % n;
        // Neighbouring segments use the same offsets at their shared point, so their quads meet
        // without a gap.
        const glm::vec2 la = miter[a] * (half * scale[a]), lb = miter[b] * (half * scale[b]);
        CanvasVertex core[4] = {vertex(p[a] + la, color), vertex(p[b] + lb, color), vertex(p[b] - lb, color),
                                vertex(p[a] - la, color)};
        list_.add_quad(list_.add_vertices(core, 4));
        if (fringe > 0.0f) {
            // The fringe reuses the mitre factor and lies along the two long sides; the ends of an
            // open line get none.
            const glm::vec2 fa = miter[a] * ((half + fringe) * scale[a]), fb = miter[b] * ((half + fringe) * scale[b]);
            CanvasVertex left[4] = {vertex(p[a] + fa, clear), vertex(p[b] + fb, clear), vertex(p[b] + lb, color),
                                    vertex(p[a] + la, color)};
            list_.add_quad(list_.add_vertices(left, 4));
            CanvasVertex right[4] = {vertex(p[a] - la, color), vertex(p[b] - lb, color), vertex(p[b] - fb, clear),
                                     vertex(p[a] - fa, clear)};
            list_.add_quad(list_.add_vertices(right, 4));
        }
    }
}

void DrawContext::draw_polygon(std::span<const glm::vec2> points, std::span<const Color> colors, bool antialiased) {
    const std::size_t n = points.size();
    if (n < 3 || colors.empty()) return;
    // With fewer colours than points, the first colour is used for the whole polygon.
    auto color_at = [&](std::size_t i) { return colors.size() >= n ? colors[i] : colors[0]; };
    // This sums to twice the signed area: a unit square listed clockwise on screen gives 2. The
    // sign is the winding, and `orient` folds it into the later tests so that points may be listed
    // either way round. Shapes with almost no area are dropped.
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) area += cross(points[i], points[(i + 1) % n]);
    if (std::abs(area) < 1e-6f) return;
    const float orient = area > 0.0f ? 1.0f : -1.0f;
    set_color_state();

    std::vector<CanvasVertex> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = vertex(points[i], color_at(i));
    // The fill's triangles share one vertex per point, addressed as base plus the point's index.
    const std::uint32_t base = list_.add_vertices(v.data(), n);

    // Ear clipping: fine for the handful of points interface shapes have.
    std::vector<std::size_t> idx(n);
    for (std::size_t i = 0; i < n; ++i) idx[i] = i;
    std::size_t guard = 0;
    // Each pass removes one point or leaves the loop, and the guard bounds the passes as well.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (std::size_t k = 0; k < idx.size(); ++k) {
            const std::size_t ia = idx[(k + idx.size() - 1) % idx.size()], ib = idx[k], ic = idx[(k + 1) % idx.size()];
            const glm::vec2 a = points[ia], b = points[ib], c = points[ic];
            // The test also passes over corners on a straight line, whose triangle would have no
            // area.
            if (cross(b - a, c - b) * orient <= 0.0f) continue;  // reflex corner
            bool inside = false;
            for (std::size_t j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                const glm::vec2 q = points[j];
                // Strict comparisons: a point lying exactly on an edge of the candidate triangle
                // does not block it.
                if (cross(b - a, q - a) * orient > 0.0f && cross(c - b, q - b) * orient > 0.0f &&
                    cross(a - c, q - c) * orient > 0.0f) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            list_.add_triangle(base + static_cast<std::uint32_t>(ia), base + static_cast<std::uint32_t>(ib),
                               base + static_cast<std::uint32_t>(ic));
            // The ear's tip is now covered, so the remaining points form a smaller polygon for the
            // next pass.
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: draw what was found
    }
    // Three remaining points are the last triangle. If clipping stopped early, more than three are
    // left and this is skipped.
    if (idx.size() == 3)
        list_.add_triangle(base + static_cast<std::uint32_t>(idx[0]), base + static_cast<std::uint32_t>(idx[1]),
                           base + static_cast<std::uint32_t>(idx[2]));

    if (antialiased) {
        // A one-pixel fringe fading outwards along each corner's mitred normal.
        const float px = local_per_screen(transform_);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            // For a clockwise outline perp() points into the shape, so it is negated, and `orient`
            // flips it for the other winding. The mitre is limited as in draw_polyline(), which
            // keeps the fringe within two screen pixels of a corner.
            auto outward = [&](std::size_t k) {
                const glm::vec2 prev = points[(k + n - 1) % n], cur = points[k], next = points[(k + 1) % n];
                glm::vec2 n1 = -perp(glm::normalize(cur - prev)) * orient;
                glm::vec2 n2 = -perp(glm::normalize(next - cur)) * orient;
                glm::vec2 m = n1 + n2;
                const float len = glm::length(m);
                if (len < 1e-4f) return n1 * px;
                m /= len;
                return m * (px / std::max(glm::dot(m, n1), 0.5f));
            };
            // The inner edge repeats the fill's points and colours, so the fringe joins it
            // seamlessly and lies wholly outside it.
            CanvasVertex f[4] = {vertex(points[i], color_at(i)), vertex(points[j], color_at(j)),
                                 vertex(points[j] + outward(j), color_at(j).with_alpha(0.0f)),
                                 vertex(points[i] + outward(i), color_at(i).with_alpha(0.0f))};
            list_.add_quad(list_.add_vertices(f, 4));
        }
    }
}

void DrawContext::draw_circle(glm::vec2 center, float radius, Color color, bool antialiased) {
    if (radius <= 0.0f) return;
    // Radius 20 gives 30 segments; the limits take over below radius 8 and from 64 upwards. The
    // radius is in own pixels, so the control's scale does not add segments.
    const int segments = std::clamp(static_cast<int>(radius * 1.5f), 12, 96);
    std::vector<glm::vec2> pts(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        pts[static_cast<std::size_t>(i)] = center + radius * glm::vec2(std::cos(a), std::sin(a));
    }
    draw_colored_polygon(pts, color, antialiased);
}

void DrawContext::draw_texture_rect(const std::shared_ptr<const Image>& image, const Rect2& rect, Color tint,
                                    TextureFilter filter, bool mipmaps) {
    if (!image || image->empty()) return;
    draw_texture_rect_region(image, rect, {{0.0f, 0.0f}, {static_cast<float>(image->width), static_cast<float>(image->height)}},
                             tint, filter, mipmaps);
}

void DrawContext::draw_texture_rect_region(const std::shared_ptr<const Image>& image, const Rect2& rect,
                                           const Rect2& source, Color tint, TextureFilter filter, bool mipmaps) {
    if (!image || image->empty() || rect.empty()) return;
    list_.set_state(image, filter, mipmaps, clip_);
    const glm::vec2 corners[4] = {rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    // The source rect and these uvs are in image pixels, unlike the 0 to 1 range
    // draw_shader_rect() uses.
    const glm::vec2 uvs[4] = {source.position, {source.end().x, source.position.y}, source.end(),
                              {source.position.x, source.end().y}};
    CanvasVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = vertex(corners[i], tint);
        v[i].uv = uvs[i];
        v[i].mode = static_cast<float>(CanvasMode::Texture);
    }
    list_.add_quad(list_.add_vertices(v, 4));
}

void DrawContext::glyph_run(Font& font, int pixel_size, const std::vector<ShapedGlyph>& glyphs, glm::vec2 baseline,
                            Color color, int outline) {
    const float k = view_scale_;
    // Without snapping, for example under rotation, glyphs keep their fractional positions and the
    // shift stays zero.
    const bool snap = xform_is_view_translation(transform_, k);
    const glm::vec2 shift = snap ? glm::vec2(transform_[2][0], transform_[2][1]) : glm::vec2(0.0f);
    // The glyphs are rasterised at the screen's pixel size, one bitmap pixel to a screen pixel; the
    // pen still moves in view units, as the text was laid out.
    const int raster = k == 1.0f ? pixel_size : std::max(1, static_cast<int>(std::lround(static_cast<float>(pixel_size) * k)));
    const int raster_outline = k == 1.0f ? outline : static_cast<int>(std::lround(static_cast<float>(outline) * k));
    // Converts bitmap pixels back to view units: at a view scale of 1.5, size 16 is rasterised at
    // 24, and a 24 px bitmap covers 16 units.
    const float unit = 1.0f / k;
    float pen = 0.0f;
    for (const ShapedGlyph& g : glyphs) {
        const AtlasGlyph& a = font.glyph(g.glyph, raster, raster_outline, g.face);
        // Glyphs without a bitmap, such as spaces, draw nothing but still advance the pen below.
        if (a.width > 0) {
            glm::vec2 p(baseline.x + pen + g.offset_x + a.bearing_x * unit, baseline.y + g.offset_y - a.bearing_y * unit);
            // Whole screen pixels keep the rasterised glyphs crisp.
            if (snap) p = (glm::round(p * k + shift) - shift) * unit;
            const Rect2 dest(p, {static_cast<float>(a.width) * unit, static_cast<float>(a.height) * unit});
            const Rect2 src(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.width),
                            static_cast<float>(a.height));
            draw_texture_rect_region(font.atlas(), dest, src, color, TextureFilter::Linear, false);
        }
        // The pen adds the unrounded advance, so snapping one glyph does not push the following
        // ones off the measured layout.
        pen += g.advance;
    }
}

// `origin` is the top left corner of the text block, and y below holds each line's baseline. A
// width of zero or less aligns the lines within the layout's own width.
void DrawContext::draw_text_layout(Font& font, int pixel_size, const TextLayout& layout, glm::vec2 origin, float width,
                                   HAlign align, Color color, int outline, Color outline_color) {
    if (width <= 0.0f) width = layout.width;
    float y = origin.y + layout.ascent;
    for (const TextLine& line : layout.lines) {
        float x = origin.x;
        if (align == HAlign::Center) x += std::round((width - line.width) * 0.5f);
        else if (align == HAlign::Right) x += width - line.width;
        // The outline goes first so that the line's fill is drawn over it.
        if (outline > 0) glyph_run(font, pixel_size, line.glyphs, {x, y}, outline_color, outline);
        glyph_run(font, pixel_size, line.glyphs, {x, y}, color, 0);
        y += layout.line_height + layout.line_spacing;
    }
}

void DrawContext::draw_string(Font& font, int pixel_size, glm::vec2 baseline, const std::string& text, Color color) {
    // Shaped at the unscaled size, because glyph_run() applies the view scale to the bitmaps while
    // advances stay in view units.
    glyph_run(font, pixel_size, font.shape(text, pixel_size), baseline, color, 0);
}

void DrawContext::draw_shader_rect(const ShaderMaterial& material, const Rect2& rect) {
    if (rect.empty()) return;
    list_.set_state(nullptr, TextureFilter::Linear, false, clip_, &material);
    const glm::vec2 corners[4] = {rect.position, {rect.end().x, rect.position.y}, rect.end(), {rect.position.x, rect.end().y}};
    // The uvs span 0 to 1 whatever the rect's size; box_size carries the size in own pixels beside
    // them.
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    CanvasVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = vertex(corners[i], {});
        v[i].uv = uvs[i];
        v[i].box_size = rect.size;
    }
    list_.add_quad(list_.add_vertices(v, 4));
    // What follows must not join the shader's batch.
    list_.set_state(nullptr, TextureFilter::Linear, false, clip_, nullptr);
}

}  // namespace mervak
