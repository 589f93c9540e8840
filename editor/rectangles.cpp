/*
 * Emits vertices only; glBegin and glEnd stay with the caller.
 */
#include "rectangles.h"

#include <GL/gl.h>

void rectangle_vertices(float left, float top, float right, float bottom) {
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
}
