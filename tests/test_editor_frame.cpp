// Whole editor frames without a window: scrolling, the palette's Ctrl key,
// the pointer the events act on, and the quit event.
#include "fixtures/editor/editor_driving.h"
#include "fixtures/editor/event_queue.h"
#include "fixtures/editor/same_state.h"

#include <gtest/gtest.h>

namespace {

// Sets a room twice the new room's size each way, so the view has somewhere to scroll in both
// directions.
std::unique_ptr<EditorState> wide_room_in_mode(uint8_t mode) {
    auto state = editor_in_mode(mode);
    state->room_width = 1280;
    state->room_height = 960;
    return state;
}

TEST(EditorFrame, PointerAtTheRightEdgeScrollsFourPixelsAFrame) {
    auto state = wide_room_in_mode(MODE_SOLID_MASK);
    for (int frame = 0; frame < 3; ++frame) {
        run_frame(state.get(), 600, 200, false);
    }
    EXPECT_EQ(state->camera_x, 12u);
    // 600 on the screen plus the camera's 12 gives 612, so the pointer is worked out after the
    // third frame's scroll and not before it.
    EXPECT_EQ(state->pointer_x, 612);
    EXPECT_EQ(state->pointer_y, 200);
}

// Runs two equal rooms side by side, one with Ctrl held, and compares the whole states afterwards.
// A side effect of the key on any compared field would show.
TEST(EditorFrame, CtrlOutsideTilesModeChangesNothing) {
    for (uint8_t mode : {MODE_SOLID_MASK, MODE_OBJECTS}) {
        auto with_ctrl = wide_room_in_mode(mode);
        auto without = wide_room_in_mode(mode);
        for (int frame = 0; frame < 3; ++frame) {
            run_frame(with_ctrl.get(), 16, 440, true);
            run_frame(without.get(), 16, 440, false);
        }
        EXPECT_FALSE(with_ctrl->palette_open);
        // Three frames of 4 pixels at the bottom edge: the view scrolls on although Ctrl is held,
        // so equal states don't merely mean that both stood still.
        EXPECT_EQ(with_ctrl->camera_y, 12u);
        EXPECT_TRUE(same_editor_state(*with_ctrl, *without)) << int(mode);
    }
}

TEST(EditorFrame, CtrlInTilesModeOpensThePaletteAndHoldsTheView) {
    auto state = wide_room_in_mode(MODE_TILES);
    // The first frame scrolls before it sees Ctrl; later frames stand still.
    run_frame(state.get(), 620, 460, true);
    EXPECT_TRUE(state->palette_open);
    run_frame(state.get(), 620, 460, true);
    run_frame(state.get(), 620, 460, true);
    EXPECT_EQ(state->camera_x, 4u);
    EXPECT_EQ(state->camera_y, 4u);
    // Releasing Ctrl frees the view from the frame after.
    run_frame(state.get(), 620, 460, false);
    EXPECT_FALSE(state->palette_open);
    // The scroll step comes before Ctrl is looked at, so in the releasing frame it still finds the
    // palette open and the camera stays at 4. The following frame moves it to 8.
    EXPECT_EQ(state->camera_x, 4u);
    run_frame(state.get(), 620, 460, false);
    EXPECT_EQ(state->camera_x, 8u);
}

TEST(EditorFrame, ClickOnAPaletteCellPicksItsTileThenAClickPaintsIt) {
    auto state = editor_in_mode(MODE_TILES);
    // This frame opens the palette; the click on a cell comes in the next one.
    run_frame(state.get(), 300, 300, true);
    // First cell of the second row.
    run_frame(state.get(), 16, 240, true,
              {button_down(SDL_BUTTON_LEFT), button_up(SDL_BUTTON_LEFT)});
    EXPECT_EQ(state->current_tile, 27);
    // The pick must not paint as well: (16, 240) lies over room cell (1, 15), which stays empty.
    EXPECT_EQ(state->tiles[1][15], 0);

    // A frame without Ctrl closes the palette before the button goes down, so the next click
    // paints and does not pick.
    run_frame(state.get(), 200, 200, false);
    run_frame(state.get(), 200, 200, false, {button_down(SDL_BUTTON_LEFT)});
    // The release is handled before the held-button action of the same frame, so column 13, where
    // the pointer now is (216 / 16), gets no tile.
    run_frame(state.get(), 216, 200, false, {button_up(SDL_BUTTON_LEFT)});
    EXPECT_EQ(state->tiles[12][12], 27);
    EXPECT_EQ(state->tiles[13][12], 0);
}

// Pointing at the cell sets the picked tile without a click. The frame without Ctrl must reset it
// to 0, though the pointer has not moved.
TEST(EditorFrame, ClosedPaletteReportsNoTile) {
    auto state = editor_in_mode(MODE_TILES);
    run_frame(state.get(), 16, 240, true);
    ASSERT_EQ(state->picked_tile, 27);
    run_frame(state.get(), 16, 240, false);
    EXPECT_EQ(state->picked_tile, 0);
}

TEST(EditorFrame, ClicksActAtTheFramesPointerInRoomCoordinates) {
    auto state = editor_in_mode(MODE_OBJECTS);
    state->room_width = 1280;
    state->camera_x = 200;
    run_frame(state.get(), 300, 250, false,
              {button_down(SDL_BUTTON_LEFT), button_up(SDL_BUTTON_LEFT)});
    EXPECT_EQ(state->objects[0][0], OBJECT_ENEMY_DOG);
    // The camera's 200 plus the mouse's 300. The pointer is far from the edges, so the view does
    // not scroll in this frame and the sum stays exact.
    EXPECT_EQ(state->objects[0][1], 500u);
    EXPECT_EQ(state->objects[0][2], 250u);
}

// Two things are cut off by the quit: painting cell (12, 12) with the button already down, and the
// f key queued behind the quit, which would have filled cell (0, 0).
TEST(EditorFrame, QuitEndsTheFrameBeforeTheHeldButtonActions) {
    auto state = editor_in_mode(MODE_TILES);
    state->current_tile = 4;
    EXPECT_FALSE(run_frame(state.get(), 200, 200, false,
                           {button_down(SDL_BUTTON_LEFT), quit_event(), key_down(SDLK_f)}));
    EXPECT_EQ(state->tiles[12][12], 0);
    EXPECT_EQ(state->tiles[0][0], 0);
}

TEST(EditorFrame, ClicksBuildTrianglesAndAFourthNearAVertexSnaps) {
    auto state = new_editor();
    const int32_t clicks[3][2] = {{200, 150}, {300, 150}, {200, 250}};
    for (const auto& click : clicks) {
        run_frame(state.get(), click[0], click[1], false,
                  {button_down(SDL_BUTTON_LEFT), button_up(SDL_BUTTON_LEFT)});
    }
    // The count starts at 1 because row 0 holds no triangle, so 2 means that one is complete.
    EXPECT_EQ(state->triangle_count, 2u);
    // A fourth click near a vertex snaps onto it.
    run_frame(state.get(), 305, 152, false,
              {button_down(SDL_BUTTON_LEFT), button_up(SDL_BUTTON_LEFT)});
    // (305, 152) is about 5.4 pixels from the vertex (300, 150), within the snap distance. The
    // snapped point starts row 2.
    EXPECT_EQ(state->terrain[2][0], 300u);
    EXPECT_EQ(state->terrain[2][1], 150u);
}

} // namespace
