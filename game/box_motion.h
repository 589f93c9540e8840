// What the player and the dog share: a box centred on its position that moves
// one pixel at a time, each of its four corners walking its own path through
// the terrain from the row cached for it, and the speed and animation rules
// both follow.
#pragma once

#include "room.h"

#include <cstdint>

// Box corners, numbered the same everywhere in the game.
constexpr int CORNER_TOP_LEFT = 0;
constexpr int CORNER_TOP_RIGHT = 1;
constexpr int CORNER_BOTTOM_RIGHT = 2;
constexpr int CORNER_BOTTOM_LEFT = 3;
constexpr int BOX_CORNERS = 4;

// The player and the dog fall under the same gravity, in pixels per frame
// per frame, up to the same fall speed; no vertical speed exceeds the limit.
constexpr double GRAVITY = 0.4;
constexpr double MAX_FALL_SPEED = 6.0;
constexpr double VERTICAL_SPEED_LIMIT = 12.0;

// The room position of `corner` of the width x height box centred on (x, y):
// the corners lie at x - width / 2 and x - width / 2 + width, halves
// truncated, and likewise in y.
void box_corner(int corner, int x, int y, int width, int height, int* corner_x, int* corner_y);

// May the box go from (x, y) to (nx, ny)? Every corner's path must be free.
// The cached rows are updated only when all four are; the box never moves.
bool box_can_move(const Triangle* terrain, int32_t* my_triangles, int x, int y, int width,
                  int height, int nx, int ny);

// The same question without touching the cached rows.
bool box_place_free(const Triangle* terrain, const int32_t* my_triangles, int x, int y, int width,
                    int height, int nx, int ny);

// The rise, 0 up to heights - 1, at which the box can go one pixel `dx`
// across, or -1 when none can. The diagonal to each height is tried first,
// lowest first; only when every diagonal is refused is each height tried
// again by going straight up to it and then across, since a diagonal from
// the foot of a vertical step cuts through the step's corner. The cached
// rows follow the box when it can go; the box never moves.
int box_climb(const Triangle* terrain, int32_t* my_triangles, int x, int y, int width, int height,
              int dx, int heights);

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
