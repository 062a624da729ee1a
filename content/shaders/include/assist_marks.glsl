// Colour-assist marks: the shape each paint carries when colour assist is on, so paints are told
// apart by shape rather than hue. Symbol numbers are the game's (ColorData's symbol):
// 1 dot, 2 triangle, 3 plus, 4 ring, 5 square; 0 and anything else draws nothing.
#include "sdf.glsl"

// Distance to mark `symbol` of size r (about its radius) centred on the origin.
float assist_mark(int symbol, vec2 q, float r) {
    if (symbol == 1) return sdf_circle(q, 0.78 * r);
    if (symbol == 2) return sdf_triangle(q - vec2(0.0, -0.12 * r), 1.18 * r);
    if (symbol == 3)
        return min(sdf_rounded_box(q, vec2(r, 0.3 * r), 0.05 * r),
                   sdf_rounded_box(q, vec2(0.3 * r, r), 0.05 * r));
    if (symbol == 4) return sdf_ring(q, 0.92 * r, 0.36 * r);
    if (symbol == 5) return sdf_rounded_box(q, vec2(0.7 * r), 0.08 * r);
    return 1e6;
}

// Ink that stands off a paint: near-black on light paint, paper white on dark.
vec3 assist_ink(vec3 paint) {
    float luminance = dot(paint, vec3(0.2126, 0.7152, 0.0722));
    return luminance > 0.42 ? vec3(0.09, 0.08, 0.11) : vec3(0.98, 0.96, 0.91);
}
