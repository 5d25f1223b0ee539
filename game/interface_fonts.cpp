// The interface's two faces of the packaged font; the signs they lack (the minus of the aura readout)
// come from the maths face. Every label and button falls back to the theme's regular face.
#include "engine/platform/data_paths.h"
#include "engine/ui/font.h"
#include "engine/ui/theme.h"
#include "game/main.h"

namespace mervak {

bool GameController::_load_interface_fonts() {
    std::string error;
    const auto signs = Font::load(data_path("assets/fonts/NotoSansMath-Regular.ttf"), error);
    if (!signs) return _fail(error);
    default_theme().font = load_interface_font(data_path("assets/fonts/NotoSans-Regular.ttf"), signs, error);
    if (!default_theme().font) return _fail(error);
    bold_font = load_interface_font(data_path("assets/fonts/NotoSans-Bold.ttf"), signs, error);
    if (!bold_font) return _fail(error);
    return true;
}

}  // namespace mervak
