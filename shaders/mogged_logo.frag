// "MOGGED" on the eye bar as the picture has it (white letters, thin dark outline), transparent
// where the picture is. The bar shows the 1000 px picture about 225 px wide; sampled half a mip
// level sharper than the footprint asks, the letters keep clean edges instead of a soft halo, yet
// close enough to it that they do not shimmer as the bar shakes and dips.
precision highp float;

in vec2 v_uv;

uniform sampler2D logo;

out vec4 frag_color;

void main() {
    frag_color = texture(logo, v_uv, -0.5);
}
