// A bird seen from above, drawn as distance fields on a unit quad (uv 0..1, +v toward world +z):
// a round body in the recipe's mixed colour (_Color, set per bird), a soft darker rim so light
// colours stand off the paper, two eyes and a small beak pointing up the screen.
#pragma queue transparent
#pragma blend alpha

uniform vec4 _Color;      // default: 1 1 1 1
uniform vec4 _EyeColor;   // default: 0.12 0.10 0.10 1
uniform vec4 _BeakColor;  // default: 0.98 0.62 0.18 1
// Colour assist: 1 prints the recipe's marks (_Marks, symbol numbers in order, 0 = none) in a row
// across the lower body, the same marks its paints carry on the board; 0 the plain bird.
uniform float _ColorAssist;  // default: 0
uniform vec4 _Marks;         // default: 0 0 0 0

#include "include/assist_marks.glsl"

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

void main() {
    vec2 p = vUv * 2.0 - 1.0;  // -1..1 across the quad
    float pixel = max(length(fwidth(p)) * 0.70710678, 1e-5);

    float body = length(p) - 0.86;
    vec3 colour = _Color.rgb;
    // Darker rim and a faint highlight toward the upper left, so the body reads as round.
    float rim = smoothstep(-0.10, 0.0, body);
    colour *= 1.0 - 0.22 * rim;
    float light = 1.0 - smoothstep(0.0, 0.9, length(p - vec2(-0.28, 0.30)));
    colour += (1.0 - colour) * light * 0.12;
    float alpha = fill(body, pixel) * clamp(_Color.a, 0.0, 1.0);

    // Eyes: white with a dark pupil, looking up the board.
    for (int side = 0; side < 2; ++side) {
        vec2 centre = vec2(side == 0 ? -0.30 : 0.30, 0.26);
        float eye = length(p - centre) - 0.17;
        float pupil = length(p - centre - vec2(0.0, 0.05)) - 0.085;
        colour = mix(colour, vec3(1.0), fill(eye, pixel));
        colour = mix(colour, _EyeColor.rgb, fill(pupil, pixel));
        alpha = max(alpha, fill(eye, pixel));
    }

    // Beak: a small rounded triangle between and below the eyes, pointing up.
    vec2 q = p - vec2(0.0, 0.02);
    float beak = max(abs(q.x) * 1.6 + q.y * 0.9, -q.y - 0.14) - 0.12;
    colour = mix(colour, _BeakColor.rgb, fill(beak, pixel));
    alpha = max(alpha, fill(beak, pixel));

    if (_ColorAssist > 0.5) {
        // The marks sit in a row, apart by more than their size, so only the one nearest the
        // pixel can cover it: its distance is evaluated once. Evaluating every mark in turn
        // would put the whole mark function in the program four times over, and its build
        // (on the browser's shader translator above all) takes several times as long.
        int n = 0;
        int symbols[4];
        for (int k = 0; k < 4; ++k) {
            int symbol = int(_Marks[k] + 0.5);
            if (symbol <= 0) continue;
            symbols[n] = symbol;
            ++n;
        }
        if (n > 0) {
            float spacing = n > 3 ? 0.36 : 0.46;
            float size = n > 3 ? 0.15 : 0.18;
            float first = -0.5 * float(n - 1) * spacing;
            int j = int(clamp(floor((p.x - first) / spacing + 0.5), 0.0, float(n - 1)));
            vec2 place = vec2(first + float(j) * spacing, -0.5);
            float ink_cover = fill(assist_mark(symbols[j], p - place, size), pixel);
            colour = mix(colour, assist_ink(_Color.rgb), ink_cover * fill(body, pixel));
        }
    }

    fragColor = vec4(colour, alpha);
}
#endif
