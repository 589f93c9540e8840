// Building and removing terrain triangles in Solid-mask mode, driven through
// the editor's mouse-event and held-button functions.
#include "fixtures/editor/editor_driving.h"
#include "level_file.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Compares only as many words as are given, so a row still being built can be checked by its first
// vertices. Words 0 to 5 are the three x, y pairs.
void expect_row(const EditorState& state, uint32_t row, std::initializer_list<uint32_t> words) {
    int word = 0;
    for (uint32_t expected : words) {
        EXPECT_EQ(state.terrain[row][word], expected) << "row " << row << " word " << word;
        ++word;
    }
}

TEST(EditorTriangles, ThreeClicksCompleteTheFirstTriangle) {
    auto state = new_editor();
    click_at(state.get(), 100, 100);
    // vertex_index is the number of the vertex to be placed next. It goes 1, 2, 3 and back to 1
    // when the third click completes the row and raises triangle_count.
    EXPECT_EQ(state->vertex_index, 2);
    click_at(state.get(), 200, 100);
    click_at(state.get(), 100, 200);
    EXPECT_EQ(state->triangle_count, 2u);
    EXPECT_EQ(state->vertex_index, 1);
    expect_row(*state, 1, {100, 100, 200, 100, 100, 200, 0, 0, 0});
}

TEST(EditorTriangles, ClickSnapsOnlyWhenCloserThanSixteenPixels) {
    struct Case {
        int32_t dx;
        int32_t dy;
        bool snaps;
    };
    // Snapping needs a distance below 16: (10, 11) gives 100 + 121 = 221, under 256, and (12, 12)
    // gives 288.
    const Case cases[] = {
        {15, 0, true},   {16, 0, false}, {0, -15, true},
        {0, 16, false},  {10, 11, true}, // 14.9 pixels
        {12, 12, false},                 // 16.97 pixels
    };
    for (const Case& c : cases) {
        auto state = new_editor();
        add_triangle(state.get(), 300, 300, 400, 300, 300, 400);
        click_at(state.get(), 300 + c.dx, 300 + c.dy);
        // The existing triangle is row 1, so the click becomes the first vertex of row 2, either
        // on that triangle's corner or exactly where it was made.
        const uint32_t expected_x = c.snaps ? 300 : 300 + c.dx;
        const uint32_t expected_y = c.snaps ? 300 : 300 + c.dy;
        EXPECT_EQ(state->terrain[2][0], expected_x) << c.dx << "," << c.dy;
        EXPECT_EQ(state->terrain[2][1], expected_y) << c.dx << "," << c.dy;
    }
}

TEST(EditorTriangles, SnapTakesTheLowerRowEvenWhenALaterVertexIsNearer) {
    auto state = new_editor();
    add_triangle(state.get(), 100, 100, 50, 200, 150, 200);
    // The click at (108, 100) is 8 pixels from row 1's (100, 100) and 2 from row 2's (110, 100).
    // The search stops at the first vertex in reach, so row order decides and not distance.
    add_triangle(state.get(), 300, 300, 110, 100, 300, 400);
    click_at(state.get(), 108, 100);
    expect_row(*state, 3, {100, 100});
}

TEST(EditorTriangles, SnappedPositionStaysInThePointerForTheRestOfTheFrame) {
    auto state = new_editor();
    add_triangle(state.get(), 100, 100, 200, 100, 100, 200);
    click_at(state.get(), 110, 105);
    // The snap overwrites the pointer itself, so whatever reads it later in the frame sees the
    // vertex and not the mouse's (110, 105).
    EXPECT_EQ(state->pointer_x, 100);
    EXPECT_EQ(state->pointer_y, 100);
}

TEST(EditorTriangles, VerticesOfTheTriangleBeingBuiltAreNoSnapTargets) {
    auto state = new_editor();
    click_at(state.get(), 200, 200);
    // Only 5 pixels from the first vertex, well within snap distance. If the unfinished row were
    // searched, this click would snap onto that vertex and be dropped as a repeat, and no small
    // triangle could be built.
    click_at(state.get(), 205, 200);
    EXPECT_EQ(state->vertex_index, 3);
    expect_row(*state, 1, {200, 200, 205, 200});
}

TEST(EditorTriangles, RepeatedClickOnAPlacedVertexIsIgnored) {
    auto state = new_editor();
    click_at(state.get(), 200, 200);
    click_at(state.get(), 200, 200);
    EXPECT_EQ(state->vertex_index, 2);
    click_at(state.get(), 300, 200);
    // The second vertex guards against repeats just as the first does; accepting this click would
    // complete a triangle with two equal corners.
    click_at(state.get(), 300, 200);
    EXPECT_EQ(state->vertex_index, 3);
    EXPECT_EQ(state->triangle_count, 1u);
}

TEST(EditorTriangles, ClickThatSnapsOntoAPlacedVertexIsARepeat) {
    auto state = new_editor();
    add_triangle(state.get(), 100, 100, 200, 100, 100, 200);
    click_at(state.get(), 102, 101);
    // Both clicks snap to (100, 100) from different pixels. The repeat check must therefore
    // compare the position after snapping, not the raw clicks.
    click_at(state.get(), 97, 99);
    EXPECT_EQ(state->vertex_index, 2);
}

TEST(EditorTriangles, ClickOnTheLastPixelColumnLandsOnTheRightBorder) {
    auto state = new_editor();
    click_at(state.get(), 639, 479);
    // The last pixel column is 639, so a click could not otherwise reach the border at 640. The x
    // is raised by one there, while y keeps its 479.
    expect_row(*state, 1, {640, 479});
    state->room_width = 1280;
    click_at(state.get(), 1279, 10);
    // The border follows the room's width and is not fixed at 640. Word 2 is the x of the second
    // vertex.
    EXPECT_EQ(state->terrain[1][2], 1280u);
}

TEST(EditorTriangles, CollinearClicksMakeAFlatTriangle) {
    auto state = new_editor();
    click_at(state.get(), 100, 100);
    click_at(state.get(), 200, 100);
    click_at(state.get(), 300, 100);
    // Three different points on a line have no area but still count as a triangle; what is refused
    // is a repeated point.
    EXPECT_EQ(state->triangle_count, 2u);
    expect_row(*state, 1, {100, 100, 200, 100, 300, 100});
}

TEST(EditorTriangles, RemovalMovesLaterTrianglesDown) {
    auto state = new_editor();
    add_triangle(state.get(), 0, 0, 50, 0, 0, 50);
    add_triangle(state.get(), 100, 100, 150, 100, 100, 150);
    add_triangle(state.get(), 200, 200, 250, 200, 200, 250);
    // (110, 110) lies only in row 2. Row 3 moves into its place, so the rows stay without gaps and
    // keep their order.
    press_right_at(state.get(), 110, 110);
    EXPECT_EQ(state->triangle_count, 3u);
    expect_row(*state, 1, {0, 0, 50, 0, 0, 50});
    expect_row(*state, 2, {200, 200, 250, 200, 200, 250});
}

// Removal shifts the rows, so the two vertices already placed are given up and vertex_index goes
// back to 1. The next click then starts afresh in the row that triangle_count now names.
TEST(EditorTriangles, RemovalAbandonsTheTriangleBeingBuilt) {
    auto state = new_editor();
    add_triangle(state.get(), 0, 0, 50, 0, 0, 50);
    click_at(state.get(), 300, 300);
    click_at(state.get(), 400, 300);
    press_right_at(state.get(), 10, 10);
    EXPECT_EQ(state->triangle_count, 1u);
    EXPECT_EQ(state->vertex_index, 1);
    click_at(state.get(), 500, 400);
    expect_row(*state, 1, {500, 400});
    EXPECT_EQ(state->vertex_index, 2);
}

TEST(EditorTriangles, HeldRightButtonRemovesOneTrianglePerFrameLowestFirst) {
    auto state = new_editor();
    add_triangle(state.get(), 0, 0, 100, 0, 0, 100);
    add_triangle(state.get(), 0, 0, 200, 0, 0, 200);
    add_triangle(state.get(), 0, 0, 300, 0, 0, 300);
    // (20, 20) lies in all three triangles. The press removes the lowest row, and row 2 moves down
    // to become the lowest for the next frame.
    press_right_at(state.get(), 20, 20);
    EXPECT_EQ(state->triangle_count, 3u);
    expect_row(*state, 1, {0, 0, 200, 0, 0, 200});
    apply_held_buttons(state.get());
    EXPECT_EQ(state->triangle_count, 2u);
    expect_row(*state, 1, {0, 0, 300, 0, 0, 300});
    release_button(state.get(), SDL_BUTTON_RIGHT);
    // With the button released the same call removes nothing, so the count stays at 2.
    apply_held_buttons(state.get());
    EXPECT_EQ(state->triangle_count, 2u);
}

TEST(EditorTriangles, RightButtonOverEmptySpaceChangesNothing) {
    auto state = new_editor();
    add_triangle(state.get(), 0, 0, 100, 0, 0, 100);
    click_at(state.get(), 300, 300);
    press_right_at(state.get(), 400, 400);
    EXPECT_EQ(state->triangle_count, 2u);
    // Only a removal that hits a triangle abandons the one being built; a miss leaves its first
    // vertex in place.
    EXPECT_EQ(state->vertex_index, 2);
}

TEST(EditorTriangles, RemovingRow500Of550MovesTheLaterFiftyDown) {
    auto state = new_editor();
    for (uint32_t i = 1; i <= 550; ++i) {
        // Small triangles side by side, each known by its first x.
        add_triangle(state.get(), 2 * i, 0, 2 * i + 1, 0, 2 * i, 1);
    }
    // (1000, 1) is a corner of row 500, as 2 * 500 = 1000. The count goes from 551 to 550.
    press_right_at(state.get(), 1000, 1);
    EXPECT_EQ(state->triangle_count, 550u);
    for (uint32_t row = 1; row < 550; ++row) {
        // Rows below 500 stay; from there on each row holds its old successor, so row 500 now
        // begins at 2 * 501 = 1002.
        const uint32_t former = row < 500 ? row : row + 1;
        EXPECT_EQ(state->terrain[row][0], 2 * former) << "row " << row;
    }
}

TEST(EditorTriangles, FullTerrainRefusesFurtherVertices) {
    auto state = new_editor();
    // Fills rows 1 to 598, leaving row 599 as the last free one. They lie far from the clicks
    // below, so none of those snaps to them.
    for (uint32_t i = 1; i < 599; ++i) {
        add_triangle(state.get(), 1000 + i, 900, 1001 + i, 900, 1000 + i, 901);
    }
    click_at(state.get(), 10, 10);
    click_at(state.get(), 100, 10);
    click_at(state.get(), 10, 100);
    ASSERT_EQ(state->triangle_count, 600u);
    expect_row(*state, 599, {10, 10, 100, 10, 10, 100});

    click_at(state.get(), 300, 300);
    click_at(state.get(), 400, 300);
    EXPECT_EQ(state->triangle_count, 600u);
    // The clicks are refused at the first vertex, before anything is stored. Waiting until the
    // third would already have written past the last row.
    EXPECT_EQ(state->vertex_index, 1);
    // The words after the last row would be the first ones overwritten.
    EXPECT_EQ(state->tiles[0][0], 0);
    EXPECT_EQ(state->tiles[0][1], 0);
}

// Clicks as an author's, on a coarse grid, a pixel or two off and now and
// then a removal: they snap onto vertices already placed, repeat them and
// fall in line. Whatever rows come of it, none is a single point, which the
// readers would refuse, and every room is saved and read back.
TEST(EditorTriangles, NoClicksMakeARowOfOnePointAndEveryRoomReadsBack) {
    // The fixed seed lets a failing session be run again with the same clicks.
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t limit) {
        // The unsigned product wraps at 32 bits, which is well defined. The shift drops the low
        // bits, whose short cycles would otherwise show in the small remainders.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % limit);
    };
    uint64_t rows = 0;
    uint64_t flat_rows = 0;
    uint64_t point_rows = 0;
    // One large state kept in static storage for all sessions; it is reset before each load.
    static EditorState loaded;
    for (int session = 0; session < 200; ++session) {
        auto state = new_editor();
        const int32_t grid = 8 + next(48);
        const int clicks = 30 + next(1800);
        for (int click = 0; click < clicks; ++click) {
            // A grid line plus -2 to 2 pixels, held at 0 or above. The coarse grid makes clicks
            // meet earlier vertices often and line up; with a grid of 8 the largest x is 80 * 8 +
            // 2 = 642, just past the room.
            const int32_t x = std::max(0, next(640 / grid + 1) * grid + next(5) - 2);
            const int32_t y = std::max(0, next(480 / grid + 1) * grid + next(5) - 2);
            // About one click in twenty removes, which also abandons unfinished triangles and
            // shifts rows in the middle of a session.
            if (next(20) == 0) {
                press_right_at(state.get(), x, y);
                release_button(state.get(), SDL_BUTTON_RIGHT);
            } else {
                click_at(state.get(), x, y);
            }
        }
        // Goes over complete rows only: row 0 holds no triangle, and a row still being built is
        // not yet counted.
        for (uint32_t row = 1; row < state->triangle_count; ++row) {
            const uint32_t* w = state->terrain[row];
            // Twice the signed area, 0 when the three points are on a line: for (100, 100), (200,
            // 100), (300, 100) it is 100 * 0 - 0 * 200. The words are unsigned, so they are
            // widened to 64 bits before subtracting, or a leftward edge would wrap to a huge
            // number.
            const int64_t area = (int64_t{w[2]} - w[0]) * (int64_t{w[5]} - w[1]) -
                                 (int64_t{w[3]} - w[1]) * (int64_t{w[4]} - w[0]);
            ++rows;
            flat_rows += area == 0 ? 1 : 0;
            point_rows += vertices_coincide(w) ? 1 : 0;
        }
        const std::vector<uint8_t> bytes = fixture::encoded(*state);
        ASSERT_FALSE(bytes.empty()) << "session " << session;
        ByteSource source;
        // The source points into bytes and copies nothing, so bytes has to live until the load has
        // returned.
        source.data = bytes.data();
        source.size = bytes.size();
        // Clears what the previous session loaded, so each load starts from a fresh state.
        loaded = EditorState();
        ASSERT_TRUE(load_editor_level(&source, loaded.terrain, &loaded.triangle_count,
                                      &loaded.room_width, &loaded.room_height, loaded.tiles,
                                      &loaded.tileset, loaded.objects))
            << "session " << session;
    }
    std::printf("%llu rows in 200 sessions, %llu of them on a line, %llu of one point\n",
                static_cast<unsigned long long>(rows), static_cast<unsigned long long>(flat_rows),
                static_cast<unsigned long long>(point_rows));
    // No row may have its vertices coincide, while the next check makes sure that the clicks
    // really produced the flat rows that come closest to that.
    EXPECT_EQ(point_rows, 0u);
    EXPECT_GT(flat_rows, 0u) << "the clicks also make rows on a line, which stay accepted";
}

} // namespace
