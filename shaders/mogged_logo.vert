// The eye bar's lettering quads: only the picture's coordinates go on to the fragment stage.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in mat4 a_instance;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform float u_depth_pull;

out vec2 v_uv;

void main() {
    v_uv = a_uv;
    vec4 eye = u_view * u_model * a_instance * vec4(a_position, 1.0);
    eye.z += u_depth_pull;
    gl_Position = u_projection * eye;
}
