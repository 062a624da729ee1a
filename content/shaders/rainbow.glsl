// The rainbow wildcard seen from above, drawn as distance fields on a unit quad (uv 0..1): a
// disc of concentric paint bands, red outside to violet inside around a white eye, with a thin
// dark rim and a soft shadow so it reads as a token lying on the board, above the shapes.
#pragma queue transparent
#pragma blend alpha

uniform float _BandCount;  // default: 6
uniform vec4 _RimColor;    // default: 0.23 0.23 0.27 1

#ifdef VERTEX
out vec2 vUv;
void main() {
    vUv = tw_UV;
    gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 vUv;
out vec4 fragColor;

// Coverage of a signed distance over one pixel.
float fill(float d, float pixel) {
    return clamp(0.5 - d / pixel, 0.0, 1.0);
}

// Saturated paint colours from the outer band inward.
vec3 band(int i) {
    if (i == 0) return vec3(0.86, 0.13, 0.22);
    if (i == 1) return vec3(0.96, 0.49, 0.12);
    if (i == 2) return vec3(0.99, 0.83, 0.14);
    if (i == 3) return vec3(0.25, 0.66, 0.33);
    if (i == 4) return vec3(0.13, 0.38, 0.76);
    return vec3(0.49, 0.27, 0.67);
}

void main() {
    vec2 p = vUv * 2.0 - 1.0;  // -1..1 across the quad
    float pixel = max(length(fwidth(p)) * 0.70710678, 1e-5);
    float r = length(p);
    // The disc nearly fills the quad, so what the player sees is close to what matches (the
    // collider's radius times the scale is the quad's half width).
    const float outer = 0.95;
    const float eye = 0.30;

    // Bands between the eye and the rim, with a faint anti-aliased seam between neighbours.
    float count = clamp(floor(_BandCount), 1.0, 6.0);
    float t = clamp((outer - r) / (outer - eye), 0.0, 0.9999) * count;
    vec3 colour = band(int(floor(t)));
    float seam = min(fract(t), 1.0 - fract(t)) * (outer - eye) / count;
    colour *= 1.0 - 0.15 * (1.0 - smoothstep(0.0, 2.0 * pixel, seam));
    colour = mix(colour, vec3(1.0), fill(r - eye, pixel));

    // Dark rim just inside the edge, and a soft highlight toward the upper left.
    colour = mix(colour, _RimColor.rgb, fill(abs(r - (outer - 0.025)) - 0.025, pixel));
    colour += (1.0 - colour) * 0.12 * (1.0 - smoothstep(0.0, 0.8, length(p - vec2(-0.3, 0.35))));

    // The shadow falls just outside the disc, down and to the right. Straight (not
    // premultiplied) output: the shadow is black, the disc opaque.
    float shadow = (1.0 - smoothstep(0.85, 1.0, length(p - vec2(0.04, -0.05)))) * 0.25;
    float body = fill(r - outer, pixel);
    float alpha = body + shadow * (1.0 - body);
    vec3 rgb = alpha > 0.0 ? colour * (body / alpha) : vec3(0.0);
    fragColor = vec4(rgb, alpha);
}
#endif
