// A rectangle filling the quad, its corners rounded (panels, buttons, the demo's base).
#pragma queue transparent
#pragma blend alpha
#include "include/sdf_sprite.glsl"

uniform float _Radius;  // default: 0.1   corner radius in world units

#ifdef FRAGMENT
float ShapeDistance(vec2 p, vec2 halfSize) {
    return sdf_rounded_box(p, halfSize, _Radius);
}
#endif
