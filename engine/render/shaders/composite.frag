// The 3D picture holds premultiplied linear light (sampling decodes its sRGB storage); where
// nothing was drawn it is fully transparent. It is encoded for the screen here, once per pixel,
// and laid over what is drawn so far. With SAMPLES defined the picture is still multisampled, at
// the screen's own resolution, and its samples are averaged here: the resolve and the composite
// are one pass. With RESOLVE too the averaged samples are written as they are, into a picture
// that encodes them (an offscreen view's, read back afterwards). With ENCODED the picture was
// encoded for the screen already (and kept between frames): it is laid over as it is, pixel for
// pixel.
in vec2 v_uv;
out vec4 frag_color;
#ifdef SAMPLES
uniform sampler2DMS u_picture;
#else
uniform sampler2D u_picture;
#endif

vec3 to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 lo = c * 12.92;
    vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(lo, hi, step(vec3(0.0031308), c));
}

void main() {
#ifdef ENCODED
    frag_color = texelFetch(u_picture, ivec2(gl_FragCoord.xy), 0);
#else
#ifdef SAMPLES
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 p = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) p += texelFetch(u_picture, at, i);
    p *= 1.0 / float(SAMPLES);
#else
    vec4 p = texture(u_picture, v_uv);
#endif
#ifdef RESOLVE
    frag_color = p;
#else
    // Where nothing was drawn colour and alpha are 0, and so is what this adds.
    frag_color = vec4(to_srgb(p.rgb / max(p.a, 1e-6)) * p.a, p.a);
#endif
#endif
}
