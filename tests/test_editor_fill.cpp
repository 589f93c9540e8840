// Automatic tiling from the terrain: the probe patterns and their codes,
// what f leaves alone, and the random ranges.
#include "fixtures/editor/editor_driving.h"

#include "fill_tiles.h"
#include "gmath.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// With a forced 0 the fill picks the lowest code of the matched range, for example 12 for a solid
// cell.
int always_zero() {
    return 0;
}
// A forced 32766 still lands on the highest code of a range, 18 for solid cells, while 32767 gives
// 19, so the two sources differ by one on purpose.
int always_32766() {
    return 32766;
}
int always_32767() {
    return 32767;
}

// Forces the generator for one test and restores the runtime one after.
class ForcedRandom {
  public:
    // The forced source is global to gmath, so the object has to stay in scope until the fill has
    // run. Leaving the scope, also through a failed ASSERT, hands the runtime generator back to
    // the next test.
    explicit ForcedRandom(int (*source)()) { gmath::set_random_source(source); }
    ~ForcedRandom() { gmath::set_random_source(nullptr); }
};

// Calls the fill directly with the state's own map, size and terrain, without going through the f
// key.
void fill(EditorState* state) {
    fill_tiles(state->tiles, state->room_width, state->room_height, state->terrain,
               state->triangle_count);
}

// The rectangle x0..x1, y0..y1 of open space as two triangles.
void add_rectangle(EditorState* state, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    // Both triangles share the diagonal from (x0, y0) to (x1, y1), so no gap is left between them.
    // Points on an outer edge or on the diagonal lie on a triangle's border, and the tests rely on
    // those counting as inside.
    add_triangle(state, x0, y0, x1, y0, x1, y1);
    add_triangle(state, x0, y0, x1, y1, x0, y1);
}

// Probe points of cell (10, 10): X = Y = 160.
constexpr uint32_t PROBE_POINTS[6][2] = {{160, 162}, {176, 160}, {176, 168},
                                         {176, 176}, {160, 176}, {160, 168}};

// A room whose open space is one tiny triangle at each chosen probe, so the
// cell (10, 10) sees exactly that pattern.
std::unique_ptr<EditorState> room_with_probes_inside(const int (&inside)[6]) {
    auto state = new_editor();
    for (int probe = 0; probe < 6; ++probe) {
        if (inside[probe]) {
            const uint32_t x = PROBE_POINTS[probe][0];
            const uint32_t y = PROBE_POINTS[probe][1];
            // The probe is the right-angle corner of a triangle with legs of one pixel. Probes of
            // one cell are at least 6 pixels apart, as (160, 162) and (160, 168) are, so a
            // triangle covers its own probe and no other.
            add_triangle(state.get(), x, y, x + 1, y, x, y + 1);
        }
    }
    return state;
}

TEST(EditorFill, EachProbePatternGivesItsCodeRange) {
    // The flags stand in the order of PROBE_POINTS, 1 meaning the probe lies in open space. The
    // lowest code is expected from a forced 0 and the highest from 32766; equal bounds mean a
    // pattern with one possible result.
    struct Case {
        int inside[6];
        int lowest;
        int highest;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 12, 18},
        {{1, 1, 1, 0, 0, 1}, 1, 4},
        {{1, 1, 0, 0, 0, 0}, 6, 10},
        {{0, 0, 1, 1, 1, 1}, 24, 27},
        {{0, 1, 1, 0, 0, 0}, 39, 39},
        {{0, 1, 0, 0, 0, 0}, 40, 42},
        {{1, 1, 1, 0, 0, 0}, 44, 45},
        {{1, 0, 0, 0, 0, 1}, 47, 47},
        {{1, 0, 0, 0, 0, 0}, 48, 50},
        {{1, 1, 0, 0, 0, 1}, 52, 54},
        // No row matches: the cell stays empty.
        {{1, 1, 1, 1, 1, 1}, 0, 0},
        {{0, 0, 0, 1, 1, 0}, 0, 0},
        {{0, 0, 0, 1, 0, 0}, 0, 0},
        {{0, 0, 1, 0, 0, 1}, 0, 0},
        {{1, 1, 1, 1, 0, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        for (int (*source)() : {always_zero, always_32766}) {
            // Declared inside the inner loop, so each source is undone before the next one is set,
            // and it is in force when fill runs below.
            ForcedRandom forced(source);
            auto state = room_with_probes_inside(c.inside);
            fill(state.get());
            // Comparing function pointers tells which end of the range this round must give.
            const int expected = source == always_zero ? c.lowest : c.highest;
            EXPECT_EQ(state->tiles[10][10], expected)
                << c.inside[0] << c.inside[1] << c.inside[2] << c.inside[3] << c.inside[4]
                << c.inside[5] << (source == always_zero ? " lowest" : " highest");
        }
    }
}

// A new room is 640 x 480 and has no triangles, so each cell in it is solid. With cells of 16
// pixels that is 40 columns by 30 rows; the rest of the map has to stay 0.
TEST(EditorFill, NewRoomFillsEveryCellInsideItWithSolidCodes) {
    auto state = new_editor();
    press_key(state.get(), SDLK_f);
    bool all_in_range = true;
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            const uint8_t code = state->tiles[column][row];
            if (column < 40 && row < 30) {
                all_in_range = all_in_range && code >= 12 && code <= 18;
            } else {
                EXPECT_EQ(code, 0) << column << "," << row;
            }
        }
    }
    EXPECT_TRUE(all_in_range);
}

// Pins the top end of the generator: 32766 gives 18 for a solid cell, and 32767 gives 19, one past
// the usual range. Both corner cells of the 40 x 30 room are checked.
TEST(EditorFill, GeneratorAtItsLargestValueGivesNineteenForSolidCells) {
    ForcedRandom forced(always_32767);
    auto state = new_editor();
    press_key(state.get(), SDLK_f);
    EXPECT_EQ(state->tiles[0][0], 19);
    EXPECT_EQ(state->tiles[39][29], 19);
}

// The generator is not forced here, so a second fill that rewrote cells would pick other codes. It
// passes because cells with a code are skipped, and cells that matched no pattern match none the
// second time either.
TEST(EditorFill, SecondFillChangesNothing) {
    auto state = new_editor();
    add_rectangle(state.get(), 100, 100, 500, 300);
    add_triangle(state.get(), 300, 300, 400, 400, 200, 400);
    press_key(state.get(), SDLK_f);
    TileColumn first[TILE_COLUMNS];
    std::memcpy(first, state->tiles, sizeof first);
    press_key(state.get(), SDLK_f);
    EXPECT_EQ(std::memcmp(first, state->tiles, sizeof first), 0);
}

TEST(EditorFill, CeilingFourPixelsBelowACellTopGivesCeilingCodes) {
    // The edge lies at y = 16 * 4 + 4 across columns 10..29.
    auto state = new_editor();
    // Row 4 covers y 64 to 80. Its upper probes, at 66 on the left and 64 on the right, lie above
    // the edge at 68, and those at 72 and 80 below it, which is pattern 0 0 1 1 1 1 with codes 24
    // to 27. In row 5 all six probes are open, so it stays empty.
    add_rectangle(state.get(), 160, 68, 480, 400);
    fill(state.get());
    for (uint32_t column = 10; column < 30; ++column) {
        EXPECT_GE(state->tiles[column][4], 24) << column;
        EXPECT_LE(state->tiles[column][4], 27) << column;
        EXPECT_EQ(state->tiles[column][5], 0) << column;
    }
}

TEST(EditorFill, CeilingOnACellTopLeavesThatRowAndTheOneAboveEmpty) {
    auto state = new_editor();
    // With the edge at y = 64, the probe at 64 in row 4 lies on the border and counts as open, so
    // all six are inside and nothing matches. Row 3 has its two bottom probes on the same edge,
    // pattern 0 0 0 1 1 0, which has no code either. Row 2 ends at 48 and is plain solid.
    add_rectangle(state.get(), 160, 64, 480, 400);
    fill(state.get());
    for (uint32_t column = 10; column < 30; ++column) {
        EXPECT_EQ(state->tiles[column][3], 0) << column;
        EXPECT_EQ(state->tiles[column][4], 0) << column;
        EXPECT_GE(state->tiles[column][2], 12) << column;
    }
}

TEST(EditorFill, PaintedCellKeepsItsCodeUntilCleared) {
    auto state = new_editor();
    // 60 is above each code in the pattern table, so it can't be mistaken for the fill's own
    // result.
    state->tiles[4][4] = 60;
    press_key(state.get(), SDLK_f);
    EXPECT_EQ(state->tiles[4][4], 60);

    select_mode(state.get(), MODE_TILES);
    // The press at (70, 70) falls in cell (4, 4), since 70 / 16 is 4, and clears it to 0. Only
    // then does the next fill treat it as free.
    press_right_at(state.get(), 70, 70);
    ASSERT_EQ(state->tiles[4][4], 0);
    press_key(state.get(), SDLK_f);
    EXPECT_GE(state->tiles[4][4], 12);
    EXPECT_LE(state->tiles[4][4], 18);
}

TEST(EditorFill, FWorksInEveryMode) {
    for (uint8_t mode : {MODE_SOLID_MASK, MODE_TILES, MODE_OBJECTS}) {
        auto state = editor_in_mode(mode);
        press_key(state.get(), SDLK_f);
        EXPECT_NE(state->tiles[0][0], 0) << int(mode);
    }
}

TEST(EditorFill, NeverWritesBeyondTheMapWhateverTheRoomSize) {
    // A room size the editor would never make: the fill still stops at 80 x 60.
    struct Padded {
        // The guard bytes come right behind the last column, so a write that runs just past the
        // end of the map changes them.
        TileColumn tiles[TILE_COLUMNS];
        uint8_t after[64];
    };
    static Padded padded;
    std::memset(&padded, 0, sizeof padded);
    static Triangle terrain[TERRAIN_ROWS];
    // 4000 pixels would be 250 columns and rows. The triangle count of 1 stands for no triangles,
    // as row 0 is not used for one, so each cell is solid.
    fill_tiles(padded.tiles, 4000, 4000, terrain, 1);
    for (uint8_t byte : padded.after) {
        EXPECT_EQ(byte, 0);
    }
    // The last cell of the map must be filled, which shows that the size was cut down to the map
    // and the fill not simply refused.
    EXPECT_NE(padded.tiles[79][59], 0);
}

} // namespace
