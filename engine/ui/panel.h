#pragma once
// Panels drawn with a style box: Panel only draws; PanelContainer also fits its children inside the
// style's content margins.
#include <optional>

#include "engine/ui/container.h"
#include "engine/ui/style_box.h"

namespace mervak {

class Panel : public Control {
public:
    explicit Panel(std::string name = {});
    // The panel's look; without one the theme's panel look is used.
    void set_style(const StyleBoxFlat& style) { style_ = style; }
    const StyleBoxFlat& style() const;
    void draw(DrawContext& ctx) override;

private:
    std::optional<StyleBoxFlat> style_;
};

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = {});
    void set_style(const StyleBoxFlat& style);
    const StyleBoxFlat& style() const;
    glm::vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

protected:
    void sort_children() override;

private:
    std::optional<StyleBoxFlat> style_;
};

}  // namespace mervak
