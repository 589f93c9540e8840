// Drawing on a preview picture: blended pixels, lines and box outlines, all
// clipped to the picture.
#pragma once

#include "level_check.h"

#include <cstdint>
#include <cstdlib>

namespace level_check {

// Boxes are drawn as four lines and lines as single blended pixels, so the one bounds test in the
// blend clips every shape, and ends may lie off the picture.
struct Colour {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

struct Canvas {
    Picture* picture;

    // Alpha runs from 0, which keeps the pixel, to 255, which replaces it: 100 towards 200 at 128
    // gives 150.
    void blend(int64_t x, int64_t y, Colour c, int alpha) {
        if (x < 0 || y < 0 || x >= picture->width || y >= picture->height) {
            return;
        }
        uint8_t* p = &picture->rgb[(static_cast<size_t>(y) * picture->width + x) * 3];
        p[0] = static_cast<uint8_t>((p[0] * (255 - alpha) + c.r * alpha) / 255);
        p[1] = static_cast<uint8_t>((p[1] * (255 - alpha) + c.g * alpha) / 255);
        p[2] = static_cast<uint8_t>((p[2] * (255 - alpha) + c.b * alpha) / 255);
    }

    void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Colour c, int alpha) {
        const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
        const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int64_t error = dx + dy;
        for (;;) {
            blend(x0, y0, c, alpha);
            if (x0 == x1 && y0 == y1) {
                return;
            }
            // Both tests read the error from before either step, so one pass can move diagonally:
            // (0, 0) to (3, 1) goes through (1, 0) and (2, 1).
            const int64_t twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }

    // Both end pixels are drawn, so the outline is w + 1 by h + 1: cx = 10 and w = 4 cover 8 to
    // 12.
    void box(int64_t cx, int64_t cy, int w, int h, Colour c) {
        const int64_t left = cx - w / 2, top = cy - h / 2;
        line(left, top, left + w, top, c, 255);
        line(left + w, top, left + w, top + h, c, 255);
        line(left + w, top + h, left, top + h, c, 255);
        line(left, top + h, left, top, c, 255);
    }
};

} // namespace level_check
