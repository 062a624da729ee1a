#include "pigment/LutEmbedded.h"

#include <cstring>

#include "pigment/Lut.h"
#include "pigment/LutPng.inc"

// The decoder is compiled with internal linkage so that other targets can build their own copy of
// stb_image next to ours without clashing symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace pigment::detail {

bool DecodeEmbeddedLut(std::vector<std::uint8_t>& rgba, std::string& error) {
    if (LutPngSize == 0) {
        error =
            "no baked table was built in (content/textures/pigment_lut.png missing at configure)";
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(LutPngBytes, static_cast<int>(LutPngSize), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        error = std::string("content/textures/pigment_lut.png: ") + stbi_failure_reason();
        return false;
    }
    if (w != LutWidth || h != LutHeight) {
        error = "content/textures/pigment_lut.png: " + std::to_string(w) + "x" + std::to_string(h) +
                ", expected " + std::to_string(LutWidth) + "x" + std::to_string(LutHeight);
        stbi_image_free(pixels);
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace pigment::detail
