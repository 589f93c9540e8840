// The game's drawing primitives on a real OpenGL context: each case draws
// into the back buffer and reads the pixels back.
#include "gl_test_window.h"
#include "graphic_functions.h"
#include "graphic_functions_game.h"
#include "room.h"
#include "tile_layer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Checks the game's cell drawing, tile maps, camera and texture loading by reading back pixels and
// GL state. The fixture adds a tile layer to the strip texture of its base class, and its two
// helpers fix the arguments that do not vary between cases. Cell cases compare the picture with a
// table of placements or with positions computed per pixel. Tile cases run both ways of drawing
// against the same expectations, and those that move the view call set_camera first, because it
// sets the projection and yields the camera position to pass on. Loading cases write small TGA
// files into a temporary directory and examine the handle returned.
class GameDrawing : public StripTextureTest {
  protected:
    void TearDown() override {
        free_tile_layer(layer.get());
        StripTextureTest::TearDown();
    }

    void draw_cell(int32_t x, int32_t y, uint8_t frame, bool unmirrored, int32_t rotation) {
        Draw_Texture(strip, x, y, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT, STRIP_WIDTH, STRIP_HEIGHT,
                     frame, unmirrored, rotation);
    }

    // Under the view at (camera_x, camera_y), which the projection shows.
    void draw_tile_map(TileWay way, const TileColumn* tiles, uint32_t tileset, int16_t camera_x,
                       int16_t camera_y) {
        // draw_every_tile is given no camera and depends on the projection in force. A caller with
        // a camera other than (0, 0) must therefore have run set_camera with that result before
        // coming here.
        if (way == TileWay::EveryTile) {
            draw_every_tile(tiles, tileset);
        } else {
            draw_tiles(layer.get(), tiles, tileset, camera_x, camera_y);
        }
    }

    // Kept for the whole test, so a case that loops over camera positions draws them all from one
    // layer, and nothing it holds may stay tied to the first view.
    std::unique_ptr<TileLayer> layer = std::make_unique<TileLayer>();
};

bool matrix_is_identity(GLenum which) {
    GLdouble matrix[16];
    glGetDoublev(which, matrix);
    for (int i = 0; i < 16; ++i) {
        // Elements 0, 5, 10 and 15 are the diagonal. The comparison is exact, so a rotation undone
        // by the opposite rotation could fail through rounding, while a loaded identity passes.
        if (matrix[i] != (i % 5 == 0 ? 1.0 : 0.0)) {
            return false;
        }
    }
    return true;
}

// A rotation other than 0 changes what mirroring means: the cell is then flipped top to bottom
// instead of left to right. That holds for 360 too, which is why it differs from 0 in the table.
struct OrientationCase {
    const char* name;
    bool unmirrored;
    int32_t rotation;
    // Left, top, right and bottom, with right and bottom exclusive, then the x and the y of the
    // sample points for the top-left, top-right, bottom-left and bottom-right quadrants. Turned by
    // 90, the point (4, 3) of the cell lands at (100 - 3, 100 + 4), so the first sample is (97,
    // 104). Mirrored as well, the same quadrant sits at (4, 9) in the cell and lands at (91, 104).
    CellPlacement expected; // the 16 x 12 cell drawn at (100, 100)
};

// Sample points sit at quadrant centres. Rotations turn clockwise on the
// screen about the top-left corner (100, 100).
const OrientationCase ORIENTATIONS[] = {
    {"as stored", true, 0, {100, 100, 116, 112, {104, 112, 104, 112}, {103, 103, 109, 109}}},
    {"mirrored left to right",
     false,
     0,
     {100, 100, 116, 112, {112, 104, 112, 104}, {103, 103, 109, 109}}},
    {"mirrored and turned 360: upside down, not mirrored",
     false,
     360,
     {100, 100, 116, 112, {104, 112, 104, 112}, {109, 109, 103, 103}}},
    {"turned 360", true, 360, {100, 100, 116, 112, {104, 112, 104, 112}, {103, 103, 109, 109}}},
    {"turned 90 covers x from 100 - height to 100",
     true,
     90,
     {88, 100, 100, 116, {97, 97, 91, 91}, {104, 112, 104, 112}}},
    {"mirrored and turned 90",
     false,
     90,
     {88, 100, 100, 116, {91, 91, 97, 97}, {104, 112, 104, 112}}},
    {"turned 180", true, 180, {84, 88, 100, 100, {96, 88, 96, 88}, {97, 97, 91, 91}}},
    {"turned -90", true, -90, {100, 84, 112, 100, {103, 103, 109, 109}, {96, 88, 96, 88}}},
    {"turned 450 as 90", true, 450, {88, 100, 100, 116, {97, 97, 91, 91}, {104, 112, 104, 112}}},
};

TEST_F(GameDrawing, CellLandsAccordingToMirrorAndRotation) {
    for (const OrientationCase& c : ORIENTATIONS) {
        SCOPED_TRACE(c.name);
        // All cases draw around the same corner, so pixels left by the previous one would spoil
        // the background checks.
        glClear(GL_COLOR_BUFFER_BIT);
        draw_cell(100, 100, 1, c.unmirrored, c.rotation);
        expect_cell_drawn(c.expected, 1);
    }
}

// For angles off the quarter turns: every pixel whose centre, turned back
// by the angle about (x, y), lies clearly inside a quadrant shows that
// quadrant, and every pixel clearly outside the cell shows the background.
TEST_F(GameDrawing, AnyAngleTurnsClockwiseAboutTheTopLeftCorner) {
    const struct {
        int32_t rotation;
        bool unmirrored;
    } cases[] = {{30, true}, {45, false}, {135, true}, {-100, false}, {200, true}};
    constexpr int X = 300;
    constexpr int Y = 240;
    // Pixels within this distance of an edge or a quadrant border are not judged, since linear
    // filtering and edge coverage can mix colours there.
    constexpr double MARGIN = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        glClear(GL_COLOR_BUFFER_BIT);
        draw_cell(X, Y, 2, c.unmirrored, c.rotation);
        const std::vector<Rgba> window = read_window();
        const double angle = c.rotation * M_PI / 180.0;
        int inside = 0;
        // The cell's diagonal is 20 (sides 16 and 12), so 24 pixels each way contain it at any
        // angle and leave some background to check.
        for (int py = Y - 24; py < Y + 24; ++py) {
            for (int px = X - 24; px < X + 24; ++px) {
                const double dx = px + 0.5 - X;
                const double dy = py + 0.5 - Y;
                // The inverse of the clockwise turn, taking a screen offset back into the unturned
                // cell. At 90 degrees the offset (-3, 4) gives cell_x = 4 and cell_y = 3.
                const double cell_x = dx * std::cos(angle) + dy * std::sin(angle);
                const double cell_y = -dx * std::sin(angle) + dy * std::cos(angle);
                const Rgba seen = window[py * WINDOW_WIDTH + px];
                if (cell_x < -MARGIN || cell_x > STRIP_CELL_WIDTH + MARGIN || cell_y < -MARGIN ||
                    cell_y > STRIP_CELL_HEIGHT + MARGIN) {
                    EXPECT_TRUE(near_colour(seen, BLACK)) << px << "," << py << " " << seen;
                    continue;
                }
                // What remains is x from 1 to 7 or 9 to 15 and y from 1 to 5 or 7 to 11, the inner
                // part of each quadrant.
                const bool clear_of_borders =
                    cell_x > MARGIN && cell_x < STRIP_CELL_WIDTH - MARGIN && cell_y > MARGIN &&
                    cell_y < STRIP_CELL_HEIGHT - MARGIN &&
                    std::abs(cell_x - STRIP_CELL_WIDTH / 2) > MARGIN &&
                    std::abs(cell_y - STRIP_CELL_HEIGHT / 2) > MARGIN;
                if (!clear_of_borders) {
                    continue;
                }
                // Mirrored and turned: flipped top to bottom.
                const bool lower = (cell_y > STRIP_CELL_HEIGHT / 2) != !c.unmirrored;
                // Quadrants count along the top row, then the bottom one. In a mirrored case the
                // point (12, 3) is in the upper half on screen but shows the lower half of the
                // picture, so it expects 2 + 1 = 3.
                const int quadrant = (lower ? 2 : 0) + (cell_x > STRIP_CELL_WIDTH / 2 ? 1 : 0);
                EXPECT_TRUE(near_colour(seen, quadrant_colour(2, quadrant)))
                    << px << "," << py << " " << seen << " expected quadrant " << quadrant;
                ++inside;
            }
        }
        // Guards against a pass in which hardly any pixel was compared. The judged area is 12 x 8
        // = 96 square pixels, so 40 leaves ample room for how the turned cell falls on the grid.
        EXPECT_GT(inside, 40);
    }
}

TEST_F(GameDrawing, FrameIndexSelectsTheCell) {
    for (int frame = 0; frame < STRIP_CELLS; ++frame) {
        SCOPED_TRACE(frame);
        const int x = 40 + 30 * frame;
        draw_cell(x, 200, static_cast<uint8_t>(frame), true, 0);
        expect_cell_drawn(upright_placement(x, 200, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT), frame);
    }
}

TEST_F(GameDrawing, CurrentColourModulatesTheTexture) {
    // Only green is suppressed, so red and blue must come through unchanged. Draw_Texture leaves
    // the colour to its caller, whereas the tile functions are expected to draw in white.
    glColor3f(1.0f, 0.0f, 1.0f);
    draw_cell(100, 100, 0, true, 0);
    const Rgba plain = quadrant_colour(0, TOP_LEFT);
    EXPECT_TRUE(near_colour(read_pixel(104, 103), {plain.r, 0, plain.b, 255}))
        << read_pixel(104, 103);
}

TEST_F(GameDrawing, LeavesTexturingOnTheModelviewIdentityAndTheTextureBound) {
    int16_t camera_x = 0;
    int16_t camera_y = 0;
    set_camera(500, camera_x, 300, camera_y, 1280, 960);
    glDisable(GL_TEXTURE_2D);
    // Mirrored and turned, so the draw needs a transformation of its own, and the identity found
    // afterwards shows that it was not left behind.
    draw_cell(321, 123, 3, false, 30);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(matrix_is_identity(GL_MODELVIEW_MATRIX));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), strip);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(GameDrawing, DrawsAtRoomCoordinatesWhateverModelviewWasLeft) {
    glMatrixMode(GL_MODELVIEW);
    // Unlike the editor's Draw_Texture, which draws under the current matrix, the game's must
    // discard this shift and turn and put the cell at exactly (100, 100).
    glTranslatef(37.0f, 11.0f, 0.0f);
    glRotatef(20.0f, 0.0f, 0.0f, 1.0f);
    draw_cell(100, 100, 1, true, 0);
    expect_cell_drawn(upright_placement(100, 100, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT), 1);
    EXPECT_TRUE(matrix_is_identity(GL_MODELVIEW_MATRIX));
}

TEST_F(GameDrawing, AlphaBlendsOverWhatIsThere) {
    std::vector<Rgba> pixels(16 * 16);
    for (int i = 0; i < 16 * 16; ++i) {
        pixels[i] = (i % 16) < 8 ? Rgba{255, 0, 0, 128} : Rgba{0, 255, 0, 0};
    }
    const std::string path = dir.file("alpha.tga");
    write_true_colour_tga(path, 16, 16, 32, pixels);
    GLuint texture = LoadTexture(path.c_str());
    ASSERT_NE(texture, 0u);
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Draw_Texture(texture, 200, 200, 16, 16, 16, 16, 0, true, 0);
    // Red at alpha 128 over blue gives 255 * 128 / 255 = 128 red and leaves 127 blue. The right
    // half has alpha 0, so its green must not show at all. Both samples keep clear of the border
    // at x = 208.
    EXPECT_TRUE(near_colour(read_pixel(203, 208), {128, 0, 127, 255})) << read_pixel(203, 208);
    EXPECT_TRUE(near_colour(read_pixel(212, 208), {0, 0, 255, 255})) << read_pixel(212, 208);
    glDeleteTextures(1, &texture);
}

TEST_F(GameDrawing, DrawTilesDrawsCellKOfTheStripInWhite) {
    GLuint tileset = load_test_tileset(dir, 0);
    ASSERT_NE(tileset, 0u);
    static TileColumn tiles[TILE_COLUMNS] = {};
    fill_test_tiles(tiles);
    tiles[5][5] = 200; // beyond the strip: clamped to its right edge
    for (TileWay way : TILE_WAYS) {
        SCOPED_TRACE(way);
        glClear(GL_COLOR_BUFFER_BIT);
        // Texturing and colour are spoilt again for each way, so the second cannot pass on state
        // the first one left.
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 0.0f, 0.0f);
        draw_tile_map(way, tiles, tileset, 0, 0);
        expect_tiles_seen(tiles, 0, 0, 0);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
    glDeleteTextures(1, &tileset);
}

TEST_F(GameDrawing, EmptyTileMapDrawsCellZeroEverywhere) {
    GLuint tileset = load_test_tileset(dir, 0);
    ASSERT_NE(tileset, 0u);
    static const TileColumn tiles[TILE_COLUMNS] = {};
    int16_t camera_x = 0;
    int16_t camera_y = 0;
    for (TileWay way : TILE_WAYS) {
        // The first and the last column of the 1280-wide room, to bring the view to opposite ends.
        // Used as y, 1279 even lies below the room's 960 rows.
        for (int32_t player : {0, 1279}) {
            SCOPED_TRACE(way);
            set_camera(player, camera_x, player, camera_y, 1280, 960);
            glClear(GL_COLOR_BUFFER_BIT);
            draw_tile_map(way, tiles, tileset, camera_x, camera_y);
            expect_tiles_seen(tiles, camera_x, camera_y, 0);
        }
    }
    glDeleteTextures(1, &tileset);
}

TEST_F(GameDrawing, SetCameraMovesThePicture) {
    GLuint tileset = load_test_tileset(dir, 0);
    ASSERT_NE(tileset, 0u);
    static TileColumn tiles[TILE_COLUMNS] = {};
    fill_test_tiles(tiles);
    int16_t camera_x = 0;
    int16_t camera_y = 0;
    set_camera(1000, camera_x, 800, camera_y, 1280, 960);
    // Across, the view covers 573 to 1213 and still has room to move. Down, 480 is the largest
    // value at which a view 480 high fits into 960, so this also covers the room's lower limit.
    ASSERT_EQ(camera_x, 573);
    ASSERT_EQ(camera_y, 480);
    for (TileWay way : TILE_WAYS) {
        SCOPED_TRACE(way);
        glClear(GL_COLOR_BUFFER_BIT);
        draw_tile_map(way, tiles, tileset, camera_x, camera_y);
        expect_tiles_seen(tiles, camera_x, camera_y, 0);
    }

    // gluOrtho2D(573, 1213, 960, 480), and the modelview back to the identity.
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // The matrix is stored by columns, so 0 and 5 are the scales and 12 and 13 the offsets. Bottom
    // 960 exceeds top 480, which makes the y scale negative so that y grows downwards, and the y
    // offset is -(480 + 960) / (480 - 960) = 3.
    EXPECT_FLOAT_EQ(projection[0], 2.0 / 640);
    EXPECT_FLOAT_EQ(projection[5], -2.0 / 480);
    EXPECT_FLOAT_EQ(projection[12], -(1213.0 + 573.0) / 640);
    EXPECT_FLOAT_EQ(projection[13], 3.0);
    EXPECT_TRUE(matrix_is_identity(GL_MODELVIEW_MATRIX));
    glDeleteTextures(1, &tileset);
}

TEST_F(GameDrawing, LoadTextureKeepsSizeComponentsAndSampling) {
    const struct {
        int bpp;
        int alpha_bits;
    } cases[] = {{24, 0}, {32, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpp);
        const std::string path = dir.file("size.tga");
        write_true_colour_tga(path, 32, 8, c.bpp, std::vector<Rgba>(32 * 8, {9, 99, 199, 77}));
        GLuint texture = LoadTexture(path.c_str());
        ASSERT_NE(texture, 0u);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture);
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, 32);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
        EXPECT_EQ(value, 8);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &value);
        EXPECT_EQ(value, c.alpha_bits);
        // GL's default minifying filter expects mipmaps, and a texture with only level 0 would
        // then count as incomplete. Clamping to the edge keeps linear filtering from blending in
        // the opposite side of the picture.
        const GLenum parameters[][2] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                        {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
        for (const auto& parameter : parameters) {
            glGetTexParameteriv(GL_TEXTURE_2D, parameter[0], &value);
            EXPECT_EQ(static_cast<GLenum>(value), parameter[1]) << parameter[0];
        }
        glDeleteTextures(1, &texture);
    }
}

// 3-byte rows of a width that is not a multiple of 4 are read packed.
TEST_F(GameDrawing, LoadTextureReadsOddWidthRowsPacked) {
    // A row takes 3 * 3 = 9 bytes. With GL's default unpack alignment of 4 each row would be taken
    // as 12 bytes long, and the second row would start 3 bytes too late.
    const std::vector<Rgba> pixels = {{250, 0, 0, 255},   {0, 250, 0, 255},   {0, 0, 250, 255},
                                      {250, 250, 0, 255}, {0, 250, 250, 255}, {250, 0, 250, 255}};
    const std::string path = dir.file("odd.tga");
    write_true_colour_tga(path, 3, 2, 24, pixels);
    GLuint texture = LoadTexture(path.c_str());
    ASSERT_NE(texture, 0u);
    // Drawn at its own size, so each texel covers exactly one pixel and filtering mixes nothing;
    // pixel 4 is read at (301, 301).
    Draw_Texture(texture, 300, 300, 3, 2, 3, 2, 0, true, 0);
    for (int i = 0; i < 6; ++i) {
        const Rgba seen = read_pixel(300 + i % 3, 300 + i / 3);
        EXPECT_TRUE(near_colour(seen, pixels[i])) << i << ": " << seen;
    }
    glDeleteTextures(1, &texture);
}

// A run-length TGA of width x height pixels of one grey, 24 bits.
std::string write_run_length_tga(const TempDir& dir, const char* name, int width, int height) {
    std::vector<uint8_t> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int side : {width, height}) {
        // Low byte first: 32767 is written as 0xFF, 0x7F.
        bytes.push_back(static_cast<uint8_t>(side));
        bytes.push_back(static_cast<uint8_t>(side >> 8));
    }
    bytes.insert(bytes.end(), {24, 32});
    const int64_t pixels = static_cast<int64_t>(width) * height;
    for (int64_t done = 0; done < pixels; done += 128) {
        const int64_t count = std::min<int64_t>(128, pixels - done);
        // A packet holds its length less one with the top bit set, then one pixel: 128 pixels give
        // 0xFF, a single one 0x80. A 32767 x 64 picture takes 16384 packets of 4 bytes instead of
        // about 6 MB, and 1 x 8193 ends with a packet of one pixel.
        bytes.insert(bytes.end(), {static_cast<uint8_t>(0x80 | (count - 1)), 90, 90, 90});
    }
    const std::string path = dir.file(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

bool has_extension(const char* name) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null list, which GL returns on an error, counts as the extension being absent.
    return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

// Such a texture used to be made anyway and drew as a white box; now the
// picture counts as missing, and GL is left without an error pending.
TEST_F(GameDrawing, PicturesGlCannotTakeGiveHandleZero) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    const std::string wide = write_run_length_tga(dir, "wide.tga", 32767, 64);
    EXPECT_EQ(LoadTexture(wide.c_str()), 0u) << "32767 x 64, GL's largest side " << largest;
    // One past the smaller of GL's limit and 8192. If GL takes 16384, the side is 8193 and must be
    // refused although GL would accept it; if GL stops at 4096, it is 4097.
    const int over = std::min(largest, 8192) + 1;
    const std::string high = write_run_length_tga(dir, "high.tga", 1, over);
    EXPECT_EQ(LoadTexture(high.c_str()), 0u) << "1 x " << over;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Without non-power-of-two textures (MESA_EXTENSION_OVERRIDE turns them
    // off in a run of its own) GL itself refuses the upload.
    const std::string odd = write_run_length_tga(dir, "odd.tga", 3, 5);
    const GLuint texture = LoadTexture(odd.c_str());
    if (has_extension("GL_ARB_texture_non_power_of_two")) {
        EXPECT_NE(texture, 0u) << "a 3 x 5 picture with non-power-of-two textures";
    } else {
        EXPECT_EQ(texture, 0u) << "a 3 x 5 picture without non-power-of-two textures";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Needs no test for 0, because glDeleteTextures ignores that handle.
    glDeleteTextures(1, &texture);
}

TEST_F(GameDrawing, LoadTextureRefusesWithHandleZero) {
    // An 8-bit colour-mapped image loads as an image but makes no texture.
    std::vector<uint8_t> mapped = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 32};
    mapped.resize(18 + 768, 0x40);
    mapped.insert(mapped.end(), {0, 1});
    const std::string mapped_path = dir.file("mapped.tga");
    std::FILE* file = std::fopen(mapped_path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(mapped.data(), 1, mapped.size(), file);
    std::fclose(file);
    const std::string truncated_path = dir.file("truncated.tga");
    // The header promises 4 x 4 = 16 pixels but only 15 follow, so the data ends one pixel early.
    write_true_colour_tga(truncated_path, 4, 4, 24, std::vector<Rgba>(15, BLACK));

    GLint before = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
    // Three different reasons for refusal: a kind of image no texture is made from, data that runs
    // out, and a file that was never written. The binding is compared only after all three, so a
    // change by any of them that lasts shows up.
    for (const std::string& path : {mapped_path, truncated_path, dir.file("missing.tga")}) {
        EXPECT_EQ(LoadTexture(path.c_str()), 0u) << path;
    }
    GLint after = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
    EXPECT_EQ(after, before) << "a refused image binds nothing";
}

} // namespace
