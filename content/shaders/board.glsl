// The board: warm paper with up to BOARD_SLOTS paint shapes on it (the game's slot count, defined
// by the engine from ShaderController::ArraySize), drawn in one pass from slot arrays that the
// game's ShaderController writes. Where shapes overlap their colours mix like paint (equal
// weights of their latent pigment vectors, the same mix the birds show), so an overlap reads as
// wet paint rather than tinted glass.
//
// Slot i: _ShapePosition[i].xz = centre on the board (world x, z), _ShapeSizes[i].xy = size,
// _ShapeTypes[i] = 0 circle (radius x), 1 rectangle (half extents x along x, y along z),
// 2 equilateral triangle (side |x|, centroid at the centre, apex toward +z). A size of zero
// draws nothing. Distances are in world units; edges are anti-aliased over one pixel.
//
// Per pixel the shader only visits the slots whose footprint meets the pixels the draw shades
// (tw_Cull, from _ShapeBoundsMin/Max) and only mixes the shapes that touch the pixel. Each slot's latent pigment vector comes from the CPU (pigment::RgbToLatent of
// its colour), so no pixel samples the pigment lookup texture; only the final mix is converted.
// The board depends on nothing but these properties and the camera, so the renderer may keep the
// picture while they stay the same.
#pragma queue background
#pragma zwrite off
#pragma cache unchanged
#pragma cull _ShapeBoundsMin _ShapeBoundsMax

uniform vec4 _ShapePosition[BOARD_SLOTS];  // default: 0 0 0 0
uniform vec4 _ShapeSizes[BOARD_SLOTS];     // default: 0 0 0 0
uniform vec4 _ShapeColors[BOARD_SLOTS];    // default: 0 0 0 0
uniform float _ShapeTypes[BOARD_SLOTS];    // default: 0
// Slot i's latent: concentrations of red, yellow, blue and black, then the residual and white.
uniform vec4 _ShapePigment[BOARD_SLOTS];   // default: 0 0 0 0
uniform vec4 _ShapeResidual[BOARD_SLOTS];  // default: 0 0 0 0
// Slot i's footprint in world space (its shape's box and, while held, its shadow's; min above
// max when it paints nothing). Only the renderer reads these, to pick the slots a draw visits: a
// drag repaints a small box, where a loop over every slot would cost more than the shapes in it.
uniform vec4 _ShapeBoundsMin[BOARD_SLOTS];  // default: 1 1 1 0
uniform vec4 _ShapeBoundsMax[BOARD_SLOTS];  // default: 0 0 0 0
uniform vec4 _BaseColor;          // default: 0.953 0.922 0.863 1
// Added to every painted pixel, and to every bird's mixed colour on the CPU (a lift for deep
// overlaps). Zero: a bird paints its body when it is enabled, before it has read this value, so
// any other default would leave every bird a shade off its overlap until it is enabled again.
uniform vec4 _AdditiveBrightness;  // default: 0 0 0 0
// Look of the paper and the paint; none of these changes the colour inside a shape.
uniform float _PaperGrain;     // default: 0.018
uniform float _EdgeDarkening;  // default: 0.12
uniform float _EdgeWidth;      // default: 0.06
// The slot being held by the finger (-1 = none): it casts a soft shadow on what lies beneath.
uniform float _HeldSlot;  // default: -1
// Colour assist: 1 prints every paint's mark (slot i's _ShapeSymbols[i], 0 = none) in a lattice
// over the painted board, all the marks of a mix side by side; 0 leaves the plain board. Only
// board_assist.glsl, this board with BOARD_MARKS defined, has the marks' code: a software
// rasteriser works out both sides of an if for every pixel, so the plain board, which the
// game draws with while the setting is off, leaves it out.
uniform float _ColorAssist;                 // default: 0
uniform float _ShapeSymbols[BOARD_SLOTS];   // default: 0

#include "include/pigment.glsl"
#ifdef BOARD_MARKS
#include "include/assist_marks.glsl"
#endif

#ifdef VERTEX
out vec2 vBoard;
void main() {
    vec4 world = tw_ObjectToWorld * vec4(tw_Position, 1.0);
    vBoard = world.xz;
    gl_Position = tw_MatrixVP * world;
}
#endif

#ifdef FRAGMENT
in vec2 vBoard;
out vec4 fragColor;

float circleDistance(vec2 p, vec2 c, float r) {
    return length(p - c) - r;
}

float rectangleDistance(vec2 p, vec2 c, vec2 halfExtents) {
    vec2 d = abs(p - c) - halfExtents;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

// Signed distance to the triangle a, b, c (any winding).
float triangleDistance(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

// Distance from p to slot i's shape; a large value for empty slots and unknown kinds.
float shapeDistance(int i, vec2 p) {
    vec2 centre = _ShapePosition[i].xz;
    vec2 size = _ShapeSizes[i].xy;
    float kind = _ShapeTypes[i];
    if (kind == 0.0) {
        if (size.x <= 0.0) return 1e6;
        return circleDistance(p, centre, size.x);
    }
    if (kind == 1.0) {
        if (size.x <= 0.0 || size.y <= 0.0) return 1e6;
        return rectangleDistance(p, centre, size);
    }
    if (kind == 2.0) {
        // The corners the game's geometry tests use, with the same constants.
        float side = abs(size.x);
        if (side <= 0.0) return 1e6;
        float h = side * 0.86602545;
        vec2 apex = vec2(centre.x, centre.y + (h + h) / 3.0);
        vec2 left = vec2(centre.x - side * 0.5, centre.y - h / 3.0);
        vec2 right = vec2(centre.x + side * 0.5, centre.y - h / 3.0);
        return triangleDistance(p, apex, left, right);
    }
    return 1e6;
}

// A circle around slot i's shape (radius, half diagonal, or a triangle's circumradius, which
// is below its side) rules most pixels out before the exact distance.
float slotReach(int i) {
    vec2 size = _ShapeSizes[i].xy;
    return _ShapeTypes[i] == 1.0 ? length(size) : abs(size.x);
}

// The held slot's shadow at p, light from the upper left: only outside the held shape, and
// nowhere beyond its soft edge, which the same circle bounds. Worked out once, not per visited
// slot: a software rasteriser runs the body of an if even where no pixel takes it.
float heldShadow(vec2 p, float pixel) {
    int held = int(clamp(_HeldSlot, 0.0, float(BOARD_SLOTS - 1)));
    if (float(held) != _HeldSlot) return 0.0;
    vec2 lit = p - vec2(0.08, -0.13);
    if (length(lit - _ShapePosition[held].xz) > slotReach(held) + 0.16) return 0.0;
    float ds = shapeDistance(held, lit);
    float wh = clamp(0.5 - shapeDistance(held, p) / pixel, 0.0, 1.0);
    return (1.0 - smoothstep(-0.10, 0.16, ds)) * (1.0 - wh) * 0.30;
}

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

// Paper fibre: a soft mottle and a fine tooth, zero on average.
float paper(vec2 p) {
    float mottle = valueNoise(p * 3.0) - 0.5;
    float tooth = valueNoise(p * 28.0 + 17.0) - 0.5;
    return mottle * 0.6 + tooth * 0.4;
}

#ifdef BOARD_MARKS
// Coverage of the assist marks at p. The board is tiled in cells and each symbol has its own
// place in a cell, so a mix shows every mark it is made of side by side and a lone paint a sparse
// grid of its own. A mark is drawn whole or not at all: only where a shape carrying it covers
// the whole mark, so no mark is cut by a shape's edge.
vec2 markPlace(int symbol) {
    return symbol == 1 ? vec2(-0.15, 0.15)
         : symbol == 2 ? vec2(0.15, 0.15)
         : symbol == 3 ? vec2(-0.15, -0.15)
         : symbol == 4 ? vec2(0.0, 0.0)
                       : vec2(0.15, -0.15);
}

float marksAt(vec2 p, int count, float pixel) {
    const float cell = 0.6;    // world units
    const float size = 0.085;  // mark radius, world units
    vec2 origin = (floor(p / cell) + 0.5) * cell;
    vec2 local = p - origin;
    int nearest = 1;
    for (int s = 2; s <= 5; ++s)
        if (length(local - markPlace(s)) < length(local - markPlace(nearest))) nearest = s;
    vec2 centre = origin + markPlace(nearest);
    bool carried = false;
    for (int k = 0; k < BOARD_SLOTS; ++k) {
        if (k >= count) break;
        int i = tw_Cull[k];
        if (int(_ShapeSymbols[i] + 0.5) == nearest && shapeDistance(i, centre) < -size * 1.2)
            carried = true;
    }
    if (!carried) return 0.0;
    float d = assist_mark(nearest, local - markPlace(nearest), size);
    return clamp(0.5 - d / pixel, 0.0, 1.0);
}
#endif

void main() {
    vec2 p = vBoard;
    // World units per pixel, for one-pixel anti-aliased edges at any zoom.
    float pixel = max(length(fwidth(p)) * 0.70710678, 1e-5);

    PigmentLatent sum = PigmentLatent(vec4(0.0), 0.0, vec3(0.0));
    float weight = 0.0;
    float coverage = 0.0;
    float rim = 0.0;
    float shadow = heldShadow(p, pixel);
    int painters = 0;  // shapes that touch the pixel
    int lone = 0;      // the last of them
    int count = min(tw_CullCount, BOARD_SLOTS);
    for (int k = 0; k < BOARD_SLOTS; ++k) {
        if (k >= count) break;
        int i = tw_Cull[k];
        if (length(p - _ShapePosition[i].xz) > slotReach(i) + pixel) continue;
        float d = shapeDistance(i, p);
        float w = clamp(0.5 - d / pixel, 0.0, 1.0);
        if (w <= 0.0) continue;
        vec4 r = _ShapeResidual[i];
        sum = pigment_sum(sum, pigment_scaled(PigmentLatent(_ShapePigment[i], r.w, r.xyz), w));
        weight += w;
        coverage = max(coverage, w);
        ++painters;
        lone = i;
        // Pigment pools a little at the rim of a wet shape.
        rim = max(rim, w * (1.0 - smoothstep(0.0, _EdgeWidth, -d)));
    }

    // Under a shape's full cover the paper does not show: its fibre is not worked out there.
    vec3 board = _BaseColor.rgb;
    if (coverage < 1.0) board *= 1.0 + paper(p) * _PaperGrain * 2.0;
    vec3 colour = board;
    if (weight > 0.0) {
        // One shape alone mixes with nothing: its latent turns back into its own colour, which
        // the CPU made it from, so the conversion is skipped for most painted pixels.
        vec3 paint = painters == 1 ? clamp(_ShapeColors[lone].rgb, 0.0, 1.0)
                                   : pigment_rgb(pigment_scaled(sum, 1.0 / weight));
        paint += _AdditiveBrightness.rgb;
        paint *= 1.0 - rim * _EdgeDarkening;
        colour = mix(board, paint, coverage);
#ifdef BOARD_MARKS
        if (_ColorAssist > 0.5)
            colour = mix(colour, assist_ink(paint), marksAt(p, count, pixel) * coverage);
#endif
    }
    colour *= 1.0 - shadow;
    fragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
#endif
