/*
 * Answers whether a box can move by walking its four corners through the terrain, starting from a
 * caller-owned array of one triangle row per corner. A query stops at the first corner refused,
 * and climbing is built out of such queries. The step counter is handed through all of them, so
 * steps taken by early tries count against later ones. The speed and animation rules at the end
 * keep no state and work only on their arguments.
 */
#include "box_motion.h"

#include "gmath.h"
#include "terrain_functions.h"

namespace {
constexpr double TENTHS = 10.0;
} // namespace

void find_rows_of_corners_in_rock(const Triangle* terrain, uint32_t triangle_count,
                                  int32_t* my_triangles, int x, int y, int width, int height) {
    // A box with every corner in rock never moves: there is nothing new to find.
    if (box_outside_open_space(my_triangles)) {
        return;
    }
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        // A corner with a nonzero row is skipped, because box_can_move carries that row along with
        // each accepted move.
        if (my_triangles[corner] == 0) {
            int corner_x, corner_y;
            box_corner(corner, x, y, width, height, &corner_x, &corner_y);
            set_triangle(terrain, &my_triangles[corner], corner_x, corner_y, triangle_count);
        }
    }
}

bool box_can_move(const Triangle* terrain, int32_t* my_triangles, int x, int y, int width,
                  int height, int nx, int ny, WalkSteps& steps) {
    // The walks work on this copy, so a refusal at the third corner cannot leave the first two
    // rows ahead of a box that stayed put.
    int32_t scratch[BOX_CORNERS];
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        scratch[corner] = my_triangles[corner];
    }
    if (box_outside_open_space(my_triangles)) {
        return false;
    }
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        int from_x, from_y, to_x, to_y;
        box_corner(corner, x, y, width, height, &from_x, &from_y);
        box_corner(corner, nx, ny, width, height, &to_x, &to_y);
        if (!place_free(terrain, as_room(from_x), as_room(from_y), as_room(to_x), as_room(to_y),
                        scratch, static_cast<int8_t>(corner), steps)) {
            return false;
        }
    }
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        my_triangles[corner] = scratch[corner];
    }
    return true;
}

bool box_place_free(const Triangle* terrain, const int32_t* my_triangles, int x, int y, int width,
                    int height, int nx, int ny, WalkSteps& steps) {
    if (box_outside_open_space(my_triangles)) {
        return false;
    }
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        int from_x, from_y, to_x, to_y;
        box_corner(corner, x, y, width, height, &from_x, &from_y);
        box_corner(corner, nx, ny, width, height, &to_x, &to_y);
        if (!place_free(terrain, as_room(from_x), as_room(from_y), as_room(to_x), as_room(to_y),
                        my_triangles[corner], steps)) {
            return false;
        }
    }
    return true;
}

// Up the face of a step and then over its top, each leg walked as a move.
static bool up_then_across(const Triangle* terrain, int32_t* my_triangles, int x, int y, int width,
                           int height, int dx, int rise, WalkSteps& steps) {
    // The second leg must start from the rows the first leg reached, yet the caller's rows may
    // change only if both legs succeed, so both work on this copy.
    int32_t scratch[BOX_CORNERS];
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        scratch[corner] = my_triangles[corner];
    }
    if (!box_can_move(terrain, scratch, x, y, width, height, x, y - rise, steps) ||
        !box_can_move(terrain, scratch, x, y - rise, width, height, x + dx, y - rise, steps)) {
        return false;
    }
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        my_triangles[corner] = scratch[corner];
    }
    return true;
}

int box_climb(const Triangle* terrain, int32_t* my_triangles, int x, int y, int width, int height,
              int dx, int heights, WalkSteps& steps) {
    // A refused try leaves the rows untouched, so each height starts from the same place. Up is
    // towards smaller y: with heights = 3 the targets are y, y - 1 and y - 2.
    for (int rise = 0; rise < heights; ++rise) {
        if (box_can_move(terrain, my_triangles, x, y, width, height, x + dx, y - rise, steps)) {
            return rise;
        }
    }
    // Rise 0 has no way up to try. Every diagonal came first, so whatever a
    // diagonal climbs is climbed to the same height at the same cost.
    for (int rise = 1; rise < heights; ++rise) {
        if (up_then_across(terrain, my_triangles, x, y, width, height, dx, rise, steps)) {
            return rise;
        }
    }
    return -1;
}

double pay_for_refused_heights(double speed, int refused, double cost) {
    // One subtraction per try, as the speed has always been charged.
    for (int i = 0; i < refused; ++i) {
        // Clamping at 0 on each pass keeps the sign from flipping: speed 1.0 with cost 0.4 and
        // three refusals goes 0.6, 0.2, 0. A speed of 0 takes the second branch and stays 0.
        speed = speed > 0 ? gmath::max(2, 0.0, speed - cost) : gmath::min(2, 0.0, speed + cost);
    }
    return speed;
}

double steer(double speed, bool right, bool left, double acceleration, double braking,
             double max_speed) {
    // Braking needs both directions released, so turning round uses acceleration alone: speed -2
    // with right held and acceleration 0.5 becomes -1.5. Braking stops at exactly 0, which keeps
    // the second block from braking the other way in the same frame.
    if (right) {
        speed = gmath::min(2, speed + acceleration, max_speed);
    } else if (!left && speed > 0) {
        speed = gmath::max(2, speed - braking, 0.0);
    }
    if (left) {
        speed = gmath::max(2, speed - acceleration, -max_speed);
    } else if (!right && speed < 0) {
        speed = gmath::min(2, speed + braking, 0.0);
    }
    return speed;
}

double advance_animation(double image_index, uint8_t image_speed, uint8_t image_number,
                         bool animated) {
    if (animated) {
        image_index += image_speed / TENTHS;
    }
    // The wrap drops any excess: with 4 images and image_speed 7, position 3.8 goes to 4.5 and
    // then to 0, not 0.5.
    if ((image_index >= image_number && animated) || image_number == 1) {
        image_index = 0;
    }
    return image_index;
}
