/*
 * Works out the editor's display as numbers and strings. update_hud copies the state's values into
 * a HudView and hands layout_hud the state's own pointer and picked tile to overwrite. layout_hud
 * fills the layout step by step, and the order matters: the information box uses the pointer as it
 * stood on entry, while the panel, palette and settings use the new one. Text lines are appended
 * through one shared counter, so their order in the layout is the order of the calls.
 */
#include "hud_layout.h"

#include "triangle_editing.h"

#include <cstdio>

namespace {
constexpr int OBJECT_NAME_CHARS = 20;
constexpr char OBJECT_NAMES[2][OBJECT_NAME_CHARS] = {"Enemy dog", "Go to room"};

// The last pixel column of the 80-pixel box, compared inclusively; PANEL_REACH_X is the same for
// the 160-pixel panel.
constexpr uint32_t INFO_BOX_REACH_X = 79;
constexpr uint32_t INFO_BOX_REACH_Y = 19;
constexpr uint32_t PANEL_REACH_X = 159;
constexpr uint32_t PANEL_REACH_Y = 340;
constexpr uint32_t LINE_SPACING = 10;
constexpr uint32_t SETTINGS_TOP = 350;
constexpr uint32_t POINTER_LINE_Y = 450;
constexpr uint32_t CAMERA_LINE_Y = 460;
// A tile's 16 pixels plus one on each side, the bounds being exclusive.
constexpr int64_t PALETTE_HIT_SPAN = 18;
} // namespace

static const char* mode_name(uint8_t mode) {
    if (mode == MODE_SOLID_MASK) {
        return "Solid mask";
    }
    if (mode == MODE_TILES) {
        return "Tiles";
    }
    // Any value other than the two tested reads as Objects.
    return "Objects";
}

static const char* switch_word(bool on) {
    return on ? "ON" : "OFF";
}

static const char* object_name(uint8_t kind) {
    return kind == OBJECT_GO_TO_ROOM ? OBJECT_NAMES[1] : OBJECT_NAMES[0];
}

// Hands out the next unused line and advances the count. Nothing checks the bound here:
// HUD_MAX_LINES is exactly the 3 + 9 + 2 lines one layout appends, so a new line needs a larger
// maximum.
static HudLine* next_line(HudLayout* layout, uint32_t x, uint32_t y) {
    HudLine* line = &layout->lines[layout->line_count++];
    line->x = x;
    line->y = y;
    return line;
}

// Outside Solid-mask mode this returns before setting info_box_offset and adds no lines, so the
// offset has meaning only while info_box_shown is true.
static void layout_info_box(const HudView& view, int32_t pointer_x, int32_t pointer_y,
                            HudLayout* layout) {
    layout->info_box_shown = view.mode == MODE_SOLID_MASK;
    if (!layout->info_box_shown) {
        return;
    }
    // On room coordinates: once the view is scrolled down, the box stays put.
    const bool pointer_in_corner = pointer_x <= static_cast<int32_t>(INFO_BOX_REACH_X) &&
                                   pointer_y <= static_cast<int32_t>(INFO_BOX_REACH_Y);
    layout->info_box_offset = pointer_in_corner ? INFO_BOX_MOVED_OFFSET : 0;
    const uint32_t x = view.camera_x + layout->info_box_offset;
    // triangle_count includes the row under construction, so an empty room shows 1.
    std::snprintf(next_line(layout, x, view.camera_y)->text, HUD_TEXT_CHARS, "Triangles: %d",
                  static_cast<int>(view.triangle_count));
    // vertex_index names the next vertex to place, 1 to 3, so one less is the number already
    // placed.
    std::snprintf(next_line(layout, x, view.camera_y + LINE_SPACING)->text, HUD_TEXT_CHARS,
                  "Vertices: %d", view.vertex_index - 1);
    std::snprintf(next_line(layout, x, view.camera_y + 2 * LINE_SPACING)->text, HUD_TEXT_CHARS,
                  "This tri.: %d",
                  static_cast<int>(triangle_under(view.terrain, view.triangle_count,
                                                  static_cast<uint32_t>(pointer_x),
                                                  static_cast<uint32_t>(pointer_y))));
}

static void layout_settings(const HudView& view, int32_t pointer_x, int32_t pointer_y,
                            HudLayout* layout) {
    const uint32_t x = view.camera_x + layout->panel_offset;
    // Indexed by the LINE_ constants: the selected line starts with a dash and the others with a
    // space, which keeps the texts aligned.
    char marker[HUD_SETTINGS_LINES];
    for (int line = 0; line < HUD_SETTINGS_LINES; ++line) {
        marker[line] = line == view.selected_line ? '-' : ' ';
    }
    auto line_y = [&](int line) { return view.camera_y + SETTINGS_TOP + LINE_SPACING * line; };
    std::snprintf(next_line(layout, x, line_y(0))->text, HUD_TEXT_CHARS, "%cMode: %s", marker[0],
                  mode_name(view.mode));
    std::snprintf(next_line(layout, x, line_y(1))->text, HUD_TEXT_CHARS, "%cTileset: %d", marker[1],
                  view.tileset);
    std::snprintf(next_line(layout, x, line_y(2))->text, HUD_TEXT_CHARS, "%cObject: %s", marker[2],
                  object_name(view.object_kind));
    std::snprintf(next_line(layout, x, line_y(3))->text, HUD_TEXT_CHARS, "%cGrid: %s", marker[3],
                  switch_word(view.show_grid));
    std::snprintf(next_line(layout, x, line_y(4))->text, HUD_TEXT_CHARS, "%cTiles: %s", marker[4],
                  switch_word(view.show_tiles));
    std::snprintf(next_line(layout, x, line_y(5))->text, HUD_TEXT_CHARS, "%cSolid: %s", marker[5],
                  switch_word(view.show_solid));
    std::snprintf(next_line(layout, x, line_y(6))->text, HUD_TEXT_CHARS, "%cShow objects %s",
                  marker[6], switch_word(view.show_objects));
    std::snprintf(next_line(layout, x, line_y(7))->text, HUD_TEXT_CHARS, "%croom_width: %d",
                  marker[7], view.room_width);
    std::snprintf(next_line(layout, x, line_y(8))->text, HUD_TEXT_CHARS, "%croom_height: %d",
                  marker[8], view.room_height);
    // The precision pads with zeros to four digits, so 37 prints as 0037.
    std::snprintf(next_line(layout, x, view.camera_y + POINTER_LINE_Y)->text, HUD_TEXT_CHARS,
                  "%.4d %.4d", pointer_x, pointer_y);
    std::snprintf(next_line(layout, x, view.camera_y + CAMERA_LINE_Y)->text, HUD_TEXT_CHARS,
                  "%.4d %.4d", static_cast<int>(view.camera_x), static_cast<int>(view.camera_y));
}

uint8_t palette_code(int column, int row) {
    if (column < 0 || column >= PALETTE_COLUMNS || row < 0 || row >= PALETTE_ROWS) {
        return 0;
    }
    // Codes run row by row from 1, because 0 stands for no tile: column 25 of row 0 is 26, and
    // column 0 of row 1 is 27.
    const int code = PALETTE_COLUMNS * row + column + 1;
    return code <= PALETTE_LAST_CODE ? static_cast<uint8_t>(code) : 0;
}

// Writes column and row only on a hit, so the caller must preset them for a miss.
uint8_t palette_tile_at(uint32_t camera_x, uint32_t camera_y, int32_t pointer_x, int32_t pointer_y,
                        int* column, int* row) {
    // The hit area is the tile plus the pixel column to its right and the
    // pixel row below it.
    const int64_t x = static_cast<int64_t>(pointer_x) - camera_x;
    // Signed 64-bit differences keep a pointer left of or above the view negative, so that it
    // matches no cell.
    const int64_t y = static_cast<int64_t>(pointer_y) - camera_y;
    for (int j = 0; j < PALETTE_ROWS; ++j) {
        // Codes grow along a row, so the first 0 means the rest of the row is empty too.
        for (int i = 0; i < PALETTE_COLUMNS && palette_code(i, j) != 0; ++i) {
            // Exclusive bound one pixel before the tile. Cell 0 has left = 7 and accepts x from 8
            // to 24; cell 1 has left = 31 and starts at 32, so hit areas never overlap.
            const int64_t left = PALETTE_PITCH * i + PALETTE_TILE_LEFT - 1;
            const int64_t top = PALETTE_PITCH * j + PALETTE_TILE_TOP - 1;
            if (left < x && x < left + PALETTE_HIT_SPAN && top < y && y < top + PALETTE_HIT_SPAN) {
                *column = i;
                *row = j;
                return palette_code(i, j);
            }
        }
    }
    return 0;
}

void layout_hud(const HudView& view, int32_t* pointer_x, int32_t* pointer_y, uint8_t* picked_tile,
                HudLayout* layout) {
    // The lines are appended, so a reused layout must start again from zero.
    layout->line_count = 0;
    // Must run before the pointer is overwritten below, since the box is placed by the old
    // position.
    layout_info_box(view, *pointer_x, *pointer_y, layout);
    *pointer_x = static_cast<int32_t>(view.camera_x) + view.mouse_x;
    *pointer_y = static_cast<int32_t>(view.camera_y) + view.mouse_y;
    // With the camera at 0, a pointer at (100, 400) moves the panel 480 pixels right, while (160,
    // 400) leaves it in place.
    const bool pointer_near_panel = *pointer_x <= static_cast<int32_t>(PANEL_REACH_X) &&
                                    *pointer_y > static_cast<int32_t>(PANEL_REACH_Y);
    layout->panel_offset = pointer_near_panel ? PANEL_MOVED_OFFSET : 0;
    // These stay at -1 when the palette is closed or the pointer hits no cell.
    layout->picked_column = -1;
    layout->picked_row = -1;
    *picked_tile = 0;
    if (view.palette_open) {
        *picked_tile = palette_tile_at(view.camera_x, view.camera_y, *pointer_x, *pointer_y,
                                       &layout->picked_column, &layout->picked_row);
    }
    // Comes last because it reads panel_offset and prints the updated pointer.
    layout_settings(view, *pointer_x, *pointer_y, layout);
}

// The view borrows the state's terrain instead of copying it, so it must not outlive the state.
// The other fields are copies.
HudView hud_view_of(const EditorState& state) {
    HudView view;
    view.terrain = state.terrain;
    view.triangle_count = state.triangle_count;
    view.vertex_index = state.vertex_index;
    view.camera_x = state.camera_x;
    view.camera_y = state.camera_y;
    view.mouse_x = state.mouse_x;
    view.mouse_y = state.mouse_y;
    view.room_width = static_cast<int32_t>(state.room_width);
    view.room_height = static_cast<int32_t>(state.room_height);
    view.mode = state.mode;
    view.show_grid = state.show_grid;
    view.show_tiles = state.show_tiles;
    view.show_solid = state.show_solid;
    view.show_objects = state.show_objects;
    view.selected_line = state.selected_line;
    view.palette_open = state.palette_open;
    view.tileset = state.tileset;
    view.object_kind = state.object_kind;
    return view;
}

// The view is complete before layout_hud starts, so writing the pointer back into the state cannot
// change the values being read.
void update_hud(EditorState* state, HudLayout* layout) {
    layout_hud(hud_view_of(*state), &state->pointer_x, &state->pointer_y, &state->picked_tile,
               layout);
}
