// The interface's one program: colour, pictures and glyphs, and rounded boxes computed per pixel.
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_color2;
layout(location = 4) in vec4 a_radii;
layout(location = 5) in vec4 a_borders;
layout(location = 6) in vec2 a_box_size;
layout(location = 7) in vec2 a_mode_feather;

uniform mat4 u_projection;

out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_color2;
flat out vec4 v_radii;
flat out vec4 v_borders;
flat out vec2 v_box_size;
flat out vec2 v_mode_feather;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_color2 = a_color2;
    v_radii = a_radii;
    v_borders = a_borders;
    v_box_size = a_box_size;
    v_mode_feather = a_mode_feather;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
