/*
 * Measures colours in HSV terms and by channel distance, and loads the committed texture through
 * stb_image. Saturation and Hue both start from Value, the largest channel, and return 0 where
 * their formulas would divide by zero.
 */
#include "tests/pigment/TestColours.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

namespace pigment::test {

float Value(const Rgb& c) {
    return std::max({c[0], c[1], c[2]});
}

float Saturation(const Rgb& c) {
    const float mx = Value(c);
    const float mn = std::min({c[0], c[1], c[2]});
    return mx > 0.0f ? (mx - mn) / mx : 0.0f;
}

float Hue(const Rgb& c) {
    const float mx = Value(c);
    const float d = mx - std::min({c[0], c[1], c[2]});
    if (d <= 0.0f) return 0.0f;
    float h;
    if (mx == c[0])
        h = (c[1] - c[2]) / d;
    else if (mx == c[1])
        h = (c[2] - c[0]) / d + 2.0f;
    else
        h = (c[0] - c[1]) / d + 4.0f;
    h *= 60.0f;
    // Reds leaning to magenta come out negative: (1, 0, 0.5) gives -0.5, then -30, and wraps to
    // 330.
    return h < 0.0f ? h + 360.0f : h;
}

float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

float MaxChannelDiff(const Rgb& a, const Rgb& b) {
    return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

Image ReadPng(const std::string& path) {
    Image img;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    if (data == nullptr) return {};
    // The 4 passed to stbi_load forces four channels, so this size holds whatever the file stores.
    img.rgba.assign(data, data + static_cast<std::size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

std::string CommittedLutPath() {
    return std::string(TW_SOURCE_DIR) + "/content/textures/pigment_lut.png";
}

}  // namespace pigment::test
