// A real OpenGL window for drawing tests: a 640 x 480 SDL window on the
// test's DISPLAY, set up by OpenGL_init, whose back buffer is read back
// with glReadPixels. Also writes small TGA files for test textures.
#pragma once

#include "fixtures/common/temp_dir.h"
#include "room.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
};
std::ostream& operator<<(std::ostream& out, const Rgba& colour);

constexpr Rgba BLACK = {0, 0, 0, 255};
constexpr Rgba WHITE = {255, 255, 255, 255};

// Colour channels within `tolerance` of each other; alpha is not compared,
// since the window may have no alpha channel.
bool near_colour(const Rgba& actual, const Rgba& expected, int tolerance = 2);

// Reads one pixel of the back buffer; x and y are window pixels, y down.
Rgba read_pixel(int x, int y);

// Reads the whole 640 x 480 back buffer, row 0 at the top.
std::vector<Rgba> read_window();

// Writes an uncompressed true-colour TGA (bpp 24 or 32) with rows stored
// from the top; `pixels` holds width x height colours, row 0 at the top.
void write_true_colour_tga(const std::string& path, int width, int height, int bpp,
                           const std::vector<Rgba>& pixels);

// A strip texture of `cells` cells of cell_width x cell_height along the
// top of a texture `texture_height` high. Each quadrant of each cell has
// its own opaque colour (quadrant_colour); the rows below the cells are
// JUNK_COLOUR, which a correct draw never shows.
constexpr Rgba JUNK_COLOUR = {255, 0, 255, 255};
Rgba quadrant_colour(int cell, int quadrant);
enum Quadrant { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3 };
uint32_t load_quadrant_texture(const TempDir& dir, int cells, int cell_width, int cell_height,
                               int texture_height);

// Where a drawn cell is expected: the pixels it covers (x from left to
// right - 1, y from top to bottom - 1) and a pixel inside each of the cell's
// four quadrants (indexed by Quadrant).
struct CellPlacement {
    int left, top, right, bottom;
    int sample_x[4], sample_y[4];
};
// A cell_width x cell_height cell drawn upright and unmirrored at (x, y).
CellPlacement upright_placement(int x, int y, int cell_width, int cell_height);
// Checks the covered rectangle (its corner pixels drawn, the pixels just
// outside each side still `background`) and each quadrant's colour.
void expect_cell_drawn(const CellPlacement& placement, int cell, const Rgba& background = BLACK);

// A test tileset of 64 solid 16 x 16 cells, each of its own colour;
// `variant` 0 and 1 give two sets of colours.
Rgba tile_colour(int code, int variant);
uint32_t load_test_tileset(const TempDir& dir, int variant);
// A tile code for every cell that differs from its neighbours'.
uint8_t test_tile_code(uint32_t column, uint32_t row);
// Sets every cell of the map to its test_tile_code.
void fill_test_tiles(TileColumn* tiles);
// Checks the centre of every tile cell that the view at the camera shows
// whole against its code's colour (codes above 63 as code 63).
void expect_tiles_seen(const TileColumn* tiles, int camera_x, int camera_y, int variant);

// Pixels whose four bytes differ between two read_window pictures.
int differing_pixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b);

// Fills the whole window with random colours (from `seed`) and leaves
// texturing off and blending on: something for tiles to blend over.
void draw_random_background(uint32_t seed);

// A 1024 x 16 tileset whose cells are each, at random from `seed`, wholly
// transparent, opaque, cut out (alpha 0 or 255) or blended (any alpha),
// with random colours even where transparent. `cell_zero_opaque` makes
// cell 0 opaque.
uint32_t load_random_tileset(const TempDir& dir, uint32_t seed, bool cell_zero_opaque = false);

// The two ways of drawing the tile layer, which must leave the same pixels:
// every cell one by one (the reference), and the layer kept between frames.
enum class TileWay { EveryTile, Layer };
constexpr TileWay TILE_WAYS[] = {TileWay::EveryTile, TileWay::Layer};
std::ostream& operator<<(std::ostream& out, TileWay way);

// Opens the 640 x 480 OpenGL window on $DISPLAY and runs OpenGL_init;
// false when there is no display or no window.
bool open_test_window();

// One window for the whole test program; every test starts with the state
// of OpenGL_init, white colour, texturing off and a cleared back buffer.
class GlWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
};

// The quadrant strip that StripTextureTest loads: its cells are wider than
// high, so a rotation that swapped the sides would show, and the texture is
// higher than a cell, so a cell's bottom edge must come from frame_height /
// texture_height.
constexpr int STRIP_CELLS = 4;
constexpr int STRIP_CELL_WIDTH = 16;
constexpr int STRIP_CELL_HEIGHT = 12;
constexpr int STRIP_WIDTH = STRIP_CELLS * STRIP_CELL_WIDTH;
constexpr int STRIP_HEIGHT = 16;

// A GlWindowTest with that strip loaded (and unbound) for every case.
class StripTextureTest : public GlWindowTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir;
    uint32_t strip = 0;
};
