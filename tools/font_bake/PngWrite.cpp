// The PNG writer's implementation, private to the baker (static, so it cannot clash with
// another tool's copy when both end up in one test binary). The atlas ships inside the web build's
// data file, where nothing compresses it again, so it is deflated with zopfli (7% under zlib at
// its strongest, for seconds of baking) rather than with stb's own deflate, and written with
// whichever row filter packs it smallest.
#include <zopfli/zopfli.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

unsigned char* Deflate(unsigned char* data, int size, int* outSize, int /*quality*/) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    unsigned char* out = nullptr;  // malloc'd by zopfli, freed by stb's free
    size_t length = 0;
    ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, data, static_cast<size_t>(size), &out, &length);
    if (out == nullptr || length > static_cast<size_t>(INT32_MAX)) {
        std::free(out);
        return nullptr;
    }
    *outSize = static_cast<int>(length);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS Deflate
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <fstream>

namespace fontbake {

bool WritePng(const std::string& path, int w, int h, const uint8_t* grey) {
    unsigned char* best = nullptr;
    int bestSize = 0;
    // -1 lets stb pick a filter per row; 0..4 use one filter for every row.
    for (int filter = -1; filter <= 4; ++filter) {
        stbi_write_force_png_filter = filter;
        int size = 0;
        unsigned char* png = stbi_write_png_to_mem(grey, w, w, h, 1, &size);
        if (png != nullptr && (best == nullptr || size < bestSize)) {
            std::free(best);
            best = png;
            bestSize = size;
        } else {
            std::free(png);
        }
    }
    stbi_write_force_png_filter = -1;
    if (best == nullptr) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(best), bestSize);
    std::free(best);
    return static_cast<bool>(out.flush());
}

}  // namespace fontbake
