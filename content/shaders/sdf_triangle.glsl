// An equilateral triangle inscribed in the quad's largest circle, apex toward the quad's +v.
#pragma queue transparent
#pragma blend alpha
#include "include/sdf_sprite.glsl"

#ifdef FRAGMENT
float ShapeDistance(vec2 p, vec2 halfSize) {
    return sdf_triangle(p, min(halfSize.x, halfSize.y));
}
#endif
