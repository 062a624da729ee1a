// PNG reading and writing for textures, screenshots and golden-image tests. The decoders are
// compiled into engine_render with internal linkage, so other targets may carry their own copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

// Decodes PNG bytes into RGBA8. False with a reason in `error`.
bool DecodePng(const uint8_t* data, size_t size, PixelImage& out, std::string* error);
// Reads and decodes the file; an image prefetched from the same path is taken instead, with
// the result (pixels, or the same error) it would have had here.
bool ReadPng(const std::string& path, PixelImage& out, std::string* error);
// Starts reading and decoding a PNG that a later ReadPng of the same path will want (a texture
// the first scene needs) on a thread of its own, while the caller does other work. Where there
// are no threads it does nothing and ReadPng reads the file itself.
void PrefetchPng(const std::string& path);
// Writes RGBA8, top row first. False with a reason naming the path.
bool WritePng(const std::string& path, const PixelImage& image, std::string* error);

}  // namespace engine
