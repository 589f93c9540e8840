// The collision walk as it was before paths along edges, through vertices
// and from boundary start rows were let through: kept word for word as the
// reference the mend is measured against. Never linked into the game.
#include "walk_before.h"

#include "gmath.h"
#include "terrain_functions.h"

namespace walk_before {
namespace {

constexpr int MAX_WALK_STEPS = static_cast<int>(TERRAIN_ROWS);
constexpr uint32_t LEFT_MARGIN = 3;

enum class WalkKind { Probe, Moving, Sight };

struct Point {
    uint32_t x;
    uint32_t y;
};

Point vertex(const uint32_t* row, int v) {
    return {row[2 * v], row[2 * v + 1]};
}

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

bool walk(const Triangle* terrain, Point s, Point t, uint32_t row, WalkKind kind,
          int32_t* recorded_row) {
    if (kind != WalkKind::Sight && t.x <= LEFT_MARGIN) {
        return false;
    }
    if (row >= TERRAIN_ROWS) {
        return false;
    }
    for (int step = 0; step < MAX_WALK_STEPS; ++step) {
        if (in_triangle(terrain, row, t.x, t.y)) {
            return true;
        }
        const uint32_t* current = terrain[row];
        const Edge edge = pick_exit_edge(current, s, t);
        const Point a = vertex(current, edge.first);
        const Point b = vertex(current, edge.second);
        double cross_x = 0;
        double cross_y = 0;
        if (!segment_collision(s.x, s.y, t.x, t.y, a.x, a.y, b.x, b.y, &cross_x, &cross_y)) {
            return false;
        }
        const uint32_t next = neighbour_across(terrain, row, a, b);
        if (next == 0) {
            return false;
        }
        // The crossing lies on both segments, so its truncation fits 32 bits.
        Point start = {static_cast<uint32_t>(cross_x), static_cast<uint32_t>(cross_y)};
        if (kind != WalkKind::Probe) {
            start = nudge_into_triangle(terrain, next, start);
        }
        if (recorded_row != nullptr) {
            *recorded_row = static_cast<int32_t>(next);
        }
        s = start;
        row = next;
    }
    return false;
}

} // namespace

bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t row) {
    if (row < 0) {
        return false;
    }
    return walk(terrain, {x0, y0}, {x1, y1}, static_cast<uint32_t>(row), WalkKind::Probe, nullptr);
}

bool place_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                int32_t* corner_rows, int8_t corner) {
    const int32_t row = corner_rows[corner];
    if (row < 0) {
        return false;
    }
    return walk(terrain, {x0, y0}, {x1, y1}, static_cast<uint32_t>(row), WalkKind::Moving,
                &corner_rows[corner]);
}

bool line_free(const Triangle* terrain, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               uint32_t row) {
    return walk(terrain, {x0, y0}, {x1, y1}, row, WalkKind::Sight, nullptr);
}

} // namespace walk_before
