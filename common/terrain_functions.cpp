#include "terrain_functions.h"

#include "exact_geometry.h"
#include "gmath.h"

#include <cmath>

namespace {

// Room coordinates are far below this; under it the whole test fits in 64 bits.
constexpr uint32_t SMALL_COORDINATE = 1u << 29;

// The x of 3 or less that place_free never reaches: the room's left margin.
constexpr uint32_t LEFT_MARGIN = 3;

template <typename Wide>
bool area_test(const uint32_t* t, uint32_t px, uint32_t py) {
    const Wide x1 = t[0], y1 = t[1], x2 = t[2], y2 = t[3], x3 = t[4], y3 = t[5];
    const Wide x = px, y = py;
    auto magnitude = [](Wide v) { return v < 0 ? -v : v; };
    const Wide s1 = magnitude((x1 - x) * (y2 - y) - (x2 - x) * (y1 - y));
    const Wide s2 = magnitude((x2 - x) * (y3 - y) - (x3 - x) * (y2 - y));
    const Wide s3 = magnitude((x3 - x) * (y1 - y) - (x1 - x) * (y3 - y));
    const Wide area = magnitude((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1));
    return s1 + s2 + s3 == area;
}

// a <= truncated v <= b in either order; a truncated value below 0 (or not a
// number) lies in no range.
bool truncated_between(double v, uint32_t a, uint32_t b) {
    const double t = std::trunc(v);
    if (!(t >= 0)) {
        return false;
    }
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    return lo <= t && t <= hi;
}

bool value_between(uint32_t v, uint32_t a, uint32_t b) {
    return (a <= v && v <= b) || (b <= v && v <= a);
}

double slope(uint32_t xa, uint32_t ya, uint32_t xb, uint32_t yb) {
    return (static_cast<double>(yb) - static_cast<double>(ya)) /
           (static_cast<double>(xb) - static_cast<double>(xa));
}

void corner_position(int corner, int32_t x, int32_t y, int8_t w, int8_t h, int32_t* cx,
                     int32_t* cy) {
    const int32_t left = x - w / 2;
    const int32_t top = y - h / 2;
    *cx = (corner == 1 || corner == 2) ? left + w : left;
    *cy = (corner >= 2) ? top + h : top;
}

enum class WalkKind { Probe, Moving, Sight };

struct Point {
    uint32_t x;
    uint32_t y;
};

Point vertex(const uint32_t* row, int v) { return {row[2 * v], row[2 * v + 1]}; }

// Direction of vertex v seen from s; at the vertex itself, the direction
// pointing out of the triangle there.
double vertex_direction(const uint32_t* row, int v, Point s) {
    const Point p = vertex(row, v);
    if (gmath::point_distance(s.x, s.y, p.x, p.y) != 0) {
        return gmath::point_direction2(s.x, s.y, p.x, p.y);
    }
    const int first = v == 0 ? 1 : 0;
    const int second = v == 2 ? 1 : 2;
    const Point pa = vertex(row, first);
    const Point pb = vertex(row, second);
    const double a = gmath::point_direction2(s.x, s.y, pa.x, pa.y);
    const double b = gmath::point_direction2(s.x, s.y, pb.x, pb.y);
    double average = (a + b) / 2;
    if (gmath::angle_diff(a, average) < gmath::degtorad(90)) {
        average += gmath::degtorad(180);
    }
    while (average > gmath::degtorad(360)) {
        average -= gmath::degtorad(360);
    }
    return average;
}

struct Edge {
    int first;
    int second;
};

// The edge through which the straight path from s towards t leaves the row.
Edge pick_exit_edge(const uint32_t* row, Point s, Point t) {
    double ang[3];
    for (int v = 0; v < 3; ++v) {
        ang[v] = vertex_direction(row, v, s);
    }
    int vmin = 2;
    if (ang[1] >= ang[0] && ang[2] >= ang[0]) {
        vmin = 0;
    } else if (ang[2] >= ang[1]) {
        vmin = 1;
    }
    int vmax = 2;
    if (ang[0] >= ang[1] && ang[0] >= ang[2]) {
        vmax = 0;
    } else if (ang[1] >= ang[2]) {
        vmax = 1;
    }
    int vmid = 0;
    if (vmin == 0 || vmax == 0) {
        vmid = (vmin == 1 || vmax == 1) ? 2 : 1;
    }
    // A target equal to the start has no direction: it takes the wrapping sector.
    if (s.x != t.x || s.y != t.y) {
        const double target = gmath::point_direction2(s.x, s.y, t.x, t.y);
        if (ang[vmin] <= target && target <= ang[vmid]) {
            return {vmin, vmid};
        }
        if (ang[vmid] <= target && target <= ang[vmax]) {
            return {vmid, vmax};
        }
    }
    return {vmin, vmax};
}

// The first listed neighbour that shares the edge, or 0 when the edge is solid.
uint32_t neighbour_across(const Triangle* terrain, uint32_t row, Point a, Point b) {
    for (int k = 0; k < 3; ++k) {
        const uint32_t n = terrain[row][NEIGHBOUR_WORD + k];
        if (n != 0 && n < TERRAIN_ROWS && is_side_of_triangle(terrain, n, a.x, a.y, b.x, b.y)) {
            return n;
        }
    }
    return 0;
}

// The truncated crossing can land just outside the next triangle; try the
// diagonal neighbours, at most one move per horizontal direction.
Point nudge_into_triangle(const Triangle* terrain, uint32_t row, Point p) {
    if (in_triangle(terrain, row, p.x, p.y)) {
        return p;
    }
    for (int dx = -1; dx <= 1; dx += 2) {
        for (int dy = -1; dy <= 1; dy += 2) {
            const uint32_t nx = p.x + static_cast<uint32_t>(dx);
            const uint32_t ny = p.y + static_cast<uint32_t>(dy);
            if (in_triangle(terrain, row, nx, ny)) {
                p = {nx, ny};
                break;
            }
        }
    }
    return p;
}

// Rows the exact search below has reached, one bit a row.
struct RowSet {
    uint64_t bits[(TERRAIN_ROWS + 63) / 64] = {};
    bool insert(uint32_t row) {
        const uint64_t bit = uint64_t(1) << (row % 64);
        const bool fresh = (bits[row / 64] & bit) == 0;
        bits[row / 64] |= bit;
        return fresh;
    }
};

bool pieces_touch(const SegmentPiece& a, const SegmentPiece& b) {
    return compare_parameters(a.first, b.last) <= 0 && compare_parameters(b.first, a.last) <= 0;
}

// Following the crossings misses paths that run along an edge, pass exactly
// through a vertex, or leave a start row that holds the start only on its
// boundary. This settles them exactly: the path is free when pieces of it in
// closed triangles, each reached from the start row across a listed
// neighbour whose piece touches its own, reach the target. Every row is
// looked at once; on success the row holding the target is returned.
uint32_t cover_by_linked_rows(const Triangle* terrain, Point s, Point t, uint32_t start_row,
                              WalkSteps& steps) {
    const SegmentParameter at_target = {1, 1};
    SegmentPiece piece;
    if (!segment_piece_in_triangle(terrain[start_row], s.x, s.y, t.x, t.y, &piece) ||
        piece.first.num != 0) {
        return 0;
    }
    uint16_t pending[TERRAIN_ROWS];
    uint32_t pending_count = 0;
    RowSet reached;
    reached.insert(start_row);
    pending[pending_count++] = static_cast<uint16_t>(start_row);
    // Counted in a local, kept in a register across the calls.
    uint64_t taken = steps.taken;
    const uint64_t limit = steps.limit;
    while (pending_count > 0 && taken < limit) {
        taken += EXACT_ROW_STEPS;
        const uint32_t row = pending[--pending_count];
        segment_piece_in_triangle(terrain[row], s.x, s.y, t.x, t.y, &piece);
        if (compare_parameters(piece.last, at_target) == 0) {
            steps.taken = taken;
            return row;
        }
        for (int k = 0; k < 3; ++k) {
            const uint32_t n = terrain[row][NEIGHBOUR_WORD + k];
            SegmentPiece next;
            if (n != 0 && n < TERRAIN_ROWS &&
                segment_piece_in_triangle(terrain[n], s.x, s.y, t.x, t.y, &next) &&
                pieces_touch(piece, next) && reached.insert(n)) {
                pending[pending_count++] = static_cast<uint16_t>(n);
            }
        }
    }
    steps.taken = taken;
    return 0;
}

// Follows the path's crossings from triangle to triangle; false where a
// crossing is missed or meets a wall. A step that leads back to the row and
// point of the step before it would repeat those two for ever (two rows that
// each list the other across one edge, as copies or overlapping rows do), so
// it answers at once what the bound would answer.
bool follow_crossings(const Triangle* terrain, Point s, Point t, uint32_t row, WalkKind kind,
                      int32_t* recorded_row, WalkSteps& steps) {
    Point previous_start = s;
    uint32_t previous_row = TERRAIN_ROWS;
    // Counted in a local, kept in a register across the calls.
    uint64_t taken = steps.taken;
    const uint64_t limit = steps.limit;
    bool free = false;
    for (int step = 0; step < MAX_WALK_STEPS && taken < limit; ++step) {
        ++taken;
        if (in_triangle(terrain, row, t.x, t.y)) {
            free = true;
            break;
        }
        const uint32_t* current = terrain[row];
        const Edge edge = pick_exit_edge(current, s, t);
        const Point a = vertex(current, edge.first);
        const Point b = vertex(current, edge.second);
        double cross_x = 0;
        double cross_y = 0;
        if (!segment_collision(s.x, s.y, t.x, t.y, a.x, a.y, b.x, b.y, &cross_x, &cross_y)) {
            break;
        }
        const uint32_t next = neighbour_across(terrain, row, a, b);
        if (next == 0) {
            break;
        }
        // The crossing lies on both segments, so its truncation fits 32 bits.
        Point start = {static_cast<uint32_t>(cross_x), static_cast<uint32_t>(cross_y)};
        if (kind != WalkKind::Probe) {
            start = nudge_into_triangle(terrain, next, start);
        }
        if (next == previous_row && start.x == previous_start.x && start.y == previous_start.y) {
            break;
        }
        if (recorded_row != nullptr) {
            *recorded_row = static_cast<int32_t>(next);
        }
        previous_start = s;
        previous_row = row;
        s = start;
        row = next;
    }
    steps.taken = taken;
    return free;
}

bool walk(const Triangle* terrain, Point s, Point t, uint32_t row, WalkKind kind,
          int32_t* recorded_row, WalkSteps& steps) {
    if (kind != WalkKind::Sight && t.x <= LEFT_MARGIN) {
        return false;
    }
    if (row >= TERRAIN_ROWS) {
        return false;
    }
    if (follow_crossings(terrain, s, t, row, kind, recorded_row, steps)) {
        return true;
    }
    const uint32_t holding_target = cover_by_linked_rows(terrain, s, t, row, steps);
    if (holding_target == 0) {
        return false;
    }
    if (recorded_row != nullptr) {
        *recorded_row = static_cast<int32_t>(holding_target);
    }
    return true;
}

} // namespace

// A wrapped coordinate (2^31 and above, from a corner left of or above the
// room) stays a large unsigned number here, never a negative one.
bool in_triangle(const Triangle* terrain, uint32_t row, uint32_t x, uint32_t y) {
    const uint32_t* t = terrain[row];
    const uint32_t all = t[0] | t[1] | t[2] | t[3] | t[4] | t[5] | x | y;
    if (all < SMALL_COORDINATE) {
        return area_test<int64_t>(t, x, y);
    }
    return area_test<__int128>(t, x, y);
}

bool is_side_of_triangle(const Triangle* terrain, uint32_t row, uint32_t ax, uint32_t ay,
                         uint32_t bx, uint32_t by) {
    const uint32_t* t = terrain[row];
    auto is_vertex = [t](uint32_t px, uint32_t py) {
        return (t[0] == px && t[1] == py) || (t[2] == px && t[3] == py) ||
               (t[4] == px && t[5] == py);
    };
    return is_vertex(ax, ay) && is_vertex(bx, by);
}

bool segment_collision(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, uint32_t x3,
                       uint32_t y3, uint32_t x4, uint32_t y4, double* out_x, double* out_y) {
    const bool first_vertical = x1 == x2;
    const bool second_vertical = x3 == x4;
    if (!first_vertical && !second_vertical) {
        const double m1 = slope(x1, y1, x2, y2);
        const double m2 = slope(x3, y3, x4, y4);
        if (m1 == m2) {
            return false;
        }
        const double mx = (static_cast<double>(x1) * m1 - static_cast<double>(x3) * m2 -
                           static_cast<double>(y1) + static_cast<double>(y3)) /
                          (m1 - m2);
        // Across a horizontal edge the meeting y is the edge's own: computed
        // through the slope it can round to 127.99999999999997 and truncate
        // one pixel short, refusing a crossing that lies on the edge.
        const double my = m2 == 0 ? static_cast<double>(y3)
                                  : static_cast<double>(y1) + (mx - static_cast<double>(x1)) * m1;
        *out_x = mx;
        *out_y = my;
        return truncated_between(mx, x3, x4) && truncated_between(my, y3, y4) &&
               truncated_between(mx, x1, x2) && truncated_between(my, y1, y2);
    }
    if (first_vertical && !second_vertical) {
        if (!value_between(x1, x3, x4)) {
            return false;
        }
        const double my = static_cast<double>(y3) +
                          (static_cast<double>(x1) - static_cast<double>(x3)) * slope(x3, y3, x4, y4);
        *out_x = x1;
        *out_y = my;
        return truncated_between(my, y1, y2);
    }
    if (!first_vertical && second_vertical) {
        if (!value_between(x3, x1, x2)) {
            return false;
        }
        const double my = static_cast<double>(y1) +
                          (static_cast<double>(x3) - static_cast<double>(x1)) * slope(x1, y1, x2, y2);
        *out_x = x3;
        *out_y = my;
        return truncated_between(my, y3, y4);
    }
    return false;
}

void set_triangle(const Triangle* terrain, int32_t* out, int32_t x, int32_t y, uint32_t count) {
    if (count > TERRAIN_ROWS) {
        count = TERRAIN_ROWS;
    }
    // Starting at 0 and scanning from row 1 gives what a scan over the all-zero
    // row 0 would: the highest containing row, or 0.
    int32_t found = 0;
    for (uint32_t row = 1; row < count; ++row) {
        if (in_triangle(terrain, row, static_cast<uint32_t>(x), static_cast<uint32_t>(y))) {
            found = static_cast<int32_t>(row);
        }
    }
    *out = found;
}

void set_triangles(const Triangle* terrain, int32_t* out, int32_t x, int32_t y, int8_t w, int8_t h,
                   uint32_t count) {
    for (int corner = 0; corner < 4; ++corner) {
        int32_t cx = 0;
        int32_t cy = 0;
        corner_position(corner, x, y, w, h, &cx, &cy);
        set_triangle(terrain, &out[corner], cx, cy, count);
    }
}

bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t row, WalkSteps& steps) {
    if (row < 0) {
        return false;
    }
    return walk(terrain, {x0, y0}, {x1, y1}, static_cast<uint32_t>(row), WalkKind::Probe, nullptr,
                steps);
}

bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t* corner_rows, int8_t corner, WalkSteps& steps) {
    const int32_t row = corner_rows[corner];
    if (row < 0) {
        return false;
    }
    return walk(terrain, {x0, y0}, {x1, y1}, static_cast<uint32_t>(row), WalkKind::Moving,
                &corner_rows[corner], steps);
}

bool line_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               uint32_t row, WalkSteps& steps) {
    return walk(terrain, {x0, y0}, {x1, y1}, row, WalkKind::Sight, nullptr, steps);
}

bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t row) {
    WalkSteps unlimited;
    return place_free(terrain, x0, y0, x1, y1, row, unlimited);
}

bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t* corner_rows, int8_t corner) {
    WalkSteps unlimited;
    return place_free(terrain, x0, y0, x1, y1, corner_rows, corner, unlimited);
}

bool line_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               uint32_t row) {
    WalkSteps unlimited;
    return line_free(terrain, x0, y0, x1, y1, row, unlimited);
}
