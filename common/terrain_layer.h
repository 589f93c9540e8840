// The editor's terrain drawn the cheap way, with the same pixels as clearing
// the window and calling draw_terrain: the view of the cleared room with its
// terrain is kept as a picture, drawn again only when the rows or the view
// change, and a frame that changes neither draws it as one quad. The picture
// is drawn by draw_terrain itself, with the frame's own projection, and
// copied from the back buffer with glCopyTexSubImage2D (no framebuffer
// objects needed). It is the view's and not the room's: the projection
// rounds differently at each view, so only the same view gives the same
// pixels. A row repeated draws the same pixels again, so each distinct row
// is drawn once.
#pragma once

#include "room.h"

#include <cstdint>

// 1024 x 512 texels; window pixel (x, y) is texel (x, 479 - y), the rows
// upside down as the back buffer holds them.
constexpr uint32_t TERRAIN_PICTURE_WIDTH = 1024;
constexpr uint32_t TERRAIN_PICTURE_HEIGHT = 512;

// The terrain as last drawn into the picture. Belongs to one OpenGL context;
// starts empty and makes its picture on the first update. About 45 KB,
// nothing allocated later.
struct TerrainLayer {
    uint32_t picture = 0;
    // Set once the picture could not be made: the layer then always reports
    // that the terrain has to be drawn the plain way.
    bool unavailable = false;
    bool built = false;
    uint32_t camera_x = 0;
    uint32_t camera_y = 0;
    uint32_t triangle_count = 0;
    Triangle shown[TERRAIN_ROWS] = {};
    // The distinct rows of `shown`, in the order they first appear.
    Triangle distinct[TERRAIN_ROWS] = {};
};

// Brings the picture up to date with rows 1..triangle_count-1 seen from the
// camera; redraws it only when they changed. Draws into the back buffer and
// leaves the matrices changed, so call it before the frame clears and sets
// its view. False when no picture could be made.
bool update_terrain_layer(TerrainLayer* layer, const Triangle* terrain, uint32_t triangle_count,
                          uint32_t camera_x, uint32_t camera_y);

// Deletes the layer's picture; the layer is empty again, as at its start.
void free_terrain_layer(TerrainLayer* layer);

// Covers the window, at the view of the layer's camera set in the
// projection, with the picture: the pixels that clearing it and draw_terrain
// would leave. Leaves texturing off and the colour blue, as draw_terrain
// does. Call after an update_terrain_layer that returned true.
void draw_terrain_layer(const TerrainLayer& layer);
