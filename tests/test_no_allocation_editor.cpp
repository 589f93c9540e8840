// The editor's frame logic allocates nothing: a minute of scripted editing
// (triangles placed and removed, tiles painted, picked and filled, objects
// placed and swept, the room grown and scrolled, steps undone and redone) is
// counted frame by frame.
// Saving and loading open "output", and stdio takes a buffer for the open
// file; those frames must give back all they took.
#include "test_no_allocation_counter.h"

#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/event_queue.h"

#include "editor_frame.h"
#include "editor_state.h"
#include "try_room.h"
#include "undo_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MINUTE_OF_FRAMES = 60 * 60;

EditorState state;

void push(EventQueue* queue, uint8_t type, uint8_t button) {
    queue->add(type == SDL_MOUSEBUTTONDOWN ? button_down(button) : button_up(button));
}

void press_key(EventQueue* queue, SDLKey key) {
    queue->add(key_down(key));
}
// Ctrl+Z, or with `redo` Ctrl+Y.
void press_undo(EventQueue* queue, bool redo) {
    SDL_Event event = key_down(redo ? SDLK_y : SDLK_z);
    event.key.keysym.mod = KMOD_LCTRL;
    queue->add(event);
}

void click(EventQueue* queue, uint8_t button) {
    push(queue, SDL_MOUSEBUTTONDOWN, button);
    push(queue, SDL_MOUSEBUTTONUP, button);
}

struct FrameScript {
    FrameInput input;
    EventQueue queue;
};

// Each phase of the minute lasts ten seconds.
constexpr int PHASE_FRAMES = 600;

// Solid mask: a vertex click every few frames on a moving pointer, and a
// right-button sweep now and then.
void script_triangles(int frame, FrameScript* script) {
    script->input.mouse_x = 120 + (frame * 37) % 400;
    script->input.mouse_y = 110 + (frame * 23) % 260;
    if (frame % 5 == 0) {
        click(&script->queue, SDL_BUTTON_LEFT);
    }

    if (frame % 200 == 150) {
        push(&script->queue, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    } else if (frame % 200 == 170) {
        push(&script->queue, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    }
}

// Tiles: paint strokes, the palette picked with Ctrl held, clearing, fills.
void script_tiles(int frame, FrameScript* script) {
    const int local = frame % PHASE_FRAMES;
    if (local == 0) {
        press_key(&script->queue, SDLK_RIGHT);
    }
    script->input.mouse_x = 110 + (frame * 5) % 420;
    script->input.mouse_y = 110 + (frame * 3) % 260;
    script->input.ctrl_down = local % 100 >= 90;
    if (local % 100 == 95) {
        script->input.mouse_x = 8 + 24 * (local / 100);
        script->input.mouse_y = 210;
        click(&script->queue, SDL_BUTTON_LEFT);
    } else if (local % 100 == 10) {
        push(&script->queue, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    } else if (local % 100 == 40) {
        push(&script->queue, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
        push(&script->queue, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    } else if (local % 100 == 50) {
        push(&script->queue, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    } else if (local % 150 == 70) {
        press_key(&script->queue, SDLK_f);
    } else if (local % 150 == 75) {
        press_undo(&script->queue, false);
    } else if (local % 150 == 76) {
        press_undo(&script->queue, true);
    }
}

// Objects: both kinds placed, then swept away with the right button.
void script_objects(int frame, FrameScript* script) {
    const int local = frame % PHASE_FRAMES;
    if (local == 0) {
        press_key(&script->queue, SDLK_RIGHT);
    }
    script->input.mouse_x = 110 + (frame * 13) % 420;
    script->input.mouse_y = 110 + (frame * 7) % 260;
    if (local == 300) {
        press_key(&script->queue, SDLK_DOWN);
        press_key(&script->queue, SDLK_DOWN);
        press_key(&script->queue, SDLK_RIGHT);
    }
    if (local % 4 == 0) {
        click(&script->queue, SDL_BUTTON_LEFT);
    } else if (local % 120 == 61) {
        push(&script->queue, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    } else if (local % 120 == 90) {
        push(&script->queue, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    } else if (local % 120 == 95 || local % 120 == 97) {
        press_undo(&script->queue, false);
    } else if (local % 120 == 99) {
        press_undo(&script->queue, true);
    }
}

// The room grown to the largest size on settings lines 7 and 8, then the view
// scrolled by the pointer resting at each window edge in turn.
void script_room(int frame, FrameScript* script) {
    const int local = frame % PHASE_FRAMES;
    script->input.mouse_x = 320;
    script->input.mouse_y = 240;
    if (local == 0) {
        for (int line = 0; line < 5; ++line) {
            press_key(&script->queue, SDLK_DOWN);
        }
    } else if (local <= 40 || (local > 41 && local <= 71)) {
        press_key(&script->queue, SDLK_RIGHT);
    } else if (local == 41) {
        press_key(&script->queue, SDLK_DOWN);
    } else {
        static constexpr int EDGE_X[] = {630, 320, 5, 320};
        static constexpr int EDGE_Y[] = {240, 470, 240, 5};
        const int edge = (local / 125) % 4;
        script->input.mouse_x = EDGE_X[edge];
        script->input.mouse_y = EDGE_Y[edge];
    }
}

FrameScript script_for(int frame) {
    FrameScript script = {};
    switch (frame / PHASE_FRAMES) {
    case 0:
    case 3:
        script_triangles(frame, &script);
        break;
    case 1:
        script_tiles(frame, &script);
        break;
    case 2:
        script_objects(frame, &script);
        break;
    default:
        script_room(frame, &script);
        break;
    }
    return script;
}

bool frame_counted(FrameScript* script, allocation_count::Counts* counts) {
    allocation_count::start();
    const bool going_on =
        editor_frame(&state, script->input, nullptr, EventQueue::pop, &script->queue);
    *counts = allocation_count::stop();
    return going_on;
}

uint32_t filled_cells() {
    uint32_t filled = 0;
    for (const TileColumn& column : state.tiles) {
        for (uint8_t code : column) {
            filled += code != 0 ? 1 : 0;
        }
    }
    return filled;
}

TEST(EditorFrameAllocations, MinuteOfEditingAllocatesNothing) {
    reset_editor(&state);
    // Made once before the loop, as the entry function makes it.
    static UndoHistory history;
    start_history(&history, state);
    state.history = &history;
    long frames_with_allocations = 0;
    long allocations = 0;
    uint32_t most_triangles = 0;
    uint32_t most_camera_x = 0;
    for (int frame = 0; frame < MINUTE_OF_FRAMES; ++frame) {
        FrameScript script = script_for(frame);
        allocation_count::Counts counts = {};
        ASSERT_TRUE(frame_counted(&script, &counts));
        if (counts.news + counts.mallocs > 0) {
            ++frames_with_allocations;
            allocations += counts.news + counts.mallocs;
        }
        most_triangles = std::max(most_triangles, state.triangle_count - 1);
        most_camera_x = std::max(most_camera_x, state.camera_x);
    }
    EXPECT_EQ(frames_with_allocations, 0) << allocations << " allocations";
    // The script must really have edited: triangles, tiles, a scrolled view.
    EXPECT_GT(most_triangles, 20u);
    EXPECT_GT(filled_cells(), 100u);
    EXPECT_GT(most_camera_x, 100u);
    RecordProperty("most_triangles", static_cast<int>(most_triangles));
    RecordProperty("filled_cells", static_cast<int>(filled_cells()));
    RecordProperty("most_camera_x", static_cast<int>(most_camera_x));
}

// Return writes "output" and Space reads it back, in a folder of their own.
class EditorFileAllocations : public ::testing::Test {
  protected:
    TempWorkingDir folder;
};

TEST_F(EditorFileAllocations, SaveAndLoadGiveBackWhatTheyTake) {
    reset_editor(&state);
    for (int frame = 0; frame < PHASE_FRAMES; ++frame) {
        FrameScript script = script_for(frame);
        allocation_count::Counts counts = {};
        ASSERT_TRUE(frame_counted(&script, &counts));
    }
    ASSERT_GT(state.triangle_count, 1u);
    for (SDLKey key : {SDLK_RETURN, SDLK_SPACE}) {
        FrameScript script = {};
        press_key(&script.queue, key);
        allocation_count::Counts counts = {};
        ASSERT_TRUE(frame_counted(&script, &counts));
        EXPECT_EQ(counts.file_opens, 1) << "key " << key;
        EXPECT_EQ(counts.news, 0) << "key " << key;
        EXPECT_EQ(counts.mallocs, counts.frees) << "key " << key;
        RecordProperty(key == SDLK_RETURN ? "save_mallocs" : "load_mallocs",
                       static_cast<int>(counts.mallocs));
    }
}

// F5 with stand-in programs: the frame that writes the room and starts the
// copy, and the frames that reap each child and start the next, up to the
// game, take nothing they do not give back (stdio's buffer for the room).
TEST_F(EditorFileAllocations, TryingTheRoomGivesBackWhatItTakes) {
    reset_editor(&state);
    mkdir("resources", 0755);
    mkdir("programs", 0755);
    for (const char* program : {"programs/editor", "programs/level_check", "programs/game"}) {
        std::ofstream(program) << "#!/bin/sh\n";
        chmod(program, 0755);
    }
    setenv("TMPDIR", folder.path().c_str(), 1);
    static RoomTrial trial;
    prepare_trial(&trial, "programs/editor");
    unsetenv("TMPDIR");
    state.trial = &trial;
    FrameScript script = {};
    press_key(&script.queue, SDLK_F5);
    long unbalanced_frames = 0;
    for (int frame = 0; frame < 600 && state.last_outcome != TRIAL_STARTED; ++frame) {
        allocation_count::Counts counts = {};
        ASSERT_TRUE(frame_counted(&script, &counts));
        unbalanced_frames += counts.news != 0 || counts.mallocs != counts.frees;
        script = {};
        usleep(16000);
    }
    state.trial = nullptr;
    EXPECT_EQ(state.last_outcome, TRIAL_STARTED);
    EXPECT_EQ(unbalanced_frames, 0);
}

} // namespace
