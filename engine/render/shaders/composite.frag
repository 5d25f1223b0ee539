// The 3D picture holds premultiplied colour: where nothing was drawn it is fully transparent.
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_picture;

void main() {
    frag_color = texture(u_picture, v_uv);
}
