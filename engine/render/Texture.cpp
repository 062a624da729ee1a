#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/ImageIO.h"

namespace engine {

namespace {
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
}  // namespace

Texture::Texture(int width, int height)
    : _width(std::max(width, 0)),
      _height(std::max(height, 0)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 255) {}

bool Texture::SetPixels(int width, int height, const uint8_t* rgba, size_t size) {
    if (width < 0 || height < 0 ||
        size != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    _width = width;
    _height = height;
    _pixels.assign(rgba, rgba + size);
    ++_version;
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    if (_width == 0 || _height == 0) return {};
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;  // outside: nothing to change
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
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
        throw LoadError(path + ": " + why);
    }
    auto t = FromImage(img);
    t->SetAssetPath(path);
    return t;
}

void Texture::OnLoaded() {
    const std::string who = assetPath().empty() ? "texture" : assetPath();
    if (_image.empty()) throw LoadError(who + ": Texture.image: a texture asset names its image");
    PixelImage img;
    std::string error;
    if (!ReadPng(AssetDatabase::FullPath(_image), img, &error))
        throw LoadError(who + ": Texture.image: cannot read \"" + _image + "\"");
    SetPixels(img.width, img.height, img.rgba.data(), img.rgba.size());
}

Texture* Texture::white() {
    // Never freed: immutable, and it must outlive every material that falls back to it.
    static Texture* const t = new Texture(1, 1);
    return t;
}

Texture* Texture::black() {
    static Texture* const t = [] {
        auto* b = new Texture(1, 1);
        const uint8_t px[4] = {0, 0, 0, 255};
        b->SetPixels(1, 1, px, 4);
        return b;
    }();
    return t;
}

}  // namespace engine
