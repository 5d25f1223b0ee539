/*
 * Sets up the default looks of the interface and loads its fonts. The theme's constructor fills in
 * the style boxes but leaves the font null until one is assigned. The font loaders all end in one
 * overload that attaches the fallback and then tests each character of a fixed set, so a font that
 * cannot show them is refused at load time with a message.
 */
#include "engine/ui/theme.h"

#include <cstdio>
#include <string>

namespace mervak {

Theme::Theme() {
    // The content margins stay at -1 and so follow the border width, which is 0 here: panel
    // content sits flush with the edge.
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
    // Starting from the empty box leaves only a ring, so the focus look can lie over a button
    // without hiding it.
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
    // The fallback is loaded first, and the main font is not tried if that fails.
    if (!fallback) return nullptr;
    return load_interface_font(path, fallback, error);
}

namespace {

// Every character the interface's texts use: the Russian alphabet, the digits, the signs of the numbers
// (the minus U+2212 and the times sign) and the punctuation of the messages.
std::u32string interface_characters() {
    std::u32string chars = U"Ёё0123456789!,.:?+%×·−";
    // Ё and ё are listed by hand above because their code points, U+0401 and U+0451, lie outside
    // the range U+0410 to U+044F walked here.
    for (char32_t c = U'А'; c <= U'я'; ++c) chars += c;
    return chars;
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes reach up to U+FFFF, which covers the characters checked here; a higher code
        // point would need a fourth. The minus sign U+2212 becomes E2 88 92.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string code_point(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    return hex;
}

}  // namespace

std::shared_ptr<Font> load_interface_font(const std::string& path, const std::shared_ptr<Font>& fallback,
                                          std::string& error) {
    auto font = Font::load(path, error);
    if (!font) return nullptr;
    font->add_fallback(fallback);
    // Not only listed but drawable: a cut or damaged file keeps its character map and loses the
    // outlines, and would show blank text without a word.
    for (char32_t c : interface_characters()) {
        if (!font->has_char(c)) {
            error = path + (fallback ? " (with " + fallback->path() + ")" : std::string()) + ": has no glyph for '" +
                    utf8(c) + "' (" + code_point(c) + "), which the interface shows";
            return nullptr;
        }
        if (!font->draws_char(c)) {
            // Blames the file that supplies the character: the fallback if the main font has no
            // entry of its own, otherwise the main font.
            Font& owner = fallback && !font->has_own_char(c) ? *fallback : *font;
            error = owner.path() + ": cannot draw '" + utf8(c) + "' (" + code_point(c) + "); the file is damaged";
            return nullptr;
        }
    }
    return font;
}

std::shared_ptr<Font> load_interface_font(const std::string& path, std::string& error) {
    const auto slash = path.find_last_of("/\\");
    // A bare file name has no folder part, so the fallback is looked up in the current directory.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    return load_interface_font(path, folder + "/NotoSansMath-Regular.ttf", error);
}

Theme& default_theme() {
    // Built on the first call and shared from then on; callers get a reference, so a change made
    // through it reaches everyone who reads the theme later.
    static Theme theme;
    return theme;
}

}  // namespace mervak
