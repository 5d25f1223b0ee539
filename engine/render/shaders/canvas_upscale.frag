// Lays a shader control drawn at a reduced resolution over the screen, scaled up bilinearly. The
// picture covers the whole viewport at the smaller size and holds premultiplied colour.
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_picture;
uniform vec2 u_viewport_size;

out vec4 frag_color;

void main() {
    frag_color = texture(u_picture, gl_FragCoord.xy / u_viewport_size);
}
