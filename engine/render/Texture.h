// A texture: texels kept on the CPU (top row first, as in the image file) and uploaded by the
// backend when they change. Usually a 2-D RGBA8 picture made from a PNG (a ".png" content path),
// from memory, or from a texture asset that picks the sampling: {"type": "Texture", "image":
// "textures/lut.png", "filterMode": "Point", "wrapMode": "Clamp"}. Code may also make 3-D
// textures (sampler3D) and half-float (RGBA16F) ones, for lookup tables; a table that is costly to
// build can be given as a maker that runs only when a drawn shader first samples it. Rows are
// uploaded in stored order, so texture coordinate v = 0 and texelFetch row 0 are the image's first
// (top) row; slices follow each other, slice 0 at r = 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/math/Color.h"
#include "engine/render/GpuSlot.h"

namespace engine {

enum class FilterMode { Point, Bilinear };  // Bilinear is trilinear on a 3-D texture
enum class TextureWrapMode { Clamp, Repeat };
enum class TextureDimension { Tex2D, Tex3D };
// RGBA8: four bytes a texel, read as 0..1. RGBA16F: four IEEE half floats (engine/math/Half.h),
// eight bytes a texel in the machine's byte order; filterable on every GLES 3.0 / WebGL2 device,
// where 32-bit float textures are not.
enum class TextureFormat { RGBA8, RGBA16F };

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
    int depth() const { return _depth; }  // 1 for a 2-D texture
    TextureDimension dimension() const { return _dimension; }
    TextureFormat format() const { return _format; }
    static size_t BytesPerTexel(TextureFormat format) {
        return format == TextureFormat::RGBA16F ? 8 : 4;
    }
    FilterMode filterMode = FilterMode::Bilinear;  // how samples between texels blend
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // The texels, width * height * depth * BytesPerTexel(format()) bytes, top row first; empty
    // while a maker has not run yet.
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    // Makes this a 2-D RGBA8 texture of the given size and pixels (must hold width * height * 4
    // bytes); false, changing nothing, when they do not.
    bool SetPixels(int width, int height, const uint8_t* rgba, size_t size);
    // The same for any shape and format: `size` must be width * height * depth *
    // BytesPerTexel(format) bytes, and depth 1 for a 2-D texture.
    bool SetTexels(TextureDimension dimension, TextureFormat format, int width, int height,
                   int depth, const void* texels, size_t size);
    // Gives the texture its shape now and its texels later: `make` runs once, at MakeTexels, which
    // the backend calls before it first uploads the texture, and must return texels of that shape
    // (SetTexels' size). Nothing is built for a texture that no drawn shader samples.
    using TexelMaker = std::function<std::vector<uint8_t>()>;
    void SetTexelMaker(TextureDimension dimension, TextureFormat format, int width, int height,
                       int depth, TexelMaker make);
    // Runs a pending maker. True when the texture holds its texels; false when the maker returned
    // the wrong size (the texture then stays empty and reports it, once).
    bool MakeTexels();
    bool texelsPending() const { return static_cast<bool>(_maker); }
    // Texel (x, y) of the first slice, in either format; y = 0 is the top row; outside reads
    // clamp; an empty or not yet made texture reads transparent black.
    Color GetPixel(int x, int y) const;
    // Writes texel (x, y) of the first slice; RGBA8 clamps to 0..1. Outside writes are ignored.
    void SetPixel(int x, int y, Color c);
    // Marks pixel edits done with SetPixel for upload.
    void Apply() { ++_version; }
    uint32_t version() const { return _version; }

    // Decodes PNG bytes; throws LoadError naming `what` when they are not a PNG.
    static std::unique_ptr<Texture> FromPng(const uint8_t* data, size_t size,
                                            const std::string& what);
    // Reads a PNG file from disk; throws LoadError naming the path.
    static std::unique_ptr<Texture> LoadPng(const std::string& fullPath, const std::string& path);

    // 1 x 1 (x 1) built-in textures, the defaults of unset texture properties.
    static Texture* white(TextureDimension dimension = TextureDimension::Tex2D);
    static Texture* black(TextureDimension dimension = TextureDimension::Tex2D);

    template <class F>
    void Fields(F& f) {
        f("image", _image);
        f("filterMode", filterMode);
        f("wrapMode", wrapMode);
    }
    void OnLoaded();

    mutable GpuSlot gpu;

private:
    int _width = 0, _height = 0, _depth = 1;
    TextureDimension _dimension = TextureDimension::Tex2D;
    TextureFormat _format = TextureFormat::RGBA8;
    std::vector<uint8_t> _pixels;
    TexelMaker _maker;
    std::string _image;
    uint32_t _version = 1;
};

}  // namespace engine
