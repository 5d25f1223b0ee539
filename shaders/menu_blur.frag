// The menu behind an open dialog, blurred and dimmed by `amount` (0: as drawn, 1: fully blurred).
// The copy of the screen is mipmapped, so however wide the blur it reads a small level: a 5 x 5
// Gaussian of trilinear taps costs the same at every radius. Each tap reads a level whose texels are
// twice as wide as the taps are apart, so the taps overlap and the coarse grid leaves no bands; the
// level slides with the radius, so the blur grows smoothly as the dialog fades in.
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_screen_texture;
uniform vec2 u_viewport_size;
uniform float amount;

out vec4 frag_color;

// The spacing of the taps at full blur, in screen pixels (the taps are 0.8 of the Gaussian's
// deviation apart, so the grid reaches out to two deviations).
const float FULL_SPACING = 8.0;
// How bright the menu stays behind a fully open dialog.
const float FULL_DIM = 0.6;

void main() {
    vec2 uv = gl_FragCoord.xy / u_viewport_size;
    float a = clamp(amount, 0.0, 1.0);
    float spacing = FULL_SPACING * a;
    vec3 colour;
    if (spacing < 0.25) {
        colour = textureLod(u_screen_texture, uv, 0.0).rgb;
    } else {
        float lod = log2(spacing) + 1.0;
        vec2 step_uv = spacing / u_viewport_size;
        vec3 sum = vec3(0.0);
        float total = 0.0;
        for (int j = -2; j <= 2; ++j) {
            for (int i = -2; i <= 2; ++i) {
                // exp(-d² / (2 σ²)) with the taps 0.8 σ apart
                float w = exp(-0.32 * float(i * i + j * j));
                sum += w * textureLod(u_screen_texture, uv + vec2(float(i), float(j)) * step_uv, lod).rgb;
                total += w;
            }
        }
        colour = sum / total;
    }
    colour *= mix(1.0, FULL_DIM, a);
    frag_color = vec4(colour, v_color.a);
}
