// What the player and the dog share: a box centred on its position that moves
// one pixel at a time, each of its four corners walking its own path through
// the terrain from the row cached for it, and the speed and animation rules
// both follow.
#pragma once

#include "room.h"
#include "terrain_functions.h"

#include <cstdint>

// The player and the dog fall under the same gravity, in pixels per frame
// per frame, up to the same fall speed; no vertical speed exceeds the limit.
constexpr double GRAVITY = 0.4;
constexpr double MAX_FALL_SPEED = 6.0;
constexpr double VERTICAL_SPEED_LIMIT = 12.0;

// A corner row of 0 comes only from a lookup that found no triangle holding
// the corner. Row 0 contains every point, so walks from it find everything
// free: with all four corners there the body would fall through the room for
// good. Such a body lies outside the open space, and nothing is free for it:
// it stays where it is until the room changes. (One corner in a triangle
// already keeps the body to the mesh.)
inline bool box_outside_open_space(const int32_t* my_triangles) {
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        if (my_triangles[corner] != 0) {
            return false;
        }
    }
    return true;
}

// A corner's walks from row 0 record no row, so a corner that started in
// rock would stay free to go anywhere even after it has come into the open
// space. The motion of each frame begins by looking such corners up again
// where the box at (x, y) now has them: a corner that a triangle holds is
// kept to the mesh from then on, one still in rock keeps row 0.
void find_rows_of_corners_in_rock(const Triangle* terrain, uint32_t triangle_count,
                                  int32_t* my_triangles, int x, int y, int width, int height);

// Each moving object's collision walks are budgeted per frame in walk steps:
// its queries count in the budget's own context and stop at its allowance,
// and once that is reached every further query of the frame answers "not
// free" at once, so the object stays where it got to. However the release,
// climb-off, push-off and walk loops nest, one object's frame then costs at
// most its allowance + EXACT_ROW_STEPS - 1 steps.
class WalkBudget {
  public:
    // A frame begins: `allowance` steps from now on.
    void start_frame(uint64_t allowance) {
        counted.taken = 0;
        counted.limit = allowance;
    }
    bool spent() const { return counted.taken >= counted.limit; }
    uint64_t taken() const { return counted.taken; }
    uint64_t left() const { return spent() ? 0 : counted.limit - counted.taken; }
    // Const queries count too.
    WalkSteps& steps() const { return counted; }

  private:
    // Before the first frame nothing is limited.
    mutable WalkSteps counted;
};

// The most steps one object's frame can take under `allowance`.
constexpr uint64_t frame_walk_step_bound(uint64_t allowance) {
    return allowance + static_cast<uint64_t>(EXACT_ROW_STEPS) - 1;
}

// May the box go from (x, y) to (nx, ny)? Every corner's path must be free
// (never for a box outside the open space). The cached rows are updated only
// when all four are; the box never moves.
bool box_can_move(const Triangle* terrain, int32_t* my_triangles, int x, int y, int width,
                  int height, int nx, int ny, WalkSteps& steps);

// The same question without touching the cached rows.
bool box_place_free(const Triangle* terrain, const int32_t* my_triangles, int x, int y, int width,
                    int height, int nx, int ny, WalkSteps& steps);

// The rise, 0 up to heights - 1, at which the box can go one pixel `dx`
// across, or -1 when none can. The diagonal to each height is tried first,
// lowest first; only when every diagonal is refused is each height tried
// again by going straight up to it and then across, since a diagonal from
// the foot of a vertical step cuts through the step's corner. The cached
// rows follow the box when it can go; the box never moves.
int box_climb(const Triangle* terrain, int32_t* my_triangles, int x, int y, int width, int height,
              int dx, int heights, WalkSteps& steps);

// `speed` after `refused` climbing tries that each cost `cost`, towards 0
// and never past it.
double pay_for_refused_heights(double speed, int refused, double cost);

// One frame of horizontal speed. Towards the right it grows by `acceleration`
// up to max_speed; with neither direction wanted it falls by `braking`
// towards 0; and the same mirrored for the left. The right is applied first,
// so wanting both directions at the limit costs speed.
double steer(double speed, bool right, bool left, double acceleration, double braking,
             double max_speed);

// The animation position one frame on: image_speed tenths of a frame when
// animated, back to frame 0 past the last frame, and always 0 for a sprite of
// one frame.
double advance_animation(double image_index, uint8_t image_speed, uint8_t image_number,
                         bool animated);
