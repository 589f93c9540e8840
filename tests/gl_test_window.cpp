/*
 * Gives drawing tests known pictures to draw and ways to check the pixels that come out. The
 * colour functions define each test texture, write_true_colour_tga stores it in a temporary
 * directory and LoadTexture loads it; after a draw, the expect functions read the back buffer and
 * compare it with the same colour functions through near_colour. Everything that draws, loads or
 * reads back needs the window of open_test_window first. GlWindowTest opens it once per suite and
 * resets the GL state before each test. The random pictures depend on their seed alone, so a
 * failing case can be repeated.
 */
#include "gl_test_window.h"

#include "graphic_functions.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {
constexpr int OPEN_ATTEMPTS = 10;
constexpr Uint32 RETRY_DELAY_MS = 20;
} // namespace

// The casts make the channels print as numbers; a uint8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const Rgba& colour) {
    return out << "(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ", "
               << int(colour.a) << ")";
}

int differing_pixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    int differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        differing +=
            a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a ? 1 : 0;
    }
    // Pixels that only one picture has count as differing, so a short or empty picture cannot pass
    // as equal: sizes 10 and 7 add 3.
    return differing +
           static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

void draw_random_background(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(WINDOW_WIDTH * WINDOW_HEIGHT * 4);
    for (uint8_t& byte : pixels) {
        byte = static_cast<uint8_t>(random());
    }
    // With texturing on, the bound texture would colour the drawn pixels, and with blending on
    // their random alpha would mix them with what the buffer held.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The window's bottom-left corner, whatever the view.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glDrawPixels(WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
}

uint32_t load_random_tileset(const TempDir& dir, uint32_t seed, bool cell_zero_opaque) {
    enum Kind { CLEAR, OPAQUE, CUT_OUT, BLENDED, KINDS };
    std::mt19937 random(seed);
    std::vector<Rgba> pixels(TILESET_TEXTURE_WIDTH * TILESET_TEXTURE_HEIGHT);
    for (uint32_t cell = 0; cell < TILESET_TEXTURE_WIDTH / TILE_SIZE; ++cell) {
        // A forced opaque cell 0 skips this draw, so the same seed gives other pixels with
        // cell_zero_opaque than without it.
        const int kind =
            cell == 0 && cell_zero_opaque ? OPAQUE : static_cast<int>(random() % KINDS);
        for (uint32_t y = 0; y < TILESET_TEXTURE_HEIGHT; ++y) {
            for (uint32_t x = cell * TILE_SIZE; x < (cell + 1) * TILE_SIZE; ++x) {
                Rgba& pixel = pixels[y * TILESET_TEXTURE_WIDTH + x];
                pixel = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                         static_cast<uint8_t>(random()), 0};
                // Indexed by Kind, so the order must match the enum. All four entries are worked
                // out for every pixel, which therefore takes five random numbers whatever its
                // cell's kind.
                const uint8_t alphas[] = {0, 255, static_cast<uint8_t>(random() % 2 * 255),
                                          static_cast<uint8_t>(random())};
                pixel.a = alphas[kind];
            }
        }
    }
    const std::string path = dir.file("random" + std::to_string(seed) + ".tga");
    write_true_colour_tga(path, TILESET_TEXTURE_WIDTH, TILESET_TEXTURE_HEIGHT, 32, pixels);
    return LoadTexture(path.c_str());
}

std::ostream& operator<<(std::ostream& out, TileWay way) {
    return out << (way == TileWay::EveryTile ? "every tile" : "tile layer");
}

// The channels are promoted to int before the subtraction, so 3 against 5 gives -2 and passes at
// tolerance 2 instead of wrapping to 254.
bool near_colour(const Rgba& actual, const Rgba& expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

Rgba read_pixel(int x, int y) {
    uint8_t bytes[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom: y 0 reads row 479, the top of the window.
    glReadPixels(x, WINDOW_HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::vector<Rgba> read_window() {
    std::vector<Rgba> bottom_up(WINDOW_WIDTH * WINDOW_HEIGHT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<Rgba> top_down(bottom_up.size());
    for (int row = 0; row < WINDOW_HEIGHT; ++row) {
        // Turns the picture over row by row, so that index y * WINDOW_WIDTH + x means the same
        // pixel as read_pixel(x, y).
        std::copy_n(bottom_up.begin() + (WINDOW_HEIGHT - 1 - row) * WINDOW_WIDTH, WINDOW_WIDTH,
                    top_down.begin() + row * WINDOW_WIDTH);
    }
    return top_down;
}

void write_true_colour_tga(const std::string& path, int width, int height, int bpp,
                           const std::vector<Rgba>& pixels) {
    // The 18-byte TGA header; fields left at 0 mean no image ID and no colour map. Sizes are
    // stored low byte first: a width of 1024 becomes 0, 4.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = static_cast<uint8_t>(width), bytes[13] = static_cast<uint8_t>(width >> 8);
    bytes[14] = static_cast<uint8_t>(height), bytes[15] = static_cast<uint8_t>(height >> 8);
    bytes[16] = static_cast<uint8_t>(bpp);
    bytes[17] = 32; // rows from the top
    for (const Rgba& pixel : pixels) {
        // TGA stores blue first, so the channels are swapped here; alpha is written only at 32
        // bits.
        bytes.insert(bytes.end(), {pixel.b, pixel.g, pixel.r});
        if (bpp == 32) {
            bytes.push_back(pixel.a);
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal assertion returns from this function only, which is why it has to return void; its
    // callers go on to LoadTexture.
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Cells 0 to 3 fit in a byte: cell 3, quadrant 3 is (210, 230, 70), while cell 4 would need red
// 270. The steps of 50 or more are far above near_colour's default tolerance, and green is never
// the 0 of JUNK_COLOUR.
Rgba quadrant_colour(int cell, int quadrant) {
    return {static_cast<uint8_t>(30 + 60 * cell), static_cast<uint8_t>(20 + 70 * quadrant),
            static_cast<uint8_t>(220 - 50 * cell), 255};
}

uint32_t load_quadrant_texture(const TempDir& dir, int cells, int cell_width, int cell_height,
                               int texture_height) {
    const int width = cells * cell_width;
    std::vector<Rgba> pixels(width * texture_height, JUNK_COLOUR);
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int column = x % cell_width;
            // Bit 1 is the lower half and bit 0 the right half, as in Quadrant: in a 16 x 12 cell,
            // column 10 of row 7 gives 2 + 1 = BOTTOM_RIGHT.
            const int quadrant = (y < cell_height / 2 ? 0 : 2) + (column < cell_width / 2 ? 0 : 1);
            pixels[y * width + x] = quadrant_colour(x / cell_width, quadrant);
        }
    }
    const std::string path = dir.file("quadrants.tga");
    write_true_colour_tga(path, width, texture_height, 24, pixels);
    return LoadTexture(path.c_str());
}

// Samples sit a quarter in from each side, away from the seams between quadrants. A 16 x 12 cell
// at (100, 50) is sampled at x 104 and 112, y 53 and 59.
CellPlacement upright_placement(int x, int y, int cell_width, int cell_height) {
    const int left = x + cell_width / 4;
    const int right = x + cell_width * 3 / 4;
    const int top = y + cell_height / 4;
    const int bottom = y + cell_height * 3 / 4;
    return {x,
            y,
            x + cell_width,
            y + cell_height,
            {left, right, left, right},
            {top, top, bottom, bottom}};
}

// The cell must lie at least one pixel inside the window, since the pixels just outside it are
// read too. The background must differ from the cell's colours by more than the tolerance, because
// a pixel counts as drawn when it no longer looks like the background.
void expect_cell_drawn(const CellPlacement& at, int cell, const Rgba& background) {
    const int middle_x = (at.left + at.right) / 2;
    const int middle_y = (at.top + at.bottom) / 2;
    const struct {
        int x, y;
        bool drawn;
    } edges[] = {
        {at.left, at.top, true},        {at.right - 1, at.top, true},
        {at.left, at.bottom - 1, true}, {at.right - 1, at.bottom - 1, true},
        {at.left - 1, middle_y, false}, {at.right, middle_y, false},
        {middle_x, at.top - 1, false},  {middle_x, at.bottom, false},
    };
    for (const auto& edge : edges) {
        const Rgba seen = read_pixel(edge.x, edge.y);
        EXPECT_EQ(near_colour(seen, background), !edge.drawn)
            << "pixel " << edge.x << "," << edge.y << " is " << seen;
        EXPECT_FALSE(near_colour(seen, JUNK_COLOUR)) << "pixel " << edge.x << "," << edge.y;
    }
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const Rgba seen = read_pixel(at.sample_x[quadrant], at.sample_y[quadrant]);
        EXPECT_TRUE(near_colour(seen, quadrant_colour(cell, quadrant)))
            << "quadrant " << quadrant << " at " << at.sample_x[quadrant] << ","
            << at.sample_y[quadrant] << " is " << seen << ", expected "
            << quadrant_colour(cell, quadrant);
    }
}

// Codes 0 to 63 stay in range, and neighbouring codes differ by 4 in red and green, more than the
// default tolerance of 2. The variant moves blue by half its range: code 10, variant 1 gives (40,
// 215, 242).
Rgba tile_colour(int code, int variant) {
    return {static_cast<uint8_t>(4 * code), static_cast<uint8_t>(255 - 4 * code),
            static_cast<uint8_t>((code * 37 + variant * 128) % 256), 255};
}

uint32_t load_test_tileset(const TempDir& dir, int variant) {
    std::vector<Rgba> pixels(TILESET_TEXTURE_WIDTH * TILESET_TEXTURE_HEIGHT);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The column within the row picks the cell: pixel 1040 is column 16 of the second row, so
        // code 1.
        const int code = static_cast<int>((i % TILESET_TEXTURE_WIDTH) / TILE_SIZE);
        pixels[i] = tile_colour(code, variant);
    }
    const std::string path = dir.file("tileset" + std::to_string(variant) + ".tga");
    write_true_colour_tga(path, TILESET_TEXTURE_WIDTH, TILESET_TEXTURE_HEIGHT, 24, pixels);
    return LoadTexture(path.c_str());
}

// One column on adds 7 and one row on adds 3, so a picture shifted by a single cell, even
// diagonally, shows wrong codes. Column 2, row 5 gives 29.
uint8_t test_tile_code(uint32_t column, uint32_t row) {
    return static_cast<uint8_t>((column * 7 + row * 3) % 64);
}

void fill_test_tiles(TileColumn* tiles) {
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            tiles[column][row] = test_tile_code(column, row);
        }
    }
}

void expect_tiles_seen(const TileColumn* tiles, int camera_x, int camera_y, int variant) {
    const std::vector<Rgba> window = read_window();
    int checked = 0;
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            const int x = static_cast<int>(column * TILE_SIZE + TILE_SIZE / 2) - camera_x;
            const int y = static_cast<int>(row * TILE_SIZE + TILE_SIZE / 2) - camera_y;
            // A cell counts once its centre is in view, even if the window's edge cuts it. At
            // camera_x 8, column 0 has its centre at x 0 and is checked, while column 40 falls at
            // 640 and is skipped.
            if (x < 0 || x >= WINDOW_WIDTH || y < 0 || y >= WINDOW_HEIGHT) {
                continue;
            }
            const uint8_t code = tiles[column][row];
            const Rgba expected = tile_colour(code < 64 ? code : 63, variant);
            const Rgba seen = window[y * WINDOW_WIDTH + x];
            ASSERT_TRUE(near_colour(seen, expected))
                << "cell " << column << "," << row << " code " << int(code) << " shows " << seen
                << ", expected " << expected;
            ++checked;
        }
    }
    // Centres lie 16 pixels apart, so a view wholly inside the map holds exactly 40 x 30 = 1200 of
    // them. The count fails a camera that looks past the map, where fewer cells would be checked.
    EXPECT_EQ(checked, (WINDOW_WIDTH / TILE_SIZE) * (WINDOW_HEIGHT / TILE_SIZE));
}

bool open_test_window() {
    if (std::getenv("DISPLAY") == nullptr) {
        return false;
    }
    // SDL opens the display twice in a row, and Xvfb now and then drops a
    // connection that follows a disconnect at once: try a few times.
    int status = -1;
    for (int attempt = 0; attempt < OPEN_ATTEMPTS && status != 0; ++attempt) {
        // SDL is shut down before each retry so that SDL_Init starts afresh; the first attempt
        // needs neither this nor the delay.
        if (attempt > 0) {
            SDL_Quit();
            SDL_Delay(RETRY_DELAY_MS);
        }
        status = SDL_Init(SDL_INIT_VIDEO);
    }
    if (status != 0) {
        return false;
    }
    // SDL applies these attributes when the video mode is set, so they have to come before
    // SDL_SetVideoMode.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(WINDOW_WIDTH, WINDOW_HEIGHT, WINDOW_COLOUR_BITS, SDL_OPENGL) == nullptr) {
        return false;
    }
    OpenGL_init();
    return true;
}

void GlWindowTest::SetUpTestSuite() {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "drawing tests need an X display";
    ASSERT_TRUE(open_test_window()) << SDL_GetError();
}

void GlWindowTest::TearDownTestSuite() {
    SDL_Quit();
}

void GlWindowTest::SetUp() {
    // The GL calls below need the window's context, so the test stops here without one.
    ASSERT_NE(SDL_GetVideoSurface(), nullptr) << "no window";
    OpenGL_init();
    // Tests read what was drawn before any buffer swap, so reads must come from the back buffer.
    glReadBuffer(GL_BACK);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void StripTextureTest::SetUp() {
    GlWindowTest::SetUp();
    strip =
        load_quadrant_texture(dir, STRIP_CELLS, STRIP_CELL_WIDTH, STRIP_CELL_HEIGHT, STRIP_HEIGHT);
    ASSERT_NE(strip, 0u);
    // Leaves no texture bound, so a draw has to bind the strip itself to show its colours.
    glBindTexture(GL_TEXTURE_2D, 0);
}

void StripTextureTest::TearDown() {
    // strip is still 0 when the load failed, and glDeleteTextures ignores that name.
    glDeleteTextures(1, &strip);
}
