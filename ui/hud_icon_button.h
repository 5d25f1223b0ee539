#pragma once
// The HUD header's small icon buttons: no text, at least 44 x 44 px, a pointing hand under the mouse,
// a transparent face with a faint light highlight while hovered or focused and a fainter one while
// held down. The icon is drawn in near-white about the button's centre and follows `active`:
//   kind "pause": two bars ("Пауза"), or when active a play sign ("Продолжить игру");
//   kind "fold":  a chevron pointing up ("Свернуть меню"), or when active down ("Развернуть меню").
// The tooltip stays empty until `active` is first set, so set the kind first and `active` after it.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/button.h"

namespace mervak {

class HudIconButton : public BaseButton {
public:
    static constexpr float MIN_SIZE = 44.0f;
    static constexpr Color ICON_COLOR{0.95f, 0.96f, 0.98f, 1.0f};

    // The icon as it is drawn now, in the button's own pixels: open lines of `width` px, and a filled
    // polygon when `fill` is not empty.
    struct Icon {
        std::vector<std::vector<glm::vec2>> strokes;
        std::vector<glm::vec2> fill;
        float width = 0.0f;
    };

    explicit HudIconButton(std::string name = {});

    // "pause" (the default) or "fold".
    const std::string& kind() const { return kind_; }
    void set_kind(std::string kind);
    // Pause: the game is paused. Fold: the HUD is folded. Sets the tooltip and redraws the icon.
    bool active() const { return active_; }
    void set_active(bool active);

    const Icon& icon() const { return icon_; }

    glm::vec2 minimum_size() const override { return {MIN_SIZE, MIN_SIZE}; }
    void draw(DrawContext& ctx) override;

protected:
    void on_resized() override { rebuild_icon(); }

private:
    void rebuild_icon();

    std::string kind_ = "pause";
    bool active_ = false;
    Icon icon_;
};

}  // namespace mervak
