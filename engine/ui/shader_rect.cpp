/*
 * Fills a control's whole rectangle with a named shader, passing its material to the canvas on
 * each draw.
 */
#include "engine/ui/shader_rect.h"

#include "engine/ui/draw_context.h"

namespace mervak {

ShaderRect::ShaderRect(std::string dir, std::string shader, std::string name) : Control(std::move(name)) {
    material_.dir = std::move(dir);
    material_.name = std::move(shader);
    set_mouse_filter(MouseFilter::Ignore);
}

void ShaderRect::set_shader_parameter(const std::string& parameter, ShaderValue value) {
    auto it = material_.parameters.find(parameter);
    // Setting an equal value again asks for no frame; a value of another type counts as a change.
    if (it != material_.parameters.end() && it->second == value) return;
    material_.set(parameter, std::move(value));
    if (tree()) tree()->request_frame();
}

void ShaderRect::draw(DrawContext& ctx) {
    if (material_.name.empty()) return;
    ctx.draw_shader_rect(material_, {{0.0f, 0.0f}, size()});
}

float ShaderMaterial::get_float(const std::string& parameter, float fallback) const {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return fallback;
    // Nothing is converted: an int parameter holding 1 returns the fallback, not 1.0.
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

}  // namespace mervak
