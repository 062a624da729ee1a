// Paint-like colour mixing for GLSL ES 3.00: the GPU side of pigment/Pigment.h, with the same
// pigments (pigment/Model.h) and the same lookup table as pigment::Lut, so a mix here matches the
// CPU's within 2/255.
//
// Paste or include after the shader's precision statements. It declares the lookup table:
//   uniform highp sampler3D _TinctaLUT;
// a 64 x 64 x 64 RGBA16F 3-D texture, linear filtering (GL_LINEAR, no mipmaps), clamp to edge:
// texel (r, g, b) holds the red, yellow, blue and black concentrations of the sRGB colour
// (r, g, b) / 63, which is pigment::Lut::GridConcentrations() converted to half floats (the white
// is one minus the four). In the game it is the board controller's tinctaTex, made from the
// pigment library's table the first time a drawn shader samples it. Colours in and out are sRGB,
// 0..1.
//
//   vec3 c = pigment_mix(a, b, 0.5);                    // two colours, weight of b
//   vec3 c = pigment_mix(a, b, c, vec3(1.0));           // three colours, any weights (sum > 0)
//   PigmentLatent sum = pigment_scaled(pigment_latent(a), w0);     // any number of colours:
//   sum = pigment_sum(sum, pigment_scaled(pigment_latent(b), w1)); // accumulate, then
//   vec3 c = pigment_rgb(pigment_scaled(sum, 1.0 / (w0 + w1)));    // divide by the total
//
// Cost: one filtered table fetch and one conversion to RGB (for the residual) per colour, and one
// conversion per mix. On a software rasteriser the fetches are most of it (bench/pigment). See
// pigment_table for PIGMENT_EXACT_INTERPOLATION, for GPUs whose texture filter weighs coarsely.

uniform highp sampler3D _TinctaLUT;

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
// PIGMENT_S less the white's scattering: with the white making up the rest of the paint,
// S = PIGMENT_S * p + 1.6 * (1 - sum(p)) = PIGMENT_S_BEYOND_WHITE * p + 1.6.
const highp mat4x3 PIGMENT_S_BEYOND_WHITE = mat4x3(1.4 - 1.6, 0.08 - 1.6, 0.12 - 1.6,
                                                   0.4 - 1.6, 1.3 - 1.6, 0.3 - 1.6,
                                                   0.1 - 1.6, 0.3 - 1.6, 1.0 - 1.6,
                                                   0.06 - 1.6, 0.06 - 1.6, 0.06 - 1.6);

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

// Kubelka–Munk reflectance of an opaque layer, per band, from its absorption k and scattering s:
// R = 1 + k/s - sqrt((k/s)^2 + 2k/s), in the form without cancellation for dark mixtures.
highp vec3 pigment_reflectance(highp vec3 k, highp vec3 s) {
    return s / (s + k + sqrt(k * (k + 2.0 * s)));
}

// The sRGB colour of an opaque layer of the mixture; negative amounts count as none.
highp vec3 pigment_compose(highp vec4 p, highp float white) {
    p = max(p, vec4(0.0));
    white = max(white, 0.0);
    highp vec3 s = max(PIGMENT_S * p + white * PIGMENT_WHITE_S, vec3(1e-20));
    return pigment_linear_to_srgb(pigment_reflectance(PIGMENT_K * p, s));
}

// The same for concentrations straight from the table, which are never negative and leave the
// white its share: no guards, and the white folded into the scattering.
highp vec3 pigment_compose_table(highp vec4 p) {
    highp vec3 s = PIGMENT_S_BEYOND_WHITE * p + PIGMENT_WHITE_S;
    return pigment_linear_to_srgb(pigment_reflectance(PIGMENT_K * p, s));
}

// The 64^3 grid puts grid point i at texel centre (i + 0.5) / 64, so the texture unit's trilinear
// filter interpolates between the eight grid points around the colour, as pigment::Lut::Sample
// does. With half floats and a filter that weighs in float (as Mesa's software rasteriser does)
// that stays within 0.6/255 of the CPU. A filter that weighs with 8 bits of fraction, as many GPUs
// do, moves a mix next to a pure pigment by up to about 4/255 (Mesa's 8-bit filtering path shows
// it); a shader that must match the CPU on such a GPU defines PIGMENT_EXACT_INTERPOLATION before
// the include, which fetches the eight grid points and weighs them here: exact everywhere, eight
// fetches instead of one. rgb must be within 0..1.
highp vec4 pigment_table(highp vec3 rgb) {
#ifdef PIGMENT_EXACT_INTERPOLATION
    highp vec3 q = rgb * 63.0;
    ivec3 i0 = ivec3(q);
    highp vec3 f = q - vec3(i0);
    // At the top edge the fraction is zero; the clamp only keeps the fetch inside the grid.
    ivec3 i1 = min(i0 + 1, ivec3(63));
    highp vec4 s0 = mix(mix(texelFetch(_TinctaLUT, i0, 0),
                            texelFetch(_TinctaLUT, ivec3(i1.x, i0.y, i0.z), 0), f.x),
                        mix(texelFetch(_TinctaLUT, ivec3(i0.x, i1.y, i0.z), 0),
                            texelFetch(_TinctaLUT, ivec3(i1.x, i1.y, i0.z), 0), f.x),
                        f.y);
    highp vec4 s1 = mix(mix(texelFetch(_TinctaLUT, ivec3(i0.x, i0.y, i1.z), 0),
                            texelFetch(_TinctaLUT, ivec3(i1.x, i0.y, i1.z), 0), f.x),
                        mix(texelFetch(_TinctaLUT, ivec3(i0.x, i1.y, i1.z), 0),
                            texelFetch(_TinctaLUT, i1, 0), f.x),
                        f.y);
    return mix(s0, s1, f.z);
#else
    return texture(_TinctaLUT, rgb * (63.0 / 64.0) + 0.5 / 64.0);
#endif
}

highp vec4 pigment_concentrations(highp vec3 rgb) {
    return pigment_table(clamp(rgb, 0.0, 1.0));
}

PigmentLatent pigment_latent(highp vec3 rgb) {
    rgb = clamp(rgb, 0.0, 1.0);
    PigmentLatent l;
    l.p = pigment_table(rgb);
    l.white = max(1.0 - (l.p.x + l.p.y + l.p.z + l.p.w), 0.0);
    l.residual = rgb - pigment_compose_table(l.p);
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
