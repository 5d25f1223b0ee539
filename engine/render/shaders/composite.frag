// The 3D picture holds premultiplied linear light (sampling decodes its sRGB storage); where
// nothing was drawn it is fully transparent. It is encoded for the screen here, once per pixel,
// and laid over what is drawn so far.
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_picture;

vec3 to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(lo, hi, step(vec3(0.0031308), c));
}

void main() {
    vec4 p = texture(u_picture, v_uv);
    // Where nothing was drawn colour and alpha are 0, and so is what this adds.
    frag_color = vec4(to_srgb(p.rgb / max(p.a, 1e-6)) * p.a, p.a);
}
