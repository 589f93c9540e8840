/*
 * Decides which pixels and short segments of a room lie in the union of its closed triangles;
 * floating point only narrows the search and exact tests settle it. RowClasses groups rows with
 * equal words, so OpenIndex works on one row per class. Its constructor paints a mask of held
 * pixels and lists the classes near each square cell. segment_open collects the classes of the
 * cells around a segment and hands those near it to segment_in_open_space as a small terrain. The
 * index keeps a pointer to the terrain and a reference to the classes, so both must outlive it.
 */
#include "snag_index.h"

#include "exact_geometry.h"
#include "terrain_functions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace level_check {
namespace {

constexpr int32_t CELL = OpenIndex::CELL;

// Compares the two halves of a cross product, which are equal when the three points lie on one
// line or coincide. The coordinates are unsigned, so they are widened before subtracting;
// otherwise a vertex left of the first would wrap. (0,0), (4,0), (8,0) gives 4 * 0 == 0 * 8, a
// flat row.
bool has_area(const uint32_t* row) {
    const int64_t ax = row[2] - int64_t{row[0]}, ay = row[3] - int64_t{row[1]};
    const int64_t bx = row[4] - int64_t{row[0]}, by = row[5] - int64_t{row[1]};
    return ax * by != ay * bx;
}

// Inclusive on all four sides, and signed because sampled boxes and cells can start left of or
// above zero while terrain words cannot.
struct Bounds {
    int64_t low_x, low_y, high_x, high_y;
};

Bounds bounds_of(const uint32_t* t) {
    return {std::min({t[0], t[2], t[4]}), std::min({t[1], t[3], t[5]}),
            std::max({t[0], t[2], t[4]}), std::max({t[1], t[3], t[5]})};
}

// Twice the signed area of (a, b, c).
__int128 turn(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
    // The difference of two 32-bit coordinates can reach about 2^32 and a product of two such
    // differences about 2^64, too much for int64_t. Casting the first factor makes the whole
    // product 128 bits wide.
    return static_cast<__int128>(bx - ax) * (cy - ay) - static_cast<__int128>(by - ay) * (cx - ax);
}

// True when all four corners of the box lie strictly on the side of the
// line a-b where `side` (the sign of a turn) is not.
bool box_beyond_line(int64_t ax, int64_t ay, int64_t bx, int64_t by, int side, const Bounds& box) {
    const int64_t xs[2] = {box.low_x, box.high_x};
    const int64_t ys[2] = {box.low_y, box.high_y};
    for (int64_t x : xs) {
        for (int64_t y : ys) {
            const __int128 t = turn(ax, ay, bx, by, x, y);
            // A corner on the line gives 0 and counts as not beyond, so shapes that only touch
            // still meet. For the line (0,0)-(8,0) and side 1, a box with y from -5 to -1 gives
            // turns of -40 and -8 and is beyond; with high_y at 0 it is not.
            if (side > 0 ? t >= 0 : t <= 0) {
                return false;
            }
        }
    }
    return true;
}

// Whether the row's closed triangle (or, for a flat row, its segment) meets
// the closed box: no box side and no edge line separates them.
bool meets_box(const uint32_t* t, const Bounds& box) {
    const Bounds own = bounds_of(t);
    // The box's own sides as separating lines. The comparisons are strict, so a shared border is
    // no separation.
    if (own.high_x < box.low_x || own.low_x > box.high_x || own.high_y < box.low_y ||
        own.low_y > box.high_y) {
        return false;
    }
    if (has_area(t)) {
        for (int v = 0; v < 3; ++v) {
            const int a = v, b = (v + 1) % 3, c = (v + 2) % 3;
            // The third vertex tells which side of the edge the triangle is on, so rows of either
            // winding work.
            const int side =
                turn(t[2 * a], t[2 * a + 1], t[2 * b], t[2 * b + 1], t[2 * c], t[2 * c + 1]) > 0
                    ? 1
                    : -1;
            if (box_beyond_line(t[2 * a], t[2 * a + 1], t[2 * b], t[2 * b + 1], side, box)) {
                return false;
            }
        }
        return true;
    }
    // A flat row: its line must pass through the box, from either side.
    int far_a = 0, far_b = 0;
    // Starts below zero so that the first pair is taken even when all three points coincide. On
    // one line the pair with the greatest sum of axis distances is the pair of outer ends.
    int64_t longest = -1;
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            const int64_t dx = int64_t{t[2 * a]} - t[2 * b],
                          dy = int64_t{t[2 * a + 1]} - t[2 * b + 1];
            const int64_t length = std::abs(dx) + std::abs(dy);
            if (length > longest) {
                longest = length;
                far_a = a;
                far_b = b;
            }
        }
    }
    // All three points are the same, and the bounds test above has already placed that point in
    // the box.
    if (longest == 0) {
        return true;
    }
    const int64_t ax = t[2 * far_a], ay = t[2 * far_a + 1], bx = t[2 * far_b],
                  by = t[2 * far_b + 1];
    // The line misses the box only when all four corners are strictly on one side of it. Together
    // with the bounds test this settles a flat row.
    return !box_beyond_line(ax, ay, bx, by, 1, box) && !box_beyond_line(ax, ay, bx, by, -1, box);
}

// Reduces a turn to -1, 0 or 1, so that products of two signs below cannot overflow.
int sign_of(__int128 v) {
    return (v > 0) - (v < 0);
}

// Whether the closed segments p0-p1 and q0-q1 (either may be a point) meet.
bool closed_segments_meet(int64_t px0, int64_t py0, int64_t px1, int64_t py1, int64_t qx0,
                          int64_t qy0, int64_t qx1, int64_t qy1) {
    const int a = sign_of(turn(px0, py0, px1, py1, qx0, qy0));
    const int b = sign_of(turn(px0, py0, px1, py1, qx1, qy1));
    const int c = sign_of(turn(qx0, qy0, qx1, qy1, px0, py0));
    const int d = sign_of(turn(qx0, qy0, qx1, qy1, px1, py1));
    // Both ends of one segment lie strictly on the same side of the other's line. This also
    // rejects a point off the other segment's line, where c and d are equal and not 0.
    if (a * b > 0 || c * d > 0) {
        return false;
    }
    // Some end is off the other line, so the two do not share a line and neither is separated from
    // the other: they cross or touch. (0,0)-(4,0) and (2,0)-(2,3) give a = 0, b = 1, c = 1, d = -1
    // and meet at (2,0).
    if (a != 0 || b != 0 || c != 0 || d != 0) {
        return true;
    }
    // On one line (or points): they meet where their ranges overlap on both axes.
    return std::max(std::min(px0, px1), std::min(qx0, qx1)) <=
               std::min(std::max(px0, px1), std::max(qx0, qx1)) &&
           std::max(std::min(py0, py1), std::min(qy0, qy1)) <=
               std::min(std::max(py0, py1), std::max(qy0, qy1));
}

// The pixels of line y that the row holds, within [low_x, high_x]: the
// crossing with the line in floating point, then settled pixel by pixel at
// both ends with the exact test (the held pixels of a line are one run).
bool line_span(const Triangle* terrain, uint32_t row, int64_t y, int64_t low_x, int64_t high_x,
               int64_t* first, int64_t* last) {
    const uint32_t* t = terrain[row];
    double least = INFINITY, most = -INFINITY;
    for (int v = 0; v < 3; ++v) {
        const int w = (v + 1) % 3;
        const int64_t xa = t[2 * v], ya = t[2 * v + 1], xb = t[2 * w], yb = t[2 * w + 1];
        if (y < std::min(ya, yb) || y > std::max(ya, yb)) {
            continue;
        }
        // A level edge on the line has no single crossing and would divide by zero, so it
        // contributes both its ends.
        const double x = ya == yb ? static_cast<double>(xa)
                                  : xa + static_cast<double>(y - ya) * (xb - xa) / (yb - ya);
        const double other = ya == yb ? static_cast<double>(xb) : x;
        least = std::min({least, x, other});
        most = std::max({most, x, other});
    }
    // No edge reaches the line, so least is still infinite; first and last are left unset.
    if (!(least <= most)) {
        return false;
    }
    // One pixel of slack on each side absorbs the rounding of the crossings; the loops below take
    // back what the exact test refuses.
    int64_t from = std::max<int64_t>(low_x, static_cast<int64_t>(std::floor(least)) - 1);
    int64_t to = std::min<int64_t>(high_x, static_cast<int64_t>(std::ceil(most)) + 1);
    while (from <= to && !row_holds(terrain, row, from, y)) {
        ++from;
    }
    while (to >= from && !row_holds(terrain, row, to, y)) {
        --to;
    }
    *first = from;
    *last = to;
    // A thin row may cross the line between two pixels. Crossings at 10.3 and 10.7 start the
    // search at 9 to 12, no pixel is held, and from ends at 13.
    return from <= to;
}

} // namespace

bool row_holds(const Triangle* terrain, uint32_t row, int64_t x, int64_t y) {
    const uint32_t* t = terrain[row];
    if (has_area(t)) {
        // The range is checked before the casts, since -1 would turn into the largest unsigned
        // value and be tested as a different pixel.
        return x >= 0 && y >= 0 && x <= UINT32_MAX && y <= UINT32_MAX &&
               in_triangle(terrain, row, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    }
    SegmentPiece piece;
    // The pixel goes in as a segment of no length, which has a piece in the row only if the point
    // itself is on it.
    return segment_piece_in_triangle(t, x, y, x, y, &piece);
}

bool rows_meet_on_segment(const uint32_t* a, const uint32_t* b, int64_t x0, int64_t y0, int64_t x1,
                          int64_t y1) {
    int64_t shared[3][2];
    int count = 0;
    for (int v = 0; v < 3; ++v) {
        const int64_t x = a[2 * v], y = a[2 * v + 1];
        bool in_b = false, seen = false;
        for (int w = 0; w < 3; ++w) {
            in_b = in_b || (b[2 * w] == x && b[2 * w + 1] == y);
        }
        // A flat row may repeat a vertex. Counting it once keeps count at the number of distinct
        // shared points, which the three-point case relies on.
        for (int k = 0; k < count; ++k) {
            seen = seen || (shared[k][0] == x && shared[k][1] == y);
        }
        if (in_b && !seen) {
            shared[count][0] = x;
            shared[count][1] = y;
            ++count;
        }
    }
    if (count == 3) {
        return true; // the same three points: the same closed triangle
    }
    // With one shared vertex both ends are entry 0 and the edge shrinks to a point. With none,
    // last is -1, and the count test must come first to keep it from being used as an index.
    const int last = count - 1;
    return count > 0 && closed_segments_meet(x0, y0, x1, y1, shared[0][0], shared[0][1],
                                             shared[last][0], shared[last][1]);
}

// Both borders are sampled, hence the extra 1: a width of 100 with a margin of 5 covers x from -5
// to 105, which is 111 columns.
SampleArea::SampleArea(int32_t width, int32_t height, int32_t margin)
    : left(-margin), top(-margin), columns(width + 2 * margin + 1), lines(height + 2 * margin + 1) {
}

RowClasses::RowClasses(const Triangle* terrain, uint32_t count) {
    count = std::min(count, TERRAIN_ROWS);
    std::map<std::array<uint32_t, TRIANGLE_WORDS>, uint32_t> id_of;
    std::vector<uint32_t> class_of(count, 0);
    std::vector<uint32_t> sizes;
    for (uint32_t row = 1; row < count; ++row) {
        std::array<uint32_t, TRIANGLE_WORDS> words;
        std::copy(terrain[row], terrain[row] + TRIANGLE_WORDS, words.begin());
        // The next free id is offered, but emplace keeps the old one if the words are known. Ids
        // therefore follow the order in which classes first appear, that is, the order of their
        // lowest rows.
        const auto found = id_of.emplace(words, static_cast<uint32_t>(sizes.size()));
        if (found.second) {
            sizes.push_back(0);
        }
        class_of[row] = found.first->second;
        ++sizes[class_of[row]];
    }
    // Running sums turn sizes into starts, with one entry more than there are classes: sizes 2, 1,
    // 3 give 0, 2, 3, 6. The extra entry lets the end of the last class be read like the others,
    // and makes size() zero when there are no rows.
    first.assign(sizes.size() + 1, 0);
    for (size_t id = 0; id < sizes.size(); ++id) {
        first[id + 1] = first[id] + sizes[id];
    }
    members.resize(first.back());
    std::vector<uint32_t> filled(first.begin(), first.end() - 1);
    // Walking the rows upwards again keeps each class's list ascending, which lowest_row needs as
    // it takes the first member.
    for (uint32_t row = 1; row < count; ++row) {
        members[filled[class_of[row]]++] = static_cast<uint16_t>(row);
    }
}

OpenIndex::OpenIndex(const Triangle* terrain_, const RowClasses& classes_, const SampleArea& area_)
    : terrain(terrain_), classes(classes_), area(area_),
      cell_columns((area_.columns - 1) / CELL + 1), cell_lines((area_.lines - 1) / CELL + 1),
      mask(static_cast<size_t>(area_.columns) * area_.lines, 0),
      first(static_cast<size_t>(cell_columns) * cell_lines + 1, 0), seen(classes_.size(), 0),
      exact_terrain(new Triangle[TERRAIN_ROWS]()) {
    // One row per class is enough, because rows with equal words hold the same pixels.
    for (uint32_t id = 0; id < classes.size(); ++id) {
        const uint32_t row = classes.lowest_row(id);
        const Bounds own = bounds_of(terrain[row]);
        const int64_t low_x = std::max<int64_t>(area.left, own.low_x);
        const int64_t high_x = std::min<int64_t>(area.left + area.columns - 1, own.high_x);
        const int64_t low_y = std::max<int64_t>(area.top, own.low_y);
        const int64_t high_y = std::min<int64_t>(area.top + area.lines - 1, own.high_y);
        for (int64_t y = low_y; y <= high_y; ++y) {
            int64_t from, to;
            if (line_span(terrain, row, y, low_x, high_x, &from, &to)) {
                uint8_t* line =
                    &mask[area.index(static_cast<int32_t>(from), static_cast<int32_t>(y))];
                std::memset(line, 1, static_cast<size_t>(to - from + 1));
            }
        }
    }
    // Two passes: count the classes of each cell, then place them.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            // Pass 0 left the count of cell k in first[k + 1], so the running sum makes first[k]
            // the start of cell k.
            for (size_t k = 1; k < first.size(); ++k) {
                first[k] += first[k - 1];
            }
            cell_classes.resize(first.back());
        }
        for (uint32_t id = 0; id < classes.size(); ++id) {
            add_class_to_cells(id, pass);
        }
        if (pass == 1) {
            // Placing advanced each cell's start to the next cell's; put them back.
            for (size_t k = first.size() - 1; k > 0; --k) {
                // Goes from the top down so that each start is read before it is overwritten.
                first[k] = first[k - 1];
            }
            first[0] = 0;
        }
    }
}

// The least and most x of the row's triangle between the lines y = top and
// y = bottom, in floating point; false when it has no point there.
bool x_extent_between(const uint32_t* t, int64_t top, int64_t bottom, double* least, double* most) {
    *least = INFINITY;
    *most = -INFINITY;
    // The extremes of a triangle cut to a band lie at its vertices inside the band or where its
    // edges cross the band's two lines, so only these are looked at.
    for (int v = 0; v < 3; ++v) {
        const int w = (v + 1) % 3;
        const int64_t xa = t[2 * v], ya = t[2 * v + 1], xb = t[2 * w], yb = t[2 * w + 1];
        if (ya >= top && ya <= bottom) {
            *least = std::min(*least, static_cast<double>(xa));
            *most = std::max(*most, static_cast<double>(xa));
        }
        for (const int64_t y : {top, bottom}) {
            // Strictly between the ends: an end on the line was already taken as a vertex, and a
            // level edge must not reach the division.
            if (ya != yb && y > std::min(ya, yb) && y < std::max(ya, yb)) {
                const double x = xa + static_cast<double>(y - ya) * (xb - xa) / (yb - ya);
                *least = std::min(*least, x);
                *most = std::max(*most, x);
            }
        }
    }
    return *least <= *most;
}

void OpenIndex::add_class_to_cells(uint32_t id, int pass) {
    const uint32_t* t = terrain[classes.lowest_row(id)];
    const Bounds own = bounds_of(t);
    const int64_t last_column = cell_columns - 1, last_line = cell_lines - 1;
    const int64_t line_from = std::max<int64_t>(0, (own.low_y - area.top) / CELL);
    const int64_t line_to = std::min<int64_t>(last_line, (own.high_y - area.top) / CELL);
    for (int64_t line = line_from; line <= line_to; ++line) {
        // The closed cell runs to the first line of the next one. Its pixels are 0 to 7 but it
        // spans 0 to 8, so the stretch between pixels 7 and 8 is covered too.
        const int64_t top = area.top + line * CELL, bottom = top + CELL;
        double least, most;
        if (!x_extent_between(t, top, bottom, &least, &most)) {
            continue;
        }
        // One cell more on each side than the extent, for its rounding; the
        // exact test below decides.
        const int64_t column_from =
            std::max<int64_t>(0, static_cast<int64_t>(std::floor((least - area.left) / CELL)) - 1);
        const int64_t column_to = std::min<int64_t>(
            last_column, static_cast<int64_t>(std::floor((most - area.left) / CELL)) + 1);
        for (int64_t column = column_from; column <= column_to; ++column) {
            const Bounds cell = {area.left + column * CELL, top, area.left + (column + 1) * CELL,
                                 bottom};
            if (!meets_box(t, cell)) {
                continue;
            }
            const size_t k = static_cast<size_t>(line * cell_columns + column);
            // Both passes must accept the same cells, or placing would run past the room that
            // counting made. Classes arrive in ascending id, so each cell's list is ascending.
            if (pass == 0) {
                ++first[k + 1];
            } else {
                cell_classes[first[k]++] = static_cast<uint16_t>(id);
            }
        }
    }
}

bool OpenIndex::segment_open(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // A new mark per call makes all entries of seen stale without clearing them. When the counter
    // wraps to 0, old marks could match again, so they are wiped and marking restarts at 1.
    if (++seen_mark == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        seen_mark = 1;
    }
    // Slot 0 stays blank because rows count from 1. A class is copied at most once per call, so
    // the scratch of TERRAIN_ROWS slots is large enough.
    uint32_t rows = 1;
    const Bounds box = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    // Both ends must lie in the area; otherwise the cell numbers would point outside first.
    const int32_t column_from = (std::min(x0, x1) - area.left) / CELL;
    const int32_t column_to = (std::max(x0, x1) - area.left) / CELL;
    const int32_t line_from = (std::min(y0, y1) - area.top) / CELL;
    const int32_t line_to = (std::max(y0, y1) - area.top) / CELL;
    for (int32_t line = line_from; line <= line_to; ++line) {
        for (int32_t column = column_from; column <= column_to; ++column) {
            const size_t k = static_cast<size_t>(line) * cell_columns + column;
            for (uint32_t c = first[k]; c < first[k + 1]; ++c) {
                const uint16_t id = cell_classes[c];
                const uint32_t* row = terrain[classes.lowest_row(id)];
                if (seen[id] != seen_mark) {
                    // Marked before the box test, so a class that misses the box is not tested
                    // again in the next cell.
                    seen[id] = seen_mark;
                    // Only the rows near the segment can hold a piece of it.
                    if (meets_box(row, box)) {
                        std::memcpy(exact_terrain[rows++], row, sizeof(Triangle));
                    }
                }
            }
        }
    }
    exact_rows += rows - 1;
    // Rows left over from earlier calls stay in the scratch past this count.
    return segment_in_open_space(exact_terrain.get(), rows, x0, y0, x1, y1);
}

} // namespace level_check
