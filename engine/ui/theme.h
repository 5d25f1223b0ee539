#pragma once
// The interface's defaults: the font, text sizes and colours, and the looks controls use when they are
// not given their own. The game loads its packaged font at start-up and sets it here.
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/ui/font.h"
#include "engine/ui/style_box.h"

namespace mervak {

struct Theme {
    std::shared_ptr<Font> font;
    int font_size = 16;
    Color font_color{0.95f, 0.95f, 0.95f, 1.0f};

    StyleBoxFlat panel;
    StyleBoxFlat button_normal, button_hover, button_pressed, button_disabled, button_focus;
    Color button_font_color{0.88f, 0.88f, 0.88f, 1.0f};
    Color button_font_hover_color{0.95f, 0.95f, 0.95f, 1.0f};
    Color button_font_pressed_color{1.0f, 1.0f, 1.0f, 1.0f};
    Color button_font_disabled_color{0.88f, 0.88f, 0.88f, 0.5f};
    Color button_font_focus_color{0.95f, 0.95f, 0.95f, 1.0f};

    StyleBoxFlat tooltip_panel;
    int tooltip_font_size = 14;
    Color tooltip_font_color{0.92f, 0.92f, 0.94f, 1.0f};
    double tooltip_delay = 0.5;  // seconds the pointer rests before a tooltip shows

    Theme();
};

// The one theme every control falls back to.
Theme& default_theme();

// Loads a packaged interface font with a fallback for the signs it lacks (the minus sign): together
// they must cover the Russian alphabet and the signs the interface shows. Nullptr with one line in
// `error` naming the file and what is wrong.
std::shared_ptr<Font> load_interface_font(const std::string& path, const std::string& fallback_path,
                                          std::string& error);
// The same with a fallback already loaded, so several faces share one copy of it.
std::shared_ptr<Font> load_interface_font(const std::string& path, const std::shared_ptr<Font>& fallback,
                                          std::string& error);
// The same with the packaged fallback kept beside the font: <folder of path>/NotoSansMath-Regular.ttf.
std::shared_ptr<Font> load_interface_font(const std::string& path, std::string& error);

}  // namespace mervak
