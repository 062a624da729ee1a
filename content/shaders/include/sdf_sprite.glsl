// The frame of every SDF sprite shader: a unit quad mesh (content meshes/Quad.json, uv 0..1)
// whose object scale sets the sprite's size, so distances are in world units and edges stay one
// pixel soft at any zoom. The including shader defines, in its fragment stage,
//   float ShapeDistance(vec2 p, vec2 halfSize);   // p: point from the quad's centre
// Colour: _Color times the vertex colour; alpha times the shape's coverage.
#include "sdf.glsl"

uniform vec4 _Color;  // default: 1 1 1 1
uniform float _Blur;  // default: 0   extra edge softness in world units (soft shadows)

#ifdef VERTEX
out vec2 vShapePoint;
out vec2 vHalfSize;
out vec4 vColor;
void main() {
    vec2 size = vec2(length(tw_ObjectToWorld[0].xyz), length(tw_ObjectToWorld[1].xyz));
    vHalfSize = 0.5 * size;
    vShapePoint = (tw_UV - 0.5) * size;
    vColor = tw_Color;
    gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 vShapePoint;
in vec2 vHalfSize;
in vec4 vColor;
out vec4 fragColor;

float ShapeDistance(vec2 p, vec2 halfSize);

void main() {
    // A blurred edge is pulled in by half its width so the soft ramp ends at the shape's own
    // edge, inside the quad, instead of being cut off by it.
    float blur = max(_Blur, 0.0);
    float coverage = sdf_coverage(ShapeDistance(vShapePoint, vHalfSize) + 0.5 * blur, blur);
    vec4 c = _Color * vColor;
    if (coverage * c.a <= 0.0) discard;
    fragColor = vec4(c.rgb, c.a * coverage);
}
#endif
