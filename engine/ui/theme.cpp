#include "engine/ui/theme.h"

namespace mervak {

Theme::Theme() {
    panel.set_bg({0.1f, 0.1f, 0.11f, 0.9f}).set_corner_radius_all(4.0f);

    auto button = [](Color bg) {
        StyleBoxFlat s;
        s.set_bg(bg).set_corner_radius_all(4.0f);
        s.content_margin[0] = s.content_margin[2] = 10.0f;
        s.content_margin[1] = s.content_margin[3] = 5.0f;
        return s;
    };
    button_normal = button({0.16f, 0.16f, 0.18f, 1.0f});
    button_hover = button({0.24f, 0.24f, 0.27f, 1.0f});
    button_pressed = button({0.09f, 0.09f, 0.1f, 1.0f});
    button_disabled = button({0.16f, 0.16f, 0.18f, 0.6f});
    button_focus = StyleBoxFlat::empty();
    button_focus.set_border(2.0f, {0.55f, 0.75f, 1.0f, 0.9f}).set_corner_radius_all(4.0f);

    tooltip_panel.set_bg({0.1f, 0.1f, 0.12f, 0.96f}).set_border(1.0f, {0.42f, 0.43f, 0.48f, 1.0f});
    tooltip_panel.set_corner_radius_all(5.0f);
    tooltip_panel.content_margin[0] = tooltip_panel.content_margin[2] = 9.0f;
    tooltip_panel.content_margin[1] = tooltip_panel.content_margin[3] = 5.0f;
}

std::shared_ptr<Font> load_interface_font(const std::string& path, const std::string& fallback_path,
                                          std::string& error) {
    auto fallback = Font::load(fallback_path, error);
    if (!fallback) return nullptr;
    return load_interface_font(path, fallback, error);
}

std::shared_ptr<Font> load_interface_font(const std::string& path, const std::shared_ptr<Font>& fallback,
                                          std::string& error) {
    auto font = Font::load(path, error);
    if (!font) return nullptr;
    font->add_fallback(fallback);
    for (char32_t c = U'А'; c <= U'я'; ++c) {
        if (!font->has_char(c)) {
            error = path + ": has no Cyrillic letters";
            return nullptr;
        }
    }
    for (char32_t c : {U'ё', U'Ё', U'×', U'·'}) {
        if (!font->has_char(c)) {
            error = path + ": lacks letters or signs the interface shows (ё, ×, ·)";
            return nullptr;
        }
    }
    if (!font->has_char(U'−')) {
        error = fallback->path() + ": has no minus sign";
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> load_interface_font(const std::string& path, std::string& error) {
    const auto slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    return load_interface_font(path, folder + "/NotoSansMath-Regular.ttf", error);
}

Theme& default_theme() {
    static Theme theme;
    return theme;
}

}  // namespace mervak
