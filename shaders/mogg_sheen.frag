// The mogg button's sheen: a bright glint running round the button's rounded outline with a soft
// golden tail behind it. The outline's corners have a 10.5 px radius about centres 12 px in from the
// edges, so it runs just inside the button's own rounded edge. Along the direction of motion it goes:
// the top run from its left end, the top-right corner, the right side down, the bottom-right corner,
// the bottom run, the bottom-left corner, the left side up, the top-left corner.
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform vec2 rect_size;  // the button in px
uniform float travel;    // the glint's place: it stands (-travel) mod perimeter along the way from the start

out vec4 frag_color;

const float RADIUS = 10.5;
const float INSET = 12.0;
const float HALF_PI = 1.5707963268;
const float GLOW_REACH = 9.0;    // px across the outline where the glow has faded out
const float BLOOM_REACH = 28.0;  // px round the glint where its bloom has faded out

float box_distance(vec2 p, vec2 lo, vec2 hi, float r) {
    vec2 half_size = (hi - lo) * 0.5;
    vec2 d = abs(p - (lo + hi) * 0.5) - half_size + r;
    return min(max(d.x, d.y), 0.0) + length(max(d, vec2(0.0))) - r;
}

void main() {
    vec2 p = v_uv * rect_size;
    float aa = max(fwidth(p.x), 1e-4);

    float horizontal = max(rect_size.x - 2.0 * INSET, 1.0);
    float vertical = max(rect_size.y - 2.0 * INSET, 1.0);
    float arc = HALF_PI * RADIUS;
    float perimeter = 4.0 * arc + 2.0 * (horizontal + vertical);
    vec2 lo = vec2(INSET);
    vec2 hi = lo + vec2(horizontal, vertical);

    // The glint's own place along the way, and its point on the outline.
    float head = mod(-travel, perimeter);
    vec2 g;
    float h = head;
    if (h < horizontal) {
        g = vec2(lo.x + h, lo.y - RADIUS);
    } else if ((h -= horizontal) < arc) {
        float a = h / RADIUS;
        g = vec2(hi.x, lo.y) + RADIUS * vec2(sin(a), -cos(a));
    } else if ((h -= arc) < vertical) {
        g = vec2(hi.x + RADIUS, lo.y + h);
    } else if ((h -= vertical) < arc) {
        float a = h / RADIUS;
        g = hi + RADIUS * vec2(cos(a), sin(a));
    } else if ((h -= arc) < horizontal) {
        g = vec2(hi.x - h, hi.y + RADIUS);
    } else if ((h -= horizontal) < arc) {
        float a = h / RADIUS;
        g = vec2(lo.x, hi.y) + RADIUS * vec2(-sin(a), cos(a));
    } else if ((h -= arc) < vertical) {
        g = vec2(lo.x - RADIUS, hi.y - h);
    } else {
        float a = (h - vertical) / RADIUS;
        g = lo + RADIUS * vec2(-cos(a), -sin(a));
    }

    // The nearest point of the outline: through the nearest corner centre, or straight across to the
    // nearest run when the pixel lies between the centres.
    vec2 q = clamp(p, lo, hi);
    vec2 v = p - q;
    float from_centre = length(v);  // negative: between the centres, that far in from the nearest run
    if (v.x == 0.0 && v.y == 0.0) {
        float top = p.y - lo.y, bottom = hi.y - p.y, left = p.x - lo.x, right = hi.x - p.x;
        float m = min(min(top, bottom), min(left, right));
        if (m == top) v = vec2(0.0, -1.0);
        else if (m == bottom) v = vec2(0.0, 1.0);
        else if (m == right) v = vec2(1.0, 0.0);
        else v = vec2(-1.0, 0.0);
        q = p + v * m;
        from_centre = -m;
    }
    float cross_distance = abs(from_centre - RADIUS);
    vec2 to_glint = p - g;
    float glint_distance2 = dot(to_glint, to_glint);
    // Most of the button's middle is out of reach of both the glow and the bloom: nothing to draw.
    if (cross_distance > GLOW_REACH && glint_distance2 > BLOOM_REACH * BLOOM_REACH) {
        frag_color = vec4(0.0);
        return;
    }

    // How far along the way from the start point that nearest point lies.
    float s;
    if (v.x == 0.0 && v.y < 0.0) {
        s = q.x - lo.x;
    } else if (v.x > 0.0 && v.y < 0.0) {
        s = horizontal + atan(v.x, -v.y) * RADIUS;
    } else if (v.x > 0.0 && v.y == 0.0) {
        s = horizontal + arc + (q.y - lo.y);
    } else if (v.x > 0.0 && v.y > 0.0) {
        s = horizontal + arc + vertical + atan(v.y, v.x) * RADIUS;
    } else if (v.x == 0.0 && v.y > 0.0) {
        s = horizontal + 2.0 * arc + vertical + (hi.x - q.x);
    } else if (v.x < 0.0 && v.y > 0.0) {
        s = 2.0 * horizontal + 2.0 * arc + vertical + atan(-v.x, v.y) * RADIUS;
    } else if (v.x < 0.0 && v.y == 0.0) {
        s = 2.0 * horizontal + 3.0 * arc + vertical + (hi.y - q.y);
    } else {
        s = 2.0 * horizontal + 3.0 * arc + 2.0 * vertical + atan(-v.y, -v.x) * RADIUS;
    }
    float behind = mod(head - s, perimeter);
    float ahead = mod(s - head, perimeter);
    // Along the outline: a white-hot head, a tail that fades over about a fifth of the way round,
    // and a very short soft front. The rest of the way round stays dark.
    float tail_length = clamp(0.22 * perimeter, 40.0, 240.0);
    if (behind > tail_length && ahead > 14.0 && glint_distance2 > BLOOM_REACH * BLOOM_REACH) {
        frag_color = vec4(0.0);
        return;
    }
    float tail = behind < tail_length ? pow(1.0 - behind / tail_length, 1.7) : 0.0;
    float hot = exp(-behind / 9.0);
    float front = exp(-ahead / 2.0);
    float lead = max(tail, front);
    float core = max(hot, front);

    // Across it: a thin bright line and a soft glow on either side; round the glint, a soft bloom.
    float line = 1.0 - smoothstep(0.45, 1.7, cross_distance);
    float glow = exp(-cross_distance / 3.2) * (1.0 - smoothstep(0.6 * GLOW_REACH, GLOW_REACH, cross_distance));
    float bloom = exp(-glint_distance2 / (2.0 * 9.0 * 9.0)) *
                  (1.0 - smoothstep(0.7 * BLOOM_REACH, BLOOM_REACH, sqrt(glint_distance2)));

    float intensity = line * (0.8 * lead + core) + glow * (0.32 * lead + 0.55 * core) + 0.3 * bloom;

    // Only inside the button's own rounded shape.
    float inside = clamp(0.5 - box_distance(p, vec2(0.0), rect_size, INSET) / aa, 0.0, 1.0);
    float alpha = clamp(intensity, 0.0, 1.0) * inside;

    vec3 gold = vec3(1.0, 0.79, 0.40);
    vec3 white = vec3(1.0, 0.985, 0.94);
    vec3 rgb = mix(gold, white, clamp(core + 0.6 * bloom, 0.0, 1.0));
    frag_color = vec4(rgb, alpha) * v_color;
}
