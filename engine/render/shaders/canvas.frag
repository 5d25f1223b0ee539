// Output is premultiplied: the canvas blends with (ONE, ONE_MINUS_SRC_ALPHA).
precision highp float;

in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_color2;
flat in vec4 v_radii;
flat in vec4 v_borders;
flat in vec2 v_box_size;
flat in vec2 v_mode_feather;

uniform sampler2D u_texture;

out vec4 frag_color;

// Signed distance to a rectangle [lo, hi] with one radius per corner (TL, TR, BR, BL; y down).
float rounded_box(vec2 p, vec2 lo, vec2 hi, vec4 r) {
    vec2 half_size = max((hi - lo) * 0.5, vec2(0.0));
    vec2 q = p - (lo + hi) * 0.5;
    float radius = q.x < 0.0 ? (q.y < 0.0 ? r.x : r.w) : (q.y < 0.0 ? r.y : r.z);
    radius = min(radius, min(half_size.x, half_size.y));
    vec2 d = abs(q) - half_size + radius;
    return min(max(d.x, d.y), 0.0) + length(max(d, vec2(0.0))) - radius;
}

float coverage(float d, float feather) {
    if (feather <= 0.0) return d < 0.0 ? 1.0 : 0.0;
    return clamp(0.5 - d / feather, 0.0, 1.0);
}

vec4 premultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
    int mode = int(v_mode_feather.x + 0.5);
    if (mode == 0) {
        frag_color = premultiply(v_color);
    } else if (mode == 1) {
        vec2 texel = v_uv / vec2(textureSize(u_texture, 0));
        frag_color = texture(u_texture, texel) * premultiply(v_color);
    } else if (mode == 2) {
        float feather = v_mode_feather.y;
        float outer = coverage(rounded_box(v_uv, vec2(0.0), v_box_size, v_radii), feather);
        vec4 fill = premultiply(v_color);
        vec4 c = fill;
        vec4 b = v_borders;
        if (b.x + b.y + b.z + b.w > 0.0) {
            // The border is the band between the box and the box inset by the border widths.
            vec4 inner_r = max(v_radii - vec4(max(b.x, b.y), max(b.z, b.y), max(b.z, b.w), max(b.x, b.w)), vec4(0.0));
            float inner = coverage(rounded_box(v_uv, b.xy, v_box_size - b.zw, inner_r), feather);
            c = mix(premultiply(v_color2), fill, inner);
        }
        frag_color = c * outer;
    } else {
        float blur = max(v_borders.x, 0.001);
        float d = rounded_box(v_uv, vec2(0.0), v_box_size, v_radii);
        frag_color = premultiply(v_color) * (1.0 - smoothstep(-blur * 0.25, blur, d));
    }
}
