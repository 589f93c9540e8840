// What the editor's display shows, worked out without drawing: the text
// lines with their positions, the box and panel offsets, the palette cell
// under the pointer, and the pointer's room position for the frame.
#pragma once

#include "editor_state.h"
#include "graphic_functions.h"
#include "room.h"

#include <cstdint>

constexpr int HUD_TEXT_CHARS = 40;
// Three information-box lines, nine settings lines, pointer and camera.
constexpr int HUD_INFO_LINES = 3;
constexpr int HUD_SETTINGS_LINES = 9;
constexpr int HUD_MAX_LINES = HUD_INFO_LINES + HUD_SETTINGS_LINES + 2;

constexpr uint32_t INFO_BOX_WIDTH = 80;
constexpr uint32_t INFO_BOX_HEIGHT = 30;
constexpr uint32_t INFO_BOX_MOVED_OFFSET = 560;
constexpr uint32_t PANEL_WIDTH = 160;
constexpr uint32_t PANEL_TOP = 330;
constexpr uint32_t PANEL_MOVED_OFFSET = 480;

constexpr uint32_t PALETTE_TOP = 200;
constexpr uint32_t PALETTE_BOTTOM = 280;
constexpr uint32_t PALETTE_PITCH = 24;
constexpr uint32_t PALETTE_TILE_LEFT = 8;
constexpr uint32_t PALETTE_TILE_TOP = 208;
constexpr int PALETTE_ROWS = 3;
constexpr int PALETTE_COLUMNS = 26;
constexpr int PALETTE_LAST_CODE = static_cast<int>(TILESET_CELLS) - 1;

// The values the display reads; the pointer and picked tile are written
// separately.
struct HudView {
    const Triangle* terrain;
    uint32_t triangle_count;
    uint8_t vertex_index;
    uint32_t camera_x;
    uint32_t camera_y;
    int32_t mouse_x;
    int32_t mouse_y;
    int32_t room_width;
    int32_t room_height;
    uint8_t mode;
    bool show_grid;
    bool show_tiles;
    bool show_solid;
    bool show_objects;
    uint8_t selected_line;
    bool palette_open;
    int8_t tileset;
    uint8_t object_kind;
};

struct HudLine {
    uint32_t x;
    uint32_t y;
    char text[HUD_TEXT_CHARS];
};

struct HudLayout {
    bool info_box_shown;
    uint32_t info_box_offset;
    uint32_t panel_offset;
    // The palette cell under the pointer (column, row), when picked_tile != 0.
    int picked_column;
    int picked_row;
    // The information-box lines come first when the box is shown.
    int line_count;
    HudLine lines[HUD_MAX_LINES];
};

// The palette code at (column, row), or 0 where the palette has no cell.
uint8_t palette_code(int column, int row);

// The palette code whose hit area holds the pointer, or 0; sets the cell.
uint8_t palette_tile_at(uint32_t camera_x, uint32_t camera_y, int32_t pointer_x, int32_t pointer_y,
                        int* column, int* row);

// Computes the layout in the display's order: the information box from the
// previous frame's pointer, then the pointer update (camera + mouse), then
// the panel, palette and settings from the new pointer.
void layout_hud(const HudView& view, int32_t* pointer_x, int32_t* pointer_y, uint8_t* picked_tile,
                HudLayout* layout);

// The display's view of the editor's state.
HudView hud_view_of(const EditorState& state);

// The display's work on the state without drawing: pointer and picked tile.
void update_hud(EditorState* state, HudLayout* layout);
