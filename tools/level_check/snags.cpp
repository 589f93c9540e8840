#include "snags.h"

#include "exact_geometry.h"
#include "level_check.h"
#include "terrain_functions.h"

#include <algorithm>

namespace level_check {
namespace {

// Targets lie at most this far from a corner, so the raster reaches this far
// past the room on every side.
constexpr int32_t REACH = 4;
constexpr int32_t MARGIN = REACH + 1;
constexpr int32_t LEFT_MARGIN = 3;

constexpr int32_t MOVES[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int32_t PROBE[2] = {0, REACH};

// Where each corner sits relative to the box's centre.
void corner_offset(int corner, int32_t* dx, int32_t* dy) {
    const int32_t half_width = PLAYER_BOX_WIDTH / 2;
    const int32_t half_height = PLAYER_BOX_HEIGHT / 2;
    *dx = (corner == 1 || corner == 2) ? PLAYER_BOX_WIDTH - half_width : -half_width;
    *dy = corner >= 2 ? PLAYER_BOX_HEIGHT - half_height : -half_height;
}

bool has_area(const uint32_t* row) {
    const int64_t ax = row[2] - int64_t{row[0]}, ay = row[3] - int64_t{row[1]};
    const int64_t bx = row[4] - int64_t{row[0]}, by = row[5] - int64_t{row[1]};
    return ax * by != ay * bx;
}

// For every pixel near the room, the rows whose closed triangle holds it.
class RowRaster {
  public:
    RowRaster(const Triangle* terrain, uint32_t count, int32_t width, int32_t height)
        : left(-MARGIN), top(-MARGIN), columns(width + 2 * MARGIN + 1),
          lines(height + 2 * MARGIN + 1), first(static_cast<size_t>(columns) * lines + 1, 0) {
        // Two passes: count the rows of each pixel, then place them.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<uint32_t> filled;
            if (pass == 1) {
                for (size_t k = 1; k < first.size(); ++k) {
                    first[k] += first[k - 1];
                }
                rows.resize(first.back());
                filled.assign(first.begin(), first.end() - 1);
            }
            for (uint32_t row = 1; row < std::min(count, TERRAIN_ROWS); ++row) {
                visit_pixels(terrain, row, [&](size_t pixel) {
                    if (pass == 0) {
                        ++first[pixel + 1];
                    } else {
                        rows[filled[pixel]++] = static_cast<uint16_t>(row);
                    }
                });
            }
        }
    }

    bool inside(int32_t x, int32_t y) const {
        return x >= left && y >= top && x < left + columns && y < top + lines;
    }
    const uint16_t* begin(int32_t x, int32_t y) const { return rows.data() + first[index(x, y)]; }
    const uint16_t* end(int32_t x, int32_t y) const { return rows.data() + first[index(x, y) + 1]; }
    bool open(int32_t x, int32_t y) const { return inside(x, y) && begin(x, y) != end(x, y); }
    bool holds(int32_t x, int32_t y, uint32_t row) const {
        return inside(x, y) && std::find(begin(x, y), end(x, y), row) != end(x, y);
    }

  private:
    size_t index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y - top) * columns + static_cast<size_t>(x - left);
    }

    template <typename Visit>
    void visit_pixels(const Triangle* terrain, uint32_t row, Visit visit) const {
        const uint32_t* t = terrain[row];
        const int64_t low_x = std::max<int64_t>(left, std::min({t[0], t[2], t[4]}));
        const int64_t high_x = std::min<int64_t>(left + columns - 1, std::max({t[0], t[2], t[4]}));
        const int64_t low_y = std::max<int64_t>(top, std::min({t[1], t[3], t[5]}));
        const int64_t high_y = std::min<int64_t>(top + lines - 1, std::max({t[1], t[3], t[5]}));
        const bool area = has_area(t);
        for (int64_t y = low_y; y <= high_y; ++y) {
            for (int64_t x = low_x; x <= high_x; ++x) {
                // A flat triangle holds only the segment between its ends, as
                // the exact test has it (in_triangle would take its whole line).
                SegmentPiece piece;
                const bool held = area ? in_triangle(terrain, row, static_cast<uint32_t>(x),
                                                     static_cast<uint32_t>(y))
                                       : segment_piece_in_triangle(t, x, y, x, y, &piece);
                if (held) {
                    visit(index(static_cast<int32_t>(x), static_cast<int32_t>(y)));
                }
            }
        }
    }

    int32_t left, top, columns, lines;
    std::vector<uint32_t> first;
    std::vector<uint16_t> rows;
};

// Exact, and quick where it can be: a segment whose ends share a closed
// triangle lies in it; one whose end lies in no triangle does not lie in
// the open space.
bool path_open(const Triangle* terrain, uint32_t count, const RowRaster& raster, int32_t x,
               int32_t y, int32_t tx, int32_t ty) {
    if (!raster.open(tx, ty)) {
        return false;
    }
    for (const uint16_t* row = raster.begin(x, y); row != raster.end(x, y); ++row) {
        if (raster.holds(tx, ty, *row)) {
            return true;
        }
    }
    return segment_in_open_space(terrain, count, x, y, tx, ty);
}

bool box_open(const RowRaster& raster, int32_t box_x, int32_t box_y) {
    for (int corner = 0; corner < 4; ++corner) {
        int32_t dx, dy;
        corner_offset(corner, &dx, &dy);
        if (!raster.open(box_x + dx, box_y + dy)) {
            return false;
        }
    }
    return true;
}

} // namespace

WalkVariants game_walk() {
    WalkVariants walk;
    walk.moving = &place_free;
    walk.probe = &place_free;
    return walk;
}

uint64_t sample_player_paths(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                             uint32_t room_height,
                             const std::function<void(const SampledPath&)>& visit) {
    const int32_t width = static_cast<int32_t>(std::min(room_width, MAX_ROOM_WIDTH));
    const int32_t height = static_cast<int32_t>(std::min(room_height, MAX_ROOM_HEIGHT));
    const RowRaster raster(terrain, triangle_count, width, height);
    uint64_t positions = 0;
    for (int32_t y = 0; y <= height; ++y) {
        for (int32_t x = 0; x <= width; ++x) {
            // Counted once, at its top-left corner.
            positions += box_open(raster, x + PLAYER_BOX_WIDTH / 2, y + PLAYER_BOX_HEIGHT / 2);
            if (!raster.open(x, y)) {
                continue;
            }
            SampledPath path = {};
            path.x = x;
            path.y = y;
            path.corner = -1;
            for (int corner = 0; corner < 4 && path.corner < 0; ++corner) {
                int32_t dx, dy;
                corner_offset(corner, &dx, &dy);
                if (box_open(raster, x - dx, y - dy)) {
                    path.corner = corner;
                    path.box_x = x - dx;
                    path.box_y = y - dy;
                }
            }
            if (path.corner < 0) {
                continue;
            }
            for (const uint16_t* row = raster.begin(x, y); row != raster.end(x, y); ++row) {
                path.start_row = *row;
                for (int k = 0; k < 9; ++k) {
                    const int32_t* step = k < 8 ? MOVES[k] : PROBE;
                    path.kind = k < 8 ? PathKind::Move : PathKind::Probe;
                    path.dx = step[0];
                    path.dy = step[1];
                    if (x + path.dx <= LEFT_MARGIN) {
                        continue;
                    }
                    path.open =
                        path_open(terrain, triangle_count, raster, x, y, x + path.dx, y + path.dy);
                    visit(path);
                }
            }
        }
    }
    return positions;
}

SnagReport find_snags(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                      uint32_t room_height, const WalkVariants& walk) {
    SnagReport report;
    report.counts.positions = sample_player_paths(
        terrain, triangle_count, room_width, room_height, [&](const SampledPath& path) {
            const uint32_t x = static_cast<uint32_t>(path.x);
            const uint32_t y = static_cast<uint32_t>(path.y);
            const uint32_t tx = static_cast<uint32_t>(path.x + path.dx);
            const uint32_t ty = static_cast<uint32_t>(path.y + path.dy);
            bool free = false;
            if (path.kind == PathKind::Move) {
                ++report.counts.moves;
                int32_t rows[1] = {static_cast<int32_t>(path.start_row)};
                free = walk.moving(terrain, x, y, tx, ty, rows, 0);
            } else {
                ++report.counts.probes;
                free = walk.probe(terrain, x, y, tx, ty, static_cast<int32_t>(path.start_row));
            }
            if (free == path.open) {
                return;
            }
            const SnagKind kind = free ? SnagKind::AllowedThroughSolid : SnagKind::RefusedOpen;
            ++(free ? report.counts.allowed_through_solid : report.counts.refused_open);
            report.snags.push_back({path, kind});
        });
    return report;
}

} // namespace level_check
