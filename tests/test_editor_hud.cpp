// The text and geometry of the editor's display, computed without drawing:
// the lines it writes, where it puts them, the palette's codes and hit area,
// and the pointer it leaves for the frame.
#include "fixtures/editor/editor_driving.h"

#include "hud_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Positions are in room coordinates, so a scrolled view adds the camera to them.
struct ExpectedLine {
    uint32_t x;
    uint32_t y;
    const char* text;
};

// One call stands for one frame's display update. It changes the state too, leaving the new
// pointer and picked tile, so a second call sees what the first one left.
HudLayout layout_of(EditorState* state) {
    HudLayout layout;
    update_hud(state, &layout);
    return layout;
}

// Compares a run of lines starting at index first; lines before and after the run are not looked
// at. The ASSERT stops this helper before it reads past line_count, but the calling test goes on.
void expect_lines(const HudLayout& layout, int first, std::initializer_list<ExpectedLine> lines) {
    int index = first;
    for (const ExpectedLine& line : lines) {
        ASSERT_LT(index, layout.line_count);
        EXPECT_EQ(layout.lines[index].x, line.x) << line.text;
        EXPECT_EQ(layout.lines[index].y, line.y) << line.text;
        EXPECT_STREQ(layout.lines[index].text, line.text);
        ++index;
    }
}

TEST(EditorHud, StartUpLinesInSolidMaskMode) {
    auto state = new_editor();
    state->mouse_x = 300;
    state->mouse_y = 200;
    // The very first frame still sees the pointer at (0, 0), in the box's
    // corner; the second frame shows the box in its place.
    EXPECT_EQ(layout_of(state.get()).info_box_offset, INFO_BOX_MOVED_OFFSET);
    const HudLayout layout = layout_of(state.get());
    ASSERT_EQ(layout.line_count, HUD_MAX_LINES);
    expect_lines(layout, 0,
                 {{0, 0, "Triangles: 1"},
                  {0, 10, "Vertices: 0"},
                  {0, 20, "This tri.: 0"},
                  {0, 350, "-Mode: Solid mask"},
                  {0, 360, " Tileset: 0"},
                  {0, 370, " Object: Enemy dog"},
                  {0, 380, " Grid: ON"},
                  {0, 390, " Tiles: ON"},
                  {0, 400, " Solid: ON"},
                  {0, 410, " Show objects ON"},
                  {0, 420, " room_width: 640"},
                  {0, 430, " room_height: 480"},
                  {0, 450, "0300 0200"},
                  {0, 460, "0000 0000"}});
}

TEST(EditorHud, PointerIsCameraPlusMouseAndShownWithFourDigits) {
    auto state = new_editor();
    state->room_width = 1280;
    state->room_height = 960;
    state->camera_x = 640;
    state->camera_y = 48;
    state->mouse_x = 7;
    state->mouse_y = 45;
    // The old pointer is set away from the corner so that the information box stays in its place
    // for this call. The call then replaces it with 640 + 7 and 48 + 45.
    state->pointer_x = 300;
    state->pointer_y = 300;
    const HudLayout layout = layout_of(state.get());
    EXPECT_EQ(state->pointer_x, 647);
    EXPECT_EQ(state->pointer_y, 93);
    // The two coordinate lines come last, so they are found from the end. Their heights are the
    // unscrolled 450 and 460 plus the camera's 48.
    expect_lines(layout, layout.line_count - 2, {{640, 498, "0647 0093"}, {640, 508, "0640 0048"}});
    expect_lines(layout, 0, {{640, 48, "Triangles: 1"}});
    expect_lines(layout, 10, {{640, 468, " room_width: 1280"}, {640, 478, " room_height: 960"}});
}

TEST(EditorHud, SettingsLinesFollowTheState) {
    auto state = editor_in_mode(MODE_TILES);
    // Down reaches the Tileset line and Right raises it to 1; the next pair reaches the Object
    // line and switches it to the room exit. The marker ends on the Grid line, the last one
    // selected.
    press_key(state.get(), SDLK_DOWN);
    press_key(state.get(), SDLK_RIGHT);
    press_key(state.get(), SDLK_DOWN);
    press_key(state.get(), SDLK_RIGHT);
    select_line(state.get(), LINE_SHOW_OBJECTS);
    press_key(state.get(), SDLK_LEFT);
    select_line(state.get(), LINE_GRID);
    press_key(state.get(), SDLK_LEFT);
    const HudLayout layout = layout_of(state.get());
    // No information box outside Solid-mask mode.
    expect_lines(layout, 0,
                 {{0, 350, " Mode: Tiles"},
                  {0, 360, " Tileset: 1"},
                  {0, 370, " Object: Go to room"},
                  {0, 380, "-Grid: OFF"},
                  {0, 390, " Tiles: ON"},
                  {0, 400, " Solid: ON"},
                  {0, 410, " Show objects OFF"}});
    select_mode(state.get(), MODE_OBJECTS);
    // Without the box the Mode line is at index 0. The marker has come back to it, as select_mode
    // leaves that line selected.
    EXPECT_STREQ(layout_of(state.get()).lines[0].text, "-Mode: Objects");
}

TEST(EditorHud, DownMovesTheMarkerToTheTilesetLine) {
    auto state = new_editor();
    press_key(state.get(), SDLK_DOWN);
    const HudLayout layout = layout_of(state.get());
    // Index 3 because the three box lines come first in Solid-mask mode. The old line must lose
    // its marker when the next one gains it.
    EXPECT_STREQ(layout.lines[3].text, " Mode: Solid mask");
    EXPECT_STREQ(layout.lines[4].text, "-Tileset: 0");
}

TEST(EditorHud, InformationBoxCountsTrianglesVerticesAndTheTriangleUnderThePointer) {
    auto state = new_editor();
    add_triangle(state.get(), 0, 0, 300, 0, 0, 300);
    add_triangle(state.get(), 100, 100, 400, 100, 100, 400);
    // Places one vertex of an unfinished triangle. The box counts that as Vertices: 1, though
    // vertex_index already stands at 2.
    click_at(state.get(), 500, 400);
    // The search uses the pointer the previous frame left: (150, 150) lies
    // in both triangles, and the lower row is shown.
    state->pointer_x = 150;
    state->pointer_y = 150;
    state->mouse_x = 600;
    state->mouse_y = 10;
    HudLayout layout = layout_of(state.get());
    expect_lines(layout, 0,
                 {{0, 0, "Triangles: 3"}, {0, 10, "Vertices: 1"}, {0, 20, "This tri.: 1"}});
    // The first call moved the pointer to (600, 10), outside both triangles, so the second one
    // reports none.
    layout = layout_of(state.get());
    EXPECT_STREQ(layout.lines[2].text, "This tri.: 0");
}

TEST(EditorHud, InformationBoxMovesRightOneFrameAfterThePointerEntersTheCorner) {
    // The corner is x below 80 and y below 20, tested in room coordinates. The moved box starts at
    // 560, that is 80 pixels short of the 640-pixel view's right side.
    const struct {
        int32_t mouse_x;
        int32_t mouse_y;
        uint32_t camera_y;
        uint32_t offset;
    } cases[] = {
        {79, 19, 0, 560},
        {0, 0, 0, 560},
        {80, 19, 0, 0},
        {79, 20, 0, 0},
        // Scrolled down: the pointer's room y is never below 20.
        {10, 0, 20, 0},
    };
    for (const auto& c : cases) {
        auto state = new_editor();
        state->room_height = 960;
        state->camera_y = c.camera_y;
        state->pointer_x = 300;
        state->pointer_y = 300;
        state->mouse_x = c.mouse_x;
        state->mouse_y = c.mouse_y;
        // The first call still decides by the old pointer at (300, 300), so the box has not moved
        // yet, whatever the mouse says. It stores the new pointer, which the second call uses.
        EXPECT_EQ(layout_of(state.get()).info_box_offset, 0u);
        const HudLayout moved = layout_of(state.get());
        EXPECT_EQ(moved.info_box_offset, c.offset) << c.mouse_x << "," << c.mouse_y;
        EXPECT_EQ(moved.lines[0].x, c.offset);
    }
}

TEST(EditorHud, PanelMovesRightWhileThePointerIsNearIt) {
    // The panel moves when x is below 160 and y above 340, and 480 is 640 less those 160. One call
    // is enough here, because the panel goes by the current mouse and not by the pointer of the
    // frame before.
    const struct {
        int32_t mouse_x;
        int32_t mouse_y;
        uint32_t offset;
    } cases[] = {{159, 341, 480}, {0, 479, 480}, {160, 341, 0}, {159, 340, 0}};
    for (const auto& c : cases) {
        auto state = new_editor();
        state->mouse_x = c.mouse_x;
        state->mouse_y = c.mouse_y;
        const HudLayout layout = layout_of(state.get());
        EXPECT_EQ(layout.panel_offset, c.offset) << c.mouse_x << "," << c.mouse_y;
        EXPECT_EQ(layout.lines[3].x, c.offset);
        // The coordinate lines at the very end have to move along with the settings lines.
        EXPECT_EQ(layout.lines[layout.line_count - 1].x, c.offset);
    }
}

TEST(EditorHud, PaletteHoldsCodesOneToSixtyThreeInThreeRows) {
    // A code is row * 26 + column + 1, for example 1 * 26 + 25 + 1 = 52. Cell (11, 2) would be 64
    // and gives 0, as do a column of 26 and a row of 3, which lie outside the grid.
    const struct {
        int column;
        int row;
        uint8_t code;
    } cases[] = {{0, 0, 1},   {25, 0, 26}, {0, 1, 27}, {25, 1, 52}, {0, 2, 53},
                 {10, 2, 63}, {11, 2, 0},  {25, 2, 0}, {26, 0, 0},  {0, 3, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(palette_code(c.column, c.row), c.code) << c.column << "," << c.row;
    }
}

TEST(EditorHud, PaletteHitAreaIsTheTilePlusOnePixelRightAndBelow) {
    // Points are in room coordinates. The first cell takes x 8 to 24 and y 208 to 224, both ends
    // included, which is 17 pixels each way for a 16-pixel tile. The point (280, 264) lies past
    // code 63 in the last row, and with the camera at (100, 50) the first cell begins at (108,
    // 258).
    const struct {
        uint32_t camera_x;
        uint32_t camera_y;
        int32_t x;
        int32_t y;
        uint8_t picked;
    } cases[] = {
        {0, 0, 8, 208, 1},    {0, 0, 24, 224, 1},  {0, 0, 7, 208, 0},   {0, 0, 8, 207, 0},
        {0, 0, 25, 215, 0},   {0, 0, 15, 225, 0},  {0, 0, 32, 208, 2},  {0, 0, 16, 240, 27},
        {0, 0, 254, 264, 63}, {0, 0, 280, 264, 0}, {0, 0, 300, 100, 0}, {100, 50, 108, 258, 1},
        {100, 50, 8, 208, 0},
    };
    for (const auto& c : cases) {
        auto state = editor_in_mode(MODE_TILES);
        state->room_width = 1280;
        state->room_height = 960;
        state->palette_open = true;
        state->camera_x = c.camera_x;
        state->camera_y = c.camera_y;
        // Turns the room point back into a mouse position, as update_hud adds the camera again:
        // 108 - 100 = 8. The last case gives -92, left of the view, and must pick nothing.
        state->mouse_x = c.x - static_cast<int32_t>(c.camera_x);
        state->mouse_y = c.y - static_cast<int32_t>(c.camera_y);
        const HudLayout layout = layout_of(state.get());
        EXPECT_EQ(state->picked_tile, c.picked) << c.x << "," << c.y;
        if (c.picked != 0) {
            // The cell in the layout has to lead back to the same code as the one in the state. It
            // is compared only when something was picked.
            EXPECT_EQ(palette_code(layout.picked_column, layout.picked_row), c.picked);
        }
    }
}

TEST(EditorHud, ClosedPaletteReportsNoTile) {
    auto state = editor_in_mode(MODE_TILES);
    // Starts from a stale pick, with the mouse over the place of code 27. Neither value may
    // survive while the palette is closed.
    state->picked_tile = 12;
    state->mouse_x = 16;
    state->mouse_y = 240;
    layout_of(state.get());
    EXPECT_EQ(state->picked_tile, 0);
}

} // namespace
