// Paint-like colour mixing for GLSL ES 3.00: the GPU side of pigment/Pigment.h, with the same
// pigments (pigment/Model.h) and the same texel arithmetic as pigment::Lut::Sample, so a mix here
// matches the CPU's within 2/255.
//
// Paste or include after the shader's precision statements. It declares the lookup texture:
//   uniform highp sampler2D _TinctaLUT;
// bind content/textures/pigment_lut.png (512 x 512) to it as GL_RGBA8 exactly as stored: first PNG
// row first, no premultiplying, no sRGB decoding. Only level 0 is read, with texelFetch, so the
// filter and wrap modes do not matter (GL_NEAREST is the natural choice). Colours in and out are
// sRGB, 0..1.
//
//   vec3 c = pigment_mix(a, b, 0.5);                    // two colours, weight of b
//   vec3 c = pigment_mix(a, b, c, vec3(1.0));           // three colours, any weights (sum > 0)
//   PigmentLatent sum = pigment_scaled(pigment_latent(a), w0);     // any number of colours:
//   sum = pigment_sum(sum, pigment_scaled(pigment_latent(b), w1)); // accumulate, then
//   vec3 c = pigment_rgb(pigment_scaled(sum, 1.0 / (w0 + w1)));    // divide by the total

uniform highp sampler2D _TinctaLUT;

// Concentrations of red, yellow, blue, black (p) and white; residual is the sRGB correction.
struct PigmentLatent {
    highp vec4 p;
    highp float white;
    highp vec3 residual;
};

// Absorption K and scattering S per band (R, G, B); one column per pigment: red, yellow, blue,
// black. The white has K = 0 and S = 1.6 in every band.
const highp mat4x3 PIGMENT_K = mat4x3(0.137283, 4.29958, 1.05336,
                                      0.000144878, 0.127477, 12.6191,
                                      6.13233, 2.02442, 0.323709,
                                      4.22873, 4.22873, 4.22873);
const highp mat4x3 PIGMENT_S = mat4x3(1.4, 0.08, 0.12,
                                      0.4, 1.3, 0.3,
                                      0.1, 0.3, 1.0,
                                      0.06, 0.06, 0.06);
const highp float PIGMENT_WHITE_S = 1.6;

// The sRGB curve without pow, which costs a log2 and an exp2 per channel and is the dearest step
// of every conversion to RGB. A fit in l^1/2, l^1/4 and l^1/8 (three square roots) and l stays
// within 0.012/255 of the exact curve over 0.0031308..1, the range of its power part.
highp vec3 pigment_linear_to_srgb(highp vec3 l) {
    highp vec3 r2 = sqrt(max(l, vec3(0.0031308)));
    highp vec3 r4 = sqrt(r2);
    highp vec3 r8 = sqrt(r4);
    highp vec3 curve = 0.642371127 * r2 + 0.712104140 * r4 - 0.336867314 * r8 - 0.017564880 * l;
    return mix(curve, l * 12.92, lessThanEqual(l, vec3(0.0031308)));
}

// Kubelka–Munk: the sRGB colour of an opaque layer of the mixture.
highp vec3 pigment_compose(highp vec4 p, highp float white) {
    p = max(p, vec4(0.0));
    white = max(white, 0.0);
    highp vec3 k = PIGMENT_K * p;
    highp vec3 s = max(PIGMENT_S * p + white * PIGMENT_WHITE_S, vec3(1e-20));
    // R = 1 + k/s - sqrt((k/s)^2 + 2k/s), in the form without cancellation for dark mixtures.
    highp vec3 r = s / (s + k + sqrt(k * (k + 2.0 * s)));
    return pigment_linear_to_srgb(r);
}

// The 64^3 grid is stored as 64 slices of 64 x 64 texels (red across, green down), slice b at tile
// (b % 8, b / 8). Trilinear interpolation is done here with exact texel fetches rather than by the
// texture unit: filtering hardware blends with as little as 8 bits of fraction, and next to a pure
// pigment that alone moves a mix by several levels.
highp vec4 pigment_texel(ivec3 g) {
    return texelFetch(_TinctaLUT, ivec2((g.z % 8) * 64 + g.x, (g.z / 8) * 64 + g.y), 0);
}

highp vec4 pigment_concentrations(highp vec3 rgb) {
    highp vec3 q = clamp(rgb, 0.0, 1.0) * 63.0;
    ivec3 i0 = ivec3(q);
    highp vec3 f = q - vec3(i0);
    // At the top edge the fraction is zero; the clamp only keeps the fetch inside the grid.
    ivec3 i1 = min(i0 + 1, ivec3(63));
    highp vec4 s0 = mix(mix(pigment_texel(i0), pigment_texel(ivec3(i1.x, i0.y, i0.z)), f.x),
                        mix(pigment_texel(ivec3(i0.x, i1.y, i0.z)),
                            pigment_texel(ivec3(i1.x, i1.y, i0.z)), f.x),
                        f.y);
    highp vec4 s1 = mix(mix(pigment_texel(ivec3(i0.x, i0.y, i1.z)),
                            pigment_texel(ivec3(i1.x, i0.y, i1.z)), f.x),
                        mix(pigment_texel(ivec3(i0.x, i1.y, i1.z)), pigment_texel(i1), f.x),
                        f.y);
    return mix(s0, s1, f.z);
}

PigmentLatent pigment_latent(highp vec3 rgb) {
    rgb = clamp(rgb, 0.0, 1.0);
    PigmentLatent l;
    l.p = pigment_concentrations(rgb);
    l.white = max(1.0 - (l.p.x + l.p.y + l.p.z + l.p.w), 0.0);
    l.residual = rgb - pigment_compose(l.p, l.white);
    return l;
}

highp vec3 pigment_rgb(PigmentLatent l) {
    return clamp(pigment_compose(l.p, l.white) + l.residual, 0.0, 1.0);
}

PigmentLatent pigment_scaled(PigmentLatent l, highp float w) {
    return PigmentLatent(l.p * w, l.white * w, l.residual * w);
}

PigmentLatent pigment_sum(PigmentLatent a, PigmentLatent b) {
    return PigmentLatent(a.p + b.p, a.white + b.white, a.residual + b.residual);
}

// Two colours; t is the weight of b (0 gives a, 1 gives b).
highp vec3 pigment_mix(highp vec3 a, highp vec3 b, highp float t) {
    return pigment_rgb(pigment_sum(pigment_scaled(pigment_latent(a), 1.0 - t),
                                   pigment_scaled(pigment_latent(b), t)));
}

// Three colours with weights w (non-negative, not all zero).
highp vec3 pigment_mix(highp vec3 a, highp vec3 b, highp vec3 c, highp vec3 w) {
    w /= (w.x + w.y + w.z);
    PigmentLatent l = pigment_scaled(pigment_latent(a), w.x);
    l = pigment_sum(l, pigment_scaled(pigment_latent(b), w.y));
    l = pigment_sum(l, pigment_scaled(pigment_latent(c), w.z));
    return pigment_rgb(l);
}
