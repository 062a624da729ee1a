// font_bake [CONTENT_DIR] [--font FILE.ttf ...]: bakes the UI font's distance-field atlas and
// metrics into CONTENT_DIR/fonts/ui_font.{png,json} (default: the source tree's content folder).
// Run it (or build the bake_fonts target) after adding text with new characters to the content; the
// text tests fail until the committed atlas covers every character the content uses.
#include <cstdio>
#include <string>

#include "tools/font_bake/FontBaker.h"

int main(int argc, char** argv) {
    std::string content = std::string(TW_SOURCE_DIR) + "/content";
    fontbake::Options options;
    bool fontsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--font" && i + 1 < argc) {
            if (!fontsGiven) options.fontFiles.clear();  // the first --font replaces the list
            fontsGiven = true;
            options.fontFiles.push_back(argv[++i]);
        } else if (!a.empty() && a[0] != '-') {
            content = a;
        } else {
            std::fprintf(stderr, "usage: font_bake [CONTENT_DIR] [--font FILE.ttf ...]\n");
            return 2;
        }
    }
    std::vector<std::string> warnings;
    const auto chars = fontbake::RequiredCharacters(content, &warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "font_bake: %s\n", w.c_str());
    fontbake::BakedFont font;
    std::string error;
    if (!fontbake::Bake(options, chars, font, error) ||
        !fontbake::Write(font, content + "/fonts", "ui_font", "fonts/", error)) {
        std::fprintf(stderr, "font_bake: %s\n", error.c_str());
        return 1;
    }
    for (char32_t c : font.missing)
        std::fprintf(stderr, "font_bake: no font has a glyph for U+%04X; it will draw as '?'\n",
                     static_cast<unsigned>(c));
    std::printf("font_bake: %zu glyphs, %dx%d atlas -> %s/fonts/ui_font.{png,json}\n",
                font.glyphs.size(), font.width, font.height, content.c_str());
    return font.missing.empty() ? 0 : 1;
}
