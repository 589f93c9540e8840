// The editor's drawing primitives and the terrain overlay on a real OpenGL
// context: each case draws into the back buffer and reads the pixels back.
#include "gl_test_window.h"
#include "graphic_functions.h"
#include "graphic_functions_editor.h"
#include "room.h"
#include "terrain_functions.h"
#include "tile_layer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Draws textured cells, tile maps and terrain triangles with the editor's functions and judges
// them by the pixels that reach the window. The fixture supplies a strip texture through its base
// class and a tile layer of its own. Tile cases go through draw_tile_map, so one set of
// expectations covers both the plain and the layered way of drawing. Cell and tile pictures are
// checked by shared helpers, terrain by sampling points inside, outside and along its outlines.
constexpr Rgba BLUE = {0, 0, 255, 255};

class EditorDrawing : public StripTextureTest {
  protected:
    // The layer is released first, while the base fixture's set-up is still in place. The
    // TileLayer object itself goes later, with the unique_ptr.
    void TearDown() override {
        free_tile_layer(layer.get());
        StripTextureTest::TearDown();
    }

    void draw_tile_map(TileWay way, const TileColumn* tiles, const uint32_t* tilesets,
                       int8_t tileset) {
        if (way == TileWay::EveryTile) {
            draw_every_tile(tiles, tilesets, tileset);
        } else {
            // The window shows the room from its corner.
            draw_tiles(layer.get(), tiles, tilesets, tileset, 0, 0);
        }
    }

    // One layer serves a whole test, so a case that switches tilesets also shows that nothing the
    // layer kept from the previous one is drawn again.
    std::unique_ptr<TileLayer> layer = std::make_unique<TileLayer>();
};

void expect_window_black() {
    // ASSERT leaves this helper at the first wrong pixel, giving one message instead of one for
    // each pixel; the calling test still runs on.
    for (const Rgba& pixel : read_window()) {
        ASSERT_TRUE(near_colour(pixel, BLACK)) << pixel;
    }
}

// The same expectations as the game's unmirrored, unrotated cell.
TEST_F(EditorDrawing, DrawsTheSameQuadAsTheGameUnmirroredAndUnrotated) {
    Draw_Texture(strip, 100, 100, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT, STRIP_WIDTH, STRIP_HEIGHT,
                 1);
    expect_cell_drawn(upright_placement(100, 100, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT), 1);
}

TEST_F(EditorDrawing, FrameIndexSelectsTheCell) {
    for (int frame = 0; frame < STRIP_CELLS; ++frame) {
        SCOPED_TRACE(frame);
        // The window is not cleared between frames, so the cells, 16 wide, are set 30 apart and
        // never overlap: 40, 70 and so on.
        const int x = 40 + 30 * frame;
        Draw_Texture(strip, x, 200, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT, STRIP_WIDTH, STRIP_HEIGHT,
                     static_cast<uint8_t>(frame));
        expect_cell_drawn(upright_placement(x, 200, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT), frame);
    }
}

TEST_F(EditorDrawing, DrawsUnderTheCurrentMatricesAndLeavesThem) {
    glMatrixMode(GL_MODELVIEW);
    // The shift has to add to the drawing position: 100 + 50 = 150 and 100 + 20 = 120.
    glTranslatef(50.0f, 20.0f, 0.0f);
    GLdouble before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    Draw_Texture(strip, 100, 100, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT, STRIP_WIDTH, STRIP_HEIGHT,
                 2);
    expect_cell_drawn(upright_placement(150, 120, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT), 2);
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), strip);
}

TEST_F(EditorDrawing, DrawTilesUsesTheTilesetOfTheIndexInWhite) {
    const uint32_t tilesets[TILESET_COUNT] = {load_test_tileset(dir, 0), load_test_tileset(dir, 1)};
    ASSERT_NE(tilesets[0], 0u);
    ASSERT_NE(tilesets[1], 0u);
    static TileColumn tiles[TILE_COLUMNS] = {};
    fill_test_tiles(tiles);
    tiles[3][7] = 64; // one past the strip: its right edge
    for (TileWay way : TILE_WAYS) {
        for (int8_t tileset = 0; tileset < static_cast<int8_t>(TILESET_COUNT); ++tileset) {
            SCOPED_TRACE(way);
            SCOPED_TRACE(int(tileset));
            glClear(GL_COLOR_BUFFER_BIT);
            // Green and disabled texturing are a hostile start: if the draw kept either, the
            // tiles' own colours would not appear.
            glColor3f(0.0f, 1.0f, 0.0f);
            glDisable(GL_TEXTURE_2D);
            draw_tile_map(way, tiles, tilesets, tileset);
            expect_tiles_seen(tiles, 0, 0, tileset);
        }
    }
    glDeleteTextures(TILESET_COUNT, tilesets);
}

TEST_F(EditorDrawing, DrawTilesWithAnUnknownTilesetDrawsNothing) {
    const uint32_t tilesets[TILESET_COUNT] = {strip, strip};
    static const TileColumn tiles[TILE_COLUMNS] = {};
    for (TileWay way : TILE_WAYS) {
        // One below the valid indices 0 and 1, one just past them, and the largest int8_t. Both
        // textures are real, so a stray draw would leave colour behind.
        for (int8_t tileset : {int8_t(-1), int8_t(2), int8_t(127)}) {
            draw_tile_map(way, tiles, tilesets, tileset);
        }
    }
    expect_window_black();
}

// Two triangles sharing the edge (200, 100)-(100, 200): one white square
// with its outline and the shared diagonal in blue.
TEST_F(EditorDrawing, TerrainIsWhiteWithBlueOutlines) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    const uint32_t first[TRIANGLE_WORDS] = {100, 100, 200, 100, 100, 200, 2, 0, 0};
    const uint32_t second[TRIANGLE_WORDS] = {200, 100, 200, 200, 100, 200, 1, 0, 0};
    // Filling starts at row 1 and the count passed is one past the last filled row, so 3 covers
    // rows 1 and 2.
    std::memcpy(terrain[1], first, sizeof first);
    std::memcpy(terrain[2], second, sizeof second);
    draw_terrain(terrain, 3);

    // The shared edge is x + y = 300. (170, 110) sums to 280 and tests the first triangle, (180,
    // 180) sums to 360 and tests the second.
    const struct {
        int x, y;
        Rgba colour;
    } points[] = {
        {120, 120, WHITE}, {180, 180, WHITE}, {170, 110, WHITE}, {110, 170, WHITE},
        {50, 150, BLACK},  {250, 150, BLACK}, {150, 50, BLACK},  {150, 250, BLACK},
    };
    for (const auto& point : points) {
        EXPECT_TRUE(near_colour(read_pixel(point.x, point.y), point.colour))
            << point.x << "," << point.y << " is " << read_pixel(point.x, point.y);
    }
    // Along row 150 a blue pixel sits within a pixel of each edge crossed:
    // the left side, the shared diagonal and the right side.
    const std::vector<Rgba> window = read_window();
    for (int edge_x : {100, 150, 200}) {
        bool blue = false;
        // Edge x = 100 lies between pixels 99 and 100, so one more on either side gives 98 to 101.
        for (int x = edge_x - 2; x <= edge_x + 1; ++x) {
            blue = blue || near_colour(window[150 * WINDOW_WIDTH + x], BLUE);
        }
        EXPECT_TRUE(blue) << "no outline near x " << edge_x;
    }
}

TEST_F(EditorDrawing, TerrainWithoutTrianglesDrawsNothing) {
    static Triangle terrain[TERRAIN_ROWS] = {};
    const uint32_t placing[TRIANGLE_WORDS] = {100, 100, 200, 100, 100, 200, 0, 0, 0};
    std::memcpy(terrain[1], placing, sizeof placing); // still being placed: not drawn
    // Texturing starts enabled so that the last check proves draw_terrain turns it off even with
    // nothing to draw.
    glEnable(GL_TEXTURE_2D);
    draw_terrain(terrain, 1);
    expect_window_black();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

} // namespace
