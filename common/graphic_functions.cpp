#include "graphic_functions.h"

#include "tga_image.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

const char* const TILESET_FILES[TILESET_COUNT] = {"resources/cave_tiles.tga",
                                                  "resources/jungle_tiles.tga"};

namespace {
constexpr int RGB_BITS = 24;
constexpr int RGBA_BITS = 32;
// GL keeps one flag per kind of error, so a few reads clear them all.
constexpr int GL_ERROR_KINDS = 8;

// So that the upload's own error is the one read after it.
void clear_gl_errors() {
    for (int kind = 0; kind < GL_ERROR_KINDS && glGetError() != GL_NO_ERROR; ++kind) {
    }
}
} // namespace

void OpenGL_init() {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, WINDOW_WIDTH, WINDOW_HEIGHT, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

uint32_t LoadTexture(const char* path) {
    TGAImg picture;
    GLint largest_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest_side);
    picture.SetMaxSide(largest_side);
    if (picture.Load(path) != TGA_OK) {
        return 0;
    }
    const int depth = picture.GetBPP();
    // Checked before a name is made, so a refused image leaves nothing behind.
    if (depth != RGB_BITS && depth != RGBA_BITS) {
        return 0;
    }
    const bool alpha = depth == RGBA_BITS;
    const GLint components = depth / 8;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of 3-byte pixels are packed; the default 4-byte row alignment
    // would read past the end of the image for widths that are not a
    // multiple of 4.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    clear_gl_errors();
    glTexImage2D(GL_TEXTURE_2D, 0, components, picture.GetWidth(), picture.GetHeight(), 0,
                 alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, picture.GetImg());
    // A texture GL refused would draw as a white box; it counts as missing.
    const bool uploaded = glGetError() == GL_NO_ERROR;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (!uploaded) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped to the edge texels: plain GL_CLAMP would blend the transparent
    // border colour into every sample at and past the edge of the strip.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}
