// Metallic-roughness shading under directional lights and a flat ambient, filmic tone mapping;
// linear light out with straight alpha (the buffer encodes it as sRGB). Each material's features
// are compiled in or out (UNSHADED, ALBEDO_TEXTURE, MR_TEXTURE, VERTEX_COLORS, ALPHA_MASK,
// ALPHA_BLEND, DOUBLE_SIDED, FILMIC) rather than branched on: a software rasteriser runs both
// sides of every branch.
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

out vec4 frag_color;

uniform vec4 u_albedo;            // linear rgb, alpha
uniform sampler2D u_albedo_texture;
uniform sampler2D u_metallic_roughness_texture;
uniform float u_metallic;
uniform float u_roughness;
uniform vec3 u_emission;          // linear, energy applied
uniform float u_alpha_cutoff;

uniform vec3 u_ambient;           // linear, energy applied
// Two directional lights; an absent one has no colour. With an orthographic camera the view
// direction is the same for every pixel, so each light's half vector and Fresnel weight are too.
uniform vec3 u_light_direction[2];  // the way the light travels
uniform vec3 u_light_color[2];      // linear, energy applied
uniform vec3 u_light_half[2];       // normalize(to light + to camera)
uniform float u_light_fresnel[2];   // (1 - dot(to camera, half))^5
uniform vec3 u_view_direction;      // the way the camera looks
uniform float u_exposure;
uniform float u_white_scale;        // 1 / filmic(white)

const float PI = 3.14159265;

vec3 tonemap(vec3 c) {
    c *= u_exposure;
#ifdef FILMIC
    // Hable's curve with a 2x exposure bias folded into the constants.
    const float A = 0.88, B = 0.6, C = 0.1, D = 0.2, E = 0.01, F = 0.3;
    c = max(c, vec3(0.0));
    c = ((c * (A * c + C * B) + D * E) / (c * (A * c + B) + D * F) - E / F) * u_white_scale;
#endif
    return c;
}

#ifndef UNSHADED
// Ambient light reflected by a rough surface, fitted to the split-sum integral (Karis).
vec3 env_brdf(vec3 f0, float roughness, float n_dot_v) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * n_dot_v)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}
#endif

void main() {
    vec4 base = u_albedo;
#ifdef ALBEDO_TEXTURE
    base *= texture(u_albedo_texture, v_uv);
#endif
#ifdef VERTEX_COLORS
    base *= v_color;
#endif
#ifdef ALPHA_MASK
    if (base.a < u_alpha_cutoff) discard;
#endif
#ifdef ALPHA_BLEND
    float alpha = base.a;
#else
    float alpha = 1.0;
#endif
#ifdef UNSHADED
    vec3 color = base.rgb;
#else
    float metallic = u_metallic;
    float roughness = u_roughness;
#ifdef MR_TEXTURE
    vec4 mr = texture(u_metallic_roughness_texture, v_uv);
    metallic *= mr.b;
    roughness *= mr.g;
#endif
    metallic = clamp(metallic, 0.0, 1.0);
    roughness = clamp(roughness, 0.04, 1.0);
    vec3 n = normalize(v_normal);
#ifdef DOUBLE_SIDED
    if (!gl_FrontFacing) n = -n;
#endif
    vec3 v = -u_view_direction;
    float n_dot_v = max(dot(n, v), 1e-4);
    vec3 diffuse = base.rgb * (1.0 - metallic);
    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
    float a = roughness * roughness;
    float a2 = a * a;
    float k = a * 0.5;
    float smith_v = n_dot_v * (1.0 - k) + k;
    vec3 color = vec3(0.0);
    for (int i = 0; i < 2; ++i) {
        float n_dot_l = max(dot(n, -u_light_direction[i]), 0.0);
        float n_dot_h = max(dot(n, u_light_half[i]), 0.0);
        float q = n_dot_h * n_dot_h * (a2 - 1.0) + 1.0;
        float d = a2 / (PI * q * q);
        float vis = 0.25 / ((n_dot_l * (1.0 - k) + k) * smith_v);
        vec3 f = f0 + (1.0 - f0) * u_light_fresnel[i];
        // Lights are scaled so a white light of energy 1 gives full albedo head-on.
        vec3 specular = d * vis * f * PI;
        color += (diffuse * (1.0 - f) + specular) * (u_light_color[i] * n_dot_l);
    }
    color += u_ambient * (diffuse + env_brdf(f0, roughness, n_dot_v));
#endif
    color += u_emission;
    frag_color = vec4(clamp(tonemap(color), 0.0, 1.0), alpha);
}
