// A ring at the edge of the quad's largest circle, solid or dashed (the birds' outlines).
#pragma queue transparent
#pragma blend alpha
#include "include/sdf_sprite.glsl"

uniform float _Thickness;  // default: 0.08   band width in world units
uniform float _DashCount;  // default: 0      dashes around the ring; 0 = solid
uniform float _DashFill;   // default: 0.5    share of each dash period that is drawn

#ifdef FRAGMENT
float ShapeDistance(vec2 p, vec2 halfSize) {
    float r = min(halfSize.x, halfSize.y);
    float d = sdf_ring(p, r, _Thickness);
    if (_DashCount >= 1.0) {
        // Distance along the ring's middle line to the nearest dash, so dash ends are
        // anti-aliased like the ring's edges.
        float mid = r - 0.5 * _Thickness;
        float period = 6.2831853 * mid / floor(_DashCount);
        float s = (atan(p.y, p.x) / 6.2831853 + 0.5) * floor(_DashCount);
        float along = abs(fract(s) - 0.5) * period;
        d = max(d, along - 0.5 * clamp(_DashFill, 0.0, 1.0) * period);
    }
    return d;
}
#endif
