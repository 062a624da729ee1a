// Signed distances of the primitive shapes (negative inside, in the units of p) and their
// anti-aliased coverage: the building blocks of the game's crisp, resolution-free look.

// Circle of radius r around the origin.
float sdf_circle(vec2 p, float r) {
    return length(p) - r;
}

// Rectangle of half extents h around the origin with corners rounded by radius r.
float sdf_rounded_box(vec2 p, vec2 h, float r) {
    r = clamp(r, 0.0, min(h.x, h.y));
    vec2 q = abs(p) - (h - r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Band of width w whose outer edge is the circle of radius r.
float sdf_ring(vec2 p, float r, float w) {
    return abs(length(p) - (r - 0.5 * w)) - 0.5 * w;
}

// Equilateral triangle inscribed in the circle of radius r, apex toward +y, centroid at the
// origin: the largest edge-plane distance minus the inradius (r / 2). Exact on the edges, where
// the anti-aliasing happens.
float sdf_triangle(vec2 p, float r) {
    const float c = 0.8660254;  // cos 30 degrees
    float d = max(-p.y, max(dot(p, vec2(c, 0.5)), dot(p, vec2(-c, 0.5))));
    return d - 0.5 * r;
}

#ifdef FRAGMENT
// Coverage of a pixel by the inside of a distance field: 1 inside, 0 outside, a linear ramp one
// pixel wide across the edge, widened by `blur` (same units as d) for soft shadows.
float sdf_coverage(float d, float blur) {
    float w = max(fwidth(d), 1e-6) + max(blur, 0.0);
    return clamp(0.5 - d / w, 0.0, 1.0);
}
#endif
