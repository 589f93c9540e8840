// The game's tile layer drawn both ways, every cell one by one and from the
// layer kept between frames, over the same random background: the two
// framebuffers must be equal byte for byte. Then a whole drawn frame whose
// view scrolls: the characters stand where the frame's own view puts them.
#include "fixtures/game/fresh_state.h"
#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"
#include "gl_test_window.h"

#include "game_loop.h"
#include "globals.h"
#include "graphic_functions.h"
#include "graphic_functions_game.h"
#include "level_reader.h"
#include "tile_layer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Camera {
    int16_t x, y;
};

// The projection set_camera makes for a view at (x, y).
void set_view(const Camera& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(camera.x, camera.x + WINDOW_WIDTH, camera.y + WINDOW_HEIGHT, camera.y);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

class GameTileLayer : public GlWindowTest {
  protected:
    void TearDown() override {
        free_tile_layer(layer.get());
        for (uint32_t texture : textures) {
            glDeleteTextures(1, &texture);
        }
    }

    uint32_t keep(uint32_t texture) {
        EXPECT_NE(texture, 0u);
        textures.push_back(texture);
        return texture;
    }

    std::vector<Rgba> draw(TileWay way, const TileColumn* tiles, uint32_t tileset,
                           const Camera& camera, uint32_t seed) {
        set_view(camera);
        draw_random_background(seed);
        if (way == TileWay::EveryTile) {
            draw_every_tile(tiles, tileset);
        } else {
            draw_tiles(layer.get(), tiles, tileset, camera.x, camera.y);
        }
        return read_window();
    }

    // Both ways at each camera; the layer is kept from one call to the next,
    // as the game keeps it from frame to frame.
    void expect_same_pictures(const TileColumn* tiles, uint32_t tileset,
                              const std::vector<Camera>& cameras) {
        uint32_t seed = 1;
        for (const Camera& camera : cameras) {
            SCOPED_TRACE(testing::Message() << "camera " << camera.x << ", " << camera.y);
            const std::vector<Rgba> reference =
                draw(TileWay::EveryTile, tiles, tileset, camera, seed);
            const std::vector<Rgba> layered = draw(TileWay::Layer, tiles, tileset, camera, seed);
            EXPECT_EQ(differing_pixels(reference, layered), 0);
            ++seed;
        }
    }

    TempDir dir;
    std::vector<uint32_t> textures;
    std::unique_ptr<TileLayer> layer = std::make_unique<TileLayer>();
};

// The room's corner, its far corner, odd positions and one past every cell
// edge.
const std::vector<Camera> CAMERAS = {{0, 0},     {640, 480}, {573, 480}, {1, 1},
                                     {317, 211}, {15, 17},   {16, 16},   {639, 1}};

TEST_F(GameTileLayer, ShippedRoomsLookTheSameAtEveryCamera) {
    const uint32_t tilesets[TILESET_COUNT] = {keep(LoadTexture(TILESET_FILES[0])),
                                              keep(LoadTexture(TILESET_FILES[1]))};
    for (uint32_t level : {0u, 1u}) {
        SCOPED_TRACE(level);
        auto room = std::make_unique<Room>();
        ASSERT_TRUE(load_terrain(room->terrain, &room->triangle_count, &room->room_width,
                                 &room->room_height, room->tiles, &room->tileset, level));
        // Each room with its own tileset and with the other one.
        for (uint32_t tileset : {room->tileset % TILESET_COUNT, (room->tileset + 1u) % 2u}) {
            SCOPED_TRACE(tileset);
            expect_same_pictures(room->tiles, tilesets[tileset], CAMERAS);
        }
    }
}

// Every code 0 to 255, so codes past the strip too, on tilesets with clear,
// opaque, cut-out and blended cells, and on the shipped ones.
TEST_F(GameTileLayer, RandomRoomsWithEveryCodeLookTheSame) {
    std::vector<uint32_t> tilesets = {keep(LoadTexture(TILESET_FILES[0])),
                                      keep(LoadTexture(TILESET_FILES[1]))};
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        tilesets.push_back(keep(load_random_tileset(dir, seed)));
    }
    std::mt19937 random(7);
    static TileColumn tiles[TILE_COLUMNS];
    for (uint32_t tileset : tilesets) {
        for (int room = 0; room < 2; ++room) {
            for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
                for (uint32_t row = 0; row < TILE_ROWS; ++row) {
                    // Half the rooms mostly empty, as the shipped ones are.
                    const bool empty = room == 0 && random() % 4 != 0;
                    tiles[column][row] = empty ? 0 : static_cast<uint8_t>(random());
                }
            }
            for (uint32_t code = 0; code < 256; ++code) {
                tiles[code % TILE_COLUMNS][code / TILE_COLUMNS] = static_cast<uint8_t>(code);
            }
            std::vector<Camera> cameras = {{0, 0}, {640, 480}};
            for (int i = 0; i < 3; ++i) {
                cameras.push_back(
                    {static_cast<int16_t>(random() % 641), static_cast<int16_t>(random() % 481)});
            }
            expect_same_pictures(tiles, tileset, cameras);
        }
    }
}

// Cell 0 is what an empty cell holds; a tileset that paints it still shows it.
TEST_F(GameTileLayer, OpaqueCellZeroStillShows) {
    const uint32_t tileset = keep(load_random_tileset(dir, 11, true));
    static const TileColumn empty[TILE_COLUMNS] = {};
    expect_same_pictures(empty, tileset, CAMERAS);
    const std::vector<Rgba> over_red = draw(TileWay::Layer, empty, tileset, {0, 0}, 3);
    const std::vector<Rgba> over_blue = draw(TileWay::Layer, empty, tileset, {0, 0}, 4);
    EXPECT_EQ(differing_pixels(over_red, over_blue), 0) << "cell 0 covers the background";
}

// The layer kept from frame to frame follows a changed cell, a changed row,
// a whole new room and the other tileset.
TEST_F(GameTileLayer, FollowsEveryChangeOfTheTiles) {
    const uint32_t first = keep(load_random_tileset(dir, 21));
    const uint32_t second = keep(load_random_tileset(dir, 22));
    static TileColumn tiles[TILE_COLUMNS];
    fill_test_tiles(tiles);
    const std::vector<Camera> view = {{0, 0}, {320, 240}};
    expect_same_pictures(tiles, first, view);
    tiles[3][4] = 200;
    expect_same_pictures(tiles, first, view);
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        tiles[column][10] = 0;
    }
    expect_same_pictures(tiles, first, view);
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            tiles[column][row] = static_cast<uint8_t>((column + row) % 66);
        }
    }
    expect_same_pictures(tiles, first, view);
    expect_same_pictures(tiles, second, view);
    expect_same_pictures(tiles, first, view);
}

// A tileset that is no 1024 x 16 strip, or blending other than the game's,
// is drawn cell by cell: still the same picture.
TEST_F(GameTileLayer, WhatTheLayerCannotShowIsDrawnCellByCell) {
    const uint32_t narrow = keep(load_quadrant_texture(dir, 4, 16, 16, 16));
    static TileColumn tiles[TILE_COLUMNS];
    fill_test_tiles(tiles);
    expect_same_pictures(tiles, narrow, {{0, 0}, {100, 50}});
    const uint32_t tileset = keep(load_random_tileset(dir, 31));
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    expect_same_pictures(tiles, tileset, {{0, 0}, {100, 50}});
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    expect_same_pictures(tiles, tileset, {{0, 0}, {100, 50}});
}

// A frame in which the view scrolls. No sprite catalogue is loaded, so
// every character is a white quad; the tiles are all transparent.
class ScrollingFrame : public GlWindowTest {
  protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        std::vector<Rgba> clear(TILESET_TEXTURE_WIDTH * TILESET_TEXTURE_HEIGHT, {0, 0, 0, 0});
        write_true_colour_tga(dir.file("clear.tga"), TILESET_TEXTURE_WIDTH, TILESET_TEXTURE_HEIGHT,
                              32, clear);
        tileset = LoadTexture(dir.file("clear.tga").c_str());
        ASSERT_NE(tileset, 0u);
        const Room& room = grid_room::built_once([](Room* built) {
            grid_room::build(built, {0, 1280}, {0, 400}, {"."});
        });
        state = state_with(room, keys);
        // Higher than the open space, so the view can follow a fall.
        state->room_height = 960;
        state->tileset_textures[0] = tileset;
        state->tileset_textures[1] = tileset;
    }
    void TearDown() override {
        free_tile_layer(&state->tile_layer);
        glDeleteTextures(1, &tileset);
    }

    TempDir dir;
    uint32_t tileset = 0;
    Keys keys;
    std::unique_ptr<GameState> state;
};

// What the frame should show: everything it moved, drawn under the view it
// ends with.
std::vector<Rgba> scene_under_final_view(GameState* state) {
    glClear(GL_COLOR_BUFFER_BIT);
    set_view({state->camera.x, state->camera.y});
    for (Bullet& bullet : state->bullets) {
        if (!bullet.get_destroyed()) {
            bullet.show();
        }
    }
    myenemydog.draw();
    myplayer.draw(state->mouse_x, state->mouse_y, state->camera.x, state->camera.y);
    for (Particle& particle : myparticle) {
        if (!particle.get_destroyed()) {
            particle.show();
        }
    }
    return read_window();
}

// Running right past the view's margin, and falling: the view moves in the
// frame, and the player, its arm, the dog, a bullet and the particles move
// with it, as the tiles do.
TEST_F(ScrollingFrame, CharactersAreDrawnWithTheViewTheFrameEndsWith) {
    struct Case {
        const char* name;
        int x, y;
        double hspeed, vspeed;
        uint8_t weapon;
    };
    const Case cases[] = {
        {"running right", 560, grid_room::standing_y(PLAYER_HEIGHT), PLAYER_MAX_SPEED, 0.0,
         WEAPON_PISTOL},
        {"falling", 300, 330, 0.0, 6.0, WEAPON_PISTOL},
        {"running left", 700, grid_room::standing_y(PLAYER_HEIGHT), -PLAYER_MAX_SPEED, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.release(SDLK_d);
        keys.release(SDLK_a);
        if (c.hspeed != 0.0) {
            keys.hold(c.hspeed > 0 ? SDLK_d : SDLK_a);
        }
        myplayer = Player();
        myplayer.set_x(c.x);
        myplayer.set_y(c.y);
        PlayerTestAccess::set_speeds(&myplayer, c.hspeed, c.vspeed);
        PlayerTestAccess::set_weapon(&myplayer, c.weapon);
        myplayer.set_my_triangles(state->terrain, state->triangle_count);
        myenemydog.create(c.x + 60, grid_room::standing_y(32));
        myenemydog.set_my_triangles(state->terrain, state->triangle_count);
        state->bullets[0].create(c.x, c.y - 20, 0.0);
        myparticle[0].create(c.x - 30, c.y, 255, 0, 0, 1);
        // The view as the previous frame left it, with the player inside.
        const int view_x = c.hspeed > 0 ? c.x - 428 : c.hspeed < 0 ? c.x - 214 : c.x - 320;
        state->camera.x = static_cast<int16_t>(view_x);
        state->camera.y = static_cast<int16_t>(c.vspeed > 0 ? c.y - 319 : 0);
        state->mouse_x = 600;
        state->mouse_y = 100;
        const SDL_Rect before = state->camera;
        run_frame(state.get(), true);
        ASSERT_TRUE(before.x != state->camera.x || before.y != state->camera.y)
            << "the view did not move";
        const std::vector<Rgba> drawn = read_window();
        EXPECT_EQ(differing_pixels(drawn, scene_under_final_view(state.get())), 0);
    }
}

} // namespace
