/*
 * Finds snags, the short paths on which the walk's answer differs from the exact geometry's. At
 * each pixel where some corner of the player's box can stand, it tries eight one-pixel moves and a
 * four-pixel probe down, from each row that holds the pixel. sample_player_paths does this row by
 * row over a RowRaster, and find_snags_on_every_path compares the answers. find_snags goes through
 * ClassSampler instead, which walks once per class of equal rows, weights the counts by class size
 * and stops when its limits are spent. Both ways share start_paths, set_step and walk_path, so
 * they try the same paths in the same order.
 */
#include "snags.h"

#include "exact_geometry.h"
#include "level_check.h"
#include "snag_index.h"
#include "terrain_functions.h"

#include <algorithm>
#include <cstdlib>

namespace level_check {
namespace {

// Targets lie at most this far from a corner, so the raster reaches this far
// past the room on every side.
constexpr int32_t REACH = 4;
// Targets at most REACH past the room stay inside the raster with a pixel to spare, which matters
// because some lookups do not check their bounds.
constexpr int32_t MARGIN = REACH + 1;
// Paths whose target has x at or below this are not sampled: from x = 4 the move left to 3 is
// skipped, while from x = 3 the move right to 4 is tried.
constexpr int32_t LEFT_MARGIN = 3;

// The order is the path number k used by set_step and by the arrays of nine answers, and it fixes
// the order in which a row's snags are recorded.
constexpr int32_t MOVES[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                 {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int32_t PROBE[2] = {0, REACH};

// Where each corner sits relative to the box's centre.
void corner_offset(int corner, int32_t* dx, int32_t* dy) {
    // Corners run 0 top left, 1 top right, 2 bottom right, 3 bottom left. Halves round down and
    // the far side takes the rest, so a box 5 wide would reach from -2 to +3.
    const int32_t half_width = PLAYER_BOX_WIDTH / 2;
    const int32_t half_height = PLAYER_BOX_HEIGHT / 2;
    *dx = (corner == 1 || corner == 2) ? PLAYER_BOX_WIDTH - half_width : -half_width;
    *dy = corner >= 2 ? PLAYER_BOX_HEIGHT - half_height : -half_height;
}

// For every pixel near the room, the rows whose closed triangle holds it.
class RowRaster {
  public:
    RowRaster(const Triangle* terrain, uint32_t count, int32_t width, int32_t height)
        : left(-MARGIN), top(-MARGIN), columns(width + 2 * MARGIN + 1),
          lines(height + 2 * MARGIN + 1), first(static_cast<size_t>(columns) * lines + 1, 0) {
        // Two passes: count the rows of each pixel, then place them.
        for (int pass = 0; pass < 2; ++pass) {
            // Separate write positions for pass 1, so that first keeps the starts that begin and
            // end read.
            std::vector<uint32_t> filled;
            if (pass == 1) {
                for (size_t k = 1; k < first.size(); ++k) {
                    first[k] += first[k - 1];
                }
                rows.resize(first.back());
                filled.assign(first.begin(), first.end() - 1);
            }
            // Row 0 is left out. Going upwards makes the rows of each pixel ascend, and so the
            // order in which paths are visited.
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
    // No bounds check here or in end: the pixel must be inside, which open and holds test first.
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

    // Tries each pixel of the row's bounds, cut to the raster, with the exact test. For a row
    // wholly outside, a low bound exceeds its high bound and nothing is visited.
    template <typename Visit>
    void visit_pixels(const Triangle* terrain, uint32_t row, Visit visit) const {
        const uint32_t* t = terrain[row];
        const int64_t low_x = std::max<int64_t>(left, std::min({t[0], t[2], t[4]}));
        const int64_t high_x = std::min<int64_t>(left + columns - 1, std::max({t[0], t[2], t[4]}));
        const int64_t low_y = std::max<int64_t>(top, std::min({t[1], t[3], t[5]}));
        const int64_t high_y = std::min<int64_t>(top + lines - 1, std::max({t[1], t[3], t[5]}));
        for (int64_t y = low_y; y <= high_y; ++y) {
            for (int64_t x = low_x; x <= high_x; ++x) {
                if (row_holds(terrain, row, x, y)) {
                    visit(index(static_cast<int32_t>(x), static_cast<int32_t>(y)));
                }
            }
        }
    }

    // Must stay declared before first, whose size the constructor computes from columns and lines;
    // members are initialised in the order of declaration.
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
    // A closed triangle is convex, so one row holding both ends settles the path without the exact
    // test over the whole terrain.
    for (const uint16_t* row = raster.begin(x, y); row != raster.end(x, y); ++row) {
        if (raster.holds(tx, ty, *row)) {
            return true;
        }
    }
    return segment_in_open_space(terrain, count, x, y, tx, ty);
}

// Looks at the four corner pixels only; a corner outside the sampled area counts as not open. The
// template serves both RowRaster and OpenIndex.
template <typename Space> bool box_open(const Space& space, int32_t box_x, int32_t box_y) {
    for (int corner = 0; corner < 4; ++corner) {
        int32_t dx, dy;
        corner_offset(corner, &dx, &dy);
        if (!space.open(box_x + dx, box_y + dy)) {
            return false;
        }
    }
    return true;
}

// The paths from (x, y) start open, with the first corner whose box, with
// that corner at (x, y), lies in the open space; false when there is none.
template <typename Space>
bool start_paths(const Space& space, int32_t x, int32_t y, SampledPath* path) {
    // The point is itself a corner of each box tried below, so if it is not open none of them can
    // fit.
    if (!space.open(x, y)) {
        return false;
    }
    *path = {};
    path->x = x;
    path->y = y;
    for (int corner = 0; corner < 4; ++corner) {
        int32_t dx, dy;
        corner_offset(corner, &dx, &dy);
        // Subtracting the corner's offset gives the centre of the box that has this corner at the
        // point. The first fit wins, so a pixel is sampled once even when several corners could
        // stand there.
        if (box_open(space, x - dx, y - dy)) {
            path->corner = corner;
            path->box_x = x - dx;
            path->box_y = y - dy;
            return true;
        }
    }
    return false;
}

// Path k of a corner point: the eight moves, then the probe.
void set_step(int k, SampledPath* path) {
    // Takes k from 0 to 8 and changes only the kind and the offset, so callers can reuse one path
    // with its start, corner and row for all nine.
    const int32_t* step = k < 8 ? MOVES[k] : PROBE;
    path->kind = k < 8 ? PathKind::Move : PathKind::Probe;
    path->dx = step[0];
    path->dy = step[1];
}

// The walk's answer on the path, as the game asks it.
// The path's walk, its steps counted in `steps`.
bool walk_path(const Triangle* terrain, const WalkVariants& walk, const SampledPath& path,
               WalkSteps& steps) {
    // A target above the room wraps when made unsigned: y = 0 with dy = -1 becomes 4294967295, and
    // that is the value the walk is given.
    const uint32_t x = static_cast<uint32_t>(path.x);
    const uint32_t y = static_cast<uint32_t>(path.y);
    const uint32_t tx = static_cast<uint32_t>(path.x + path.dx);
    const uint32_t ty = static_cast<uint32_t>(path.y + path.dy);
    if (path.kind == PathKind::Move) {
        // The walk gets a pointer it may write through. A fresh array per call keeps such a write
        // away from the path.
        int32_t rows[1] = {static_cast<int32_t>(path.start_row)};
        return walk.moving(terrain, x, y, tx, ty, rows, 0, steps);
    }
    return walk.probe(terrain, x, y, tx, ty, static_cast<int32_t>(path.start_row), steps);
}

// Call it only where the two answers differ. Then a free walk means the exact test said closed,
// and a refused one that it said open, so free alone picks the counter.
void count_snag(bool free, uint64_t rows, SnagCounts* counts) {
    (free ? counts->allowed_through_solid : counts->refused_open) += rows;
}

SnagKind snag_kind(bool free) {
    return free ? SnagKind::AllowedThroughSolid : SnagKind::RefusedOpen;
}

// A room wider than the maximum is sampled only up to it.
int32_t clamped_width(uint32_t room_width) {
    return static_cast<int32_t>(std::min(room_width, MAX_ROOM_WIDTH));
}

int32_t clamped_height(uint32_t room_height) {
    return static_cast<int32_t>(std::min(room_height, MAX_ROOM_HEIGHT));
}

// The paths of each corner point walked once a class of rows: the answers
// of every class that holds the point, then every row told its class's.
class ClassSampler {
  public:
    ClassSampler(const Triangle* terrain, uint32_t count, int32_t width, int32_t height,
                 const WalkVariants& walk, const SnagLimits& limits)
        : terrain(terrain), width(width), height(height), walk(walk), limits(limits),
          classes(terrain, count), index(terrain, classes, SampleArea(width, height, MARGIN)) {
        holding.reserve(classes.size());
        piece_start.reserve(classes.size());
        piece_end.reserve(classes.size());
        // Indexed by class id, not by position in holding, so it needs an entry for each class.
        answers.resize(classes.size());
        rows_here.reserve(TERRAIN_ROWS);
    }

    SnagReport run() {
        for (int32_t y = 0; y <= height; ++y) {
            for (int32_t x = 0; x <= width; ++x) {
                // Asked before each point, so a point once begun is finished and the totals may
                // pass the limits. A stop at x = 40, y = 12 reports 12 full lines, 0 to 11, and x
                // = 40 as the first point left out.
                if (spent()) {
                    report.counts.complete = false;
                    report.counts.lines_sampled = y;
                    report.counts.stopped_at_x = x;
                    // report is a member, so without the move it would be copied. It is emptied by
                    // this, so run serves once per sampler.
                    return std::move(report);
                }
                // Adds 1 when the box with its top left corner here fits, whether or not any path
                // starts at the point.
                report.counts.positions +=
                    box_open(index, x + PLAYER_BOX_WIDTH / 2, y + PLAYER_BOX_HEIGHT / 2);
                sample_point(x, y);
            }
        }
        report.counts.lines_sampled = height + 1;
        return std::move(report);
    }

  private:
    // Entry k belongs to set_step(k). Entries for skipped targets keep values from earlier points,
    // so a reader must repeat the LEFT_MARGIN test.
    struct Answers {
        bool free[9];
    };

    // Work adds up walk steps and rows given to the exact test. A limit of 0 stops before the
    // first point.
    bool spent() const {
        return report.counts.work >= limits.work || report.snags.size() >= limits.records;
    }

    void sample_point(int32_t x, int32_t y) {
        SampledPath path;
        if (!start_paths(index, x, y, &path)) {
            return;
        }
        // Must come before the loop below, because path_open reads holding as the rows at the
        // start.
        holders_of(x, y, &holding);
        bool open[9];
        for (int k = 0; k < 9; ++k) {
            set_step(k, &path);
            // The exact answer does not depend on the start row, so it is found once per path and
            // compared with each class's walk. Skipped targets get false without any test.
            open[k] = x + path.dx > LEFT_MARGIN && path_open(x, y, x + path.dx, y + path.dy);
        }
        bool any_snag = false;
        for (const uint16_t id : holding) {
            path.start_row = classes.lowest_row(id);
            for (int k = 0; k < 9; ++k) {
                set_step(k, &path);
                if (x + path.dx <= LEFT_MARGIN) {
                    continue;
                }
                WalkSteps steps;
                const bool free = walk_path(terrain, walk, path, steps);
                // A walk that counts no steps still costs 1, so the work limit is reached in the
                // end whatever the walk does.
                report.counts.work += std::max<uint64_t>(1, steps.taken);
                answers[id].free[k] = free;
                // One walk answers for the whole class: with three equal rows, a single move adds
                // 3 to the moves, as walking row by row would.
                const uint64_t rows = classes.rows_in(id);
                (k < 8 ? report.counts.moves : report.counts.probes) += rows;
                if (free != open[k]) {
                    count_snag(free, rows, &report.counts);
                    any_snag = true;
                }
            }
        }
        // Recorded only after all classes are walked, because rows of different classes have to be
        // merged into one ascending order.
        if (any_snag) {
            record_snags(&path, open);
        }
    }

    // As the plain sampling has it: a target in rock is not open, a target
    // that a row holding the start holds too is, the exact test settles what
    // the quick test below cannot.
    bool path_open(int32_t x, int32_t y, int32_t tx, int32_t ty) {
        if (!index.open(tx, ty)) {
            return false;
        }
        for (const uint16_t id : holding) {
            if (row_holds(terrain, classes.lowest_row(id), tx, ty)) {
                return true;
            }
        }
        if (quickly_open(x, y, tx, ty)) {
            return true;
        }
        // The index keeps a running total, so the difference is what this one question cost. The
        // quick answers above add nothing to the work.
        const uint64_t before = index.exact_rows_looked_at();
        const bool open = index.segment_open(x, y, tx, ty);
        report.counts.work += index.exact_rows_looked_at() - before;
        return open;
    }

    // Open for sure when each one-pixel piece of the path runs from a row
    // holding its start into a row holding its end that meets the first on
    // the piece: then the piece lies in the one up to there and in the other
    // after. (The probe's pieces are four.)
    bool quickly_open(int32_t x, int32_t y, int32_t tx, int32_t ty) {
        // 1 for a move and 4 for the probe, whose step becomes (0, 1). The offset must be
        // non-zero, or this divides by zero, and straight or diagonal, or the steps would not end
        // at the target.
        const int32_t pieces = std::max(std::abs(tx - x), std::abs(ty - y));
        const int32_t step_x = (tx - x) / pieces, step_y = (ty - y) / pieces;
        piece_start = holding;
        for (int32_t k = 0; k < pieces; ++k) {
            const int32_t ax = x + k * step_x, ay = y + k * step_y;
            holders_of(ax + step_x, ay + step_y, &piece_end);
            if (!piece_quickly_open(ax, ay, ax + step_x, ay + step_y)) {
                // Means undecided, not closed: the caller goes on to the exact test.
                return false;
            }
            // The end of this piece is the start of the next, so its holders are reused instead of
            // being looked up again.
            piece_start.swap(piece_end);
        }
        return true;
    }

    // Between the holders of the piece's start and those of its end.
    bool piece_quickly_open(int32_t x, int32_t y, int32_t tx, int32_t ty) const {
        for (const uint16_t start : piece_start) {
            for (const uint16_t end : piece_end) {
                // The same class at both ends holds the whole piece, being convex. For two
                // classes, the shared point has to lie on the piece itself.
                if (start == end ||
                    rows_meet_on_segment(terrain[classes.lowest_row(start)],
                                         terrain[classes.lowest_row(end)], x, y, tx, ty)) {
                    return true;
                }
            }
        }
        return false;
    }

    // The cell's candidates may include classes that miss the pixel, so each is tested. They come
    // ascending and stay so. The pixel must be inside the sampled area.
    void holders_of(int32_t x, int32_t y, std::vector<uint16_t>* ids) const {
        ids->clear();
        for (const uint16_t* id = index.candidates_begin(x, y); id != index.candidates_end(x, y);
             ++id) {
            if (row_holds(terrain, classes.lowest_row(*id), x, y)) {
                ids->push_back(*id);
            }
        }
    }

    // The snags of the point, row by row ascending as the plain sampling
    // finds them.
    void record_snags(SampledPath* path, const bool open[9]) {
        rows_here.clear();
        for (const uint16_t id : holding) {
            for (const uint16_t* row = classes.begin(id); row != classes.end(id); ++row) {
                rows_here.push_back({*row, id});
            }
        }
        // Pairs sort by row first. With rows 2 and 9 in one class and 5 in another, the order
        // becomes 2, 5, 9.
        std::sort(rows_here.begin(), rows_here.end());
        for (const auto& row : rows_here) {
            path->start_row = row.first;
            for (int k = 0; k < 9; ++k) {
                set_step(k, path);
                const bool free = answers[row.second].free[k];
                // The margin test is repeated because the stored answer of a skipped path is left
                // over from another point.
                if (path->x + path->dx > LEFT_MARGIN && free != open[k]) {
                    path->open = open[k];
                    report.snags.push_back({*path, snag_kind(free)});
                }
            }
        }
    }

    const Triangle* terrain;
    const int32_t width, height;
    const WalkVariants& walk;
    const SnagLimits limits;
    // Must be declared before index, which is built from it and keeps a reference to it.
    const RowClasses classes;
    // Not const, since segment_open writes to its scratch.
    OpenIndex index;
    SnagReport report;
    std::vector<uint16_t> holding;
    std::vector<uint16_t> piece_start, piece_end;
    std::vector<Answers> answers;
    std::vector<std::pair<uint16_t, uint16_t>> rows_here;
};

} // namespace

WalkVariants game_walk() {
    WalkVariants walk;
    // place_free is overloaded, and the cast picks the form that takes an array of rows and counts
    // steps; the one for the probe takes a single row.
    walk.moving = static_cast<bool (*)(const Triangle*, uint32_t, uint32_t, uint32_t, uint32_t,
                                       int32_t*, int8_t, WalkSteps&)>(&place_free);
    walk.probe = static_cast<bool (*)(const Triangle*, uint32_t, uint32_t, uint32_t, uint32_t,
                                      int32_t, WalkSteps&)>(&place_free);
    return walk;
}

uint64_t sample_player_paths(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                             uint32_t room_height,
                             const std::function<void(const SampledPath&)>& visit) {
    const int32_t width = clamped_width(room_width);
    const int32_t height = clamped_height(room_height);
    const RowRaster raster(terrain, triangle_count, width, height);
    uint64_t positions = 0;
    for (int32_t y = 0; y <= height; ++y) {
        for (int32_t x = 0; x <= width; ++x) {
            // Counted once, at its top-left corner.
            positions += box_open(raster, x + PLAYER_BOX_WIDTH / 2, y + PLAYER_BOX_HEIGHT / 2);
            SampledPath path;
            if (!start_paths(raster, x, y, &path)) {
                continue;
            }
            for (const uint16_t* row = raster.begin(x, y); row != raster.end(x, y); ++row) {
                path.start_row = *row;
                for (int k = 0; k < 9; ++k) {
                    set_step(k, &path);
                    if (x + path.dx <= LEFT_MARGIN) {
                        continue;
                    }
                    path.open =
                        path_open(terrain, triangle_count, raster, x, y, x + path.dx, y + path.dy);
                    // The same path object is changed for the next call, so a visitor that wants
                    // to keep it must copy it.
                    visit(path);
                }
            }
        }
    }
    return positions;
}

SnagReport find_snags_on_every_path(const Triangle* terrain, uint32_t triangle_count,
                                    uint32_t room_width, uint32_t room_height,
                                    const WalkVariants& walk) {
    SnagReport report;
    // The return value is the number of box positions; the visitor fills in the other counts as
    // the paths go by. There is no limit here, so the whole room is sampled.
    report.counts.positions = sample_player_paths(
        terrain, triangle_count, room_width, room_height, [&](const SampledPath& path) {
            ++(path.kind == PathKind::Move ? report.counts.moves : report.counts.probes);
            WalkSteps steps;
            const bool free = walk_path(terrain, walk, path, steps);
            report.counts.work += std::max<uint64_t>(1, steps.taken);
            if (free != path.open) {
                // Each path stands for a single row here, where ClassSampler adds the size of the
                // class.
                count_snag(free, 1, &report.counts);
                report.snags.push_back({path, snag_kind(free)});
            }
        });
    report.counts.lines_sampled = clamped_height(room_height) + 1;
    return report;
}

SnagReport find_snags(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                      uint32_t room_height, const WalkVariants& walk, const SnagLimits& limits) {
    // The sampler lives only for this expression, so its reference to walk stays valid, and the
    // report is moved out before the index is freed.
    return ClassSampler(terrain, triangle_count, clamped_width(room_width),
                        clamped_height(room_height), walk, limits)
        .run();
}

} // namespace level_check
