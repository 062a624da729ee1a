// Small colour helpers shared by the pigment tests: HSV hue and saturation, channel distance, and
// reading the committed lookup texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pigment/Model.h"

namespace pigment::test {

float Hue(const Rgb& c);         // degrees, 0..360; 0 for greys
float Saturation(const Rgb& c);  // HSV saturation, 0..1
float Value(const Rgb& c);       // HSV value, 0..1
float MaxChannelDiff(const Rgb& a, const Rgb& b);
float HueDistance(float a, float b);  // degrees around the circle, 0..180

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
// Reads a PNG as RGBA8; an empty image (width 0) when it cannot.
Image ReadPng(const std::string& path);
std::string CommittedLutPath();

}  // namespace pigment::test
