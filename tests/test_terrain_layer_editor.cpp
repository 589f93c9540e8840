// The editor's room drawn both ways, its terrain every triangle each frame
// and from the picture kept between frames: on the shipped room, the
// crowded rooms and rooms of odd sizes, after rows change, at several views,
// the two framebuffers must be equal byte for byte.
#include "fixtures/common/crowded_rooms.h"
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/event_queue.h"
#include "fixtures/game/grid_room.h"
#include "gl_test_window.h"

#include "editor_frame.h"
#include "editor_state.h"
#include "level_file.h"
#include "terrain_layer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class EditorTerrainLayer : public GlWindowTest {
  protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        textures = std::make_unique<EditorTextures>();
        ASSERT_TRUE(load_editor_textures(textures.get()));
        state = std::make_unique<EditorState>();
        reset_editor(state.get());
        state->mode = MODE_SOLID_MASK;
    }

    void TearDown() override {
        free_terrain_layer(&textures->terrain_layer);
        free_tile_layer(&textures->tile_layer);
    }

    void use_room(const Room& room) {
        std::memcpy(state->terrain, room.terrain, sizeof room.terrain);
        state->triangle_count = room.triangle_count;
        state->room_width = room.room_width;
        state->room_height = room.room_height;
    }

    std::vector<Rgba> room_picture(bool every_triangle) {
        textures->every_triangle = every_triangle;
        draw_room_layers(*state, textures.get());
        textures->every_triangle = false;
        return read_window();
    }

    // Both ways at the room's corner, its far corner and in between; the
    // layer drawn first, as the next frame would, and again from the
    // picture it kept.
    void expect_same_room() {
        const uint32_t far_x = state->room_width - WINDOW_WIDTH;
        const uint32_t far_y = state->room_height - WINDOW_HEIGHT;
        const uint32_t views[][2] = {{0, 0}, {far_x, far_y}, {far_x / 3, (far_y + 1) / 2}};
        for (const auto& view : views) {
            SCOPED_TRACE(testing::Message() << "view " << view[0] << ", " << view[1]);
            state->camera_x = view[0];
            state->camera_y = view[1];
            const std::vector<Rgba> layered = room_picture(false);
            const std::vector<Rgba> plain = room_picture(true);
            EXPECT_EQ(differing_pixels(plain, layered), 0);
            EXPECT_EQ(differing_pixels(plain, room_picture(false)), 0) << "the kept picture";
        }
    }

    std::unique_ptr<EditorTextures> textures;
    std::unique_ptr<EditorState> state;
};

void shipped_level1(Room* room) {
    const std::vector<uint8_t> bytes = fixture::read_file("resources/level1");
    ByteSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    static LevelBody body;
    ASSERT_TRUE(read_level_body(&source, &body));
    *room = Room();
    std::memcpy(room->terrain, body.terrain, sizeof room->terrain);
    room->triangle_count = body.triangle_count;
    room->room_width = body.room_width;
    room->room_height = body.room_height;
}

// Open cells and walls in a room whose size is no multiple of the window's.
void odd_sized_room(Room* room) {
    grid_room::build(room, {0, 160, 480, 704, 912}, {0, 208, 400, 720}, {"#.#.", "..#.", "#..#"});
}

void smallest_copies_room(Room* room) {
    fixture::copied_pair_room(room, MIN_ROOM_WIDTH, MIN_ROOM_HEIGHT, TERRAIN_ROWS - 1);
}

struct RoomCase {
    const char* name;
    void (*make)(Room*);
};

TEST_F(EditorTerrainLayer, ShowsWhatDrawingEveryTriangleShows) {
    const RoomCase rooms[] = {
        {"level 1", shipped_level1},
        {"599 copies", fixture::copies_room},
        {"599 copies in the smallest room", smallest_copies_room},
        {"599 slivers", fixture::slivers_room},
        {"overlapping rows", fixture::overlapping_room},
        {"odd size", odd_sized_room},
    };
    static Room room;
    for (const RoomCase& c : rooms) {
        SCOPED_TRACE(c.name);
        c.make(&room);
        use_room(room);
        expect_same_room();
    }
}

// Rows moved, removed, copied and added, and the room made larger: each
// time the picture is drawn anew and still shows what the triangles show.
TEST_F(EditorTerrainLayer, FollowsEveryChangeOfTheRowsAndTheRoom) {
    static Room room;
    odd_sized_room(&room);
    use_room(room);
    expect_same_room();
    const std::vector<Rgba> before = room_picture(false);

    state->terrain[1][0] += 37;
    state->terrain[1][1] += 11;
    expect_same_room();
    EXPECT_GT(differing_pixels(before, room_picture(false)), 0) << "the moved vertex shows";

    state->triangle_count -= 1;
    expect_same_room();

    std::memcpy(state->terrain[state->triangle_count], state->terrain[2], sizeof(Triangle));
    state->triangle_count += 1;
    expect_same_room();

    fixture::set_vertices(state->terrain, state->triangle_count, 900, 700, 10, 710, 500, 20);
    state->triangle_count += 1;
    expect_same_room();

    state->room_width = MAX_ROOM_WIDTH;
    state->room_height = MAX_ROOM_HEIGHT;
    expect_same_room();
}

// Hidden terrain leaves the cleared window, as before; shown again, the
// picture follows the rows changed meanwhile.
TEST_F(EditorTerrainLayer, HiddenTerrainDrawsNothingAndComesBackUpToDate) {
    static Room room;
    odd_sized_room(&room);
    use_room(room);
    expect_same_room();
    state->mode = MODE_TILES;
    state->show_solid = false;
    state->show_grid = false;
    state->show_tiles = false;
    state->show_objects = false;
    state->camera_x = 0;
    state->camera_y = 0;
    const std::vector<Rgba> hidden = room_picture(false);
    EXPECT_EQ(hidden[WINDOW_WIDTH * 100 + 100].r, 0);
    EXPECT_EQ(differing_pixels(hidden, room_picture(true)), 0);
    state->terrain[1][2] += 50;
    state->show_solid = true;
    expect_same_room();
}

} // namespace
