// What the snag sampling asks of a room's rows, indexed so that each question
// costs what the rows near the pixel cost: which rows hold a pixel, whether a
// pixel is open, and whether a short segment lies in the open space. Rows of
// the same nine words are kept once, as one class.
#pragma once

#include "room.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace level_check {

// Does the closed triangle of `row` hold the pixel, as the exact geometry has
// it? A flat row holds only the segment between its ends (in_triangle would
// take its whole line).
bool row_holds(const Triangle* terrain, uint32_t row, int64_t x, int64_t y);

// Do two rows (nine words each) have a common point on the segment (x0,
// y0)-(x1, y1): a vertex of both, or a point of the edge between two
// vertices of both? Then a segment from a point of the one's closed
// triangle to a point of the other's lies in the two.
bool rows_meet_on_segment(const uint32_t* a, const uint32_t* b, int64_t x0, int64_t y0, int64_t x1,
                          int64_t y1);

// The pixels sampled: the room and `margin` pixels round it on every side.
struct SampleArea {
    int32_t left, top, columns, lines;
    SampleArea(int32_t width, int32_t height, int32_t margin);
    bool inside(int32_t x, int32_t y) const {
        return x >= left && y >= top && x < left + columns && y < top + lines;
    }
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y - top) * static_cast<size_t>(columns) +
               static_cast<size_t>(x - left);
    }
};

// Rows 1..count-1 grouped by their nine words; classes are numbered in the
// order of their lowest rows, and each lists its rows ascending.
class RowClasses {
  public:
    RowClasses(const Triangle* terrain, uint32_t count);
    uint32_t size() const { return static_cast<uint32_t>(first.size() - 1); }
    uint32_t lowest_row(uint32_t id) const { return members[first[id]]; }
    uint32_t rows_in(uint32_t id) const { return first[id + 1] - first[id]; }
    const uint16_t* begin(uint32_t id) const { return members.data() + first[id]; }
    const uint16_t* end(uint32_t id) const { return members.data() + first[id + 1]; }

  private:
    std::vector<uint32_t> first;
    std::vector<uint16_t> members;
};

// The open pixels of the area, and for each square cell of it the classes
// whose closed triangle meets the closed cell.
class OpenIndex {
  public:
    // Side of the cells: a sampled segment (at most four pixels long) meets
    // at most four of them.
    static constexpr int32_t CELL = 8;

    OpenIndex(const Triangle* terrain, const RowClasses& classes, const SampleArea& area);
    bool open(int32_t x, int32_t y) const { return area.inside(x, y) && mask[area.index(x, y)]; }
    // Classes that may hold the pixel, ascending; every class that does is here.
    const uint16_t* candidates_begin(int32_t x, int32_t y) const {
        return cell_classes.data() + first[cell_of(x, y)];
    }
    const uint16_t* candidates_end(int32_t x, int32_t y) const {
        return cell_classes.data() + first[cell_of(x, y) + 1];
    }
    // segment_in_open_space over the classes that meet the segment's cells:
    // the same answer, for a segment with both ends in the area.
    bool segment_open(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Rows of the Terrain looked at by segment_open so far, for the work bound.
    uint64_t exact_rows_looked_at() const { return exact_rows; }

  private:
    size_t cell_of(int32_t x, int32_t y) const {
        return static_cast<size_t>((y - area.top) / CELL) * static_cast<size_t>(cell_columns) +
               static_cast<size_t>((x - area.left) / CELL);
    }
    void add_class_to_cells(uint32_t id, int pass);

    const Triangle* terrain;
    const RowClasses& classes;
    SampleArea area;
    int32_t cell_columns, cell_lines;
    std::vector<uint8_t> mask;
    std::vector<uint32_t> first;
    std::vector<uint16_t> cell_classes;
    // Scratch for segment_open: the rows it hands the exact test, and which
    // classes are among them already.
    std::vector<uint32_t> seen;
    uint32_t seen_mark = 0;
    std::unique_ptr<Triangle[]> exact_terrain;
    uint64_t exact_rows = 0;
};

} // namespace level_check
