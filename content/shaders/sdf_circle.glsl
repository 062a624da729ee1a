// A filled circle: the largest circle inside the quad.
#pragma queue transparent
#pragma blend alpha
#include "include/sdf_sprite.glsl"

#ifdef FRAGMENT
float ShapeDistance(vec2 p, vec2 halfSize) {
    return sdf_circle(p, min(halfSize.x, halfSize.y));
}
#endif
