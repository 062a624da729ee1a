// An RGBA8 texture: pixels kept on the CPU (top row first, as in the image file) and uploaded by
// the backend when they change. Made from a PNG (a ".png" content path), from memory, or from a
// texture asset that picks the sampling: {"type": "Texture", "image": "textures/lut.png",
// "filterMode": "Point", "wrapMode": "Clamp"}. Rows are uploaded in stored order, so texture
// coordinate v = 0 and texelFetch row 0 are the image's first (top) row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/math/Color.h"
#include "engine/render/GpuSlot.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

template <>
struct EnumNames<FilterMode> {
    static constexpr std::array names{"Point", "Bilinear"};
};
template <>
struct EnumNames<TextureWrapMode> {
    static constexpr std::array names{"Clamp", "Repeat"};
};

class Texture : public Asset {
public:
    Texture() = default;
    // Opaque white pixels of the given size.
    Texture(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    FilterMode filterMode = FilterMode::Bilinear;  // how samples between texels blend
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // RGBA8, width * height * 4 bytes, top row first.
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    // Replaces size and pixels (must hold width * height * 4 bytes); false when it does not.
    bool SetPixels(int width, int height, const uint8_t* rgba, size_t size);
    Color GetPixel(int x, int y) const;  // y = 0 is the top row; outside reads clamp
    void SetPixel(int x, int y, Color c);
    // Marks pixel edits done with SetPixel for upload.
    void Apply() { ++_version; }
    uint32_t version() const { return _version; }

    // Decodes PNG bytes; throws LoadError naming `what` when they are not a PNG.
    static std::unique_ptr<Texture> FromPng(const uint8_t* data, size_t size,
                                            const std::string& what);
    // Reads a PNG file from disk; throws LoadError naming the path.
    static std::unique_ptr<Texture> LoadPng(const std::string& fullPath, const std::string& path);

    // 1 x 1 built-in textures, the defaults of unset texture properties.
    static Texture* white();
    static Texture* black();

    template <class F>
    void Fields(F& f) {
        f("image", _image);
        f("filterMode", filterMode);
        f("wrapMode", wrapMode);
    }
    void OnLoaded();

    mutable GpuSlot gpu;

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    std::string _image;
    uint32_t _version = 1;
};

}  // namespace engine
