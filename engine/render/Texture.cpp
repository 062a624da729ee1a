/*
 * Holds a texture's texels on the CPU and keeps their shape, byte count and version in step.
 * Pixels from memory, PNG bytes, PNG files and texture assets end in SetTexels, which accepts a
 * buffer only if its size fits the shape exactly. SetTexelMaker instead records a shape and a
 * callback, and MakeTexels later runs that callback and passes its result through the same check.
 * Each replacement raises the version, which tells a renderer that its uploaded copy is stale.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/math/Half.h"
#include "engine/render/ImageIO.h"

namespace engine {

namespace {
// Rounds to the nearest step instead of truncating: 0.5 gives 127.5, stored as 128.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // NaN and negatives
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}
std::unique_ptr<Texture> FromImage(PixelImage& img) {
    auto t = std::make_unique<Texture>();
    t->SetPixels(img.width, img.height, img.rgba.data(), img.rgba.size());
    return t;
}

// The byte size of a texture of that shape, or false when it has none (a negative size, a 2-D
// texture with depth other than 1, or a size past what memory could hold).
bool TexelBytes(TextureDimension dimension, TextureFormat format, int width, int height, int depth,
                size_t* bytes) {
    if (width < 0 || height < 0 || depth < 1) return false;
    if (dimension == TextureDimension::Tex2D && depth != 1) return false;
    size_t n = Texture::BytesPerTexel(format);
    for (const int d : {width, height, depth}) {
        // Dividing before multiplying catches overflow before it can wrap. A zero side skips the
        // division and makes the total 0, so an empty texture is a valid shape.
        if (d != 0 && n > SIZE_MAX / static_cast<size_t>(d)) return false;
        n *= static_cast<size_t>(d);
    }
    *bytes = n;
    return true;
}

}  // namespace

// _pixels is sized from the clamped members, so this relies on _width and _height being declared
// before it. A 2 x 3 texture gets 24 bytes of 255.
Texture::Texture(int width, int height)
    : _width(std::max(width, 0)),
      _height(std::max(height, 0)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 255) {}

bool Texture::SetPixels(int width, int height, const uint8_t* rgba, size_t size) {
    return SetTexels(TextureDimension::Tex2D, TextureFormat::RGBA8, width, height, 1, rgba, size);
}

bool Texture::SetTexels(TextureDimension dimension, TextureFormat format, int width, int height,
                        int depth, const void* texels, size_t size) {
    size_t bytes = 0;
    // Checked before any member is written, so a refused call leaves the old texels, shape and
    // pending maker as they were.
    if (!TexelBytes(dimension, format, width, height, depth, &bytes) || size != bytes) return false;
    _dimension = dimension;
    _format = format;
    _width = width;
    _height = height;
    _depth = depth;
    const auto* b = static_cast<const uint8_t*>(texels);
    _pixels.assign(b, b + size);
    // A maker still waiting is dropped, or it would later overwrite the texels just given.
    _maker = nullptr;
    ++_version;
    return true;
}

void Texture::SetTexelMaker(TextureDimension dimension, TextureFormat format, int width, int height,
                            int depth, TexelMaker make) {
    _dimension = dimension;
    _format = format;
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    // MakeTexels hands this shape back to SetTexels, which refuses a 2-D depth other than 1 and
    // any depth below 1.
    _depth = dimension == TextureDimension::Tex2D ? 1 : std::max(depth, 1);
    _pixels.clear();
    _maker = std::move(make);
    ++_version;
}

bool Texture::MakeTexels() {
    // With no maker, a texture of zero area counts as complete. After a failed maker the area is
    // not zero but the texels are empty, so later calls return false here without logging again.
    if (!_maker) return !_pixels.empty() || _width == 0 || _height == 0;
    // Taken out first: the maker runs once, whatever it returns.
    const TexelMaker make = std::move(_maker);
    // A moved-from std::function has an unspecified state; the explicit null makes texelsPending()
    // false even while the maker runs.
    _maker = nullptr;
    const std::vector<uint8_t> texels = make();
    if (SetTexels(_dimension, _format, _width, _height, _depth, texels.data(), texels.size()))
        return true;
    Log::Error("tintwell: texture %s: its maker returned %zu bytes, not a %dx%dx%d %s",
               assetPath().empty() ? "(made in code)" : assetPath().c_str(), texels.size(), _width,
               _height, _depth, _format == TextureFormat::RGBA16F ? "RGBA16F" : "RGBA8");
    _pixels.clear();
    ++_version;
    return false;
}

Color Texture::GetPixel(int x, int y) const {
    if (_width == 0 || _height == 0 || _pixels.empty()) return {};
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    // Counted in texels, then scaled by the format: at width 4, (1, 2) is texel 9, byte 36 in
    // RGBA8 or 72 in RGBA16F.
    const size_t texel =
        static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
    if (_format == TextureFormat::RGBA16F) {
        uint16_t h[4];
        // Copied out because the byte buffer should not be read through a uint16_t pointer.
        std::memcpy(h, &_pixels[texel * 8], sizeof h);
        return {HalfToFloat(h[0]), HalfToFloat(h[1]), HalfToFloat(h[2]), HalfToFloat(h[3])};
    }
    const uint8_t* p = &_pixels[texel * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Leaves the version alone, so many edits can share one upload; Apply raises it afterwards.
void Texture::SetPixel(int x, int y, Color c) {
    // Outside, or not made yet: nothing to change.
    if (x < 0 || y < 0 || x >= _width || y >= _height || _pixels.empty()) return;
    const size_t texel =
        static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
    if (_format == TextureFormat::RGBA16F) {
        const uint16_t h[4] = {FloatToHalf(c.r), FloatToHalf(c.g), FloatToHalf(c.b),
                               FloatToHalf(c.a)};
        std::memcpy(&_pixels[texel * 8], h, sizeof h);
        return;
    }
    uint8_t* p = &_pixels[texel * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::unique_ptr<Texture> Texture::FromPng(const uint8_t* data, size_t size,
                                          const std::string& what) {
    PixelImage img;
    std::string error;
    if (!DecodePng(data, size, img, &error)) throw LoadError(what + ": " + error);
    return FromImage(img);
}

std::unique_ptr<Texture> Texture::LoadPng(const std::string& fullPath, const std::string& path) {
    PixelImage img;
    std::string error;
    if (!ReadPng(fullPath, img, &error)) {
        // Name the content path, not the machine's folder, like every other load error.
        const std::string why = error.substr(std::min(error.size(), fullPath.size() + 2));
        // The reason is the error text after the full path and two more characters; the min keeps
        // substr from throwing when the text is shorter.
        throw LoadError(path + ": " + why);
    }
    auto t = FromImage(img);
    t->SetAssetPath(path);
    return t;
}

// Needs _image filled in by Fields first. Only the pixels are replaced, so the asset's filter and
// wrap modes stay.
void Texture::OnLoaded() {
    const std::string who = assetPath().empty() ? "texture" : assetPath();
    if (_image.empty()) throw LoadError(who + ": Texture.image: a texture asset names its image");
    PixelImage img;
    std::string error;
    if (!ReadPng(AssetDatabase::FullPath(_image), img, &error))
        throw LoadError(who + ": Texture.image: cannot read \"" + _image + "\"");
    SetPixels(img.width, img.height, img.rgba.data(), img.rgba.size());
}

namespace {
// Never freed: immutable, and it must outlive every material that falls back to it.
Texture* OneTexel(TextureDimension dimension, uint8_t grey) {
    auto* t = new Texture();
    const uint8_t px[4] = {grey, grey, grey, 255};
    t->SetTexels(dimension, TextureFormat::RGBA8, 1, 1, 1, px, sizeof px);
    return t;
}
}  // namespace

// Both shapes are built once, on the first call, and shared by every caller, so an edit to one
// would show wherever it is used.
Texture* Texture::white(TextureDimension dimension) {
    static Texture* const flat = OneTexel(TextureDimension::Tex2D, 255);
    static Texture* const volume = OneTexel(TextureDimension::Tex3D, 255);
    return dimension == TextureDimension::Tex3D ? volume : flat;
}

Texture* Texture::black(TextureDimension dimension) {
    // Black in colour only: OneTexel sets alpha to 255, so it reads as (0, 0, 0, 1).
    static Texture* const flat = OneTexel(TextureDimension::Tex2D, 0);
    static Texture* const volume = OneTexel(TextureDimension::Tex3D, 0);
    return dimension == TextureDimension::Tex3D ? volume : flat;
}

}  // namespace engine
