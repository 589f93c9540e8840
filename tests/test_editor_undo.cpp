// Undo and redo over every kind of room change, driven through the event
// functions as SDL's events would: each step taken back gives the room as it
// was before it, byte for byte over all its arrays, and redo replays it.
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/editor_driving.h"
#include "fixtures/editor/event_queue.h"

#include "editor_caption.h"
#include "level_file.h"
#include "undo_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Every array and value of the room, stale rows and slots included.
Bytes room_bytes(const EditorState& state) {
    Bytes bytes;
    // Here sizeof gives the size of a whole array because the fields are arrays inside the state;
    // for a pointer it would copy just the address. All sizes are fixed, so two results line up
    // byte for byte. Mode, camera and pointer are left out, since undo is not meant to restore
    // them.
    const auto append = [&bytes](const void* data, size_t size) {
        const uint8_t* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    };
    append(state.terrain, sizeof state.terrain);
    append(&state.triangle_count, sizeof state.triangle_count);
    append(state.tiles, sizeof state.tiles);
    append(state.objects, sizeof state.objects);
    append(&state.room_width, sizeof state.room_width);
    append(&state.room_height, sizeof state.room_height);
    append(&state.tileset, sizeof state.tileset);
    return bytes;
}

// Takes the modifiers from the event itself, so a Ctrl shortcut can be sent without holding Ctrl
// over any frames.
void press_key_with(EditorState* state, SDLKey key, SDLMod modifiers) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    handle_event(state, event);
}

// Undo is sent with the left Ctrl and redo with the right one, so between them the tests cover
// both keys.
void undo(EditorState* state) {
    press_key_with(state, SDLK_z, KMOD_LCTRL);
}
void redo(EditorState* state) {
    press_key_with(state, SDLK_y, KMOD_RCTRL);
}

std::string caption_of(const EditorState& state) {
    char caption[CAPTION_CAPACITY];
    editor_caption(state, caption, sizeof caption);
    return caption;
}

// An editor with its history, as the entry function makes them.
struct Editor {
    std::unique_ptr<EditorState> state = new_editor();
    std::unique_ptr<UndoHistory> history = std::make_unique<UndoHistory>();
    // Both members exist before this body runs. The history starts from the finished state and is
    // attached after that; the state holds a raw pointer, so this struct has to outlive any use of
    // the state.
    Editor() {
        start_history(history.get(), *state);
        state->history = history.get();
    }
    EditorState* operator->() { return state.get(); }
    EditorState* get() { return state.get(); }
};

// A hold of `button` over frames with the pointer at each point in turn.
void drag(EditorState* state, uint8_t button, const std::vector<std::pair<int, int>>& points) {
    // The pointer is moved before the press so that the press already happens at the first point.
    // The loop then applies that point again as its first frame.
    state->pointer_x = points.front().first;
    state->pointer_y = points.front().second;
    press_button(state, button);
    for (const auto& point : points) {
        state->pointer_x = point.first;
        state->pointer_y = point.second;
        apply_held_buttons(state);
    }
    // One more frame follows the release, with this button no longer held, as in a running editor
    // where frames go on after the button comes up.
    release_button(state, button);
    apply_held_buttons(state);
}

// Only the third click completes the triangle; until then the first two corners are pending, which
// the tests of half-placed triangles make use of.
void triangle(EditorState* state, int x1, int y1, int x2, int y2, int x3, int y3) {
    click_at(state, x1, y1);
    click_at(state, x2, y2);
    click_at(state, x3, y3);
}

void change_line(EditorState* state, uint8_t line, SDLKey arrow) {
    select_line(state, line);
    press_key(state, arrow);
}

using Action = std::function<void(EditorState*)>;

// One loop runs all cases: setup on a new editor without a history, then the history starts, then
// the steps run in order on the same editor. A step may therefore rely on the mode, tile or
// selected line that an earlier step left, and steps cannot be reordered freely.
struct UndoCase {
    const char* name;
    // Changes made before the history starts: what undo stops at.
    Action setup;
    // Each is one step as the author makes it.
    std::vector<Action> steps;
};

// "output" with two triangles and one object: loaded over a bigger room it
// leaves the later rows, object slots and outside cells as they were.
void save_small_output(EditorState* state) {
    // A second editor writes the file through its own save key, so the load is tested on what the
    // editor really saves. It goes to the current folder, so the caller needs a TempWorkingDir in
    // place first.
    auto small = new_editor();
    add_triangle(small.get(), 0, 0, 200, 0, 0, 200);
    add_triangle(small.get(), 200, 0, 200, 200, 0, 200);
    small->objects[0][0] = OBJECT_GO_TO_ROOM;
    small->objects[0][1] = 600;
    small->objects[0][2] = 50;
    small->tiles[3][3] = 9;
    press_key(small.get(), SDLK_RETURN);
    // A fatal gtest assertion returns only from the function it stands in, so a failed save is
    // reported here but does not by itself stop the caller.
    ASSERT_EQ(small->last_outcome, FILE_DONE);
    (void)state;
}

// Six triangles and five objects against two and one in the saved file: after the load, rows and
// slots past the file's own still hold old data, and undo has to get the used ones back as well.
void bigger_room(EditorState* state) {
    for (int i = 0; i < 6; ++i) {
        add_triangle(state, 300 + 10 * i, 100, 400 + 10 * i, 100, 350, 300);
    }
    for (uint32_t slot = 0; slot < 5; ++slot) {
        state->objects[slot][0] = OBJECT_ENEMY_DOG;
        state->objects[slot][1] = 100 + 40 * slot;
        state->objects[slot][2] = 400;
    }
    state->room_width = 1280;
    // The first index is the column. Column 70 begins at x = 70 x 16 = 1120, inside the width of
    // 1280 set above.
    state->tiles[70][20] = 33;
}

const Action NO_SETUP = [](EditorState*) {};

std::vector<UndoCase> undo_cases() {
    return {
        {"triangles placed by their third click",
         NO_SETUP,
         {[](EditorState* s) { triangle(s, 10, 10, 300, 10, 10, 300); },
          [](EditorState* s) { triangle(s, 300, 10, 300, 300, 10, 300); },
          [](EditorState* s) { triangle(s, 400, 50, 500, 60, 450, 200); }}},
        {"one hold of the right button removes several triangles as one step",
         [](EditorState* s) {
             // Four equal triangles lie on top of each other under (200, 150), so a hold that
             // rests there has several to remove. The fifth is out of reach of the first drag,
             // which leaves the second drag something to change for certain.
             for (int i = 0; i < 4; ++i) {
                 add_triangle(s, 100, 100, 300, 100, 200, 300);
             }
             add_triangle(s, 400, 100, 500, 100, 450, 300);
         },
         {[](EditorState* s) {
              // Choosing the mode inside the step does no harm to the comparison, because the mode
              // is not part of the room's bytes.
              select_mode(s, MODE_SOLID_MASK);
              drag(s, SDL_BUTTON_RIGHT, {{200, 150}, {200, 150}, {210, 160}});
          },
          [](EditorState* s) {
              // The last point, (5, 5), lies over no triangle: passing an empty place must not
              // split the hold or spoil it.
              drag(s, SDL_BUTTON_RIGHT, {{450, 150}, {200, 150}, {5, 5}});
          }}},
        {"paint drags, clearing drags and fills",
         NO_SETUP,
         {[](EditorState* s) {
              select_mode(s, MODE_TILES);
              s->current_tile = 7;
              // With cells of 16 pixels these points are columns 0, 1 and 2 of row 0 and then
              // column 2 of row 2, all painted in one hold and so undone together.
              drag(s, SDL_BUTTON_LEFT, {{8, 8}, {24, 8}, {40, 8}, {40, 40}});
          },
          [](EditorState* s) {
              // Clears two of the cells painted before, (1, 0) and (2, 2); a clearing drag over
              // empty cells would change nothing and fail the check that each step changes the
              // room.
              drag(s, SDL_BUTTON_RIGHT, {{24, 8}, {40, 40}});
          },
          [](EditorState* s) { press_key(s, SDLK_f); },
          [](EditorState* s) {
              // Painting 0 needs the fill before it: the cells hit, columns 6 and 7 of row 6 (100
              // / 16 and 116 / 16), must hold something else for this to be a change.
              s->current_tile = 0;
              drag(s, SDL_BUTTON_LEFT, {{100, 100}, {116, 100}});
          },
          [](EditorState* s) { press_key(s, SDLK_f); }}},
        {"objects placed and swept",
         NO_SETUP,
         {[](EditorState* s) {
              select_mode(s, MODE_OBJECTS);
              click_at(s, 100, 100);
          },
          [](EditorState* s) { click_at(s, 105, 100); },
          [](EditorState* s) {
              // Choosing another object kind is no step by itself, so it can share a step with the
              // click that places the object.
              change_line(s, LINE_OBJECT, SDLK_RIGHT);
              click_at(s, 300, 200);
          },
          [](EditorState* s) {
              // One hold passes over the places of the earlier clicks, and a single undo has to
              // bring back everything it swept away.
              drag(s, SDL_BUTTON_RIGHT, {{100, 100}, {300, 200}});
          },
          [](EditorState* s) { click_at(s, 50, 60); }}},
        {"room size and tileset",
         NO_SETUP,
         {[](EditorState* s) { change_line(s, LINE_ROOM_WIDTH, SDLK_RIGHT); },
          [](EditorState* s) { press_key(s, SDLK_RIGHT); },
          [](EditorState* s) { change_line(s, LINE_ROOM_HEIGHT, SDLK_RIGHT); },
          [](EditorState* s) { change_line(s, LINE_TILESET, SDLK_RIGHT); },
          [](EditorState* s) { change_line(s, LINE_ROOM_WIDTH, SDLK_LEFT); }}},
        {"a load over a bigger room, and work on the loaded one",
         [](EditorState* s) {
             // Both calls come before the history starts, so undo stops at the big room. The last
             // step loads the same file a second time, which is a change only because a triangle
             // and a fill came in between.
             save_small_output(s);
             bigger_room(s);
         },
         {[](EditorState* s) { press_key(s, SDLK_SPACE); },
          [](EditorState* s) { triangle(s, 500, 300, 600, 300, 550, 400); },
          [](EditorState* s) { press_key(s, SDLK_f); },
          [](EditorState* s) { press_key(s, SDLK_SPACE); }}},
    };
}

TEST(EditorUndo, EachStepUndoneGivesBackTheRoomBeforeItAndRedoReplaysIt) {
    for (const UndoCase& c : undo_cases()) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and before the setup, so the file that one case saves cannot be
        // loaded by another.
        TempWorkingDir directory;
        auto state = new_editor();
        c.setup(state.get());
        // Started after the setup on purpose: what the setup did is the floor that undo cannot go
        // below.
        auto history = std::make_unique<UndoHistory>();
        start_history(history.get(), *state);
        state->history = history.get();
        // rooms[k] is the room after k steps, and rooms[0] is the room at the start of the
        // history.
        std::vector<Bytes> rooms = {room_bytes(*state)};
        for (const Action& step : c.steps) {
            step(state.get());
            rooms.push_back(room_bytes(*state));
            // A step that changed nothing would record nothing, and each later undo would then be
            // compared with the wrong room. Stopping here keeps the cause plain.
            ASSERT_NE(rooms.back(), rooms[rooms.size() - 2]) << "each step changes the room";
        }
        // Counts down: with three steps the first undo is compared with rooms[2], the last with
        // rooms[0].
        for (size_t step = c.steps.size(); step > 0; --step) {
            undo(state.get());
            EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - undone");
            EXPECT_TRUE(room_bytes(*state) == rooms[step - 1]) << "undo of step " << step;
        }
        // One undo too many must change the caption and leave the room alone. It must not harm the
        // redo steps either, as the next loop replays them all.
        undo(state.get());
        EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - nothing to undo");
        EXPECT_TRUE(room_bytes(*state) == rooms.front());
        for (size_t step = 1; step <= c.steps.size(); ++step) {
            redo(state.get());
            EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - redone");
            EXPECT_TRUE(room_bytes(*state) == rooms[step]) << "redo of step " << step;
        }
        redo(state.get());
        EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - nothing to redo");
        EXPECT_TRUE(room_bytes(*state) == rooms.back());
    }
}

TEST(EditorUndo, CtrlShiftZRedoesAndZYAndOtherKeysWithoutCtrlDoNotUndo) {
    Editor editor;
    triangle(editor.get(), 10, 10, 300, 10, 10, 300);
    const Bytes done = room_bytes(*editor.state);
    press_key(editor.get(), SDLK_z);
    press_key(editor.get(), SDLK_y);
    press_key_with(editor.get(), SDLK_x, KMOD_LCTRL);
    EXPECT_TRUE(room_bytes(*editor.state) == done);
    undo(editor.get());
    // The count starts at 1 because row 0 is not used for a triangle, so 1 means that none are
    // left.
    EXPECT_EQ(editor->triangle_count, 1u);
    // Joining two enum values with | gives an int, which C++ does not turn back into SDLMod
    // without a cast.
    press_key_with(editor.get(), SDLK_z, static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT));
    EXPECT_TRUE(room_bytes(*editor.state) == done);
}

TEST(EditorUndo, UndoWithATriangleHalfPlacedFirstDropsItsVertices) {
    Editor editor;
    triangle(editor.get(), 10, 10, 300, 10, 10, 300);
    const Bytes one_triangle = room_bytes(*editor.state);
    click_at(editor.get(), 400, 50);
    click_at(editor.get(), 500, 50);
    // The index names the corner the next click sets: 1 when nothing is pending, 3 after two
    // clicks.
    ASSERT_EQ(editor->vertex_index, 3);
    undo(editor.get());
    EXPECT_EQ(editor->vertex_index, 1);
    EXPECT_TRUE(room_bytes(*editor.state) == one_triangle) << "the placed vertices are gone";
    undo(editor.get());
    // The first undo was used up by the pending corners, so it takes a second one to bring the
    // count from 2 back to 1.
    EXPECT_EQ(editor->triangle_count, 1u) << "only the next undo takes the triangle";
}

TEST(EditorUndo, AStepBetweenTheClicksOfATriangleIsUndoneOnItsOwn) {
    Editor editor;
    click_at(editor.get(), 400, 50);
    click_at(editor.get(), 500, 50);
    // Taken after two clicks, so whatever the pending corners left in the arrays is part of what
    // undo must give back.
    const Bytes before_fill = room_bytes(*editor.state);
    press_key(editor.get(), SDLK_f);
    const Bytes filled = room_bytes(*editor.state);
    click_at(editor.get(), 450, 200);
    ASSERT_EQ(editor->triangle_count, 2u);
    undo(editor.get());
    // The third click is the newest step, so it goes first and the fill stays; the next undo takes
    // the fill alone.
    EXPECT_TRUE(room_bytes(*editor.state) == filled);
    undo(editor.get());
    EXPECT_TRUE(room_bytes(*editor.state) == before_fill);
}

TEST(EditorUndo, ViewModeSelectionsSwitchesAndSavingAreNoSteps) {
    TempWorkingDir directory;
    Editor editor;
    const Bytes empty = room_bytes(*editor.state);
    triangle(editor.get(), 10, 10, 300, 10, 10, 300);
    select_mode(editor.get(), MODE_OBJECTS);
    change_line(editor.get(), LINE_OBJECT, SDLK_RIGHT);
    // Walks the menu by number, so it relies on all lines from LINE_GRID to LINE_SHOW_OBJECTS
    // being switches that sit next to each other.
    for (uint8_t line = LINE_GRID; line <= LINE_SHOW_OBJECTS; ++line) {
        change_line(editor.get(), line, SDLK_LEFT);
    }
    // A new room already has the smallest width, so this key press changes nothing and must not be
    // recorded.
    change_line(editor.get(), LINE_ROOM_WIDTH, SDLK_LEFT);
    run_frame(editor.get(), 639, 479, false);
    press_key(editor.get(), SDLK_RETURN);
    // A sweep and a pick that change nothing leave no step either.
    drag(editor.get(), SDL_BUTTON_RIGHT, {{600, 400}});
    // The triangle is the only real change, so a single undo has to reach the empty room; a step
    // recorded for anything else would be taken back in its place.
    undo(editor.get());
    EXPECT_TRUE(room_bytes(*editor.state) == empty);
    EXPECT_EQ(editor->mode, MODE_OBJECTS) << "the mode is not undone";
    // The loop above switched the grid off, and the undo must not switch it on again.
    EXPECT_FALSE(editor->show_grid);
    undo(editor.get());
    EXPECT_EQ(caption_of(*editor.state), "Ledgefall room editor - output - nothing to undo");
}

TEST(EditorUndo, AHundredStepsGoBackAndTheOldestBeyondAreForgotten) {
    Editor editor;
    select_mode(editor.get(), MODE_TILES);
    editor->current_tile = 5;
    std::vector<Bytes> rooms = {room_bytes(*editor.state)};
    constexpr int STEPS = 150;
    for (int step = 0; step < STEPS; ++step) {
        // Each click hits a new cell, 40 to a row, so each one is a step: click 0 is column 0 of
        // row 0, click 149 is column 29 of row 3.
        click_at(editor.get(), 16 * (step % 40), 16 * (step / 40));
        rooms.push_back(room_bytes(*editor.state));
    }
    for (int back = 1; back <= static_cast<int>(UNDO_STEPS); ++back) {
        undo(editor.get());
        // One step back from 150 is rooms[149]. If the history keeps 100 steps, the last undo of
        // this loop reaches rooms[50], and the 50 older steps can no longer be taken back.
        ASSERT_TRUE(room_bytes(*editor.state) == rooms[STEPS - back]) << back << " steps back";
    }
    undo(editor.get());
    EXPECT_EQ(caption_of(*editor.state), "Ledgefall room editor - output - nothing to undo");
    EXPECT_TRUE(room_bytes(*editor.state) == rooms[STEPS - UNDO_STEPS]);
}

TEST(EditorUndo, AChangeAfterAnUndoEndsTheRedo) {
    Editor editor;
    triangle(editor.get(), 10, 10, 300, 10, 10, 300);
    undo(editor.get());
    // A new change after an undo replaces the future that was taken back, so the triangle must not
    // return over the fill.
    press_key(editor.get(), SDLK_f);
    const Bytes filled = room_bytes(*editor.state);
    redo(editor.get());
    EXPECT_EQ(caption_of(*editor.state), "Ledgefall room editor - output - nothing to redo");
    EXPECT_TRUE(room_bytes(*editor.state) == filled);
}

TEST(EditorUndo, UndoDuringAHoldTakesBackTheHoldSoFar) {
    Editor editor;
    select_mode(editor.get(), MODE_TILES);
    editor->current_tile = 4;
    const Bytes empty = room_bytes(*editor.state);
    editor->pointer_x = 8;
    editor->pointer_y = 8;
    press_button(editor.get(), SDL_BUTTON_LEFT);
    apply_held_buttons(editor.get());
    // The button is still down here. The undo takes the cell painted so far and closes that step
    // without ending the hold.
    undo(editor.get());
    EXPECT_TRUE(room_bytes(*editor.state) == empty);
    editor->pointer_x = 40;
    apply_held_buttons(editor.get());
    release_button(editor.get(), SDL_BUTTON_LEFT);
    apply_held_buttons(editor.get());
    // The hold went on after the undo: x = 40 is column 2. What it painted since then is a step of
    // its own, which the next undo removes.
    EXPECT_EQ(editor->tiles[2][0], 4);
    undo(editor.get());
    EXPECT_TRUE(room_bytes(*editor.state) == empty);
}

TEST(EditorUndo, CtrlStillOpensThePaletteAndUndoWorksWhileItIsOpen) {
    Editor editor;
    select_mode(editor.get(), MODE_TILES);
    press_key(editor.get(), SDLK_f);
    run_frame(editor.get(), 300, 300, true);
    EXPECT_TRUE(editor->palette_open);
    // The open palette must neither swallow the shortcut nor be closed by it.
    undo(editor.get());
    EXPECT_TRUE(editor->palette_open);
    EXPECT_EQ(editor->tiles[0][0], 0) << "the fill was undone";
}

TEST(EditorUndo, UndoingAWiderRoomKeepsTheViewInsideTheRoomLeft) {
    Editor editor;
    select_line(editor.get(), LINE_ROOM_WIDTH);
    press_keys(editor.get(), SDLK_RIGHT, 40);
    // Set by hand to look at a part of the room that exists only while it is wide. Each of the 40
    // key presses was one step, so 40 undos bring the smallest width back, and the camera has to
    // follow it to 0.
    editor->camera_x = 640;
    for (int i = 0; i < 40; ++i) {
        undo(editor.get());
    }
    EXPECT_EQ(editor->room_width, MIN_ROOM_WIDTH);
    EXPECT_EQ(editor->camera_x, 0u);
}

} // namespace
