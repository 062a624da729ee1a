// The user interface: every canvas quad in one shader, so a HUD of panels, rings, bars and
// labels draws in a handful of calls. Each quad is a signed-distance shape (rounded box or
// ring, optionally cut by a radial fill), a glyph from a distance-field font atlas, or a
// texture clipped by the rounded box.
//
// The mesh carries the quad's parameters packed into the colour attribute as whole numbers
// below 2^24 (exact in a float): see UiRenderer.cpp, which writes them.
//   r: red | green << 8 | blue << 16
//   g: alpha | mode << 8 | clockwise << 10 | fill origin << 11 | ring thickness (11 bits) << 13
//   b: radial fill (12 bits, 4095 = whole) | corner radius (12 bits) << 12
//      for rings (thickness > 0), whose outer edge is always the shorter half side, the upper
//      12 bits are instead: dash count (7 bits, 0 = solid band) | painted share (5 bits) << 7
//   a: half width / half height
// Radius and thickness are fractions of the shorter half side; the shape is evaluated in units
// of that half side, and fwidth turns distances into pixels for the anti-aliased edge.
#pragma queue overlay
#pragma blend alpha
#pragma ztest off
#pragma zwrite off
#include "include/sdf.glsl"

uniform sampler2D _MainTex;  // default: white   font atlas or image; unused by plain shapes

#ifdef VERTEX
out vec2 vUV;
flat out vec4 vColor;
flat out vec4 vShape;  // half width, half height, corner radius, ring thickness
flat out vec4 vFill;   // mode, radial fill, start angle, +1 counter-clockwise / -1 clockwise
flat out vec2 vDash;   // rings: dash count (0 = solid), painted share of each dash period

void main() {
    // The values are exact whole numbers; adding 0.5 before converting would round near 2^24.
    uint rgb = uint(round(tw_Color.r));
    uint g = uint(round(tw_Color.g));
    uint b = uint(round(tw_Color.b));
    vColor = vec4(float(rgb & 255u), float((rgb >> 8) & 255u), float((rgb >> 16) & 255u),
                  float(g & 255u)) / 255.0;
    float mode = float((g >> 8) & 3u);
    float dir = ((g >> 10) & 1u) == 1u ? -1.0 : 1.0;
    float start = float((g >> 11) & 3u) * 1.5707963 - 1.5707963;
    float thickness = float((g >> 13) & 2047u) / 2047.0;
    float radial = float(b & 4095u) / 4095.0;
    uint upper = (b >> 12) & 4095u;
    float radius = float(upper) / 4095.0;
    vDash = vec2(0.0);
    if (thickness > 0.0) {
        radius = 1.0;
        vDash = vec2(float(upper & 127u), float(upper >> 7) / 31.0);
    }
    float ratio = max(tw_Color.a, 1e-6);
    vec2 halfSize = ratio >= 1.0 ? vec2(ratio, 1.0) : vec2(1.0, 1.0 / ratio);
    vShape = vec4(halfSize, radius, thickness);
    vFill = vec4(mode, radial, start, dir);
    vUV = tw_UV;
    gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 vUV;
flat in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec2 vDash;
out vec4 fragColor;

// Positive inside the filled wedge, negative outside, roughly in the units of p near its edges.
// `angle` is atan(p.y, p.x).
float WedgeDistance(vec2 p, float angle, float amount, float start, float dir) {
    const float TwoPi = 6.2831853;
    if (amount >= 1.0) return 1e6;
    float rel = mod((angle - start) * dir, TwoPi);
    float span = amount * TwoPi;
    float r = length(p);
    if (rel <= span) return min(rel, span - rel) * r;
    return -min(rel - span, TwoPi - rel) * r;
}

// Negative on the dashes, positive in the gaps: the arc length to the nearest dash end. The
// dashes are centred on the top and every 1/count of a turn from there; as count is whole,
// the pattern meets itself where atan wraps.
float DashDistance(vec2 p, float angle, float count, float painted) {
    float t = fract((angle - 1.5707963) / 6.2831853 * count + 0.5) - 0.5;
    return (abs(t) - 0.5 * painted) * 6.2831853 / count * length(p);
}

void main() {
    int mode = int(vFill.x + 0.5);
    if (mode == 1) {
        // Glyph: the atlas holds distance with the edge at 0.5.
        float d = texture(_MainTex, vUV).r;
        float w = max(fwidth(d), 1e-4);
        float a = clamp((d - 0.5) / w + 0.5, 0.0, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    // Image quads carry uv 0..1 over the whole element (v down), also where a linear fill cut
    // the quad, so the shape stays whole.
    vec2 h = vShape.xy;
    vec2 p = vec2((vUV.x - 0.5) * 2.0 * h.x, (0.5 - vUV.y) * 2.0 * h.y);
    float d = vShape.w > 0.0 ? sdf_ring(p, vShape.z, vShape.w) : sdf_rounded_box(p, h, vShape.z);
    // One angle for the dashes and the wedge; plain boxes and bands take none.
    if (vDash.x > 0.0 || vFill.y < 1.0) {
        float angle = atan(p.y, p.x);
        if (vDash.x > 0.0) d = max(d, DashDistance(p, angle, vDash.x, vDash.y));
        d = max(d, -WedgeDistance(p, angle, vFill.y, vFill.z, vFill.w));
    }
    float coverage = sdf_coverage(d, 0.0);
    vec4 c = vColor;
    if (mode == 2) c *= texture(_MainTex, vUV);
    fragColor = vec4(c.rgb, c.a * coverage);
}
#endif
