// The frame loop without a window: the event table, firing, ledge releases,
// room changes, the order of a frame's steps and whole headless frames on
// the shipped levels.
#include "fixtures/common/temp_dir.h"
#include "fixtures/game/fresh_state.h"
#include "fixtures/game/grid_room.h"
#include "fixtures/game/player_harness.h"

#include "game_loop.h"
#include "gmath.h"
#include "level_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int STANDING_Y = grid_room::standing_y(PLAYER_HEIGHT);
// Beside the platform (x 300..400, y 200..216): top corners two pixels above.
constexpr int BESIDE_PLATFORM_Y = 198 + PLAYER_HEIGHT / 2;
constexpr int HANGING_RIGHT_X = 301 - PLAYER_WIDTH / 2;
constexpr int HANGING_LEFT_X = 399 + PLAYER_WIDTH / 2;

const Room& platform_room() {
    return grid_room::built_once([](Room* room) { grid_room::platform(room, 300, 400, 200, 216); });
}

SDL_Event button_down(uint8_t button) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    return event;
}

SDL_Event key_event(uint8_t type, SDLKey key) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event quit_event() {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    return event;
}

int flying_bullets(const GameState& state) {
    int flying = 0;
    for (const Bullet& bullet : state.bullets) {
        flying += bullet.get_destroyed() ? 0 : 1;
    }
    return flying;
}

enum class Situation { Standing, InTheAir, HangingRight, HangingLeft };

void put_player(GameState* state, Situation situation) {
    const Room& room = platform_room();
    switch (situation) {
    case Situation::Standing:
        place_player(room, 100, STANDING_Y);
        break;
    case Situation::InTheAir:
        place_player(room, 100, 100);
        PlayerTestAccess::set_speeds(&myplayer, 0, 1.0);
        break;
    case Situation::HangingRight:
        place_player(room, HANGING_RIGHT_X, BESIDE_PLATFORM_Y);
        break;
    case Situation::HangingLeft:
        place_player(room, HANGING_LEFT_X, BESIDE_PLATFORM_Y);
        break;
    }
    myplayer.check_hanging(state->terrain);
    myplayer.update_sprite(state->terrain);
}

TEST(GameEvents, EachEventDoesWhatTheTableSays) {
    struct Case {
        const char* name;
        Situation situation;
        uint8_t weapon;
        bool w_held;
        SDL_Event event;
        // Expected afterwards:
        int bullets;
        bool attacking;
        uint8_t weapon_after;
        double vspeed;
        bool hanging_r;
        bool hanging_l;
        bool animated;
        int x_shift;
        bool keep_running;
    };
    const double air = 1.0;
    const SDL_Event left = button_down(SDL_BUTTON_LEFT);
    const SDL_Event right = button_down(SDL_BUTTON_RIGHT);
    const SDL_Event middle = button_down(SDL_BUTTON_MIDDLE);
    const SDL_Event w = key_event(SDL_KEYDOWN, SDLK_w);
    const SDL_Event a = key_event(SDL_KEYDOWN, SDLK_a);
    const SDL_Event d = key_event(SDL_KEYDOWN, SDLK_d);
    const SDL_Event s = key_event(SDL_KEYDOWN, SDLK_s);
    const SDL_Event q = key_event(SDL_KEYDOWN, SDLK_q);
    const SDL_Event w_up = key_event(SDL_KEYUP, SDLK_w);
    using S = Situation;
    const Case cases[] = {
        {"pistol fires", S::Standing, 1, false, left, 1, false, 1, 0, false, false, true, 0, true},
        {"melee swings", S::Standing, 0, false, left, 0, true, 0, 0, false, false, true, 0, true},
        {"hanging pistol click does not fire", S::HangingRight, 1, false, left, 0, false, 1, 0,
         true, false, false, 0, true},
        {"hanging melee click does not swing", S::HangingRight, 0, false, left, 0, false, 0, 0,
         true, false, false, 0, true},
        {"right button switches to the pistol", S::Standing, 0, false, right, 0, false, 1, 0, false,
         false, true, 0, true},
        {"right button switches back", S::Standing, 1, false, right, 0, false, 0, 0, false, false,
         true, 0, true},
        {"middle button is ignored", S::Standing, 1, false, middle, 0, false, 1, 0, false, false,
         true, 0, true},
        {"W held jumps high", S::Standing, 0, true, w, 0, false, 0, PLAYER_HIGH_JUMP_SPEED, false,
         false, true, 0, true},
        {"W let go jumps low", S::Standing, 0, false, w, 0, false, 0, PLAYER_LOW_JUMP_SPEED, false,
         false, true, 0, true},
        {"W in the air does nothing", S::InTheAir, 0, true, w, 0, false, 0, air, false, false,
         false, 0, true},
        {"W hanging starts the pull-up", S::HangingRight, 0, true, w, 0, false, 0, 0, true, false,
         true, 0, true},
        {"A hanging right lets go", S::HangingRight, 0, false, a, 0, false, 0, 0, false, false,
         false, -7, true},
        {"D hanging right does nothing", S::HangingRight, 0, false, d, 0, false, 0, 0, true, false,
         false, 0, true},
        {"S hanging right lets go left", S::HangingRight, 0, false, s, 0, false, 0, 0, false, false,
         false, -7, true},
        {"D hanging left lets go", S::HangingLeft, 0, false, d, 0, false, 0, 0, false, false, false,
         7, true},
        {"A hanging left does nothing", S::HangingLeft, 0, false, a, 0, false, 0, 0, false, true,
         false, 0, true},
        {"S hanging left lets go right", S::HangingLeft, 0, false, s, 0, false, 0, 0, false, false,
         false, 7, true},
        {"S standing does nothing", S::Standing, 0, false, s, 0, false, 0, 0, false, false, true, 0,
         true},
        {"another key is ignored", S::Standing, 0, false, q, 0, false, 0, 0, false, false, true, 0,
         true},
        {"a key release is ignored", S::Standing, 0, true, w_up, 0, false, 0, 0, false, false, true,
         0, true},
        {"quit ends the game", S::Standing, 0, false, quit_event(), 0, false, 0, 0, false, false,
         true, 0, false},
    };
    SoundRecorder sounds;
    for (const Case& c : cases) {
        Keys keys;
        if (c.w_held) {
            keys.hold(KEY_W);
        }
        auto state = state_with(platform_room(), keys);
        put_player(state.get(), c.situation);
        PlayerTestAccess::set_weapon(&myplayer, c.weapon);
        const int x = myplayer.get_x();
        const bool running = handle_event(state.get(), c.event);
        EXPECT_EQ(running, c.keep_running) << c.name;
        EXPECT_EQ(flying_bullets(*state), c.bullets) << c.name;
        EXPECT_EQ(myplayer.get_attacking(), c.attacking) << c.name;
        EXPECT_EQ(myplayer.get_weapon(), c.weapon_after) << c.name;
        EXPECT_EQ(myplayer.get_vspeed(), c.vspeed) << c.name;
        EXPECT_EQ(myplayer.get_hanging_r(), c.hanging_r) << c.name;
        EXPECT_EQ(myplayer.get_hanging_l(), c.hanging_l) << c.name;
        EXPECT_EQ(myplayer.get_animated(), c.animated) << c.name;
        EXPECT_EQ(myplayer.get_x() - x, c.x_shift) << c.name;
    }
}

TEST(GameEvents, AClickRightAfterLettingGoOfALedgeDoesNotSwing) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    SoundRecorder sounds;
    put_player(state.get(), Situation::HangingRight);
    ASSERT_TRUE(handle_event(state.get(), key_event(SDL_KEYDOWN, SDLK_a)));
    ASSERT_FALSE(myplayer.get_hanging_r());
    handle_event(state.get(), button_down(SDL_BUTTON_LEFT));
    EXPECT_FALSE(myplayer.get_attacking()) << "a swing in the air would never end";
    for (int frame = 0; frame < 60; ++frame) {
        run_frame(state.get(), false);
    }
    EXPECT_EQ(myplayer.get_y(), STANDING_Y) << "falls to the floor";
}

// With the pistol in the air, a right and a left click that reach the same
// event batch (in either order) must not start a swing there: a swing in the
// air skips the vertical motion and would hold the player up for good.
TEST(GameEvents, BothButtonsInOneBatchInTheAirLeaveThePlayerFalling) {
    const uint8_t orders[][2] = {{SDL_BUTTON_RIGHT, SDL_BUTTON_LEFT},
                                 {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}};
    for (const auto& order : orders) {
        Keys keys;
        keys.hold(KEY_W);
        auto state = state_with(platform_room(), keys);
        SoundRecorder sounds;
        put_player(state.get(), Situation::Standing);
        PlayerTestAccess::set_weapon(&myplayer, WEAPON_PISTOL);
        handle_event(state.get(), key_event(SDL_KEYDOWN, SDLK_w));
        for (int frame = 0; frame < 5; ++frame) {
            run_frame(state.get(), false);
        }
        ASSERT_EQ(myplayer.get_sprite_index(), SPRITE_AIR + WEAPON_PISTOL);
        handle_event(state.get(), button_down(order[0]));
        handle_event(state.get(), button_down(order[1]));
        EXPECT_FALSE(myplayer.get_attacking()) << int(order[0]);
        EXPECT_EQ(myplayer.get_weapon(), WEAPON_MELEE) << int(order[0]);
        for (int frame = 0; frame < 60; ++frame) {
            run_frame(state.get(), false);
        }
        EXPECT_EQ(myplayer.get_y(), STANDING_Y) << "back on the floor, order " << int(order[0]);
        EXPECT_EQ(myplayer.get_vspeed(), 0) << int(order[0]);
    }
}

// W jumps only with at least 16 pixels of open space between the standing
// player's head and the ceiling.
TEST(GameEvents, WJumpsOnlyWithSixteenPixelsOfRoomAboveTheHead) {
    struct Case {
        int room_above;
        bool jumps;
    };
    const Case cases[] = {{10, false}, {15, false}, {16, true}, {17, true}};
    for (const Case& c : cases) {
        Room low;
        const int head = STANDING_Y - PLAYER_HEIGHT / 2;
        grid_room::build(&low, {0, 640}, {static_cast<uint32_t>(head - c.room_above), 400}, {"."});
        Keys keys;
        keys.hold(KEY_W);
        auto state = state_with(low, keys);
        SoundRecorder sounds;
        place_player(low, 320, STANDING_Y);
        handle_event(state.get(), key_event(SDL_KEYDOWN, SDLK_w));
        EXPECT_EQ(myplayer.get_vspeed() < 0, c.jumps) << c.room_above << " px above the head";
        EXPECT_EQ(sounds.count(SOUND_JUMP), c.jumps ? 1 : 0)
            << c.room_above << " px above the head";
    }
}

TEST(GameEvents, ThePistolFiresTheLowestFreeBulletFromAboveThePlayerAtThePointer) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    put_player(state.get(), Situation::Standing);
    PlayerTestAccess::set_weapon(&myplayer, WEAPON_PISTOL);
    state->bullets[0].create(0, 0, 0);
    state->bullets[2].create(0, 0, 0);
    state->mouse_x = 150;
    state->mouse_y = 200;
    state->camera.x = 50;
    state->camera.y = 10;
    handle_event(state.get(), button_down(SDL_BUTTON_LEFT));
    const Bullet& shot = state->bullets[1];
    ASSERT_FALSE(shot.get_destroyed());
    EXPECT_TRUE(state->bullets[3].get_destroyed());
    EXPECT_EQ(shot.get_x(), 100);
    EXPECT_EQ(shot.get_y(), STANDING_Y - 4);
    // Aimed from the player's centre at the pointer's room position (200, 210).
    const double direction = gmath::point_direction(100, STANDING_Y, 200, 210);
    EXPECT_NEAR(shot.get_hspeed(), std::cos(direction) * BULLET_SPEED, 1e-9);
    EXPECT_NEAR(shot.get_vspeed(), std::sin(direction) * BULLET_SPEED, 1e-9);
}

TEST(GameEvents, AShotAtThePlayersOwnCentreFliesRight) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    put_player(state.get(), Situation::Standing);
    PlayerTestAccess::set_weapon(&myplayer, WEAPON_PISTOL);
    state->mouse_x = 100;
    state->mouse_y = STANDING_Y;
    ASSERT_TRUE(fire_pistol(state.get()));
    EXPECT_DOUBLE_EQ(state->bullets[0].get_hspeed(), BULLET_SPEED);
    EXPECT_DOUBLE_EQ(state->bullets[0].get_vspeed(), 0);
}

TEST(GameEvents, WithEveryBulletFlyingAClickDoesNothing) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    put_player(state.get(), Situation::Standing);
    PlayerTestAccess::set_weapon(&myplayer, WEAPON_PISTOL);
    for (Bullet& bullet : state->bullets) {
        bullet.create(5, 6, 0);
    }
    EXPECT_TRUE(handle_event(state.get(), button_down(SDL_BUTTON_LEFT)));
    EXPECT_FALSE(fire_pistol(state.get()));
    for (const Bullet& bullet : state->bullets) {
        EXPECT_EQ(bullet.get_x(), 5);
    }
    EXPECT_FALSE(myplayer.get_attacking());
}

TEST(GameLedgeRelease, EndsWhenItCannotMakeProgress) {
    struct Case {
        const char* name;
        std::vector<uint32_t> xs;
        std::vector<std::string> layout;
        int x;
        bool release_left;
    };
    const Case cases[] = {
        // Two platforms 20 pixels apart: every step is undone by a new grab.
        {"caught on both sides",
         {0, 200, 280, 300, 400, 640},
         {".....", ".#.#.", "....."},
         278 + 12,
         true},
        {"caught on both sides, to the right",
         {0, 200, 280, 300, 400, 640},
         {".....", ".#.#.", "....."},
         278 + 12,
         false},
    };
    for (const Case& c : cases) {
        Room room;
        grid_room::build(&room, c.xs, {0, 200, 216, 400}, c.layout);
        const Keys keys;
        auto state = state_with(room, keys);
        place_player(room, c.x, BESIDE_PLATFORM_Y);
        myplayer.check_hanging(state->terrain);
        ASSERT_TRUE(myplayer.get_hanging_r()) << c.name;
        const bool released =
            c.release_left ? release_ledge_left(state.get()) : release_ledge_right(state.get());
        EXPECT_FALSE(released) << c.name;
        EXPECT_TRUE(myplayer.get_hanging_r() || myplayer.get_hanging_l()) << c.name;
    }
}

TEST(GameLedgeRelease, TheReleasedPlayerFallsToTheFloor) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    SoundRecorder sounds;
    put_player(state.get(), Situation::HangingRight);
    ASSERT_TRUE(release_ledge_left(state.get()));
    for (int frame = 0; frame < 60; ++frame) {
        run_frame(state.get(), false);
    }
    EXPECT_EQ(myplayer.get_y(), STANDING_Y);
    EXPECT_EQ(sounds.count(SOUND_LAND), 1);
}

// What a key press can change in the player.
struct PlayerSeen {
    int x, y;
    double hspeed, vspeed;
    bool hanging_l, hanging_r, animated;
    bool operator==(const PlayerSeen& other) const {
        return x == other.x && y == other.y && hspeed == other.hspeed && vspeed == other.vspeed &&
               hanging_l == other.hanging_l && hanging_r == other.hanging_r &&
               animated == other.animated;
    }
};
PlayerSeen seen(const Player& player) {
    return {player.get_x(),       player.get_y(),       player.get_hspeed(),
            player.get_vspeed(),  player.get_hanging_l(), player.get_hanging_r(),
            player.get_animated()};
}

// A press on a player of the caller's own does to it what the game's event
// handling does to the game's player, and leaves the game's player alone.
TEST(GameKeys, APressOnAnyPlayerIsThePressTheGameHandles) {
    const Situation situations[] = {Situation::Standing, Situation::InTheAir,
                                    Situation::HangingRight, Situation::HangingLeft};
    const SDLKey presses[] = {SDLK_w, SDLK_a, SDLK_d, SDLK_s, SDLK_q};
    SoundRecorder sounds;
    for (const bool w_held : {false, true}) {
        Keys keys;
        if (w_held) {
            keys.hold(KEY_W);
        }
        for (const Situation situation : situations) {
            for (const SDLKey key : presses) {
                const std::string name = std::to_string(static_cast<int>(situation)) + " key " +
                                         std::to_string(key) + (w_held ? " W held" : "");
                auto state = state_with(platform_room(), keys);
                put_player(state.get(), situation);
                const Player start = myplayer;
                Player own = start;
                // The game's player stands elsewhere meanwhile.
                put_player(state.get(), Situation::Standing);
                const PlayerSeen parked = seen(myplayer);
                press_key(own, state->terrain, keys.get(), key);
                EXPECT_TRUE(seen(myplayer) == parked) << name;
                myplayer = start;
                handle_event(state.get(), key_event(SDL_KEYDOWN, key));
                EXPECT_TRUE(seen(own) == seen(myplayer)) << name;
                EXPECT_EQ(own.budget_taken(), myplayer.budget_taken()) << name;
            }
        }
    }
}

// Each player's budget counts its own queries only: one spent stops that
// player, whatever another has walked.
TEST(GameKeys, EachPlayersBudgetCountsItsOwnQueries) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    put_player(state.get(), Situation::HangingRight);
    Player other = myplayer;
    other.leave_budget(100);
    EXPECT_EQ(other.budget_left(), 100u);
    EXPECT_EQ(other.budget_taken(), 0u);
    myplayer.leave_budget(PLAYER_FRAME_WALK_STEPS);
    ASSERT_TRUE(release_ledge_left(state.get()));
    EXPECT_GT(myplayer.budget_taken(), 0u);
    EXPECT_EQ(myplayer.budget_left(), PLAYER_FRAME_WALK_STEPS - myplayer.budget_taken());
    EXPECT_EQ(other.budget_left(), 100u);
    EXPECT_EQ(other.budget_taken(), 0u);
    // The same release on the other player, once with its own budget spent.
    Player spent = other;
    spent.leave_budget(0);
    EXPECT_FALSE(release_ledge_left(spent, state->terrain));
    EXPECT_TRUE(spent.get_hanging_r());
    EXPECT_EQ(spent.budget_taken(), 0u);
    ASSERT_TRUE(release_ledge_left(other, state->terrain));
    EXPECT_TRUE(seen(other) == seen(myplayer));
    EXPECT_EQ(other.budget_taken(), myplayer.budget_taken());
    EXPECT_EQ(other.budget_left(), 100 - other.budget_taken());
}

TEST(GameRooms, ChangingRoomResetsTheCameraAndPlacesThePlayerAndNothingElse) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    put_player(state.get(), Situation::Standing);
    PlayerTestAccess::set_speeds(&myplayer, -2.5, 1.5);
    PlayerTestAccess::set_weapon(&myplayer, WEAPON_PISTOL);
    state->bullets[4].create(10, 20, 0);
    state->camera.x = 300;
    state->camera.y = 40;
    ASSERT_TRUE(change_room(state.get(), 0));
    EXPECT_EQ(state->level_index, 0u);
    EXPECT_EQ(state->camera.x, 0);
    EXPECT_EQ(state->camera.y, 0);
    EXPECT_EQ(myplayer.get_x(), 1004);
    EXPECT_EQ(myplayer.get_y(), 180);
    EXPECT_GT(myplayer.get_my_triangle(0), 0);
    EXPECT_EQ(myplayer.get_hspeed(), -2.5);
    EXPECT_EQ(myplayer.get_vspeed(), 1.5);
    EXPECT_EQ(myplayer.get_weapon(), WEAPON_PISTOL);
    EXPECT_FALSE(state->bullets[4].get_destroyed());
    EXPECT_FALSE(myenemydog.get_destroyed()) << "level 0 holds a dog";
    EXPECT_FALSE(mygotoroom.get_destroyed()) << "and an exit";
    EXPECT_EQ(state->room_width, 1280u);
}

TEST(GameRooms, ALevelThatCannotBeReadLeavesTheRoomItsIndexAndTheCamera) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    put_player(state.get(), Situation::Standing);
    state->level_index = 1;
    state->camera.x = 300;
    state->camera.y = 40;
    EXPECT_FALSE(change_room(state.get(), 7));
    EXPECT_EQ(state->level_index, 1u);
    EXPECT_EQ(state->triangle_count, platform_room().triangle_count);
    EXPECT_EQ(myplayer.get_x(), 100);
    EXPECT_EQ(state->camera.x, 300);
    EXPECT_EQ(state->camera.y, 40);
}

// Where the level files cannot be read, an exit fires in every frame the
// player walks in its reach; the view must go on following the player as if
// nothing had happened, not start again from the room's corner each time.
TEST(GameFrames, AnExitToALevelThatCannotBeReadLeavesTheViewWhereItWas) {
    const Room& wide = grid_room::built_once([](Room* room) { grid_room::flat_floor(room, 1280); });
    Keys keys;
    keys.hold(KEY_D);
    auto state = state_with(wide, keys);
    SoundRecorder sounds;
    place_player(wide, 900, STANDING_Y);
    PlayerTestAccess::set_speeds(&myplayer, 1.0, 0);
    mygotoroom.create(900, STANDING_Y);
    // The player well inside the view, clear of both of its margins.
    state->camera.x = 600;
    state->camera.y = 0;
    const TempWorkingDir without_levels;
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_NE(mygotoroom.step(), EXIT_STAY) << "frame " << frame;
        run_frame(state.get(), false);
        EXPECT_EQ(state->camera.x, 600) << "frame " << frame;
        EXPECT_EQ(state->camera.y, 0) << "frame " << frame;
    }
    EXPECT_EQ(state->level_index, 1u);
    EXPECT_GT(myplayer.get_x(), 900);
}

// A room 1280 x 400 whose floor is at y 400, cut into `columns` equal
// columns of two triangles each, so that the same point lies in a different
// row when the count differs.
void columns_room(Room* room, uint32_t columns) {
    std::vector<uint32_t> xs;
    for (uint32_t column = 0; column <= columns; ++column) {
        xs.push_back(1280 * column / columns);
    }
    grid_room::build(room, xs, {0, grid_room::FLOOR_Y}, {std::string(columns, '.')});
}

// One frame in which an exit fires, seen through what each step leaves: the
// bullets move before the exit (a fresh bullet takes its row from the room it
// was fired in), the dog before the exit (it is hurt where it was, and the new
// room's dog stands unmoved where the level puts it), the exit before the
// player (who moves on from the new room's start), the dog before the
// particles (its blood flies in the same frame) and the camera last (it
// follows the player's final position). The bullets and the dog, the player
// and the particles, and the particles and the camera share nothing, so
// their order cannot be seen.
TEST(GameFrames, BulletsDogExitPlayerParticlesAndCameraRunInThatOrder) {
    static Room here;
    static Room there;
    columns_room(&here, 1);
    columns_room(&there, 2);
    // The new room's dog in the air, where a move would start its fall.
    constexpr uint32_t THERE_DOG_X = 1200;
    constexpr uint32_t THERE_DOG_Y = 300;
    there.objects[0][0] = OBJECT_ENEMY_DOG;
    there.objects[0][1] = THERE_DOG_X;
    there.objects[0][2] = THERE_DOG_Y;
    static uint8_t bytes[MAX_ENCODED_LEVEL];
    const size_t length =
        encode_level(there.terrain, there.triangle_count, there.room_width, there.room_height,
                     there.tiles, 0, there.objects, OBJECT_SLOTS, bytes, sizeof bytes);
    ASSERT_GT(length, 0u);
    const TempWorkingDir levels;
    std::filesystem::create_directory("resources");
    levels.write("resources/level0", std::vector<uint8_t>(bytes, bytes + length));

    Keys keys;
    keys.hold(KEY_A);
    auto state = state_with(here, keys);
    SoundRecorder sounds;
    // The player walks left out through the exit, mid-swing at the frame that
    // hurts, with the dog within reach in front.
    place_player(here, 90, STANDING_Y);
    myplayer.set_attacking(true);
    ASSERT_TRUE(myplayer.get_attacking());
    ASSERT_TRUE(myplayer.get_facing());
    PlayerTestAccess::set_image_index(&myplayer, DOG_HIT_FRAME);
    PlayerTestAccess::set_speeds(&myplayer, -1.0, 0);
    mygotoroom.create(90, STANDING_Y);
    myenemydog.create(110, grid_room::standing_y(DOG_HEIGHT));
    myenemydog.set_my_triangles(here.terrain, here.triangle_count);
    // A bullet fired this frame, at a point the two rooms hold in different
    // rows.
    state->bullets[0].create(1000, 300, 0);
    int32_t row_here = -1;
    int32_t row_there = -1;
    set_triangle(here.terrain, &row_here, 1000, 300, here.triangle_count);
    set_triangle(there.terrain, &row_there, 1000, 300, there.triangle_count);
    ASSERT_NE(row_here, row_there);

    run_frame(state.get(), false);

    ASSERT_EQ(state->level_index, 0u) << "the exit fired";
    EXPECT_EQ(state->bullets[0].get_my_triangle(), row_here) << "bullets before the exit";
    int blood = 0;
    for (const Particle& particle : myparticle) {
        if (!particle.get_destroyed()) {
            ++blood;
            EXPECT_EQ(particle.get_life(), PARTICLE_LIFE - 1) << "the dog before the particles";
        }
    }
    EXPECT_EQ(blood, DOG_BLOOD_PER_HIT) << "the dog before the exit";
    EXPECT_EQ(myenemydog.get_x(), static_cast<int>(THERE_DOG_X)) << "the dog before the exit";
    EXPECT_EQ(myenemydog.get_y(), static_cast<int>(THERE_DOG_Y)) << "the dog before the exit";
    EXPECT_EQ(myenemydog.get_vspeed(), 0) << "the dog before the exit";
    EXPECT_EQ(myplayer.get_x(), 1004 - 1)
        << "the exit before the player: one pixel on from the start";
    // The view jumps from the room's corner to keep 213 pixels beside the
    // player's final position.
    EXPECT_EQ(state->camera.x, myplayer.get_x() + 213 - 640) << "the camera after the player";
}

TEST(GameFrames, TheFirstRoomStartsWithAFallAndOneLanding) {
    const Keys keys;
    auto state = state_with(platform_room(), keys);
    SoundRecorder sounds;
    ASSERT_TRUE(change_room(state.get(), 1));
    EXPECT_EQ(myplayer.get_x(), 20);
    EXPECT_EQ(myplayer.get_y(), 180);
    for (int frame = 0; frame < 120; ++frame) {
        run_frame(state.get(), false);
        sounds.tick();
    }
    EXPECT_EQ(myplayer.get_x(), 20);
    EXPECT_GT(myplayer.get_y(), 180);
    EXPECT_TRUE(myplayer.on_ground(state->terrain));
    EXPECT_EQ(myplayer.get_vspeed(), 0);
    EXPECT_EQ(sounds.count(SOUND_LAND), 1);
    EXPECT_EQ(state->camera.x, 0);
}

TEST(GameFrames, AnExitWalkedOutOfLeftLoadsLevelZeroAndTheCameraFollowsAtOnce) {
    Keys keys;
    auto state = state_with(platform_room(), keys);
    SoundRecorder sounds;
    put_player(state.get(), Situation::Standing);
    mygotoroom.create(90, STANDING_Y);
    keys.hold(KEY_A);
    for (int frame = 0; frame < 10 && state->level_index == 1; ++frame) {
        run_frame(state.get(), false);
    }
    ASSERT_EQ(state->level_index, 0u);
    // The player moved on in the new room in the frame of the change, and the
    // camera, reset to the corner, jumped to it.
    EXPECT_LE(myplayer.get_x(), 1004);
    EXPECT_GE(myplayer.get_x(), 1000);
    const int expected_camera =
        std::min(myplayer.get_x() + 213 - 640, static_cast<int>(state->room_width) - 640);
    EXPECT_EQ(state->camera.x, expected_camera);
    EXPECT_GT(state->camera.x, 0);
}

TEST(GameFrames, AHeadlessRunWithEveryInputStaysInsideTheRoom) {
    Keys keys;
    auto state = state_with(platform_room(), keys);
    SoundRecorder sounds;
    ASSERT_TRUE(change_room(state.get(), 1));
    const int held[] = {KEY_D, KEY_A, KEY_W};
    const SDL_Event events[] = {button_down(SDL_BUTTON_LEFT),   button_down(SDL_BUTTON_RIGHT),
                                key_event(SDL_KEYDOWN, SDLK_w), key_event(SDL_KEYDOWN, SDLK_s),
                                key_event(SDL_KEYDOWN, SDLK_a), key_event(SDL_KEYDOWN, SDLK_d)};
    for (int frame = 0; frame < 3000; ++frame) {
        keys.release(KEY_A);
        keys.release(KEY_D);
        keys.release(KEY_W);
        keys.hold(held[(frame / 90) % 3]);
        state->mouse_x = (frame * 7) % 640;
        state->mouse_y = (frame * 3) % 480;
        run_frame(state.get(), false);
        sounds.tick();
        if (frame % 13 == 0) {
            ASSERT_TRUE(handle_event(state.get(), events[(frame / 13) % 6]));
        }
        ASSERT_GE(myplayer.get_x(), 0);
        ASSERT_LE(myplayer.get_x(), static_cast<int>(state->room_width));
        ASSERT_GE(myplayer.get_y(), 0);
        ASSERT_LE(myplayer.get_y(), static_cast<int>(state->room_height));
    }
}

} // namespace
