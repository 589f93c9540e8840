// The editor's keyboard table, settings limits, tile painting and picking,
// and saving and loading "output", driven through the event functions.
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/editor_driving.h"

#include "level_file.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the editor with synthetic key, button and pointer input and then checks the fields of
// EditorState directly. Tests start from a fresh state, so their cases do not depend on each
// other. The settings tests select a line and press arrows, the painting tests set a pointer
// position and run the held-button step that paints, and the file tests press Return and Space in
// a temporary directory. Tiles are indexed by column, then row, in cells of 16 pixels, which most
// expected indices rely on.
struct SettingCase {
    const char* name;
    // The LINE_ value that must be selected before the arrows are pressed, since arrows act on the
    // selected line.
    uint8_t line;
    // 'L' and 'R' presses in order.
    std::string presses;
    // Reads the checked field as an int, so that one table can cover flags, small numbers and room
    // sizes.
    int (*read)(const EditorState&);
    int expected;
};

int mode_of(const EditorState& s) {
    return s.mode;
}
int tileset_of(const EditorState& s) {
    return s.tileset;
}
int object_kind_of(const EditorState& s) {
    return s.object_kind;
}
int grid_of(const EditorState& s) {
    return s.show_grid;
}
int tiles_of(const EditorState& s) {
    return s.show_tiles;
}
int solid_of(const EditorState& s) {
    return s.show_solid;
}
int objects_of(const EditorState& s) {
    return s.show_objects;
}
int width_of(const EditorState& s) {
    return static_cast<int>(s.room_width);
}
int height_of(const EditorState& s) {
    return static_cast<int>(s.room_height);
}

// The expected values count from a new editor: mode 0, tileset 0, object kind 1, the show switches
// on and a room of 640 by 480. Sizes move by 16, so 40 presses take the width from 640 to 1280 and
// 30 take the height from 480 to 960. The 41st and 31st presses are the ones that test the upper
// limits.
TEST(EditorSettings, ArrowsChangeEachLineWithinItsLimits) {
    const SettingCase cases[] = {
        {"mode stays at 0", LINE_MODE, "L", mode_of, 0},
        {"mode up", LINE_MODE, "R", mode_of, 1},
        {"mode stops at 2", LINE_MODE, "RRR", mode_of, 2},
        {"mode down again", LINE_MODE, "RRRL", mode_of, 1},
        {"tileset stops at 1", LINE_TILESET, "RR", tileset_of, 1},
        {"tileset stays at 0", LINE_TILESET, "RLL", tileset_of, 0},
        {"object kind stays at 1", LINE_OBJECT, "L", object_kind_of, 1},
        {"object kind stops at 2", LINE_OBJECT, "RR", object_kind_of, 2},
        {"grid off", LINE_GRID, "L", grid_of, 0},
        {"grid on again", LINE_GRID, "LR", grid_of, 1},
        {"tiles off", LINE_TILES, "LL", tiles_of, 0},
        {"solid off and on", LINE_SOLID, "LR", solid_of, 1},
        {"objects off", LINE_SHOW_OBJECTS, "L", objects_of, 0},
        {"width stays at 640", LINE_ROOM_WIDTH, "L", width_of, 640},
        {"width +16", LINE_ROOM_WIDTH, "R", width_of, 656},
        {"width +32", LINE_ROOM_WIDTH, "RR", width_of, 672},
        {"width back down", LINE_ROOM_WIDTH, "RRL", width_of, 656},
        {"width stops at 1280", LINE_ROOM_WIDTH, std::string(41, 'R'), width_of, 1280},
        {"height stays at 480", LINE_ROOM_HEIGHT, "L", height_of, 480},
        {"height +16", LINE_ROOM_HEIGHT, "R", height_of, 496},
        {"height stops at 960", LINE_ROOM_HEIGHT, std::string(31, 'R'), height_of, 960},
    };
    for (const SettingCase& c : cases) {
        auto state = new_editor();
        select_line(state.get(), c.line);
        // Any character other than 'L' counts as a right press.
        for (char press : c.presses) {
            press_key(state.get(), press == 'L' ? SDLK_LEFT : SDLK_RIGHT);
        }
        EXPECT_EQ(c.read(*state), c.expected) << c.name;
    }
}

TEST(EditorSettings, ArrowsOnOneLineLeaveTheOthers) {
    auto state = new_editor();
    select_line(state.get(), LINE_ROOM_WIDTH);
    press_keys(state.get(), SDLK_RIGHT, 3);
    EXPECT_EQ(state->room_height, 480u);
    EXPECT_EQ(state->mode, 0);
    EXPECT_TRUE(state->show_grid && state->show_tiles && state->show_solid && state->show_objects);
}

TEST(EditorSettings, UpAndDownMoveTheSelectedLineBetweenZeroAndEight) {
    auto state = new_editor();
    press_key(state.get(), SDLK_UP);
    EXPECT_EQ(state->selected_line, 0);
    press_keys(state.get(), SDLK_DOWN, 3);
    EXPECT_EQ(state->selected_line, 3);
    press_keys(state.get(), SDLK_DOWN, 10);
    EXPECT_EQ(state->selected_line, 8);
    press_key(state.get(), SDLK_UP);
    EXPECT_EQ(state->selected_line, 7);
}

TEST(EditorSettings, RoomSizeChangesLeaveTheRoomDataAlone) {
    auto state = new_editor();
    // Column 60, row 40 lies outside a 640 by 480 room, which has 40 columns and 30 rows. Resizing
    // must not clear cells beyond the room's edge.
    state->tiles[60][40] = 9;
    add_triangle(state.get(), 1, 2, 3, 4, 5, 6);
    select_line(state.get(), LINE_ROOM_WIDTH);
    press_keys(state.get(), SDLK_RIGHT, 5);
    press_keys(state.get(), SDLK_LEFT, 5);
    EXPECT_EQ(state->tiles[60][40], 9);
    // The count starts at 1 in a new editor, so one added triangle makes it 2.
    EXPECT_EQ(state->triangle_count, 2u);
}

TEST(EditorSettings, ShrinkingTheRoomKeepsTheViewInsideIt) {
    auto state = new_editor();
    state->room_width = 1280;
    state->room_height = 960;
    state->camera_x = 640;
    state->camera_y = 100;
    select_line(state.get(), LINE_ROOM_WIDTH);
    // Five steps bring the width to 1200, and a view 640 wide can then start no further right than
    // 1200 - 640 = 560. The vertical position still fits and must not move.
    press_keys(state.get(), SDLK_LEFT, 5);
    EXPECT_EQ(state->camera_x, 560u);
    EXPECT_EQ(state->camera_y, 100u);
    // Moves from the width line to the height line. Thirty steps then take 960 down to 480, the
    // height of the view, which leaves 0 as the one valid camera_y.
    press_key(state.get(), SDLK_DOWN);
    press_keys(state.get(), SDLK_LEFT, 30);
    EXPECT_EQ(state->room_height, 480u);
    EXPECT_EQ(state->camera_y, 0u);
    // Growing leaves the view where it is.
    press_keys(state.get(), SDLK_RIGHT, 3);
    EXPECT_EQ(state->camera_y, 0u);
}

TEST(EditorKeys, UnlistedKeysAndOtherEventsChangeNothing) {
    // A full copy to compare byte by byte at the end, so a change to any field shows up, including
    // ones this test does not name.
    auto state = new_editor();
    const auto before = *state;
    for (SDLKey key : {SDLK_a, SDLK_ESCAPE, SDLK_LCTRL, SDLK_TAB, SDLK_g}) {
        press_key(state.get(), key);
    }
    SDL_Event event = {};
    event.type = SDL_KEYUP;
    event.key.keysym.sym = SDLK_RIGHT;
    // True means the loop goes on; the quit event is the case that returns false.
    EXPECT_TRUE(handle_event(state.get(), event));
    event.type = SDL_MOUSEMOTION;
    EXPECT_TRUE(handle_event(state.get(), event));
    press_button(state.get(), SDL_BUTTON_MIDDLE);
    press_button(state.get(), SDL_BUTTON_WHEELUP);
    // Would paint or clear a cell if one of the buttons above had wrongly been recorded as held.
    apply_held_buttons(state.get());
    EXPECT_EQ(std::memcmp(state.get(), &before, sizeof before), 0);
}

TEST(EditorKeys, QuitEventEndsTheLoop) {
    auto state = new_editor();
    SDL_Event event = {};
    event.type = SDL_QUIT;
    EXPECT_FALSE(handle_event(state.get(), event));
}

TEST(EditorPalette, OpensOnlyWithCtrlInTilesMode) {
    const struct {
        uint8_t mode;
        bool ctrl;
        bool open;
    } cases[] = {
        {MODE_SOLID_MASK, true, false},
        {MODE_OBJECTS, true, false},
        {MODE_TILES, true, true},
        {MODE_TILES, false, false},
    };
    for (const auto& c : cases) {
        auto state = new_editor();
        select_mode(state.get(), c.mode);
        // The Ctrl state is passed in as an argument, so the test needs no real keyboard.
        update_palette(state.get(), c.ctrl);
        EXPECT_EQ(state->palette_open, c.open) << int(c.mode) << c.ctrl;
    }
}

// --- Tile painting ---

TEST(EditorPainting, HeldLeftButtonPaintsTheCellUnderThePointerEachFrame) {
    auto state = editor_in_mode(MODE_TILES);
    state->current_tile = 7;
    state->pointer_x = 40;
    state->pointer_y = 20;
    // The press marks the button as held, and each apply_held_buttons call stands for one frame.
    // With y 20 giving row 1, x 40 paints column 2 and x 100 paints column 6. By the time x is
    // 200, column 12, the button is up and the cell stays 0.
    press_button(state.get(), SDL_BUTTON_LEFT);
    apply_held_buttons(state.get());
    state->pointer_x = 100;
    apply_held_buttons(state.get());
    release_button(state.get(), SDL_BUTTON_LEFT);
    state->pointer_x = 200;
    apply_held_buttons(state.get());
    EXPECT_EQ(state->tiles[2][1], 7);
    EXPECT_EQ(state->tiles[6][1], 7);
    EXPECT_EQ(state->tiles[12][1], 0);
}

TEST(EditorPainting, ClickShorterThanAFramePaintsItsCell) {
    auto state = editor_in_mode(MODE_TILES);
    state->current_tile = 5;
    // 33 / 16 and 47 / 16 both give 2, with the two coordinates near opposite edges of the cell.
    click_at(state.get(), 33, 47);
    EXPECT_EQ(state->tiles[2][2], 5);
}

TEST(EditorPainting, HeldRightButtonClearsCells) {
    auto state = editor_in_mode(MODE_TILES);
    state->tiles[3][3] = 40;
    // 48 is the first pixel of column 3 and 63 the last pixel of row 3, so both ends of the cell
    // are covered.
    press_right_at(state.get(), 48, 63);
    EXPECT_EQ(state->tiles[3][3], 0);
}

TEST(EditorPainting, DragWithTileZeroEmptiesCells) {
    auto state = editor_in_mode(MODE_TILES);
    state->tiles[1][1] = 30;
    // The current tile is left at its starting value of 0, so painting with the left button acts
    // as an eraser.
    click_at(state.get(), 20, 20);
    EXPECT_EQ(state->tiles[1][1], 0);
}

TEST(EditorPainting, PointerOutsideTheMapPaintsNothing) {
    const struct {
        int32_t x;
        // Small negative values matter because C++ division rounds toward zero: -15 / 16 is 0, so
        // dividing before checking the range would paint column 0. At the far edges, 1280 / 16 is
        // 80 and 960 / 16 is 60, each one past the last index.
        int32_t y;
    } pointers[] = {{-1, 10}, {-15, 10}, {10, -3}, {1280, 10}, {1500, 10}, {10, 960}, {10, 2000}};
    for (const auto& p : pointers) {
        auto state = editor_in_mode(MODE_TILES);
        state->current_tile = 9;
        const auto before = *state;
        click_at(state.get(), p.x, p.y);
        EXPECT_EQ(std::memcmp(state->tiles, before.tiles, sizeof before.tiles), 0)
            << p.x << "," << p.y;
        // The count is still its starting 1, so the click did not add a triangle either.
        EXPECT_EQ(state->triangle_count, 1u);
    }
    auto state = editor_in_mode(MODE_TILES);
    state->current_tile = 9;
    // The last pixel inside the map: 1279 / 16 is 79 and 959 / 16 is 59, which guards against a
    // limit that is one too strict.
    click_at(state.get(), 1279, 959);
    EXPECT_EQ(state->tiles[79][59], 9);
}

TEST(EditorPainting, PickFromThePaletteSetsTheTileAndPaintsNothing) {
    auto state = editor_in_mode(MODE_TILES);
    state->pointer_x = 16;
    state->pointer_y = 240;
    // A non-zero picked_tile makes the press a palette pick. The press takes the tile and leaves
    // left_held false, so the next frame does not paint the map cell lying behind the palette.
    state->picked_tile = 27;
    press_button(state.get(), SDL_BUTTON_LEFT);
    EXPECT_FALSE(state->left_held);
    apply_held_buttons(state.get());
    release_button(state.get(), SDL_BUTTON_LEFT);
    EXPECT_EQ(state->current_tile, 27);
    EXPECT_EQ(state->tiles[1][15], 0);

    // With nothing picked, the same position is an ordinary click: 16 / 16 is column 1 and 240 /
    // 16 is row 15, the cell checked as empty above.
    state->picked_tile = 0;
    click_at(state.get(), 16, 240);
    EXPECT_EQ(state->tiles[1][15], 27);
}

TEST(EditorPainting, ButtonsPaintNothingOutsideTilesMode) {
    for (uint8_t mode : {MODE_SOLID_MASK, MODE_OBJECTS}) {
        auto state = editor_in_mode(mode);
        state->current_tile = 3;
        state->tiles[5][5] = 8;
        // Both clicks fall in cell 5, 5, since 80 / 16 and 88 / 16 are both 5. The cell starts at
        // 8, so a wrong paint would show as 3 and a wrong clear as 0.
        click_at(state.get(), 80, 80);
        press_right_at(state.get(), 88, 80);
        EXPECT_EQ(state->tiles[5][5], 8) << int(mode);
    }
}

// --- Saving and loading "output" ---

// Each case runs in a fresh working directory, where "output" lives.
class EditorFiles : public ::testing::Test {
  protected:
    static std::vector<uint8_t> read_output() { return fixture::read_file("output"); }
    // Replaces the whole file. The stream closes when the function returns, so the bytes are in
    // place before the editor loads them.
    static void write_output(const std::vector<uint8_t>& bytes) {
        std::ofstream file("output", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> encoded(const EditorState& state) {
        return fixture::encoded(state);
    }

    // A room with something of everything.
    static std::unique_ptr<EditorState> built_room() {
        auto state = new_editor();
        add_triangle(state.get(), 0, 0, 100, 0, 0, 100);
        add_triangle(state.get(), 100, 0, 100, 100, 0, 100);
        state->tiles[0][0] = 12;
        // Column 40 is inside the room only because the width is set to 672 below, which gives 42
        // columns. At 640 the last column would be 39.
        state->tiles[40][29] = 33;
        // Slot 3 is used with the slots before it empty, so saving has to pass over them and
        // loading puts the record in slot 0.
        state->objects[3][0] = OBJECT_GO_TO_ROOM;
        state->objects[3][1] = 50;
        state->objects[3][2] = 60;
        state->room_width = 672;
        state->tileset = 1;
        return state;
    }

    TempWorkingDir directory_;
};

TEST_F(EditorFiles, ReturnWritesTheRoomAndChangesNothingInMemory) {
    auto state = built_room();
    // Taken before the save and then given the two result fields, so the byte comparison allows
    // those changes and no others.
    auto expected = *state;
    // Only the result for the window caption changes.
    expected.last_action = ACTION_SAVE;
    expected.last_outcome = FILE_DONE;
    press_key(state.get(), SDLK_RETURN);
    EXPECT_EQ(read_output(), encoded(*state));
    // 13 header bytes, two triangles of 36, 42 by 30 tiles of one byte and one object of 12, 1357
    // in all. Two triangles are written although triangle_count is 3, because the count starts at
    // 1.
    EXPECT_EQ(read_output().size(), 13u + 2 * 36 + 42 * 30 + 12);
    EXPECT_EQ(std::memcmp(state.get(), &expected, sizeof expected), 0);
}

TEST_F(EditorFiles, SpaceReadsTheSavedRoomBack) {
    auto saved = built_room();
    press_key(saved.get(), SDLK_RETURN);

    auto state = new_editor();
    // Slot 0 is filled to show that the loaded record replaces it, slot 5 to show that loading
    // does not clear slots the file has no record for.
    state->objects[0][0] = OBJECT_ENEMY_DOG;
    state->objects[5][0] = OBJECT_ENEMY_DOG;
    state->objects[5][1] = 9;
    select_mode(state.get(), MODE_OBJECTS);
    state->camera_x = 32;
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(state->triangle_count, 3u);
    // Compares the six corner coordinates of the first triangle.
    EXPECT_EQ(std::memcmp(state->terrain[1], saved->terrain[1], 6 * sizeof(uint32_t)), 0);
    // The two triangles share the edge from 100, 0 to 0, 100, so triangle 1 must name triangle 2
    // as its neighbour after the load.
    EXPECT_EQ(state->terrain[1][NEIGHBOUR_WORD], 2u);
    EXPECT_EQ(state->tiles[40][29], 33);
    EXPECT_EQ(state->room_width, 672u);
    EXPECT_EQ(state->tileset, 1);
    // The file's one record fills slot 0; later slots keep what they held.
    EXPECT_EQ(state->objects[0][0], OBJECT_GO_TO_ROOM);
    EXPECT_EQ(state->objects[0][1], 50u);
    EXPECT_EQ(state->objects[5][0], OBJECT_ENEMY_DOG);
    EXPECT_EQ(state->objects[5][1], 9u);
    // The editor's own state stays.
    EXPECT_EQ(state->mode, MODE_OBJECTS);
    EXPECT_EQ(state->camera_x, 32u);
}

TEST_F(EditorFiles, LoadingASmallerRoomBringsTheViewInsideIt) {
    auto saved = built_room();
    press_key(saved.get(), SDLK_RETURN);
    auto state = new_editor();
    state->room_width = 1280;
    state->room_height = 960;
    state->camera_x = 500;
    state->camera_y = 300;
    press_key(state.get(), SDLK_SPACE);
    // The loaded room is 672 by 480, so the view can start at most 672 - 640 = 32 across and 480 -
    // 480 = 0 down.
    EXPECT_EQ(state->camera_x, 32u);
    EXPECT_EQ(state->camera_y, 0u);
}

TEST_F(EditorFiles, LoadingRestartsTheTriangleUnderConstruction) {
    auto saved = built_room();
    press_key(saved.get(), SDLK_RETURN);
    auto state = new_editor();
    // Two corners are placed and the third is left open, so the load comes in the middle of a
    // triangle.
    click_at(state.get(), 300, 300);
    click_at(state.get(), 400, 300);
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(state->vertex_index, 1);
    // The loaded room has a count of 3, so this click must become the first corner of triangle 3.
    // A stale vertex_index would store it as a third corner instead.
    click_at(state.get(), 500, 400);
    EXPECT_EQ(state->terrain[3][0], 500u);
    EXPECT_EQ(state->vertex_index, 2);
}

TEST_F(EditorFiles, MissingOrDamagedOutputLeavesTheRoomAsItWas) {
    auto good = built_room();
    const std::vector<uint8_t> valid = encoded(*good);
    // Returns a copy of the valid file with one 32-bit word replaced, low byte first: 601 becomes
    // 0x59, 0x02, 0, 0. Offsets 0, 4 and 8 hold the width, height and triangle count. Everything
    // else stays valid, so a refusal can come only from that word.
    auto patched = [&](size_t offset, uint32_t word) {
        std::vector<uint8_t> bytes = valid;
        for (int i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<uint8_t>(word >> (8 * i));
        }
        return bytes;
    };
    // The oversized rooms are one 16-pixel step over the limits, 1280 + 16 and 960 + 16, so they
    // cannot be refused for being off the grid.
    const struct {
        const char* name;
        bool present;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"cut inside the header", true, std::vector<uint8_t>(valid.begin(), valid.begin() + 10)},
        {"cut inside the tiles", true, std::vector<uint8_t>(valid.begin(), valid.begin() + 500)},
        {"601 triangles", true, patched(8, 601)},
        {"triangle count 0", true, patched(8, 0)},
        {"wider than 1280", true, patched(0, 1296)},
        {"higher than 960", true, patched(4, 976)},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote. The result is ignored because the file does not
        // exist yet in the first case.
        std::remove("output");
        if (c.present) {
            write_output(c.bytes);
        }
        auto state = new_editor();
        add_triangle(state.get(), 5, 5, 50, 5, 5, 50);
        state->tiles[2][3] = 44;
        state->objects[0][0] = OBJECT_ENEMY_DOG;
        // Places one corner, which moves vertex_index to 2. A refused load must keep it there,
        // whereas a successful one sets it back to 1.
        click_at(state.get(), 300, 300);
        const auto before = *state;
        press_key(state.get(), SDLK_SPACE);
        // Compares the level rather than the whole state, because a failed load still records its
        // outcome for the caption.
        EXPECT_TRUE(fixture::same_level(*state, before)) << c.name;
        EXPECT_EQ(state->vertex_index, 2) << c.name;
    }
}

} // namespace
