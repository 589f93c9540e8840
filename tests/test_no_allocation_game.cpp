// The game's frame logic allocates nothing: a minute of scripted play on each
// shipped room (running, jumps, ledge releases, shots, swings, weapon
// switches) is counted frame by frame. A room change reads a level file, and
// stdio takes a buffer for the open file; that frame must give back all it took.
#include "test_no_allocation_counter.h"

#include "game_loop.h"
#include "globals.h"
#include "level_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int MINUTE_OF_FRAMES = 60 * 60;

uint8_t keys[SDLK_LAST];
GameState state;

SDL_Event key_down(SDLKey key) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event button_down(uint8_t button) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    return event;
}

// What the script does in one frame: held keys, the pointer and the events.
struct FrameScript {
    bool right;
    bool left;
    int mouse_x;
    int mouse_y;
    SDL_Event events[3];
    int event_count;
};

// Runs right and left in turns of four seconds, jumps every second and a half,
// fires or swings four times a second, switches weapons every ten seconds and
// lets go of any ledge it hangs from.
FrameScript script_for(int frame) {
    FrameScript script = {};
    const bool right_phase = (frame / 240) % 2 == 0;
    script.right = right_phase;
    script.left = !right_phase && frame % 240 > 30;
    script.mouse_x = 40 + (frame * 7) % 560;
    script.mouse_y = 60 + (frame * 3) % 360;
    if (frame % 90 == 45) {
        script.events[script.event_count++] = key_down(SDLK_w);
    }
    if (frame % 15 == 0) {
        script.events[script.event_count++] = button_down(SDL_BUTTON_LEFT);
    }
    if (frame % 600 == 300) {
        script.events[script.event_count++] = button_down(SDL_BUTTON_RIGHT);
    } else if (frame % 120 == 60) {
        script.events[script.event_count++] = key_down(SDLK_s);
    }
    return script;
}

struct RunTotals {
    long frames_with_allocations;
    long allocations;
    long file_frames;
    long file_frame_allocations;
    long file_frame_frees;
    long file_frame_news;
    int first_x;
    int min_x;
    int max_x;
    int fired;
};

// One frame as the entry function runs it after the framerate wait, without
// drawing: the pointer, the frame's logic, then the queued events.
void run_scripted_frame(const FrameScript& script) {
    keys[SDLK_d] = script.right ? 1 : 0;
    keys[SDLK_a] = script.left ? 1 : 0;
    state.mouse_x = script.mouse_x;
    state.mouse_y = script.mouse_y;
    run_frame(&state, false);
    for (int i = 0; i < script.event_count; ++i) {
        handle_event(&state, script.events[i]);
    }
}

int flying_bullets() {
    int flying = 0;
    for (const Bullet& bullet : state.bullets) {
        flying += bullet.get_destroyed() ? 0 : 1;
    }
    return flying;
}

RunTotals play_a_minute(uint32_t level) {
    std::memset(keys, 0, sizeof keys);
    state.keys = keys;
    change_room(&state, level);
    RunTotals totals = {};
    totals.first_x = totals.min_x = totals.max_x = myplayer.get_x();
    for (int frame = 0; frame < MINUTE_OF_FRAMES; ++frame) {
        const FrameScript script = script_for(frame);
        const int bullets_before = flying_bullets();
        allocation_count::start();
        run_scripted_frame(script);
        const allocation_count::Counts counts = allocation_count::stop();
        totals.fired += flying_bullets() > bullets_before ? 1 : 0;
        totals.min_x = std::min(totals.min_x, myplayer.get_x());
        totals.max_x = std::max(totals.max_x, myplayer.get_x());
        const long taken = counts.news + counts.mallocs;
        if (counts.file_opens > 0) {
            ++totals.file_frames;
            totals.file_frame_allocations += counts.mallocs;
            totals.file_frame_frees += counts.frees;
            totals.file_frame_news += counts.news;
        } else if (taken > 0) {
            ++totals.frames_with_allocations;
            totals.allocations += taken;
        }
    }
    return totals;
}

class GameFrameAllocations : public ::testing::TestWithParam<uint32_t> {};

TEST_P(GameFrameAllocations, MinuteOfPlayAllocatesNothing) {
    const RunTotals totals = play_a_minute(GetParam());
    EXPECT_EQ(totals.frames_with_allocations, 0) << totals.allocations << " allocations";
    // A room change the exit made on the way keeps nothing it took.
    EXPECT_EQ(totals.file_frame_news, 0);
    EXPECT_EQ(totals.file_frame_allocations, totals.file_frame_frees);
    // The script must really have played: the player ran and the pistol fired.
    EXPECT_GT(totals.max_x - totals.min_x, 100);
    EXPECT_GT(totals.fired, 10);
    RecordProperty("room_change_frames", static_cast<int>(totals.file_frames));
}

INSTANTIATE_TEST_SUITE_P(ShippedRooms, GameFrameAllocations, ::testing::Values(0u, 1u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "level" + std::to_string(info.param);
                         });

// A room change on its own: the exit's level read inside a frame.
TEST(GameRoomChangeAllocations, LevelReadReleasesEverythingItTakes) {
    state.keys = keys;
    change_room(&state, 1);
    for (uint32_t level : {0u, 1u}) {
        allocation_count::start();
        change_room(&state, level);
        const allocation_count::Counts counts = allocation_count::stop();
        EXPECT_EQ(counts.file_opens, 1);
        EXPECT_EQ(counts.news, 0);
        EXPECT_EQ(counts.mallocs, counts.frees);
        RecordProperty("level" + std::to_string(level) + "_mallocs",
                       static_cast<int>(counts.mallocs));
    }
}

// The counter itself must see what it is meant to count, or zero means nothing.
void* (*volatile allocate)(size_t) = malloc;
void (*volatile release)(void*) = free;

TEST(AllocationCounter, SeesNewMallocAndFileOpens) {
    allocation_count::start();
    int* volatile number = new int(7);
    delete number;
    release(allocate(32));
    std::FILE* file = std::fopen("resources/level1", "rb");
    if (file != nullptr) {
        std::fclose(file);
    }
    const allocation_count::Counts counts = allocation_count::stop();
    EXPECT_EQ(counts.news, 1);
    EXPECT_EQ(counts.deletes, 1);
    EXPECT_GE(counts.mallocs, 2);
    EXPECT_EQ(counts.mallocs, counts.frees);
    EXPECT_EQ(counts.file_opens, 1);
}

} // namespace
