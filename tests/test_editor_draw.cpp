// The editor's drawing on a real OpenGL window: bitmap text, the display's
// box, panel, palette outline and pointer, the grid and the object markers,
// checked on the pixels they leave in the back buffer.
#include "gl_test_window.h"

#include "draw_text.h"
#include "editor_frame.h"
#include "editor_state.h"
#include "graphic_functions.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr Rgba GREEN = {0, 255, 0, 255};
constexpr Rgba BLUE = {0, 0, 255, 255};
// Black at alpha 0.5 over white.
constexpr Rgba TRANSLUCENT_OVER_WHITE = {128, 128, 128, 255};

// Every glyph cell in its own opaque colour, so a pixel tells which glyph
// was drawn there.
Rgba glyph_colour(int glyph) {
    return {static_cast<uint8_t>(2 * glyph), static_cast<uint8_t>(255 - glyph), 90, 255};
}

uint32_t load_glyph_font(const TempDir& dir) {
    std::vector<Rgba> pixels(FONT_TEXTURE_WIDTH * FONT_TEXTURE_HEIGHT);
    for (uint32_t y = 0; y < FONT_TEXTURE_HEIGHT; ++y) {
        for (uint32_t x = 0; x < FONT_TEXTURE_WIDTH; ++x) {
            pixels[y * FONT_TEXTURE_WIDTH + x] = glyph_colour(static_cast<int>(x / GLYPH_SIZE));
        }
    }
    write_true_colour_tga(dir.file("font.tga"), FONT_TEXTURE_WIDTH, FONT_TEXTURE_HEIGHT, 24,
                          pixels);
    return LoadTexture(dir.file("font.tga").c_str());
}

uint32_t load_clear_tileset(const TempDir& dir) {
    const std::vector<Rgba> pixels(TILESET_TEXTURE_WIDTH * TILESET_TEXTURE_HEIGHT, {0, 0, 0, 0});
    write_true_colour_tga(dir.file("tiles.tga"), TILESET_TEXTURE_WIDTH, TILESET_TEXTURE_HEIGHT, 32,
                          pixels);
    return LoadTexture(dir.file("tiles.tga").c_str());
}

void expect_pixel(int x, int y, const Rgba& expected) {
    const Rgba seen = read_pixel(x, y);
    EXPECT_TRUE(near_colour(seen, expected, 3))
        << "pixel " << x << "," << y << " is " << seen << ", expected " << expected;
}

class EditorDrawing : public GlWindowTest {
  protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        font_ = load_glyph_font(dir_);
        tileset_ = load_clear_tileset(dir_);
        ASSERT_NE(font_, 0u);
        ASSERT_NE(tileset_, 0u);
        state_ = std::make_unique<EditorState>();
        reset_editor(state_.get());
        textures_.font = font_;
        textures_.tilesets[0] = tileset_;
        textures_.tilesets[1] = tileset_;
    }

    // One draw_hud over a white background, with the previous frame's pointer.
    void show_display(int32_t previous_x, int32_t previous_y, int32_t mouse_x, int32_t mouse_y) {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        state_->pointer_x = previous_x;
        state_->pointer_y = previous_y;
        state_->mouse_x = mouse_x;
        state_->mouse_y = mouse_y;
        draw_display(state_.get(), textures_);
    }

    void TearDown() override { free_tile_layer(&textures_.tile_layer); }

    TempDir dir_;
    uint32_t font_ = 0;
    uint32_t tileset_ = 0;
    EditorTextures textures_;
    std::unique_ptr<EditorState> state_;
};

TEST_F(EditorDrawing, GlyphOfEachCharacterLandsSixPixelsAfterTheLast) {
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_text(100, 50, "!A~ B", font_);
    const struct {
        int index;
        int glyph;
    } glyphs[] = {{0, 0}, {1, 32}, {2, 93}, {4, 33}};
    for (const auto& g : glyphs) {
        // Columns 0..5 of a glyph are its own; the next one covers 6 and 7.
        expect_pixel(100 + 6 * g.index, 50, glyph_colour(g.glyph));
        expect_pixel(100 + 6 * g.index + 5, 57, glyph_colour(g.glyph));
    }
    // The last glyph keeps its full 8 columns, and nothing lies beyond.
    expect_pixel(100 + 6 * 4 + 7, 53, glyph_colour(33));
    expect_pixel(100 + 6 * 4 + 8, 53, BLACK);
    expect_pixel(100, 49, BLACK);
    expect_pixel(100, 58, BLACK);
}

TEST_F(EditorDrawing, CharactersBelow33DrawNothing) {
    glColor3f(1.0f, 1.0f, 1.0f);
    // The space's glyph number lies beyond the strip, where the clamped edge
    // of this opaque font would show if it were drawn.
    draw_text(200, 100,
              "A \t\x01"
              "B",
              font_);
    for (int x = 200 + 8; x < 200 + 6 * 4; ++x) {
        expect_pixel(x, 104, BLACK);
    }
    expect_pixel(200 + 6 * 4, 104, glyph_colour(33));
}

TEST_F(EditorDrawing, InformationBoxMovesToOffset560WithThePointerInTheCorner) {
    show_display(300, 300, 300, 300);
    expect_pixel(78, 28, TRANSLUCENT_OVER_WHITE);
    expect_pixel(80, 28, WHITE);
    expect_pixel(638, 28, WHITE);
    // "Triangles: 1" starts with glyph 'T'.
    expect_pixel(2, 4, glyph_colour('T' - 33));

    show_display(40, 10, 300, 300);
    expect_pixel(78, 28, WHITE);
    expect_pixel(560, 28, TRANSLUCENT_OVER_WHITE);
    expect_pixel(639, 29, TRANSLUCENT_OVER_WHITE);
    expect_pixel(562, 4, glyph_colour('T' - 33));
    expect_pixel(562 + 6, 4, glyph_colour('r' - 33));
}

TEST_F(EditorDrawing, InformationBoxShowsOnlyInSolidMaskMode) {
    state_->mode = MODE_TILES;
    show_display(300, 300, 300, 300);
    expect_pixel(78, 28, WHITE);
}

TEST_F(EditorDrawing, PanelMovesToOffset480WithThePointerNearIt) {
    show_display(300, 300, 300, 200);
    expect_pixel(150, 335, TRANSLUCENT_OVER_WHITE);
    expect_pixel(630, 335, WHITE);
    // " Tileset: 0": the marker space draws nothing, then 'T'.
    expect_pixel(2, 362, TRANSLUCENT_OVER_WHITE);
    expect_pixel(8, 362, glyph_colour('T' - 33));
    // "-Mode: ..." carries the marker glyph.
    expect_pixel(2, 352, glyph_colour('-' - 33));

    show_display(300, 300, 10, 400);
    expect_pixel(150, 335, WHITE);
    expect_pixel(630, 335, TRANSLUCENT_OVER_WHITE);
    expect_pixel(482, 352, glyph_colour('-' - 33));
}

TEST_F(EditorDrawing, PointerIsAGreenDot) {
    show_display(300, 300, 321, 123);
    expect_pixel(321, 123, GREEN);
    expect_pixel(324, 123, WHITE);
}

TEST_F(EditorDrawing, PlacedVerticesAreMarkedInBlue) {
    state_->terrain[1][0] = 200;
    state_->terrain[1][1] = 100;
    state_->terrain[1][2] = 250;
    state_->terrain[1][3] = 150;
    state_->vertex_index = 3;
    show_display(300, 300, 300, 300);
    expect_pixel(200, 100, BLUE);
    expect_pixel(250, 150, BLUE);
    state_->vertex_index = 2;
    show_display(300, 300, 300, 300);
    expect_pixel(250, 150, WHITE);
}

TEST_F(EditorDrawing, PaletteOutlinesTheTileUnderThePointerInGreen) {
    state_->mode = MODE_TILES;
    state_->palette_open = true;
    show_display(300, 300, 16, 240);
    ASSERT_EQ(state_->picked_tile, 27);
    // The first cell of the second row spans 8..23 x 232..247.
    expect_pixel(7, 240, GREEN);
    expect_pixel(24, 240, GREEN);
    expect_pixel(15, 231, GREEN);
    expect_pixel(15, 248, GREEN);
    expect_pixel(31, 240, TRANSLUCENT_OVER_WHITE);
    expect_pixel(300, 205, TRANSLUCENT_OVER_WHITE);
    expect_pixel(300, 285, WHITE);
}

// Every pixel of the ring one pixel outside the tile is lit, the four corners
// too, and nothing just inside or outside it.
TEST_F(EditorDrawing, PaletteOutlineIsAWholeRingOnePixelOutsideTheTile) {
    state_->mode = MODE_TILES;
    state_->palette_open = true;
    struct Cell {
        int mouse_x, mouse_y;
        uint8_t code;
        // The tile's top-left pixel.
        int left, top;
    };
    // The first cell of the second row, and the last cell of the third.
    const Cell cells[] = {{16, 240, 27, 8, 232}, {256, 264, 63, 248, 256}};
    for (const Cell& cell : cells) {
        show_display(300, 300, cell.mouse_x, cell.mouse_y);
        ASSERT_EQ(state_->picked_tile, cell.code);
        const int ring_left = cell.left - 1;
        const int ring_top = cell.top - 1;
        const int ring_right = cell.left + 16;
        const int ring_bottom = cell.top + 16;
        int unlit = 0;
        for (int x = ring_left; x <= ring_right; ++x) {
            for (int y = ring_top - 1; y <= ring_bottom + 1; ++y) {
                const bool on_ring =
                    (y == ring_top || y == ring_bottom) ||
                    ((x == ring_left || x == ring_right) && y > ring_top && y < ring_bottom);
                const bool green = near_colour(read_pixel(x, y), GREEN, 3);
                const bool pointer =
                    std::abs(x - cell.mouse_x) <= 2 && std::abs(y - cell.mouse_y) <= 2;
                if (on_ring && !green) {
                    ++unlit;
                    ADD_FAILURE() << "ring pixel " << x << "," << y << " is " << read_pixel(x, y);
                } else if (!on_ring && green && !pointer) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " off the ring is green";
                }
            }
        }
        for (int y = ring_top; y <= ring_bottom; ++y) {
            EXPECT_FALSE(near_colour(read_pixel(ring_left - 1, y), GREEN, 3)) << y;
            EXPECT_FALSE(near_colour(read_pixel(ring_right + 1, y), GREEN, 3)) << y;
        }
        EXPECT_EQ(unlit, 0) << "cell of code " << int(cell.code);
    }
}

int lit_pixels(int x0, int y0, int dx, int dy, int steps) {
    int lit = 0;
    for (int i = 0; i < steps; ++i) {
        lit += near_colour(read_pixel(x0 + dx * i, y0 + dy * i), BLACK) ? 0 : 1;
    }
    return lit;
}

TEST_F(EditorDrawing, GridOfA640By480RoomHas39VerticalAnd29HorizontalLines) {
    draw_room_layers(*state_, &textures_);
    EXPECT_EQ(lit_pixels(0, 5, 1, 0, WINDOW_WIDTH), 39);
    EXPECT_EQ(lit_pixels(5, 0, 0, 1, WINDOW_HEIGHT), 29);
    state_->show_grid = false;
    draw_room_layers(*state_, &textures_);
    EXPECT_EQ(lit_pixels(0, 5, 1, 0, WINDOW_WIDTH), 0);
}

TEST_F(EditorDrawing, ObjectMarkersAreCentredAndAMissingExitImageIsOutlined) {
    textures_.objects[OBJECT_ENEMY_DOG] = load_quadrant_texture(dir_, 1, 32, 32, 32);
    state_->show_grid = false;
    state_->objects[0][0] = OBJECT_ENEMY_DOG;
    state_->objects[0][1] = 200;
    state_->objects[0][2] = 150;
    state_->objects[1][0] = OBJECT_GO_TO_ROOM;
    state_->objects[1][1] = 400;
    state_->objects[1][2] = 300;
    // A kind no marker exists for (only a damaged file can bring one) is
    // not drawn.
    state_->objects[2][0] = 7;
    state_->objects[2][1] = 100;
    state_->objects[2][2] = 400;
    draw_room_layers(*state_, &textures_);
    expect_cell_drawn(upright_placement(184, 134, 32, 32), 0);
    expect_pixel(100, 400, BLACK);
    expect_pixel(85, 400, BLACK);
    const Rgba orange = {255, 128, 0, 255};
    expect_pixel(384, 300, orange);
    expect_pixel(415, 300, orange);
    expect_pixel(400, 284, orange);
    expect_pixel(400, 315, orange);
    expect_pixel(400, 300, BLACK);
}

TEST_F(EditorDrawing, TerrainShowsInSolidMaskModeEvenWhenSwitchedOff) {
    state_->show_grid = false;
    state_->show_solid = false;
    state_->terrain[1][0] = 100;
    state_->terrain[1][1] = 100;
    state_->terrain[1][2] = 300;
    state_->terrain[1][3] = 100;
    state_->terrain[1][4] = 100;
    state_->terrain[1][5] = 300;
    state_->triangle_count = 2;
    draw_room_layers(*state_, &textures_);
    expect_pixel(150, 150, WHITE);
    state_->mode = MODE_OBJECTS;
    draw_room_layers(*state_, &textures_);
    expect_pixel(150, 150, BLACK);
}

} // namespace
