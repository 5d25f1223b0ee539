// The interface's two faces of the packaged font; the signs they lack (the minus of the aura readout)
// come from the maths face. Every label and button falls back to the theme's regular face.
#include "engine/platform/data_paths.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"
#include "game/main.h"

namespace mervak {

bool GameController::_load_interface_fonts() {
    if (preloaded_fonts.regular && preloaded_fonts.bold) {
        default_theme().font = std::move(preloaded_fonts.regular);
        bold_font = std::move(preloaded_fonts.bold);
        preloaded_fonts = {};
        return true;
    }
    // The worker could not make them: made here, and whatever is wrong is said.
    preloaded_fonts = {};
    std::string error;
    InterfaceFonts fonts = load_interface_fonts(data_path(FONT_REGULAR), data_path(FONT_BOLD), data_path(FONT_SIGNS), error);
    if (!fonts.regular || !fonts.bold) return _fail(error);
    default_theme().font = std::move(fonts.regular);
    bold_font = std::move(fonts.bold);
    return true;
}

InterfaceFonts load_interface_fonts(const std::string& regular, const std::string& bold, const std::string& signs,
                                    std::string& error) {
    InterfaceFonts out;
    const auto maths = Font::load(signs, error);
    if (!maths) return out;
    out.regular = load_interface_font(regular, maths, error);
    if (!out.regular) return out;
    out.bold = load_interface_font(bold, maths, error);
    return out;
}

}  // namespace mervak
