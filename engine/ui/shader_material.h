#pragma once
// A shader by name with named parameters, for controls drawn by their own program (switch tracks,
// backdrop blur, button sheen). The canvas renderer loads `<dir>/<name>.frag` (and `<name>.vert` when
// the folder has one, else the canvas's standard vertex stage) and sets every parameter as the uniform
// of that name, found by reflection. It also provides:
//   uniform mat4 u_projection;      viewport pixels to clip space (standard vertex stage uses it)
//   uniform vec2 u_rect_size;       the control's size in its own pixels
//   uniform vec2 u_viewport_size;   the target's size in pixels
//   uniform sampler2D u_screen_texture;  with `screen_texture` set: a copy of everything drawn so far,
//                                   mipmapped; sample it at gl_FragCoord.xy / u_viewport_size
// and the standard vertex stage passes `v_uv` (0..1 across the rect, y down) and `v_color` (the
// inherited modulate) to the fragment stage. Pictures given as parameters are bound as sampler2D.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/image.h"
#include "engine/core/color.h"

namespace mervak {

using ShaderValue = std::variant<float, int, glm::vec2, glm::vec3, glm::vec4, Color, std::shared_ptr<const Image>>;

struct ShaderMaterial {
    std::string dir;   // folder holding the shader files
    std::string name;  // file name without extension
    bool screen_texture = false;
    // The fraction of the target's resolution the shader runs at (0.05 … 1). Below 1 the renderer
    // draws it into a smaller picture and lays that over the screen scaled up, bilinear: for shaders
    // whose picture is soft anyway (a backdrop blur), at a fraction of the cost. The shader then sees
    // the smaller size in u_viewport_size and gl_FragCoord, and its colour is laid over exactly the
    // pixels it would have covered.
    float resolution = 1.0f;
    std::map<std::string, ShaderValue> parameters;

    void set(const std::string& parameter, ShaderValue value) { parameters[parameter] = std::move(value); }
    // The float parameter, or `fallback` when absent or of another type.
    float get_float(const std::string& parameter, float fallback = 0.0f) const;
};

}  // namespace mervak
