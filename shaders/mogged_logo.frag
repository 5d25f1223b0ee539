// "MOGGED" on the eye bar, as the picture has it (white letters, thin dark outline), transparent
// where the picture is. The bar shows the 1000 px picture a couple of hundred pixels wide, where one
// trilinear sample would blur the outline into the letters; four samples spread over the pixel, each
// from the sharper level that fits its quarter of the footprint, keep the edges crisp without shimmer.
precision highp float;

in vec2 v_uv;

uniform sampler2D logo;

out vec4 frag_color;

vec4 tap(vec2 uv, vec2 gx, vec2 gy) {
    vec4 t = textureGrad(logo, uv, gx, gy);
    return vec4(t.rgb * t.a, t.a);
}

void main() {
    vec2 dx = dFdx(v_uv);
    vec2 dy = dFdy(v_uv);
    vec2 gx = dx * 0.5;
    vec2 gy = dy * 0.5;
    // A rotated grid: no two samples share a row or a column of the pixel. Colours are weighted by
    // their cover, so what the transparent texels hold never tints the outline.
    vec4 sum = tap(v_uv + dx * 0.125 + dy * 0.375, gx, gy);
    sum += tap(v_uv - dx * 0.375 + dy * 0.125, gx, gy);
    sum += tap(v_uv - dx * 0.125 - dy * 0.375, gx, gy);
    sum += tap(v_uv + dx * 0.375 - dy * 0.125, gx, gy);
    float alpha = sum.a * 0.25;
    vec3 colour = sum.a > 0.0 ? sum.rgb / sum.a : vec3(0.0);
    frag_color = vec4(colour, alpha);
}
