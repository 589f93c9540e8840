/*
 * Decides in exact integer arithmetic whether a segment stays inside the union of closed terrain
 * triangles. Each triangle cuts the segment to one interval of the parameter t, 0 at the first end
 * and 1 at the second, with both ends kept as unreduced fractions. segment_in_open_space sorts
 * these intervals and looks for a gap, while segment_in_linked_space spreads from a start triangle
 * through neighbour links. Both skip row 0 and cap the count at TERRAIN_ROWS.
 */
#include "exact_geometry.h"

#include <algorithm>
#include <vector>

namespace {

using Wide = __int128;

using Fraction = SegmentParameter;
using Interval = SegmentPiece;

// Two factors below 2^62 give a product below 2^124, which fits the signed 128-bit type.
constexpr Wide DIRECT_LIMIT = Wide(1) << 62;

// -1, 0 or 1 as a / b is below, equal to or above c / d (all non-negative,
// b and d positive). Small terms are cross-multiplied; large ones go by
// continued fractions, which never overflow.
int compare(Fraction p, Fraction q) {
    Wide a = p.num, b = p.den, c = q.num, d = q.den;
    if (a < DIRECT_LIMIT && b < DIRECT_LIMIT && c < DIRECT_LIMIT && d < DIRECT_LIMIT) {
        const Wide left = a * d;
        const Wide right = c * b;
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    for (;;) {
        const Wide qa = a / b;
        const Wide qc = c / d;
        if (qa != qc) {
            return qa < qc ? -1 : 1;
        }
        const Wide ra = a - qa * b;
        const Wide rc = c - qc * d;
        // The whole parts are equal here, so a side without remainder is the smaller one. Leaving
        // now also keeps the next round from dividing by zero.
        if (ra == 0 || rc == 0) {
            return ra == rc ? 0 : (ra == 0 ? -1 : 1);
        }
        // ra / b against rc / d is d / rc against b / ra.
        a = d;
        // a and c must take the old d and b before those are overwritten. For 7/3 against 5/2,
        // both whole parts are 2 and both remainders 1, so the next round compares 2/1 with 3/1
        // and returns -1.
        c = b;
        b = rc;
        d = ra;
    }
}

// The part of the segment where the linear function with value f0 at t = 0
// and f1 at t = 1 is not negative, cut into `span`. False when nothing is left.
bool keep_non_negative(Wide f0, Wide f1, Interval* span) {
    if (f0 >= 0 && f1 >= 0) {
        return true;
    }
    if (f0 < 0 && f1 < 0) {
        return false;
    }
    // The function is zero at t = f0 / (f0 - f1).
    if (f0 >= 0) {
        // With f0 = 6 and f1 = -2 the bound is 6/8, so only t up to 3/4 remains.
        const Fraction bound = {f0, f0 - f1};
        if (compare(bound, span->last) < 0) {
            span->last = bound;
        }
    } else {
        // Both terms are negated because compare needs a positive denominator: f0 = -2 and f1 = 6
        // give 2/8.
        const Fraction bound = {-f0, f1 - f0};
        if (compare(bound, span->first) > 0) {
            span->first = bound;
        }
    }
    // Equality passes, so a segment that only touches the triangle at one point still yields a
    // piece.
    return compare(span->first, span->last) <= 0;
}

// Vertices have 32 bits and segment ends 64, so the products in cross and dot stay within about
// 2^96. Such values can exceed DIRECT_LIMIT, which is when compare needs its slower path.
struct Point {
    Wide x;
    Wide y;
};

// The sign tells on which side of the line o-a the point b lies. It is linear in b, so its values
// at the two segment ends are all keep_non_negative needs.
Wide cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Wide dot(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.x - o.x) + (a.y - o.y) * (b.y - o.y);
}

// The part of the segment p0-p1 inside the closed convex hull of the
// triangle's vertices; false when it misses the hull.
bool clip_to_triangle(const uint32_t* row, Point p0, Point p1, Interval* span) {
    const Point v[3] = {{row[0], row[1]}, {row[2], row[3]}, {row[4], row[5]}};
    const Wide area = cross(v[0], v[1], v[2]);
    if (area != 0) {
        // Turns the inside of every edge positive, whichever way round the vertices are listed.
        const Wide sign = area > 0 ? 1 : -1;
        for (int k = 0; k < 3; ++k) {
            const Point a = v[k];
            const Point b = v[(k + 1) % 3];
            if (!keep_non_negative(sign * cross(a, b, p0), sign * cross(a, b, p1), span)) {
                return false;
            }
        }
        return true;
    }
    // Collinear vertices: the hull is the segment between the two farthest
    // apart, or a single point.
    Point q0 = v[0];
    Point q1 = v[1];
    Wide longest = dot(v[0], v[1], v[1]);
    for (int k = 0; k < 3; ++k) {
        const Point a = v[k];
        const Point b = v[(k + 1) % 3];
        const Wide length = dot(a, b, b);
        if (length > longest) {
            longest = length;
            q0 = a;
            q1 = b;
        }
    }
    // All three vertices coincide. cross and dot would be zero everywhere and accept any segment,
    // so x and y are each pinned from both sides instead.
    if (longest == 0) {
        return keep_non_negative(p0.x - q0.x, p1.x - q0.x, span) &&
               keep_non_negative(q0.x - p0.x, q0.x - p1.x, span) &&
               keep_non_negative(p0.y - q0.y, p1.y - q0.y, span) &&
               keep_non_negative(q0.y - p0.y, q0.y - p1.y, span);
    }
    // Requiring side and its negative to be non-negative keeps only points on the line; the two
    // along tests keep those between q0 and q1. For q0 = (0,0), q1 = (4,0) and a segment from
    // (-4,0) to (4,0), along runs from -16 to 16 and the piece is t from 1/2 to 1.
    const Wide side0 = cross(q0, q1, p0);
    const Wide side1 = cross(q0, q1, p1);
    const Wide along0 = dot(q0, q1, p0);
    const Wide along1 = dot(q0, q1, p1);
    return keep_non_negative(side0, side1, span) && keep_non_negative(-side0, -side1, span) &&
           keep_non_negative(along0, along1, span) &&
           keep_non_negative(longest - along0, longest - along1, span);
}

// A cheap rejection before the exact clipping. Touching boxes count as overlapping, since the
// triangles are closed.
bool boxes_overlap(const uint32_t* row, Point p0, Point p1) {
    const Wide low_x = std::min(p0.x, p1.x), high_x = std::max(p0.x, p1.x);
    const Wide low_y = std::min(p0.y, p1.y), high_y = std::max(p0.y, p1.y);
    const Wide min_x = std::min({row[0], row[2], row[4]});
    const Wide max_x = std::max({row[0], row[2], row[4]});
    const Wide min_y = std::min({row[1], row[3], row[5]});
    const Wide max_y = std::max({row[1], row[3], row[5]});
    return min_x <= high_x && low_x <= max_x && min_y <= high_y && low_y <= max_y;
}

} // namespace

bool segment_in_open_space(const Triangle* terrain, uint32_t triangle_count, int64_t x0, int64_t y0,
                           int64_t x1, int64_t y1) {
    const uint32_t count = std::min(triangle_count, TERRAIN_ROWS);
    const Point p0 = {x0, y0};
    const Point p1 = {x1, y1};
    Interval spans[TERRAIN_ROWS];
    uint32_t found = 0;
    for (uint32_t row = 1; row < count; ++row) {
        if (!boxes_overlap(terrain[row], p0, p1)) {
            continue;
        }
        // A failed clip may leave a half-cut span in this slot, but found does not advance, so the
        // next call resets and reuses it.
        if (segment_piece_in_triangle(terrain[row], x0, y0, x1, y1, &spans[found])) {
            ++found;
        }
    }
    std::sort(spans, spans + found,
              [](const Interval& a, const Interval& b) { return compare(a.first, b.first) < 0; });
    // The closed pieces cover [0, 1] when each starts no later than the
    // covered part so far ends.
    Fraction covered = {0, 1};
    // Pieces 0 to 1/2 and 1/4 to 1 cover everything; if the second began at 3/5, the gap after 1/2
    // could not be filled later, as the remaining pieces start no earlier.
    for (uint32_t k = 0; k < found; ++k) {
        if (compare(spans[k].first, covered) > 0) {
            return false;
        }
        if (compare(spans[k].last, covered) > 0) {
            covered = spans[k].last;
        }
    }
    return found > 0 && compare(covered, {1, 1}) >= 0;
}

int compare_parameters(SegmentParameter p, SegmentParameter q) {
    return compare(p, q);
}

bool segment_piece_in_triangle(const uint32_t* row, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                               SegmentPiece* piece) {
    *piece = {{0, 1}, {1, 1}};
    return clip_to_triangle(row, {x0, y0}, {x1, y1}, piece);
}

// With equal ends each linear function is constant, so a triangle keeps the whole interval or
// nothing, and one triangle holding the point suffices.
bool point_in_open_space(const Triangle* terrain, uint32_t triangle_count, int64_t x, int64_t y) {
    return segment_in_open_space(terrain, triangle_count, x, y, x, y);
}

bool segment_in_linked_space(const Triangle* terrain, uint32_t triangle_count, int64_t x0,
                             int64_t y0, int64_t x1, int64_t y1, uint32_t start_row) {
    const uint32_t count = std::min(triangle_count, TERRAIN_ROWS);
    std::vector<SegmentPiece> pieces(count);
    std::vector<char> has_piece(count, 0);
    for (uint32_t row = 1; row < count; ++row) {
        has_piece[row] = segment_piece_in_triangle(terrain[row], x0, y0, x1, y1, &pieces[row]);
    }
    // The start triangle must contain the first end, meaning its piece begins at t = 0. Testing
    // the numerator is enough, whatever the denominator.
    if (start_row == 0 || start_row >= count || !has_piece[start_row] ||
        pieces[start_row].first.num != 0) {
        return false;
    }
    std::vector<char> reached(count, 0);
    reached[start_row] = 1;
    // Sweeps repeat until one adds no triangle. Rows are only ever added to reached, so this ends
    // even when the links form cycles.
    for (bool grew = true; grew;) {
        grew = false;
        for (uint32_t row = 1; row < count; ++row) {
            if (!reached[row]) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const uint32_t n = terrain[row][NEIGHBOUR_WORD + k];
                // A link of 0 means no neighbour, and links at or beyond count are ignored.
                if (n == 0 || n >= count || reached[n] || !has_piece[n]) {
                    continue;
                }
                const SegmentPiece& a = pieces[row];
                const SegmentPiece& b = pieces[n];
                // Neighbours connect only if their pieces share some t: 0 to 1/2 meets 1/2 to 1,
                // but 0 to 1/4 does not.
                if (compare_parameters(a.first, b.last) <= 0 &&
                    compare_parameters(b.first, a.last) <= 0) {
                    reached[n] = 1;
                    grew = true;
                }
            }
        }
    }
    const SegmentParameter end = {1, 1};
    for (uint32_t row = 1; row < count; ++row) {
        if (reached[row] && compare_parameters(pieces[row].last, end) == 0) {
            return true;
        }
    }
    return false;
}
