// Size of the drawable surface in pixels and its density; set by the platform layer each frame
// (window resize, device pixel ratio) and read by cameras, canvases and input.
#pragma once

namespace engine {

// Pixels at each edge of the surface that a notch, a rounded corner or a system bar may cover.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

class Screen {
public:
    static int width;   // pixels
    static int height;  // pixels
    static float dpi;   // dots per inch (160 = one logical pixel per pixel)
    static void SetSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
    // Insets of the safe area (the whole surface on desktop). SetSafeInsets drops non-finite or
    // negative values and keeps at least one pixel free on each axis, so a broken report from
    // the platform can never collapse the layout.
    static ScreenInsets safeInsets;
    static void SetSafeInsets(ScreenInsets insets);
    // The safe area in pixels, origin bottom left: x, y, width, height.
    static void GetSafeArea(float* x, float* y, float* w, float* h);
    static void Reset();
};

}  // namespace engine
