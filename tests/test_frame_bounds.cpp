// What no level may do to a frame or a room change: the readers refuse
// neighbour words the writer would not write, every frame's collision walks
// stay within FRAME_WALK_STEP_BOUND on the rooms built to be the worst, a long
// object list creates the dog and the exit once, and a body placed outside
// the open space stays where it is.
#include "fixtures/game/game_world.h"
#include "fixtures/game/hostile_rooms.h"
#include "fixtures/game/player_harness.h"

#include "game_loop.h"
#include "level_objects.h"
#include "level_reader.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using RoomBuilder = void (*)(Room*);

using game_world::button_down;
using game_world::key_down;

bool load_bytes(GameState* state, const std::vector<uint8_t>& bytes, uint32_t level_index) {
    state->level_index = level_index;
    return game_world::load_bytes(state, bytes);
}

void fresh_world(GameState* state, const Keys& keys) {
    game_world::fresh(state, keys.get());
}

void enter_verbatim(GameState* state, const Room& room) {
    state->level_index = 1;
    game_world::enter_verbatim(state, room);
}

// Standing, running both ways with jumps, and a frame's worth of every key
// and button pressed together: the most that input can ask of a frame.
struct ScriptedFrame {
    bool right;
    bool left;
    bool burst;
};
ScriptedFrame scripted(int frame) {
    return {frame >= 20 && frame < 90, frame >= 90 && frame < 150, frame % 7 == 3};
}
constexpr int SCRIPT_FRAMES = 160;

// The most walk steps any frame of the script took, events included.
uint64_t most_steps_in_a_frame(GameState* state, Keys* keys) {
    SoundRecorder sound;
    uint64_t most = 0;
    for (int frame = 0; frame < SCRIPT_FRAMES; ++frame) {
        const ScriptedFrame input = scripted(frame);
        input.right ? keys->hold(KEY_D) : keys->release(KEY_D);
        input.left ? keys->hold(KEY_A) : keys->release(KEY_A);
        run_frame(state, false);
        if (input.burst) {
            for (SDLKey key : {SDLK_w, SDLK_a, SDLK_d, SDLK_s, SDLK_w, SDLK_s}) {
                handle_event(state, key_down(key));
            }
            handle_event(state, button_down(SDL_BUTTON_LEFT));
            handle_event(state, button_down(SDL_BUTTON_RIGHT));
        }
        const uint64_t steps = frame_walk_steps(state);
        most = steps > most ? steps : most;
        sound.tick();
    }
    return most;
}

TEST(FrameBounds, TheLoopedCopiesLevelIsRefusedAndItsWrittenFormLoads) {
    static Room room;
    fixture::looped_copies_room(&room);
    static GameState state;
    Keys keys;
    fresh_world(&state, keys);
    state.triangle_count = 9;
    EXPECT_FALSE(load_bytes(&state, fixture::verbatim_bytes(room), 1));
    EXPECT_EQ(state.triangle_count, 9u);
    EXPECT_EQ(myplayer.get_x(), 0);
    // What the editor writes of the same five triangles lists no copy in the other.
    EXPECT_TRUE(load_bytes(&state, fixture::encoded(room), 1));
    EXPECT_EQ(state.terrain[2][NEIGHBOUR_WORD], 1u);
    EXPECT_EQ(state.terrain[3][NEIGHBOUR_WORD], 1u);
}

struct HostileCase {
    const char* name;
    RoomBuilder build;
    bool verbatim;
};
const HostileCase HOSTILE_ROOMS[] = {
    {"looped copies", fixture::looped_copies_room, true},
    {"overlapping rows, as written", fixture::overlapping_rows_room, false},
    {"thin floor, as written", fixture::thin_floor_room, false},
};

void enter(GameState* state, const HostileCase& c) {
    static Room room;
    c.build(&room);
    if (c.verbatim) {
        enter_verbatim(state, room);
    } else {
        ASSERT_TRUE(load_bytes(state, fixture::encoded(room), 1)) << c.name;
    }
}

TEST(FrameBounds, NoFrameOnTheWorstRoomsWalksMoreThanTheBound) {
    for (const HostileCase& c : HOSTILE_ROOMS) {
        static GameState state;
        Keys keys;
        fresh_world(&state, keys);
        enter(&state, c);
        EXPECT_LE(most_steps_in_a_frame(&state, &keys), FRAME_WALK_STEP_BOUND) << c.name;
    }
}

// Rows that list each other are no ledge: the player neither hangs nor is
// pushed along the room, and it runs on the floor.
TEST(FrameBounds, LoopedRowsAreNoLedge) {
    for (const HostileCase& c : {HOSTILE_ROOMS[0], HOSTILE_ROOMS[1]}) {
        static GameState state;
        Keys keys;
        SoundRecorder sound;
        fresh_world(&state, keys);
        enter(&state, c);
        keys.hold(KEY_D);
        for (int frame = 0; frame < 60; ++frame) {
            run_frame(&state, false);
            ASSERT_FALSE(myplayer.get_hanging_l() || myplayer.get_hanging_r()) << c.name;
        }
        EXPECT_GT(myplayer.get_x(), 20 + 60) << c.name;
        EXPECT_EQ(myplayer.get_y() + PLAYER_HEIGHT / 2, static_cast<int>(fixture::HOSTILE_FLOOR_Y))
            << c.name;
    }
}

// A ledge probe that went round to the walk's bound proves no ledge: no grab
// starts on it, so no push-off spends the frame probing along the room.
TEST(FrameBounds, AProbeThatRanToItsBoundStartsNoGrab) {
    static Room room;
    fixture::copies_in_a_ring_room(&room);
    static GameState state;
    Keys keys;
    SoundRecorder sound;
    fresh_world(&state, keys);
    enter_verbatim(&state, room);
    myplayer.move(state.keys, state.terrain, state.triangle_count);
    // Two ledge probes to the bound, and the tests of a standing frame.
    EXPECT_LT(myplayer.budget_taken(), PLAYER_FRAME_WALK_STEPS);
    EXPECT_FALSE(myplayer.get_hanging_l() || myplayer.get_hanging_r());
    EXPECT_EQ(myplayer.get_x(), 20);
}

// A small generator of its own, so runs repeat.
struct Lcg {
    uint32_t seed;
    uint32_t below(uint32_t limit) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % limit;
    }
};

// --- The object list ---

std::vector<uint8_t> with_records(const std::vector<uint32_t>& words) {
    static Room room;
    fixture::thin_floor_room(&room);
    std::memset(room.objects, 0, sizeof room.objects);
    std::vector<uint8_t> bytes = fixture::encoded(room);
    for (uint32_t word : words) {
        fixture::put_word(&bytes, word);
    }
    return bytes;
}

TEST(LevelObjects, TheLastRecordOfEachKindIsCreated) {
    static GameState state;
    Keys keys;
    fresh_world(&state, keys);
    ASSERT_TRUE(load_bytes(
        &state,
        with_records({1, 100, 190, 2, 50, 60, 7, 1, 1, 1, 900, 185, 2, 70, 80, 1, 5000, 190}), 1));
    EXPECT_EQ(myenemydog.get_x(), 900);
    EXPECT_EQ(myenemydog.get_y(), 185);
    EXPECT_EQ(mygotoroom.get_x(), 70);
    EXPECT_EQ(mygotoroom.get_y(), 80);
    int32_t rows[4];
    set_triangles(state.terrain, rows, 900, 185, DOG_WIDTH, DOG_HEIGHT, state.triangle_count);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(myenemydog.get_my_triangle(corner), rows[corner]);
    }
}

// The straightforward way: every record creates its object as it is read.
TEST(LevelObjects, CreatingOnceEndsAsCreatingPerRecordDoes) {
    Lcg random{99};
    auto next = [&random](uint32_t limit) { return random.below(limit); };
    static GameState state;
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<uint32_t> words;
        const uint32_t records = next(40);
        for (uint32_t i = 0; i < records; ++i) {
            words.insert(words.end(), {next(4), next(1400), next(1000)});
        }
        Keys keys;
        fresh_world(&state, keys);
        ASSERT_TRUE(load_bytes(&state, with_records(words), 1));
        const EnemyDog read_dog = myenemydog;
        const GoToRoom read_exit = mygotoroom;
        fresh_world(&state, keys);
        ASSERT_TRUE(load_bytes(&state, with_records({}), 1));
        for (size_t i = 0; i + 2 < words.size(); i += 3) {
            if (!object_within_room_limits(words[i + 1], words[i + 2])) {
                continue;
            }
            if (words[i] == OBJECT_ENEMY_DOG) {
                myenemydog.create(static_cast<int>(words[i + 1]), static_cast<int>(words[i + 2]));
                myenemydog.set_my_triangles(state.terrain, state.triangle_count);
            } else if (words[i] == OBJECT_GO_TO_ROOM) {
                mygotoroom.create(static_cast<int32_t>(words[i + 1]),
                                  static_cast<int32_t>(words[i + 2]));
            }
        }
        EXPECT_EQ(read_dog.get_destroyed(), myenemydog.get_destroyed()) << trial;
        EXPECT_EQ(read_dog.get_x(), myenemydog.get_x()) << trial;
        EXPECT_EQ(read_dog.get_y(), myenemydog.get_y()) << trial;
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(read_dog.get_my_triangle(corner), myenemydog.get_my_triangle(corner));
        }
        EXPECT_EQ(read_exit.get_destroyed(), mygotoroom.get_destroyed()) << trial;
        EXPECT_EQ(read_exit.get_x(), mygotoroom.get_x()) << trial;
        EXPECT_EQ(read_exit.get_y(), mygotoroom.get_y()) << trial;
    }
}

// --- A start outside the open space ---

// One triangle far from both the player's start (20, 180) and the dog.
void far_triangle_room(Room* room) {
    fixture::hostile_room_frame(room);
    fixture::set_vertices(room->terrain, 1, 600, 300, 900, 300, 600, 470);
    room->triangle_count = 2;
}

TEST(OutsideTheOpenSpace, PlayerAndDogStayWhereTheyAreUntilTheRoomChanges) {
    static Room room;
    far_triangle_room(&room);
    static GameState state;
    Keys keys;
    SoundRecorder sound;
    fresh_world(&state, keys);
    ASSERT_TRUE(load_bytes(&state, fixture::encoded(room), 1));
    ASSERT_FALSE(myenemydog.get_destroyed());
    for (int frame = 0; frame < 120; ++frame) {
        frame % 40 < 20 ? keys.hold(KEY_D) : keys.release(KEY_D);
        run_frame(&state, false);
        handle_event(&state, key_down(SDLK_w));
        ASSERT_EQ(myplayer.get_x(), 20) << frame;
        ASSERT_EQ(myplayer.get_y(), 180) << frame;
        ASSERT_EQ(myenemydog.get_x(), 1200) << frame;
        ASSERT_EQ(myenemydog.get_y(), 190) << frame;
    }
    EXPECT_EQ(myplayer.get_vspeed(), 0.0);
    // A room that holds the start frees it: the player lands on the floor.
    static Room open;
    fixture::thin_floor_room(&open);
    ASSERT_TRUE(load_bytes(&state, fixture::encoded(open), 1));
    keys.release(KEY_D);
    for (int frame = 0; frame < 10; ++frame) {
        run_frame(&state, false);
    }
    EXPECT_EQ(myplayer.get_y() + PLAYER_HEIGHT / 2, static_cast<int>(fixture::HOSTILE_FLOOR_Y));
}

} // namespace
