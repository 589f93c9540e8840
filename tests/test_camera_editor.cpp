// The editor's scrolling view: 4 pixels a frame while the pointer is in a
// band along a window edge, within the room.
#include "graphic_functions_editor.h"

#include <gtest/gtest.h>

namespace {

// One call of set_camera: the pointer in window pixels, the view's position before and after, and
// the room's size. The pointer is signed because it may lie left of or above the window; the view
// is unsigned, so going below 0 would wrap to a huge value.
struct ScrollCase {
    const char* name;
    int32_t mouse_x, mouse_y;
    uint32_t camera_x, camera_y;
    uint32_t room_width, room_height;
    uint32_t expected_x, expected_y;
};

// The bands are x below 100 or above 540, and y below 100 or above 380. The largest view position
// is the room's size less the 640 x 480 view: 1280 - 640 = 640, so 638 + 4 is cut to 640. For a
// room 400 wide that difference is negative, and the view must go to 0.
const ScrollCase SCROLL_CASES[] = {
    {"pointer at x 99 scrolls left", 99, 240, 100, 100, 1280, 960, 96, 100},
    {"pointer at x 0 scrolls left", 0, 240, 100, 100, 1280, 960, 96, 100},
    {"pointer at x 100 does not scroll", 100, 240, 100, 100, 1280, 960, 100, 100},
    {"pointer at x 540 does not scroll", 540, 240, 100, 100, 1280, 960, 100, 100},
    {"pointer at x 541 scrolls right", 541, 240, 100, 100, 1280, 960, 104, 100},
    {"pointer at y 99 scrolls up", 320, 99, 100, 100, 1280, 960, 100, 96},
    {"pointer at y 100 does not scroll", 320, 100, 100, 100, 1280, 960, 100, 100},
    {"pointer at y 380 does not scroll", 320, 380, 100, 100, 1280, 960, 100, 100},
    {"pointer at y 381 scrolls down", 320, 381, 100, 100, 1280, 960, 100, 104},
    {"a corner scrolls both ways", 600, 450, 100, 100, 1280, 960, 104, 104},
    {"view at 2 goes to 0", 10, 240, 2, 100, 1280, 960, 0, 100},
    {"view at 0 stays at 0", 10, 10, 0, 0, 1280, 960, 0, 0},
    {"view at the right limit stays there", 600, 450, 640, 480, 1280, 960, 640, 480},
    {"view 2 short of the right limit goes to it", 600, 240, 638, 0, 1280, 960, 640, 0},
    {"a room of 640 x 480 does not scroll", 600, 450, 0, 0, 640, 480, 0, 0},
    {"a room narrower than the view never wraps", 600, 450, 0, 0, 400, 300, 0, 0},
    {"a narrow room pulls a view standing right back to 0", 600, 240, 8, 0, 400, 480, 0, 0},
    {"a pointer outside the window on the left scrolls left", -30, 240, 50, 0, 1280, 960, 46, 0},
};

TEST(EditorCamera, ScrollsWhileThePointerIsNearAnEdge) {
    for (const ScrollCase& c : SCROLL_CASES) {
        // The call changes the view in place, so it works on copies and the table stays constant.
        uint32_t camera_x = c.camera_x;
        uint32_t camera_y = c.camera_y;
        set_camera(c.room_width, c.room_height, c.mouse_x, c.mouse_y, &camera_x, &camera_y);
        EXPECT_EQ(camera_x, c.expected_x) << c.name;
        EXPECT_EQ(camera_y, c.expected_y) << c.name;
    }
}

TEST(EditorCamera, HeldAtTheLeftEdgeReachesZeroAndStays) {
    uint32_t camera_x = 10;
    uint32_t camera_y = 0;
    // From 10 in steps of 4. The third step has only 2 left and must land on 0, and the fourth
    // must not move.
    const uint32_t expected[] = {6, 2, 0, 0};
    for (uint32_t step : expected) {
        set_camera(1280, 960, 0, 240, &camera_x, &camera_y);
        EXPECT_EQ(camera_x, step);
    }
}

} // namespace
