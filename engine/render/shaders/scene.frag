// Metallic-roughness shading under directional lights and a flat ambient, filmic tone mapping;
// linear light out with straight alpha (the buffer encodes it as sRGB). Built twice: with ALPHA_MASK for cut-out materials, and without,
// so opaque surfaces never discard and keep the early depth test.
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

out vec4 frag_color;

uniform vec4 u_albedo;            // linear rgb, alpha
uniform sampler2D u_albedo_texture;
uniform int u_has_albedo_texture;
uniform sampler2D u_metallic_roughness_texture;
uniform int u_has_metallic_roughness_texture;
uniform float u_metallic;
uniform float u_roughness;
uniform vec3 u_emission;          // linear, energy applied
uniform int u_unshaded;
uniform int u_alpha_mode;         // 0 opaque, 1 blend, 2 mask
uniform float u_alpha_cutoff;
uniform int u_vertex_colors;

uniform vec3 u_ambient;           // linear, energy applied
// Two directional lights; an absent one has no colour. With an orthographic camera the view
// direction is the same for every pixel, so each light's half vector and Fresnel weight are too.
uniform vec3 u_light_direction[2];  // the way the light travels
uniform vec3 u_light_color[2];      // linear, energy applied
uniform vec3 u_light_half[2];       // normalize(to light + to camera)
uniform float u_light_fresnel[2];   // (1 - dot(to camera, half))^5
uniform vec3 u_view_direction;      // the way the camera looks
uniform int u_tonemap;              // 0 linear, 1 filmic
uniform float u_exposure;
uniform float u_white_scale;       // 1 / filmic(white)

const float PI = 3.14159265;

vec3 filmic_curve(vec3 x) {
    // Hable's curve with a 2x exposure bias folded into the constants.
    const float A = 0.88, B = 0.6, C = 0.1, D = 0.2, E = 0.01, F = 0.3;
    return (x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F) - E / F;
}

vec3 tonemap(vec3 c) {
    c *= u_exposure;
    if (u_tonemap == 1) {
        c = max(c, vec3(0.0));
        return filmic_curve(c) * u_white_scale;
    }
    return c;
}

// Ambient light reflected by a rough surface, fitted to the split-sum integral (Karis).
vec3 env_brdf(vec3 f0, float roughness, float n_dot_v) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * n_dot_v)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}

void main() {
    vec4 base = u_albedo;
    if (u_has_albedo_texture == 1) base *= texture(u_albedo_texture, v_uv);
    if (u_vertex_colors == 1) base *= v_color;
    float alpha = base.a;
#ifdef ALPHA_MASK
    if (alpha < u_alpha_cutoff) discard;
#endif
    if (u_alpha_mode != 1) alpha = 1.0;
    vec3 color;
    if (u_unshaded == 1) {
        color = base.rgb;
    } else {
        float metallic = u_metallic;
        float roughness = u_roughness;
        if (u_has_metallic_roughness_texture == 1) {
            vec4 mr = texture(u_metallic_roughness_texture, v_uv);
            metallic *= mr.b;
            roughness *= mr.g;
        }
        metallic = clamp(metallic, 0.0, 1.0);
        roughness = clamp(roughness, 0.04, 1.0);
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = -u_view_direction;
        float n_dot_v = max(dot(n, v), 1e-4);
        vec3 diffuse = base.rgb * (1.0 - metallic);
        vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
        float a = roughness * roughness;
        float a2 = a * a;
        float k = a * 0.5;
        float smith_v = n_dot_v * (1.0 - k) + k;
        color = vec3(0.0);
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
    }
    color += u_emission;
    frag_color = vec4(clamp(tonemap(color), 0.0, 1.0), alpha);
}
