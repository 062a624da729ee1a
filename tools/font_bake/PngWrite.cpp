// The PNG writer's implementation, private to the baker (static, so it cannot clash with
// another tool's copy when both end up in one test binary).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>

namespace fontbake {

bool WritePng(const std::string& path, int w, int h, const uint8_t* grey) {
    stbi_write_png_compression_level = 9;
    return stbi_write_png(path.c_str(), w, h, 1, grey, w) != 0;
}

}  // namespace fontbake
