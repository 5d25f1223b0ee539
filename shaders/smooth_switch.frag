// The accessory switch: a soft pill-shaped track that warms from slate to green as the knob travels,
// and a round pearly knob with a slight drop shadow. Everything is measured in the drawing's pixels,
// with edges smoothed over one screen pixel so it stays crisp at any scale.
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform vec2 u_rect_size;   // the drawing: the track plus 4 px on every side
uniform float progress;     // the knob's place: 0 off (left), 1 on (right)
uniform vec2 track_size;    // px
uniform float knob_radius;  // px

out vec4 frag_color;

// Signed distance to a capsule of half-size `h` centred at the origin.
float pill(vec2 p, vec2 h) {
    float r = min(h.x, h.y);
    vec2 d = abs(p) - h + r;
    return min(max(d.x, d.y), 0.0) + length(max(d, vec2(0.0))) - r;
}

// Premultiplied "over".
vec4 over(vec4 top, vec4 below) { return top + below * (1.0 - top.a); }

void main() {
    vec2 p = v_uv * u_rect_size - u_rect_size * 0.5;
    float aa = max(fwidth(p.x), 1e-4);
    float t = clamp(progress, 0.0, 1.0);

    // Track: slate when off, green when on, a touch darker towards its top edge as if pressed in.
    vec2 half_track = track_size * 0.5;
    float d_track = pill(p, half_track);
    float track_cover = clamp(0.5 - d_track / aa, 0.0, 1.0);
    vec3 off_colour = vec3(0.235, 0.255, 0.305);
    vec3 on_colour = vec3(0.216, 0.757, 0.463);
    vec3 track_rgb = mix(off_colour, on_colour, t);
    float depth = clamp((p.y + half_track.y) / track_size.y, 0.0, 1.0);
    track_rgb *= mix(0.78, 1.06, smoothstep(0.0, 0.55, depth));
    // A faint light rim so the empty track still reads on a dark backing.
    float rim = (1.0 - smoothstep(0.0, 1.4, abs(d_track + 0.7))) * mix(0.16, 0.08, t);
    track_rgb = mix(track_rgb, vec3(1.0), rim);
    vec4 colour = vec4(track_rgb, 1.0) * track_cover;

    // Knob: its centre runs between the two ends of the track with an even margin all round.
    float margin = half_track.y - knob_radius;
    float travel = half_track.x - margin - knob_radius;
    vec2 centre = vec2(mix(-travel, travel, t), 0.0);
    vec2 k = p - centre;

    // The shadow: a soft disc a little below the knob, kept inside the track.
    float d_shadow = length(k - vec2(0.0, 1.3)) - knob_radius;
    float shadow = (1.0 - smoothstep(-1.5, 2.6, d_shadow)) * 0.38 * track_cover;
    colour = over(vec4(0.0, 0.0, 0.0, shadow), colour);

    // The knob: near white, lit from above, with a thin soft edge.
    float d_knob = length(k) - knob_radius;
    float knob_cover = clamp(0.5 - d_knob / aa, 0.0, 1.0);
    float light = clamp(0.5 - k.y / (2.0 * knob_radius), 0.0, 1.0);
    vec3 knob_rgb = mix(vec3(0.86, 0.875, 0.9), vec3(1.0), light);
    knob_rgb = mix(knob_rgb, vec3(0.72, 0.74, 0.78), smoothstep(-1.6, 0.0, d_knob) * 0.6);
    colour = over(vec4(knob_rgb, 1.0) * knob_cover, colour);

    // Straight alpha out, with the control's inherited colour and opacity.
    vec3 rgb = colour.a > 0.0 ? colour.rgb / colour.a : vec3(0.0);
    frag_color = vec4(rgb, colour.a) * v_color;
}
