// The menu behind an open dialog, blurred and dimmed by `amount` (0: as drawn, 1: fully blurred).
// The copy of the screen is mipmapped: a level 2^L times smaller is the screen boxed down, and a cubic
// B-spline read of it (four bilinear taps) smooths it out again into a soft, band-free blur about
// 0.65 × 2^L pixels wide. Two neighbouring levels are mixed, so the blur grows smoothly as the dialog
// fades in, for eight taps a pixel whatever the radius.
//
// It runs at a quarter of the screen's resolution and is laid over the sharp menu scaled up, so the
// narrowest blur it draws is level 2's; below a quarter of the amount it fades in over the menu
// instead of narrowing further.
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_screen_texture;
uniform vec2 u_viewport_size;
uniform float amount;

out vec4 frag_color;

// The level read at full blur: 16 pixels to a texel, a blur of about 10 pixels.
const float FULL_LEVEL = 4.0;
// The narrowest: 4 pixels to a texel, the drawn picture's own.
const float LEAST_LEVEL = 2.0;
// How bright the menu stays behind a fully open dialog.
const float FULL_DIM = 0.6;

vec3 bspline(float level, vec2 uv) {
    vec2 size = vec2(textureSize(u_screen_texture, int(level)));
    vec2 p = uv * size - 0.5;
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 f2 = f * f;
    vec2 f3 = f2 * f;
    vec2 w0 = (1.0 - 3.0 * f + 3.0 * f2 - f3) / 6.0;
    vec2 w1 = (4.0 - 6.0 * f2 + 3.0 * f3) / 6.0;
    vec2 w2 = (1.0 + 3.0 * f + 3.0 * f2 - 3.0 * f3) / 6.0;
    vec2 w3 = f3 / 6.0;
    // Each pair of texels is one bilinear tap placed between them by their weights.
    vec2 g0 = w0 + w1;
    vec2 g1 = w2 + w3;
    vec2 c0 = (i + 0.5 + w1 / g0 - 1.0) / size;
    vec2 c1 = (i + 0.5 + w3 / g1 + 1.0) / size;
    return g0.y * (g0.x * textureLod(u_screen_texture, vec2(c0.x, c0.y), level).rgb +
                   g1.x * textureLod(u_screen_texture, vec2(c1.x, c0.y), level).rgb) +
           g1.y * (g0.x * textureLod(u_screen_texture, vec2(c0.x, c1.y), level).rgb +
                   g1.x * textureLod(u_screen_texture, vec2(c1.x, c1.y), level).rgb);
}

void main() {
    vec2 uv = gl_FragCoord.xy / u_viewport_size;
    float a = clamp(amount, 0.0, 1.0);
    // The blur's width grows with the amount: level log2(16 a).
    float level = max(FULL_LEVEL + log2(max(a, 1e-4)), LEAST_LEVEL);
    float low = floor(level);
    vec3 colour = mix(bspline(low, uv), bspline(min(low + 1.0, FULL_LEVEL), uv), level - low);
    colour *= mix(1.0, FULL_DIM, a);
    float cover = min(a * exp2(FULL_LEVEL - LEAST_LEVEL), 1.0);
    frag_color = vec4(colour, cover * v_color.a);
}
