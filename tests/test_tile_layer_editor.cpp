// The editor's room drawn both ways, its tile layer every cell one by one
// and from the layer kept between frames: after painting, clearing,
// filling, loading and switching tilesets, at several views, the two
// framebuffers must be equal byte for byte.
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/event_queue.h"
#include "fixtures/game/grid_room.h"
#include "gl_test_window.h"

#include "editor_frame.h"
#include "editor_state.h"
#include "tile_layer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class EditorTileLayer : public GlWindowTest {
  protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        textures = std::make_unique<EditorTextures>();
        // The shipped images, read from the repository root before the test
        // moves into a folder of its own for "output".
        ASSERT_TRUE(load_editor_textures(textures.get()));
        folder = std::make_unique<TempWorkingDir>();
        state = std::make_unique<EditorState>();
        reset_editor(state.get());
        // A full-sized room of open cells and solid walls, for the fill.
        Room room;
        grid_room::build(&room, {0, 160, 480, 800, 1120, 1280}, {0, 200, 520, 760, 960},
                         {"#.#.#", "..#..", "#...#", "#.#.."});
        std::memcpy(state->terrain, room.terrain, sizeof room.terrain);
        state->triangle_count = room.triangle_count;
        state->room_width = room.room_width;
        state->room_height = room.room_height;
        state->mode = MODE_TILES;
    }

    void TearDown() override {
        free_tile_layer(&textures->tile_layer);
        folder.reset();
    }

    std::vector<Rgba> room_picture(bool every_tile) {
        textures->every_tile = every_tile;
        draw_room_layers(*state, textures.get());
        textures->every_tile = false;
        return read_window();
    }

    // Both ways at the room's corner, its far corner and in between; the
    // layer drawn first, as the next frame would.
    void expect_same_room() {
        const uint32_t views[][2] = {{0, 0}, {640, 480}, {333, 77}};
        const uint32_t camera_x = state->camera_x;
        const uint32_t camera_y = state->camera_y;
        for (const auto& view : views) {
            SCOPED_TRACE(testing::Message() << "view " << view[0] << ", " << view[1]);
            state->camera_x = view[0];
            state->camera_y = view[1];
            const std::vector<Rgba> layered = room_picture(false);
            EXPECT_EQ(differing_pixels(room_picture(true), layered), 0);
        }
        state->camera_x = camera_x;
        state->camera_y = camera_y;
    }

    // One drawn frame with the pointer at window (x, y) and these events.
    void frame(int32_t x, int32_t y, EventQueue queue = {}) {
        ASSERT_TRUE(
            editor_frame(state.get(), {x, y, false}, textures.get(), EventQueue::pop, &queue));
    }

    std::unique_ptr<EditorTextures> textures;
    std::unique_ptr<TempWorkingDir> folder;
    std::unique_ptr<EditorState> state;
};

// Painting a stroke, clearing part of it, filling, then saving, changing
// and loading the room back: after every step the layer shows what drawing
// every cell shows.
TEST_F(EditorTileLayer, FollowsPaintingClearingFillingAndLoading) {
    frame(320, 240);
    expect_same_room();

    state->current_tile = 13;
    frame(200, 200, {button_down(SDL_BUTTON_LEFT)});
    for (int32_t x = 200; x < 330; x += 7) {
        frame(x, 200 + x / 5);
    }
    frame(330, 266, {button_up(SDL_BUTTON_LEFT)});
    ASSERT_EQ(state->tiles[200 / 16][240 / 16], 13);
    expect_same_room();

    frame(250, 250, {button_down(SDL_BUTTON_RIGHT)});
    frame(270, 250);
    frame(270, 250, {button_up(SDL_BUTTON_RIGHT)});
    expect_same_room();

    frame(320, 240, {key_down(SDLK_f)});
    expect_same_room();

    frame(320, 240, {key_down(SDLK_RETURN)});
    std::memset(state->tiles, 0, sizeof state->tiles);
    expect_same_room();
    frame(320, 240, {key_down(SDLK_SPACE)});
    ASSERT_EQ(state->tiles[200 / 16][240 / 16], 13) << "the room was read back";
    expect_same_room();
}

TEST_F(EditorTileLayer, FollowsTheOtherTilesetAndCodesPastTheStrip) {
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            state->tiles[column][row] = static_cast<uint8_t>((column * 3 + row * 5) % 70);
        }
    }
    expect_same_room();
    state->selected_line = LINE_TILESET;
    frame(320, 240, {key_down(SDLK_RIGHT)});
    ASSERT_EQ(state->tileset, 1);
    expect_same_room();
    frame(320, 240, {key_down(SDLK_LEFT)});
    expect_same_room();
}

} // namespace
