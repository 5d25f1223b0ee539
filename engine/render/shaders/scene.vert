// Every 3D surface: blend shapes from the offset texture (with MORPH), instancing, world-space
// normals.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_instance;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform float u_depth_pull;  // the material's: view units nearer in depth, not on screen

uniform highp sampler2D u_morph_texture;
uniform int u_morph_count;
uniform int u_vertex_count;
uniform float u_morph_weights[16];

out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;

ivec2 morph_texel(int i) {
    return ivec2(i % 1024, i / 1024);
}

void main() {
    vec3 position = a_position;
    vec3 normal = a_normal;
#ifdef MORPH
    for (int k = 0; k < u_morph_count; ++k) {
        float w = u_morph_weights[k];
        int t = (k * u_vertex_count + gl_VertexID) * 2;
        position += w * texelFetch(u_morph_texture, morph_texel(t), 0).xyz;
        normal += w * texelFetch(u_morph_texture, morph_texel(t + 1), 0).xyz;
    }
#endif
    mat4 model = u_model * a_instance;
    // The cofactor matrix carries normals correctly through non-uniform scale.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(m[0], cofactor[0]) < 0.0 ? -1.0 : 1.0;
    v_normal = cofactor * normal * handedness;
    v_uv = a_uv;
    v_color = a_color;
    vec4 eye = u_view * model * vec4(position, 1.0);
    eye.z += u_depth_pull;
    gl_Position = u_projection * eye;
}
