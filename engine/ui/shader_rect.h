#pragma once
// A rectangle drawn by a shader with named parameters (see shader_material.h for what the shader
// receives). With `screen_texture` on, it sees a copy of everything drawn before it this frame.
// It takes no pointer input by default, so it can lie over a button or a backdrop.
#include "engine/ui/control.h"
#include "engine/ui/shader_material.h"

namespace mervak {

class ShaderRect : public Control {
public:
    explicit ShaderRect(std::string dir = {}, std::string shader = {}, std::string name = {});
    ShaderMaterial& material() { return material_; }
    const ShaderMaterial& material() const { return material_; }
    // A parameter that changes asks for the next frame, so a control moved by its shader every
    // frame (a sheen, a clock) keeps the frames coming while it moves, and lets them rest once
    // it stops.
    void set_shader_parameter(const std::string& parameter, ShaderValue value);
    void draw(DrawContext& ctx) override;

private:
    ShaderMaterial material_;
};

}  // namespace mervak
