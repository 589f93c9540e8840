// Turns the open space of a room, given as one outline polygon with holes,
// into triangles whose vertices are exactly the polygon's vertices. Every edge
// between two triangles is a whole edge of both, so the level writer's
// shared-vertex rule links all of the open space.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rooms {

struct Point {
    int32_t x;
    int32_t y;
};

using Ring = std::vector<Point>;

struct MeshTriangle {
    Point corner[3];
};

// False with a reason in `error` when a ring has fewer than three points or no
// area, the rings cross or touch, or a hole is not inside the outline and
// outside every other hole. Otherwise `out` holds a constrained Delaunay
// triangulation of the outline minus the holes, ordered left to right.
bool triangulate(const Ring& outline, const std::vector<Ring>& holes,
                 std::vector<MeshTriangle>* out, std::string* error);

// Twice the area enclosed by a ring, positive for either winding.
int64_t doubled_area(const Ring& ring);

} // namespace rooms
