/*
 * Paints the findings of the reach search and the snag sampling over a room picture, one picture
 * pixel per room pixel, with no scaling. Each draw function wraps the caller's picture in its own
 * canvas and keeps nothing between calls, so the order of calls decides which layer lies on top.
 * Within a call, areas or points go down first and the marks for grouped regions follow, so the
 * marks stay visible.
 */
#include "reach_preview.h"

#include "canvas.h"

namespace level_check {
namespace {

constexpr Colour REACHED_TINT = {60, 200, 90};
constexpr Colour SOFT_LOCK_TINT = {255, 40, 40};
constexpr Colour SOFT_LOCK_MARK = {255, 90, 90};
constexpr Colour DOG_REACH_TINT = {255, 150, 40};
constexpr Colour ROUTE = {255, 255, 255};
constexpr Colour REFUSED_OPEN = {255, 60, 255};
constexpr Colour THROUGH_SOLID = {60, 240, 255};
constexpr int MARK_RADIUS = 6;

// A default mask has zero width and height, so a result that was never filled in leaves the
// picture as it was.
void tint(Canvas* canvas, const Mask& mask, Colour colour, int alpha) {
    for (uint32_t y = 0; y < mask.height; ++y) {
        for (uint32_t x = 0; x < mask.width; ++x) {
            if (mask.at(x, y)) {
                canvas->blend(x, y, colour, alpha);
            }
        }
    }
}

// A cross in a ring, so that a single spot shows at any zoom.
void mark(Canvas* canvas, int32_t x, int32_t y, Colour colour) {
    // With a radius of 6 the strokes run from x - 6 to x + 6, 12 pixels; the box is given 16, to
    // leave a gap around them.
    canvas->line(x - MARK_RADIUS, y - MARK_RADIUS, x + MARK_RADIUS, y + MARK_RADIUS, colour, 255);
    canvas->line(x - MARK_RADIUS, y + MARK_RADIUS, x + MARK_RADIUS, y - MARK_RADIUS, colour, 255);
    canvas->box(x, y, 2 * MARK_RADIUS + 4, 2 * MARK_RADIUS + 4, colour);
}

} // namespace

void draw_reach(Picture* picture, const ReachResult& reach) {
    Canvas canvas{picture};
    tint(&canvas, reach.reached, REACHED_TINT, 70);
    // Blended second, so a pixel in both masks shows red over the green.
    tint(&canvas, reach.soft_locked, SOFT_LOCK_TINT, 110);
    for (const Region& region : reach.soft_locks) {
        mark(&canvas, region.x, region.y, SOFT_LOCK_MARK);
    }
    // Starts at 1 because each line needs the position before it: three positions give two lines,
    // and an empty or single-position route gives none.
    for (size_t i = 1; i < reach.route_positions.size(); ++i) {
        const auto& from = reach.route_positions[i - 1];
        const auto& to = reach.route_positions[i];
        canvas.line(from.first, from.second, to.first, to.second, ROUTE, 230);
    }
}

void draw_dog_reach(Picture* picture, const ReachResult& reach) {
    Canvas canvas{picture};
    for (uint32_t y = 0; y < reach.dog_reached.height; ++y) {
        // Every other row only, so the player's tint shows through.
        for (uint32_t x = y % 2; x < reach.dog_reached.width; x += 2) {
            // Starting x at y % 2 makes a chequerboard: row 0 takes x = 0, 2, 4 and row 1 takes x
            // = 1, 3, 5.
            if (reach.dog_reached.at(x, y)) {
                canvas.blend(x, y, DOG_REACH_TINT, 120);
            }
        }
    }
    for (const Region& region : reach.dog_strandings) {
        mark(&canvas, region.x, region.y, DOG_REACH_TINT);
    }
}

void draw_snags(Picture* picture, const SnagPlaces& snags) {
    Canvas canvas{picture};
    for (const auto& point : snags.refused_points) {
        canvas.blend(point.first, point.second, REFUSED_OPEN, 255);
    }
    for (const auto& point : snags.through_points) {
        canvas.blend(point.first, point.second, THROUGH_SOLID, 255);
    }
    for (const Region& region : snags.refused) {
        mark(&canvas, region.x, region.y, REFUSED_OPEN);
    }
    for (const Region& region : snags.through) {
        mark(&canvas, region.x, region.y, THROUGH_SOLID);
    }
}

} // namespace level_check
