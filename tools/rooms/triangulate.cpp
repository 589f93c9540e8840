/*
 * Checks the rings, then builds triangles from them and improves their shape. triangulate flattens
 * all rings into one point list, and from there on edges and faces are indices into that list,
 * with the ring edges kept as constraints. greedy_edges adds chords between the constraints,
 * faces_of picks out the triangles they form, and an area comparison confirms the cover before
 * flip_one is repeated to reach the Delaunay form. Ring checks must come first, since the later
 * steps rely on rings that neither touch nor repeat points. The geometry uses integers throughout,
 * so its comparisons involve no rounding.
 */
#include "triangulate.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace rooms {
namespace {

// A flip only ever raises the smallest angle, so the flipping ends long before
// this; the bound only guards against a fault in the code itself.
constexpr int MAX_FLIPS = 1000000;

// Twice the signed area of triangle o, a, b, and zero when the three are collinear: (0,0), (4,0),
// (0,3) gives 12, and swapping a and b gives -12. The differences are taken in 32 bits before
// widening, so they must fit; coordinates of zero or more guarantee that.
int64_t cross(Point o, Point a, Point b) {
    return static_cast<int64_t>(a.x - o.x) * (b.y - o.y) -
           static_cast<int64_t>(a.y - o.y) * (b.x - o.x);
}

// Reducing to -1, 0 or 1 lets callers multiply two results to compare sides without overflow.
int sign(int64_t v) {
    return (v > 0) - (v < 0);
}

bool same(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

// p lies on the closed segment ab.
bool on_segment(Point p, Point a, Point b) {
    return cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// p lies on segment ab but is neither end.
bool strictly_inside_segment(Point p, Point a, Point b) {
    return on_segment(p, a, b) && !same(p, a) && !same(p, b);
}

// The interiors of ab and cd cross in one point.
bool properly_cross(Point a, Point b, Point c, Point d) {
    // An end lying on the other line makes a sign 0 and the product 0, so segments that share an
    // end do not count as crossing. Collinear overlaps are not reported either; callers need a
    // separate test for those.
    return sign(cross(a, b, c)) * sign(cross(a, b, d)) < 0 &&
           sign(cross(c, d, a)) * sign(cross(c, d, b)) < 0;
}

// The on_segment tests add what properly_cross leaves out: shared ends, an end resting on the
// other segment, and collinear overlap.
bool segments_touch(Point a, Point b, Point c, Point d) {
    return properly_cross(a, b, c, d) || on_segment(c, a, b) || on_segment(d, a, b) ||
           on_segment(a, c, d) || on_segment(b, c, d);
}

// Even-odd test of (px, py) against the ring scaled by `scale`; meant for
// points that are not on the ring itself.
bool inside_ring(const Ring& ring, int64_t px, int64_t py, int64_t scale) {
    bool inside = false;
    const size_t count = ring.size();
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const int64_t ax = ring[j].x * scale, ay = ring[j].y * scale;
        const int64_t bx = ring[i].x * scale, by = ring[i].y * scale;
        // A vertex exactly at height py counts as not above it, so a ring passing through that
        // height at a vertex toggles once, not twice. Horizontal edges are skipped too, which
        // keeps by - ay nonzero below.
        if ((ay > py) == (by > py)) {
            continue;
        }
        // px left of the crossing of the edge with the horizontal line y = py.
        const int64_t left = (px - ax) * (by - ay);
        const int64_t right = (py - ay) * (bx - ax);
        // This is px < ax + (py - ay) * (bx - ax) / (by - ay) multiplied out to avoid division, so
        // the comparison turns round when by - ay is negative. For edge (4,0)-(4,4) and point
        // (1,2), left is -12 and right is 0, so the edge toggles.
        if (by > ay ? left < right : left > right) {
            inside = !inside;
        }
    }
    return inside;
}

// The open space as a point test. It only borrows the rings, which must outlive it. Callers pass a
// sum of points with the number of points as scale, so midpoints and centroids need no fractions:
// the midpoint of (0,0) and (3,1) is passed as (3,1) with scale 2.
struct Domain {
    const Ring* outline;
    const std::vector<Ring>* holes;

    bool contains(int64_t px, int64_t py, int64_t scale) const {
        if (!inside_ring(*outline, px, py, scale)) {
            return false;
        }
        for (const Ring& hole : *holes) {
            if (inside_ring(hole, px, py, scale)) {
                return false;
            }
        }
        return true;
    }
};

// Two indices into the point list. The order of a and b carries no meaning, so comparisons must
// accept both.
struct Segment {
    int a;
    int b;
};

std::string describe(Point p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

bool check_ring_shape(const Ring& ring, const char* name, std::string* error) {
    if (ring.size() < 3) {
        *error = std::string(name) + " needs at least three points";
        return false;
    }
    // The wrap from last to first means that a ring closed by writing its first point again is
    // refused. Equal points further apart in the ring are left to check_rings_apart.
    for (size_t i = 0; i < ring.size(); ++i) {
        if (same(ring[i], ring[(i + 1) % ring.size()])) {
            *error = std::string(name) + " repeats the point " + describe(ring[i]);
            return false;
        }
    }
    if (doubled_area(ring) == 0) {
        *error = std::string(name) + " encloses no area";
        return false;
    }
    return true;
}

// Edges of all rings may meet only where two edges of one ring follow each
// other, and there only at their common point.
bool check_rings_apart(const std::vector<const Ring*>& rings, std::string* error) {
    struct RingEdge {
        size_t ring;
        size_t index;
        Point a;
        Point b;
    };
    std::vector<RingEdge> edges;
    for (size_t r = 0; r < rings.size(); ++r) {
        const Ring& ring = *rings[r];
        for (size_t i = 0; i < ring.size(); ++i) {
            edges.push_back({r, i, ring[i], ring[(i + 1) % ring.size()]});
        }
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t k = i + 1; k < edges.size(); ++k) {
            const RingEdge& e = edges[i];
            const RingEdge& f = edges[k];
            const size_t size = rings[e.ring]->size();
            // The modulo makes the last edge and the first one neighbours. In a triangle every
            // pair of edges is neighbouring.
            const bool follows = e.ring == f.ring && (f.index == (e.index + 1) % size ||
                                                      e.index == (f.index + 1) % size);
            bool bad = false;
            if (follows) {
                // Consecutive edges that fold back onto each other form a spike.
                const Point shared = same(e.b, f.a) ? e.b : e.a;
                const Point e_far = same(e.a, shared) ? e.b : e.a;
                const Point f_far = same(f.a, shared) ? f.b : f.a;
                // With (0,0)-(5,0) followed by (5,0)-(2,0), the shared point is (5,0) and the far
                // end (2,0) lies on the first edge, so the pair is refused.
                bad = on_segment(e_far, shared, f_far) || on_segment(f_far, shared, e_far);
            } else {
                bad = segments_touch(e.a, e.b, f.a, f.b);
            }
            if (bad) {
                *error = "edges " + describe(e.a) + "-" + describe(e.b) + " and " + describe(f.a) +
                         "-" + describe(f.b) + " cross or touch";
                return false;
            }
        }
    }
    return true;
}

// Must run after check_rings_apart: once no edges touch, a ring lies wholly on one side of
// another, so a single vertex decides for the whole hole. Trying each hole against all the others
// finds nesting whichever of the two is listed first.
bool check_holes_placed(const Ring& outline, const std::vector<Ring>& holes, std::string* error) {
    for (size_t h = 0; h < holes.size(); ++h) {
        const Point p = holes[h][0];
        if (!inside_ring(outline, p.x, p.y, 1)) {
            *error = "hole " + std::to_string(h + 1) + " is not inside the outline";
            return false;
        }
        for (size_t other = 0; other < holes.size(); ++other) {
            if (other != h && inside_ring(holes[other], p.x, p.y, 1)) {
                *error = "hole " + std::to_string(h + 1) + " lies inside another hole";
                return false;
            }
        }
    }
    return true;
}

// Every chord that stays in the open space, shortest first, is kept unless it
// crosses one already kept: the result is a triangulation of the domain.
std::vector<Segment> greedy_edges(const std::vector<Point>& points,
                                  const std::vector<Segment>& constraints, const Domain& domain) {
    // Starting from the ring edges ensures that they survive and that no chord can cross them.
    std::vector<Segment> kept = constraints;
    std::vector<std::pair<int64_t, Segment>> candidates;
    auto is_constraint = [&](int a, int b) {
        for (const Segment& c : constraints) {
            if ((c.a == a && c.b == b) || (c.a == b && c.b == a)) {
                return true;
            }
        }
        return false;
    };
    const int count = static_cast<int>(points.size());
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            if (is_constraint(a, b)) {
                continue;
            }
            const Point pa = points[a], pb = points[b];
            // The midpoint shows on which side of the boundary the chord runs. Together with the
            // two tests below, which rule out passing through a vertex or crossing a ring edge, it
            // proves that the whole chord is inside.
            bool usable = domain.contains(int64_t{pa.x} + pb.x, int64_t{pa.y} + pb.y, 2);
            for (int v = 0; usable && v < count; ++v) {
                // A chord running through a third vertex would leave an edge that neighbouring
                // triangles share only in part. It also rules out collinear overlaps, which
                // properly_cross does not see.
                usable = !strictly_inside_segment(points[v], pa, pb);
            }
            for (size_t c = 0; usable && c < constraints.size(); ++c) {
                usable =
                    !properly_cross(pa, pb, points[constraints[c].a], points[constraints[c].b]);
            }
            if (usable) {
                // Squared length gives the same order as length and stays exact.
                const int64_t dx = pa.x - pb.x, dy = pa.y - pb.y;
                candidates.push_back({dx * dx + dy * dy, {a, b}});
            }
        }
    }
    // Chords of equal length keep the order in which they were generated, so the same input gives
    // the same edges.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& candidate : candidates) {
        const Point pa = points[candidate.second.a], pb = points[candidate.second.b];
        bool crosses = false;
        for (size_t k = 0; !crosses && k < kept.size(); ++k) {
            crosses = properly_cross(pa, pb, points[kept[k].a], points[kept[k].b]);
        }
        if (!crosses) {
            kept.push_back(candidate.second);
        }
    }
    return kept;
}

struct Face {
    int v[3];
};

// Looks for three mutually linked vertices with i < j < k, so each triangle is found once. Its
// winding follows from where the points lie and may go either way, which later code has to allow
// for.
std::vector<Face> faces_of(const std::vector<Point>& points, const std::vector<Segment>& edges,
                           const Domain& domain) {
    const int count = static_cast<int>(points.size());
    std::vector<std::vector<bool>> linked(count, std::vector<bool>(count, false));
    for (const Segment& e : edges) {
        linked[e.a][e.b] = linked[e.b][e.a] = true;
    }
    std::vector<Face> faces;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (!linked[i][j]) {
                continue;
            }
            for (int k = j + 1; k < count; ++k) {
                if (!linked[j][k] || !linked[i][k]) {
                    continue;
                }
                const Point a = points[i], b = points[j], c = points[k];
                if (cross(a, b, c) == 0) {
                    continue;
                }
                bool empty = true;
                for (int v = 0; empty && v < count; ++v) {
                    if (v == i || v == j || v == k) {
                        continue;
                    }
                    const Point p = points[v];
                    const int s1 = sign(cross(a, b, p)), s2 = sign(cross(b, c, p)),
                              s3 = sign(cross(c, a, p));
                    // A point is in the triangle or on its border when no two of the three signs
                    // oppose each other; testing both directions covers both windings. Without
                    // this, a large triangle enclosing smaller ones would be added on top of them.
                    empty = !((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0));
                }
                // The centroid test drops a triangular hole, whose three edges are all linked and
                // whose inside holds no vertex. The corner sum is three times the centroid, hence
                // scale 3.
                if (empty &&
                    domain.contains(int64_t{a.x} + b.x + c.x, int64_t{a.y} + b.y + c.y, 3)) {
                    faces.push_back({{i, j, k}});
                }
            }
        }
    }
    return faces;
}

// d lies strictly inside the circle through a, b and c.
bool in_circumcircle(Point a, Point b, Point c, Point d) {
    // The sign of the determinant below depends on the winding of a, b and c, so they are first
    // put in the order that makes cross positive.
    if (cross(a, b, c) < 0) {
        std::swap(b, c);
    }
    const int64_t adx = a.x - d.x, ady = a.y - d.y;
    const int64_t bdx = b.x - d.x, bdy = b.y - d.y;
    const int64_t cdx = c.x - d.x, cdy = c.y - d.y;
    const int64_t ad = adx * adx + ady * ady;
    const int64_t bd = bdx * bdx + bdy * bdy;
    const int64_t cd = cdx * cdx + cdy * cdy;
    // The terms are of fourth degree in the differences to d, so 64 bits suffice while those
    // differences stay within about 29000.
    const int64_t det =
        adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
    // Four points on one circle give 0 and count as outside. That keeps the two diagonals of a
    // square from being flipped back and forth for ever.
    return det > 0;
}

// Expects a and b to be two corners of the face; the third one is returned.
int opposite(const Face& face, int a, int b) {
    for (int v : face.v) {
        if (v != a && v != b) {
            return v;
        }
    }
    return -1;
}

// One Lawson flip of an unconstrained edge that is not locally Delaunay;
// false when there is none left.
bool flip_one(const std::vector<Point>& points, const std::vector<Segment>& constraints,
              std::vector<Face>* faces) {
    // Keyed by the smaller index first, so both faces at an edge land in the same entry whatever
    // their winding. The map is rebuilt on each call because a flip changes which faces meet at
    // which edges.
    std::map<std::pair<int, int>, std::vector<size_t>> faces_at;
    for (size_t f = 0; f < faces->size(); ++f) {
        const Face& face = (*faces)[f];
        for (int e = 0; e < 3; ++e) {
            const int a = face.v[e], b = face.v[(e + 1) % 3];
            faces_at[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    }
    for (const Segment& c : constraints) {
        // Removing the ring edges keeps them from being flipped, which would break the boundary of
        // the open space.
        faces_at.erase({std::min(c.a, c.b), std::max(c.a, c.b)});
    }
    for (const auto& entry : faces_at) {
        if (entry.second.size() != 2) {
            continue;
        }
        const int a = entry.first.first, b = entry.first.second;
        Face& first = (*faces)[entry.second[0]];
        Face& second = (*faces)[entry.second[1]];
        const int c = opposite(first, a, b), d = opposite(second, a, b);
        const Point pa = points[a], pb = points[b], pc = points[c], pd = points[d];
        // a and b must lie on opposite sides of line cd, or the new diagonal would leave the
        // quadrilateral formed by the two faces.
        const bool convex = sign(cross(pc, pd, pa)) * sign(cross(pc, pd, pb)) < 0;
        if (convex && in_circumcircle(pa, pb, pc, pd)) {
            // Replaces diagonal ab by cd. With a (0,0), b (8,0), c (4,1) and d (4,-1), two flat
            // triangles on the long diagonal become two on the short one. c and d were read before
            // this overwrites the faces, and faces_at is now out of date, so the function returns
            // at once.
            first = {{c, a, d}};
            second = {{c, d, b}};
            return true;
        }
    }
    return false;
}

} // namespace

int64_t doubled_area(const Ring& ring) {
    int64_t sum = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Point a = ring[i], b = ring[(i + 1) % ring.size()];
        // The shoelace sum; keeping it doubled avoids halves. A 4 by 4 square gives 32, and an
        // empty ring gives 0.
        sum += static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(b.x) * a.y;
    }
    return sum < 0 ? -sum : sum;
}

bool triangulate(const Ring& outline, const std::vector<Ring>& holes,
                 std::vector<MeshTriangle>* out, std::string* error) {
    // Cleared first, so a failed call leaves no triangles from an earlier one.
    out->clear();
    if (!check_ring_shape(outline, "the outline", error)) {
        return false;
    }
    std::vector<const Ring*> rings = {&outline};
    for (const Ring& hole : holes) {
        if (!check_ring_shape(hole, "a hole", error)) {
            return false;
        }
        rings.push_back(&hole);
    }
    if (!check_rings_apart(rings, error) || !check_holes_placed(outline, holes, error)) {
        return false;
    }
    std::vector<Point> points;
    std::vector<Segment> constraints;
    for (const Ring* ring : rings) {
        const int first = static_cast<int>(points.size());
        const int size = static_cast<int>(ring->size());
        for (int i = 0; i < size; ++i) {
            points.push_back((*ring)[i]);
            // The modulo closes each ring within its own index range: a three-point hole after a
            // four-point outline gets edges 4-5, 5-6 and 6-4.
            constraints.push_back({first + i, first + (i + 1) % size});
        }
    }
    const Domain domain = {&outline, &holes};
    std::vector<Face> faces = faces_of(points, greedy_edges(points, constraints, domain), domain);

    int64_t expected = doubled_area(outline);
    for (const Ring& hole : holes) {
        // Subtracting each hole in full is right only because holes lie inside the outline and
        // outside each other. A 10 by 10 outline with a 2 by 2 hole leaves 200 - 8 = 192.
        expected -= doubled_area(hole);
    }
    int64_t covered = 0;
    for (const Face& face : faces) {
        const int64_t area = cross(points[face.v[0]], points[face.v[1]], points[face.v[2]]);
        covered += area < 0 ? -area : area;
    }
    // Doubled areas are whole numbers, so exact equality works. Checking before the flips is
    // enough, since a flip covers the same quadrilateral as the two faces it replaces.
    if (covered != expected) {
        *error = "the triangles do not cover the open space exactly";
        return false;
    }
    // The condition does all the work: each call makes at most one flip, and the loop ends when
    // none is left.
    for (int flips = 0; flips < MAX_FLIPS && flip_one(points, constraints, &faces); ++flips) {
    }

    for (const Face& face : faces) {
        MeshTriangle triangle;
        // Start at the top-left-most corner, keep the winding: easier to read in a dump.
        int start = 0;
        for (int v = 1; v < 3; ++v) {
            const Point p = points[face.v[v]], best = points[face.v[start]];
            if (p.x < best.x || (p.x == best.x && p.y < best.y)) {
                start = v;
            }
        }
        for (int v = 0; v < 3; ++v) {
            // Rotates the corners without swapping any: start 2 gives the order 2, 0, 1.
            triangle.corner[v] = points[face.v[(start + v) % 3]];
        }
        out->push_back(triangle);
    }
    // Coordinate sums order the triangles by centroid without dividing. Ties fall through to y and
    // then to the corners, so the order does not depend on how the flips left the faces.
    std::sort(out->begin(), out->end(), [](const MeshTriangle& l, const MeshTriangle& r) {
        const int64_t lx = l.corner[0].x + l.corner[1].x + l.corner[2].x;
        const int64_t rx = r.corner[0].x + r.corner[1].x + r.corner[2].x;
        if (lx != rx) {
            return lx < rx;
        }
        const int64_t ly = l.corner[0].y + l.corner[1].y + l.corner[2].y;
        const int64_t ry = r.corner[0].y + r.corner[1].y + r.corner[2].y;
        if (ly != ry) {
            return ly < ry;
        }
        for (int v = 0; v < 3; ++v) {
            if (l.corner[v].x != r.corner[v].x) {
                return l.corner[v].x < r.corner[v].x;
            }
            if (l.corner[v].y != r.corner[v].y) {
                return l.corner[v].y < r.corner[v].y;
            }
        }
        // Identical triangles must compare as not less, because std::sort requires a strict
        // ordering.
        return false;
    });
    return true;
}

} // namespace rooms
