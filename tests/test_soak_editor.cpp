// A long headless run of the editor's own frame with random but seeded
// clicks, drags, keys and pointer movement in every mode. After every frame
// the editor's state keeps its limits; every load gives back exactly the room
// last saved, and a load without a saved file changes nothing.
//
// SOAK_FRAMES in the environment sets the number of frames (the sanitizer
// build compiles in a smaller default).
#include "fixtures/common/soak.h"
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/event_queue.h"

#include "editor_controls.h"
#include "editor_frame.h"
#include "editor_state.h"
#include "graphic_functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#ifndef SOAK_FRAMES_DEFAULT
#define SOAK_FRAMES_DEFAULT 200000
#endif

namespace {

constexpr uint8_t LAST_TILE_CODE = 63;

SDL_Event button(uint8_t type, uint8_t which) {
    return type == SDL_MOUSEBUTTONDOWN ? button_down(which) : button_up(which);
}

// The saved part of a room: what "output" holds and a load gives back.
struct SavedRoom {
    uint32_t room_width;
    uint32_t room_height;
    uint32_t triangle_count;
    int8_t tileset;
    Triangle terrain[TERRAIN_ROWS];
    TileColumn tiles[TILE_COLUMNS];
    RoomObject objects[OBJECT_SLOTS];
    uint32_t object_count;
};

void remember_saved(const EditorState& state, SavedRoom* saved) {
    saved->room_width = state.room_width;
    saved->room_height = state.room_height;
    saved->triangle_count = state.triangle_count;
    saved->tileset = state.tileset;
    std::memcpy(saved->terrain, state.terrain, sizeof saved->terrain);
    std::memcpy(saved->tiles, state.tiles, sizeof saved->tiles);
    saved->object_count = 0;
    for (const RoomObject& object : state.objects) {
        if (object[0] != OBJECT_FREE) {
            std::memcpy(saved->objects[saved->object_count++], object, sizeof(RoomObject));
        }
    }
}

testing::AssertionResult holds_saved_room(const EditorState& state, const SavedRoom& saved) {
    if (state.room_width != saved.room_width || state.room_height != saved.room_height ||
        state.triangle_count != saved.triangle_count || state.tileset != saved.tileset) {
        return testing::AssertionFailure()
               << "room " << state.room_width << " x " << state.room_height << " with "
               << state.triangle_count << " rows, tileset " << int{state.tileset} << "; saved "
               << saved.room_width << " x " << saved.room_height << " with " << saved.triangle_count
               << " rows, tileset " << int{saved.tileset};
    }
    for (uint32_t row = 1; row < saved.triangle_count; ++row) {
        if (std::memcmp(state.terrain[row], saved.terrain[row], NEIGHBOUR_WORD * 4) != 0) {
            return testing::AssertionFailure() << "triangle " << row << " differs";
        }
    }
    for (uint32_t column = 0; column < saved.room_width / TILE_SIZE; ++column) {
        for (uint32_t row = 0; row < saved.room_height / TILE_SIZE; ++row) {
            if (state.tiles[column][row] != saved.tiles[column][row]) {
                return testing::AssertionFailure() << "tile " << column << ", " << row;
            }
        }
    }
    for (uint32_t slot = 0; slot < saved.object_count; ++slot) {
        if (std::memcmp(state.objects[slot], saved.objects[slot], sizeof(RoomObject)) != 0) {
            return testing::AssertionFailure() << "object slot " << slot << " differs";
        }
    }
    return testing::AssertionSuccess();
}

// Everything a load could touch: the room and the triangle under construction.
bool same_room(const EditorState& a, const EditorState& b) {
    return a.room_width == b.room_width && a.room_height == b.room_height &&
           a.triangle_count == b.triangle_count && a.tileset == b.tileset &&
           a.vertex_index == b.vertex_index &&
           std::memcmp(a.terrain, b.terrain, sizeof a.terrain) == 0 &&
           std::memcmp(a.tiles, b.tiles, sizeof a.tiles) == 0 &&
           std::memcmp(a.objects, b.objects, sizeof a.objects) == 0;
}

testing::AssertionResult within_limits(const EditorState& state) {
    const bool settings =
        state.mode <= LAST_MODE && state.tileset >= 0 && state.tileset <= LAST_TILESET &&
        (state.object_kind == OBJECT_ENEMY_DOG || state.object_kind == OBJECT_GO_TO_ROOM) &&
        state.selected_line <= LAST_SETTINGS_LINE && state.vertex_index >= 1 &&
        state.vertex_index <= 3 && state.current_tile <= LAST_TILE_CODE;
    if (!settings) {
        return testing::AssertionFailure()
               << "settings out of range: mode " << int{state.mode} << ", tileset "
               << int{state.tileset} << ", kind " << int{state.object_kind} << ", line "
               << int{state.selected_line} << ", vertex " << int{state.vertex_index} << ", tile "
               << int{state.current_tile};
    }
    // The construction row is row triangle_count, so a full Terrain has none.
    if (state.triangle_count < 1 || state.triangle_count > MAX_TRIANGLE_COUNT ||
        (state.triangle_count == MAX_TRIANGLE_COUNT && state.vertex_index != 1)) {
        return testing::AssertionFailure() << "triangle_count " << state.triangle_count
                                           << " with vertex " << int{state.vertex_index};
    }
    for (int word = 0; word < TRIANGLE_WORDS; ++word) {
        if (state.terrain[0][word] != 0) {
            return testing::AssertionFailure() << "row 0 was written";
        }
    }
    const bool size = state.room_width >= MIN_ROOM_WIDTH && state.room_width <= MAX_ROOM_WIDTH &&
                      state.room_height >= MIN_ROOM_HEIGHT &&
                      state.room_height <= MAX_ROOM_HEIGHT && state.room_width % TILE_SIZE == 0 &&
                      state.room_height % TILE_SIZE == 0;
    // A room made smaller leaves the view where it was, but the view never
    // leaves the largest room, so the pointer always lies over the TileMap.
    const bool camera = state.camera_x + WINDOW_WIDTH <= MAX_ROOM_WIDTH &&
                        state.camera_y + WINDOW_HEIGHT <= MAX_ROOM_HEIGHT;
    if (!size || !camera) {
        return testing::AssertionFailure()
               << "room " << state.room_width << " x " << state.room_height << ", camera "
               << state.camera_x << ", " << state.camera_y;
    }
    for (const RoomObject& object : state.objects) {
        if (object[0] > OBJECT_GO_TO_ROOM) {
            return testing::AssertionFailure() << "object of kind " << object[0];
        }
    }
    for (const TileColumn& column : state.tiles) {
        for (uint8_t code : column) {
            if (code > LAST_TILE_CODE) {
                return testing::AssertionFailure() << "tile code " << int{code};
            }
        }
    }
    return testing::AssertionSuccess();
}

// How often an author does what: one in `n` frames.
struct AuthorHabits {
    const char* name;
    uint64_t seed;
    uint32_t settings_key;
    uint32_t pointer_jump;
    uint32_t left_press;
    uint32_t left_release;
    uint32_t right_press;
    uint32_t right_release;
    // Runs at least this long must have filled the Terrain (0: no such claim).
    uint32_t fills_terrain_within;
};

// A user who moves the pointer around, often to the window's edges, clicks
// and drags, walks the settings and holds Ctrl now and then.
class RandomAuthor {
  public:
    explicit RandomAuthor(const AuthorHabits& habits) : habits(habits), dice(habits.seed) {}

    FrameInput frame_input() {
        if (dice.one_in(habits.pointer_jump)) {
            mouse_x = dice.between(0, WINDOW_WIDTH - 1);
            mouse_y = dice.between(0, WINDOW_HEIGHT - 1);
        } else {
            mouse_x = clamp(mouse_x + dice.between(-12, 12), WINDOW_WIDTH - 1);
            mouse_y = clamp(mouse_y + dice.between(-12, 12), WINDOW_HEIGHT - 1);
        }
        if (dice.one_in(90)) {
            ctrl = !ctrl;
        }
        return {mouse_x, mouse_y, ctrl};
    }

    void fill_events(EventQueue* queue) {
        queue->count = 0;
        queue->next = 0;
        if (dice.one_in(habits.settings_key)) {
            static const SDLKey SETTINGS_KEYS[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
            queue->add(key_down(SETTINGS_KEYS[dice.below(4)]));
        }
        if (dice.one_in(2500)) {
            queue->add(key_down(SDLK_f));
        }
        if (dice.one_in(60)) {
            queue->add(key_down(static_cast<SDLKey>(dice.between(SDLK_a, SDLK_z))));
        }
        mouse_buttons(queue, SDL_BUTTON_LEFT, &left_down, habits.left_press, habits.left_release);
        mouse_buttons(queue, SDL_BUTTON_RIGHT, &right_down, habits.right_press,
                      habits.right_release);
        if (dice.one_in(50)) {
            queue->add(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE));
        }
    }

    bool wants_save() { return dice.one_in(500); }
    bool wants_load() { return dice.one_in(700); }

  private:
    static int32_t clamp(int32_t value, int32_t highest) {
        return value < 0 ? 0 : (value > highest ? highest : value);
    }

    // Presses start one in `press_odds` frames; a drag lasts one in
    // `release_odds` frames; some clicks press and release in one frame.
    void mouse_buttons(EventQueue* queue, uint8_t which, bool* down, uint32_t press_odds,
                       uint32_t release_odds) {
        if (!*down && dice.one_in(press_odds)) {
            queue->add(button(SDL_MOUSEBUTTONDOWN, which));
            *down = true;
        }
        if (*down && dice.one_in(release_odds)) {
            queue->add(button(SDL_MOUSEBUTTONUP, which));
            *down = false;
        }
    }

    const AuthorHabits habits;
    Dice dice;
    int32_t mouse_x = 320;
    int32_t mouse_y = 240;
    bool ctrl = false;
    bool left_down = false;
    bool right_down = false;
};

// Runs in a fresh directory, since the editor saves to "output" where it runs.
class EditorSoak : public testing::TestWithParam<AuthorHabits> {
  protected:
    TempWorkingDir folder;
};

EditorState state;
EditorState before_load;
SavedRoom saved;
EventQueue queue;

struct SoakCounts {
    uint32_t saves = 0;
    uint32_t loads = 0;
    uint32_t most_triangles = 0;
    uint32_t frames_at_full_terrain = 0;
    uint32_t objects_placed_high = 0;
};

TEST_P(EditorSoak, StateKeepsItsLimitsAndEveryLoadGivesBackTheSavedRoom) {
    reset_editor(&state);
    RandomAuthor author(GetParam());
    SoakCounts counts;
    bool have_saved = false;
    const uint32_t frames = soak_frames(SOAK_FRAMES_DEFAULT);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        author.fill_events(&queue);
        ASSERT_TRUE(editor_frame(&state, author.frame_input(), nullptr, EventQueue::pop, &queue));
        ASSERT_TRUE(within_limits(state)) << "frame " << frame;
        // Between frames, as the Return and Space keys would act.
        if (author.wants_save()) {
            SDL_Event save = key_down(SDLK_RETURN);
            ASSERT_TRUE(handle_event(&state, save));
            remember_saved(state, &saved);
            have_saved = true;
            ++counts.saves;
        }
        if (author.wants_load()) {
            before_load = state;
            SDL_Event load = key_down(SDLK_SPACE);
            ASSERT_TRUE(handle_event(&state, load));
            if (have_saved) {
                ASSERT_TRUE(holds_saved_room(state, saved)) << "load at frame " << frame;
            } else {
                ASSERT_TRUE(same_room(state, before_load))
                    << "a load without a saved room changed the editor at frame " << frame;
            }
            ++counts.loads;
        }
        counts.most_triangles = state.triangle_count > counts.most_triangles
                                    ? state.triangle_count
                                    : counts.most_triangles;
        counts.frames_at_full_terrain += state.triangle_count == MAX_TRIANGLE_COUNT;
        uint32_t used = 0;
        for (const RoomObject& object : state.objects) {
            used += object[0] != OBJECT_FREE;
        }
        counts.objects_placed_high =
            used > counts.objects_placed_high ? used : counts.objects_placed_high;
    }
    std::printf("%u frames: %u saves, %u loads, at most %u rows (%u frames full), at most %u "
                "objects\n",
                frames, counts.saves, counts.loads, counts.most_triangles,
                counts.frames_at_full_terrain, counts.objects_placed_high);
    EXPECT_GT(counts.saves, 0u);
    EXPECT_GT(counts.loads, 0u);
    EXPECT_GT(counts.most_triangles, 1u);
    if (GetParam().fills_terrain_within != 0 && frames >= GetParam().fills_terrain_within) {
        EXPECT_GT(counts.frames_at_full_terrain, 0u) << "the Terrain never filled up";
    }

    // The end of the run: save, then read into a freshly started editor.
    SDL_Event save = key_down(SDLK_RETURN);
    ASSERT_TRUE(handle_event(&state, save));
    remember_saved(state, &saved);
    reset_editor(&state);
    SDL_Event load = key_down(SDLK_SPACE);
    ASSERT_TRUE(handle_event(&state, load));
    EXPECT_TRUE(holds_saved_room(state, saved));
    EXPECT_TRUE(within_limits(state));
}

// One author does a bit of everything; the other mostly clicks in the
// Solid-mask mode, so the Terrain fills up and must refuse further vertices.
INSTANTIATE_TEST_SUITE_P(
    Authors, EditorSoak,
    testing::Values(AuthorHabits{"Mixed", 4711, 6, 40, 5, 12, 40, 6, 0},
                    AuthorHabits{"Builder", 1913, 400, 3, 2, 1, 3000, 2, 50000}),
    [](const testing::TestParamInfo<AuthorHabits>& info) { return std::string(info.param.name); });

} // namespace
