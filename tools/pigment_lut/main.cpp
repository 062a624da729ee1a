// Bakes the sRGB -> pigment concentration table and writes it as the lookup texture the board
// shader samples. Run it after changing the pigments in pigment/Model.h, then rebuild: the library
// builds the new PNG in.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>

#include "pigment/Lut.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: pigment_lut [OUT.png]\n");
        return 2;
    }
    const std::string out =
        argc == 2 ? argv[1] : std::string(TW_SOURCE_DIR) + "/content/textures/pigment_lut.png";
    const pigment::Lut lut = pigment::Lut::Bake();
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(out.c_str(), pigment::LutWidth, pigment::LutHeight, 4, lut.Rgba().data(),
                        pigment::LutWidth * 4)) {
        std::fprintf(stderr, "pigment_lut: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("pigment_lut: wrote %s (%dx%d RGBA8)\n", out.c_str(), pigment::LutWidth,
                pigment::LutHeight);
    return 0;
}
