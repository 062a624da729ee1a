// Bakes the sRGB -> pigment concentration table and writes it twice: as a picture of the table, its
// 64 blue slices side by side (PNG), and in the compact form the pigment library builds in
// (pigment/LutDeltas.h), from which the shaders' 3-D table is made at run time.
// Run it after changing the pigments in pigment/Model.h, then rebuild: the library builds the new
// table in.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pigment/Lut.h"
#include "pigment/LutDeltas.h"

int main(int argc, char** argv) {
    if (argc > 3) {
        std::fprintf(stderr, "usage: pigment_lut [OUT.png [OUT_DELTAS.bin]]\n");
        return 2;
    }
    const std::string png =
        argc >= 2 ? argv[1] : std::string(TW_SOURCE_DIR) + "/content/textures/pigment_lut.png";
    const std::string deltas =
        argc >= 3 ? argv[2] : std::string(TW_SOURCE_DIR) + "/pigment/lut_deltas.bin";
    const pigment::Lut lut = pigment::Lut::Bake();
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(png.c_str(), pigment::LutWidth, pigment::LutHeight, 4, lut.Rgba().data(),
                        pigment::LutWidth * 4)) {
        std::fprintf(stderr, "pigment_lut: cannot write %s\n", png.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = pigment::EncodeLutDeltas(lut.Rgba());
    std::ofstream out(deltas, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "pigment_lut: cannot write %s\n", deltas.c_str());
        return 1;
    }
    std::printf("pigment_lut: wrote %s (%dx%d RGBA8) and %s\n", png.c_str(), pigment::LutWidth,
                pigment::LutHeight, deltas.c_str());
    return 0;
}
