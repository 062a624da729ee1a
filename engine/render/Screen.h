// Size of the drawable surface in pixels and its density; set by the platform layer each frame
// (window resize, device pixel ratio) and read by cameras, canvases and input.
#pragma once

namespace engine {

class Screen {
public:
    static int width;   // pixels
    static int height;  // pixels
    static float dpi;   // dots per inch (160 = one logical pixel per pixel)
    static void SetSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
    static void Reset();
};

}  // namespace engine
