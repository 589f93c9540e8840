// Axis-aligned rectangles for the editor's untextured overlays.
#pragma once

// The four corners clockwise from the top left, as vertices of the primitive
// begun by the caller (a filled polygon, quads or a line loop).
void rectangle_vertices(float left, float top, float right, float bottom);
