/*
 * Keeps a room's tiles as one composed texture and draws that texture as a few large rectangles.
 * update_tile_layer compares the given codes with those last shown, recomposes and uploads the
 * rows that differ, then rebuilds the rectangles; draw_tile_layer cuts these to the visible cells
 * and emits quads. Both work on one TileLayer, whose shown codes must match its picture, so a
 * successful update has to come before a draw. The tileset's texels are read back from GL once per
 * texture, since composing and sorting by alpha happen in main memory.
 */
#include "tile_layer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t ALPHA_CLEAR = 0;
constexpr uint8_t ALPHA_OPAQUE = 255;
constexpr int ALPHA = 3;
constexpr uint32_t BEYOND_STRIP = TILESET_CELLS;
constexpr int CORNERS = 4;

TileCover cover_of(const TilesetCells& cells, uint32_t first_column, uint32_t columns) {
    // Both flags start true and a texel can only turn them off. A cell with some texels at 0 and
    // the others at 255 loses both and ends up Blended.
    bool clear = true;
    bool opaque = true;
    for (uint32_t row = 0; row < TILESET_TEXTURE_HEIGHT; ++row) {
        for (uint32_t column = first_column; column < first_column + columns; ++column) {
            const uint8_t alpha = cells.texels[row][column][ALPHA];
            clear = clear && alpha == ALPHA_CLEAR;
            opaque = opaque && alpha == ALPHA_OPAQUE;
        }
    }
    return clear ? TileCover::Clear : opaque ? TileCover::Opaque : TileCover::Blended;
}

// Blending as OpenGL_init sets it, which is what lets clear cells be left
// out and opaque ones be drawn without it.
bool alpha_blending_on() {
    if (!glIsEnabled(GL_BLEND)) {
        return false;
    }
    // The colour and alpha factors are queried apart because they can be set apart; a difference
    // in just one of them already changes the pixels.
    const GLenum expected[][2] = {
        {GL_BLEND_SRC_RGB, GL_SRC_ALPHA},           {GL_BLEND_SRC_ALPHA, GL_SRC_ALPHA},
        {GL_BLEND_DST_RGB, GL_ONE_MINUS_SRC_ALPHA}, {GL_BLEND_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {GL_BLEND_EQUATION_RGB, GL_FUNC_ADD},       {GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD}};
    for (const auto& pair : expected) {
        // None of the expected values is 0, so a query that GL rejects, leaving the variable
        // untouched, counts as a mismatch.
        GLint value = 0;
        glGetIntegerv(pair[0], &value);
        if (static_cast<GLenum>(value) != pair[1]) {
            return false;
        }
    }
    return true;
}

bool make_picture(TileLayer* layer) {
    layer->picture = make_layer_picture(LAYER_PICTURE_WIDTH, LAYER_PICTURE_HEIGHT);
    return layer->picture != 0;
}

// The texels that the cell-by-cell drawing shows for `code` in column u of
// a cell: codes past the strip clamp to its last column.
const uint8_t* tile_texel(const TilesetCells& cells, uint8_t code, uint32_t u, uint32_t v) {
    const uint32_t column = code < TILESET_CELLS ? code * TILE_SIZE + u : TILESET_TEXTURE_WIDTH - 1;
    return cells.texels[v][column];
}

void compose_row(TileLayer* layer, const TileColumn* tiles, uint32_t row) {
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        const uint8_t code = tiles[column][row];
        for (uint32_t v = 0; v < TILE_SIZE; ++v) {
            uint8_t* target = layer->row_texels[v][column * TILE_SIZE];
            // A code inside the strip has its TILE_SIZE texels side by side, so one copy fills a
            // line of the cell. Past the strip the same last-column texel has to be repeated for
            // each u.
            if (code < TILESET_CELLS) {
                std::memcpy(target, tile_texel(layer->tileset, code, 0, v),
                            TILE_SIZE * TEXEL_BYTES);
                continue;
            }
            for (uint32_t u = 0; u < TILE_SIZE; ++u) {
                std::memcpy(target + u * TEXEL_BYTES, tile_texel(layer->tileset, code, u, v),
                            TEXEL_BYTES);
            }
        }
    }
}

// Compares against the shown codes, so the caller may overwrite those only after this returns.
// With every_row set the comparison is skipped: under another tileset equal codes can still mean
// different texels.
void upload_rows(TileLayer* layer, const TileColumn* tiles, bool every_row) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Lines in row_texels follow each other without padding, which alignment 1 states whatever was
    // set before; the old value is put back at the end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, layer->picture);
    for (uint32_t row = 0; row < TILE_ROWS; ++row) {
        bool changed = every_row;
        for (uint32_t column = 0; column < TILE_COLUMNS && !changed; ++column) {
            changed = tiles[column][row] != layer->shown[column][row];
        }
        if (!changed) {
            continue;
        }
        compose_row(layer, tiles, row);
        // GL has taken its copy of the texels when this call returns, so the same buffer can serve
        // the next row. With 16-pixel cells, row 3 lands at y = 48.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(row * TILE_SIZE), MAX_ROOM_WIDTH,
                        TILE_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, layer->row_texels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// Each row's runs of cells with one cover, a run stacked onto the block
// above it when that block spans the same columns with the same cover.
void find_blocks(TileLayer* layer) {
    constexpr int32_t NONE = -1;
    // By first column: the block that reached down to the row above.
    int32_t reaching[TILE_COLUMNS];
    std::fill(reaching, reaching + TILE_COLUMNS, NONE);
    layer->block_count = 0;
    for (uint32_t row = 0; row < TILE_ROWS; ++row) {
        // Kept apart from reaching, so that a block which does not continue into this row is
        // forgotten and cannot be extended across a gap.
        int32_t next[TILE_COLUMNS];
        std::fill(next, next + TILE_COLUMNS, NONE);
        uint32_t column = 0;
        while (column < TILE_COLUMNS) {
            const TileCover cover = tile_cover(layer->tileset, layer->shown[column][row]);
            uint32_t end = column + 1;
            while (end < TILE_COLUMNS &&
                   tile_cover(layer->tileset, layer->shown[end][row]) == cover) {
                ++end;
            }
            if (cover != TileCover::Clear) {
                const int32_t above = reaching[column];
                // The first column matches through the index, so only end and cover are compared.
                // Opaque columns 2 to 4 in rows 0 and 1 become one block; if the run in row 1 goes
                // on to column 5, a second block starts there.
                if (above != NONE && layer->blocks[above].end_column == end &&
                    layer->blocks[above].cover == cover) {
                    layer->blocks[above].end_row = static_cast<uint8_t>(row + 1);
                    next[column] = above;
                } else {
                    next[column] = static_cast<int32_t>(layer->block_count);
                    // Each block starts with at least one cell that no other block holds, so the
                    // count cannot pass MAX_TILE_BLOCKS.
                    layer->blocks[layer->block_count++] = {
                        static_cast<uint8_t>(column), static_cast<uint8_t>(end),
                        static_cast<uint8_t>(row), static_cast<uint8_t>(row + 1), cover};
                }
            }
            column = end;
        }
        std::copy(next, next + TILE_COLUMNS, reaching);
    }
}

// Cells that the current matrices show; the whole map when the matrices do
// more than scale and move.
struct CellWindow {
    // The end values are exclusive, as in TileBlock.
    int32_t first_column, end_column, first_row, end_row;
};

CellWindow cells_in_view() {
    const CellWindow whole = {0, TILE_COLUMNS, 0, TILE_ROWS};
    GLdouble projection[16];
    GLdouble modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    // Column-major: only the x and y scales and moves may be non-trivial.
    double m[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += projection[k * 4 + row] * modelview[column * 4 + k];
            }
            m[column * 4 + row] = sum;
        }
    }
    // Rejects matrices where x and y affect each other or w, and scales of 0, which are divisors
    // below. The z terms are ignored because they do not move a point on the screen.
    if (m[1] != 0.0 || m[3] != 0.0 || m[4] != 0.0 || m[7] != 0.0 || m[15] != 1.0 || m[0] == 0.0 ||
        m[5] == 0.0) {
        return whole;
    }
    // Solves m[0] * x + m[12] = -1 and = 1 for the view's edges. With m[0] = 2/640 and m[12] = -1
    // this gives 0 and 640. A negative scale, usual for y pointing down, swaps the two, hence min
    // and max.
    const double left = std::min((-1.0 - m[12]) / m[0], (1.0 - m[12]) / m[0]);
    const double right = std::max((-1.0 - m[12]) / m[0], (1.0 - m[12]) / m[0]);
    const double top = std::min((-1.0 - m[13]) / m[5], (1.0 - m[13]) / m[5]);
    const double bottom = std::max((-1.0 - m[13]) / m[5], (1.0 - m[13]) / m[5]);
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) ||
        !std::isfinite(bottom)) {
        return whole;
    }
    // A cell of margin on each side: rounding at the view's edges can never
    // leave out a cell that shows.
    const auto first_cell = [](double at, uint32_t cells) {
        // Clamped while still a double, as converting an out-of-range value to an integer is
        // undefined. For 16-pixel cells, an edge at 100 gives floor(6.25) - 1 = 5.
        return static_cast<int32_t>(
            std::clamp(std::floor(at / TILE_SIZE) - 1.0, 0.0, static_cast<double>(cells)));
    };
    const auto end_cell = [](double at, uint32_t cells) {
        // Adds 2 because the end is exclusive: an edge at 740 lies in cell 46, so the end is 48
        // and cell 47 is the margin.
        return static_cast<int32_t>(
            std::clamp(std::floor(at / TILE_SIZE) + 2.0, 0.0, static_cast<double>(cells)));
    };
    return {first_cell(left, TILE_COLUMNS), end_cell(right, TILE_COLUMNS),
            first_cell(top, TILE_ROWS), end_cell(bottom, TILE_ROWS)};
}

// The blocks of one cover inside the window, cut to it, as quads. They are
// few (tens in a view), so they go as they are.
void draw_blocks(const TileLayer& layer, TileCover cover, const CellWindow& window) {
    glBegin(GL_QUADS);
    for (uint32_t index = 0; index < layer.block_count; ++index) {
        const TileBlock& block = layer.blocks[index];
        if (block.cover != cover) {
            continue;
        }
        const int32_t first_column = std::max<int32_t>(block.first_column, window.first_column);
        const int32_t end_column = std::min<int32_t>(block.end_column, window.end_column);
        const int32_t first_row = std::max<int32_t>(block.first_row, window.first_row);
        const int32_t end_row = std::min<int32_t>(block.end_row, window.end_row);
        // The block lies outside the window; without this test the crossed-over limits would still
        // produce a quad.
        if (first_column >= end_column || first_row >= end_row) {
            continue;
        }
        const int32_t size = static_cast<int32_t>(TILE_SIZE);
        const float left = static_cast<float>(first_column * size);
        const float right = static_cast<float>(end_column * size);
        const float top = static_cast<float>(first_row * size);
        const float bottom = static_cast<float>(end_row * size);
        const float corners[CORNERS][2] = {
            {left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (const auto& corner : corners) {
            // Corners are in room pixels, so dividing by the picture's size maps each pixel to its
            // own texel: x = 1024 gives 0.5.
            glTexCoord2f(corner[0] / LAYER_PICTURE_WIDTH, corner[1] / LAYER_PICTURE_HEIGHT);
            glVertex2f(corner[0], corner[1]);
        }
    }
    glEnd();
}

} // namespace

uint32_t make_layer_picture(uint32_t width, uint32_t height) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest < static_cast<GLint>(std::max(width, height))) {
        return 0;
    }
    // Drops errors left by earlier calls, so that the check at the end reports only on this
    // texture.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    // Only reserves storage; the contents are undefined until the caller uploads them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &picture);
        return 0;
    }
    return picture;
}

void delete_layer_picture(uint32_t* picture) {
    if (*picture != 0) {
        const GLuint name = *picture;
        glDeleteTextures(1, &name);
    }
    *picture = 0;
}

bool read_tileset_cells(uint32_t texture, TilesetCells* cells) {
    // Stays 0 unless the whole read succeeds, so a failed read is not taken for a loaded tileset.
    cells->texture = 0;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Has to be settled before the read-back: glGetTexImage writes the entire level, and texels
    // has room for exactly this size.
    const bool strip = texture != 0 && width == static_cast<GLint>(TILESET_TEXTURE_WIDTH) &&
                       height == static_cast<GLint>(TILESET_TEXTURE_HEIGHT);
    if (strip) {
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, cells->texels);
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (!strip) {
        return false;
    }
    for (uint32_t cell = 0; cell < TILESET_CELLS; ++cell) {
        cells->cover[cell] = cover_of(*cells, cell * TILE_SIZE, TILE_SIZE);
    }
    // One column is enough, since codes past the strip show nothing else.
    cells->cover[BEYOND_STRIP] = cover_of(*cells, TILESET_TEXTURE_WIDTH - 1, 1);
    cells->texture = texture;
    return true;
}

TileCover tile_cover(const TilesetCells& cells, uint8_t code) {
    // With 64 cells, code 63 has its own entry, while 64 and 200 both use entry 64.
    return cells.cover[std::min<uint32_t>(code, BEYOND_STRIP)];
}

bool update_tile_layer(TileLayer* layer, const TileColumn* tiles, uint32_t texture) {
    if (layer->unavailable || !alpha_blending_on()) {
        return false;
    }
    if (layer->picture == 0 && !make_picture(layer)) {
        // Remembered so that later frames do not retry the allocation; free_tile_layer clears it.
        layer->unavailable = true;
        return false;
    }
    // The tileset is recognised by its texture name alone. An unbuilt layer also counts as new,
    // which makes the first upload fill every row.
    const bool new_tileset = !layer->built || layer->tileset.texture != texture;
    if (new_tileset && !read_tileset_cells(texture, &layer->tileset)) {
        // The read may have replaced the old tileset's data, so the next successful update must
        // start from scratch.
        layer->built = false;
        return false;
    }
    if (!new_tileset && std::memcmp(layer->shown, tiles, sizeof layer->shown) == 0) {
        return true;
    }
    // The order matters: the upload needs the old shown codes to find changed rows, and
    // find_blocks needs the new ones.
    upload_rows(layer, tiles, new_tileset);
    std::memcpy(layer->shown, tiles, sizeof layer->shown);
    layer->built = true;
    find_blocks(layer);
    return true;
}

// The old codes and texels stay in memory, but clearing built keeps the next update from relying
// on them. The layer's GL context must be current.
void free_tile_layer(TileLayer* layer) {
    delete_layer_picture(&layer->picture);
    layer->unavailable = false;
    layer->built = false;
    layer->tileset.texture = 0;
    layer->block_count = 0;
}

void draw_tile_layer(const TileLayer& layer) {
    const CellWindow window = cells_in_view();
    // The texels as they are: the same as modulating them by white, and the
    // renderer's shortest path.
    GLint environment = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, layer.picture);
    // Blending a texel of alpha 255 gives the texel itself.
    glDisable(GL_BLEND);
    // Blocks never overlap, so drawing all opaque ones before the blended ones changes no pixel
    // and needs just one switch of blending.
    draw_blocks(layer, TileCover::Opaque, window);
    glEnable(GL_BLEND);
    draw_blocks(layer, TileCover::Blended, window);
    // Only the environment mode is restored; the layer's picture stays bound, so later drawing has
    // to bind its own texture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
}
