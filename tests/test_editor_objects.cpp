// Placing and removing enemy dogs and room exits in Objects mode.
#include "fixtures/editor/editor_driving.h"

#include <gtest/gtest.h>

namespace {

// One frame of the right button held at (x, y), then released.
void sweep_right_at(EditorState* state, int32_t x, int32_t y) {
    // The press already applies the held-button action once. Releasing right after keeps later
    // frames in the same test from sweeping again.
    press_right_at(state, x, y);
    release_button(state, SDL_BUTTON_RIGHT);
}

// A slot has three words: the kind, where 0 index comes first, then x and y. Right on the Object
// line changes the kind from dog to exit, and the first object must keep the kind it was placed
// with.
TEST(EditorObjects, ClickPlacesTheSelectedKindAtThePointerInTheFirstFreeSlot) {
    auto state = editor_in_mode(MODE_OBJECTS);
    click_at(state.get(), 123, 77);
    select_line(state.get(), LINE_OBJECT);
    press_key(state.get(), SDLK_RIGHT);
    click_at(state.get(), 301, 299);
    EXPECT_EQ(state->objects[0][0], OBJECT_ENEMY_DOG);
    EXPECT_EQ(state->objects[0][1], 123u);
    EXPECT_EQ(state->objects[0][2], 77u);
    EXPECT_EQ(state->objects[1][0], OBJECT_GO_TO_ROOM);
    EXPECT_EQ(state->objects[1][1], 301u);
    EXPECT_EQ(state->objects[1][2], 299u);
}

// Placing neither snaps to an object nor checks for one, so two slots can hold the same kind at
// the same position.
TEST(EditorObjects, ClickOnTopOfAnObjectPlacesAnotherOne) {
    auto state = editor_in_mode(MODE_OBJECTS);
    click_at(state.get(), 200, 200);
    click_at(state.get(), 200, 200);
    EXPECT_EQ(state->objects[1][0], OBJECT_ENEMY_DOG);
    EXPECT_EQ(state->objects[1][1], 200u);
}

TEST(EditorObjects, SweepRemovesObjectsCloserThanSixteenPixels) {
    struct Case {
        int32_t dx;
        int32_t dy;
        bool removed;
    };
    // The limit is on the straight distance and leaves 16 itself out: (11, 11) gives 121 + 121 =
    // 242, under 256, while (12, 12) gives 288.
    const Case cases[] = {
        {0, 0, true},    {15, 0, true},  {16, 0, false},  {0, -15, true},
        {0, -16, false}, {11, 11, true}, {12, 12, false},
    };
    for (const Case& c : cases) {
        auto state = editor_in_mode(MODE_OBJECTS);
        click_at(state.get(), 300, 200);
        sweep_right_at(state.get(), 300 + c.dx, 200 + c.dy);
        EXPECT_EQ(state->objects[0][0], c.removed ? OBJECT_FREE : OBJECT_ENEMY_DOG)
            << c.dx << "," << c.dy;
        // A freed slot keeps its position words.
        EXPECT_EQ(state->objects[0][1], 300u);
        EXPECT_EQ(state->objects[0][2], 200u);
    }
}

TEST(EditorObjects, OneSweepFrameRemovesEveryNearbyObject) {
    auto state = editor_in_mode(MODE_OBJECTS);
    click_at(state.get(), 100, 100);
    click_at(state.get(), 110, 100);
    click_at(state.get(), 400, 100);
    click_at(state.get(), 100, 108);
    // The distances are about 5.7, 7.2, 296 and 5.7 pixels. The far object sits between the near
    // ones in the table, so the sweep has to go on past a slot it leaves alone.
    sweep_right_at(state.get(), 104, 104);
    EXPECT_EQ(state->objects[0][0], OBJECT_FREE);
    EXPECT_EQ(state->objects[1][0], OBJECT_FREE);
    EXPECT_EQ(state->objects[2][0], OBJECT_ENEMY_DOG);
    EXPECT_EQ(state->objects[3][0], OBJECT_FREE);
}

TEST(EditorObjects, FullSlotTablePlacesNothingUntilASlotIsFreed) {
    auto state = editor_in_mode(MODE_OBJECTS);
    // Lays the objects out 30 to a line, 20 pixels apart and 100 between lines. As 20 is more than
    // the sweep's reach of 16, the later sweep at one object frees that one alone.
    for (uint32_t slot = 0; slot < OBJECT_SLOTS; ++slot) {
        click_at(state.get(), static_cast<int32_t>(20 * (slot % 30)),
                 static_cast<int32_t>(100 * (slot / 30)));
    }
    for (uint32_t slot = 0; slot < OBJECT_SLOTS; ++slot) {
        ASSERT_EQ(state->objects[slot][0], OBJECT_ENEMY_DOG) << slot;
    }
    // A copy of the whole state, so the refused click can be shown to have overwritten no slot's
    // position.
    const auto before = *state;
    click_at(state.get(), 600, 450);
    for (uint32_t slot = 0; slot < OBJECT_SLOTS; ++slot) {
        EXPECT_EQ(state->objects[slot][1], before.objects[slot][1]) << slot;
        EXPECT_EQ(state->objects[slot][2], before.objects[slot][2]) << slot;
    }

    // Slot 41 sits at (220, 100).
    sweep_right_at(state.get(), 220, 100);
    ASSERT_EQ(state->objects[41][0], OBJECT_FREE);
    click_at(state.get(), 600, 450);
    // Slot 41 is now the one free slot, so the new object goes there and not at the end of the
    // table.
    EXPECT_EQ(state->objects[41][0], OBJECT_ENEMY_DOG);
    EXPECT_EQ(state->objects[41][1], 600u);
    EXPECT_EQ(state->objects[41][2], 450u);
}

TEST(EditorObjects, ButtonsDoNothingToObjectsOutsideObjectsMode) {
    auto state = new_editor();
    // The object is written straight into the table, since clicks in these two modes do not place
    // one.
    state->objects[0][0] = OBJECT_ENEMY_DOG;
    state->objects[0][1] = 300;
    state->objects[0][2] = 300;
    for (uint8_t mode : {MODE_SOLID_MASK, MODE_TILES}) {
        select_mode(state.get(), mode);
        click_at(state.get(), 300, 300);
        sweep_right_at(state.get(), 300, 300);
        EXPECT_EQ(state->objects[0][0], OBJECT_ENEMY_DOG);
        // Slot 1 shows that the left click placed nothing; slot 0 above shows that the sweep
        // removed nothing.
        EXPECT_EQ(state->objects[1][0], OBJECT_FREE);
    }
}

} // namespace
