// Long headless runs of the game's own frame logic on each shipped room, with
// random but seeded input: running, jumps, ledge releases, shots, swings,
// weapon switches and room changes. After every frame the physical
// invariants of the world must hold.
//
// SOAK_FRAMES in the environment sets the frames per room (the sanitizer
// build compiles in a smaller default).
#include "game_loop.h"
#include "globals.h"
#include "gmath.h"
#include "level_reader.h"
#include "terrain_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#ifndef SOAK_FRAMES_DEFAULT
#define SOAK_FRAMES_DEFAULT 100000
#endif

namespace {

// Odd speeds and positions show up within a few frames; long runs are for the
// rare ones.
uint32_t soak_frames() {
    const char* text = std::getenv("SOAK_FRAMES");
    if (text != nullptr && std::atol(text) > 0) {
        return static_cast<uint32_t>(std::atol(text));
    }
    return SOAK_FRAMES_DEFAULT;
}

// A small seeded generator, so that a failing run repeats exactly.
class Dice {
  public:
    explicit Dice(uint64_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    // True once in `n` throws.
    bool one_in(uint32_t n) { return next() % n == 0; }
    uint32_t below(uint32_t n) { return next() % n; }

  private:
    uint64_t state;
};

void silent_play(void*, uint32_t) {}
void silent_volume(void*, uint32_t, uint8_t) {}
bool never_playing(void*, uint32_t) {
    return false;
}
const SoundSink SILENT = {nullptr, silent_play, silent_volume, never_playing};

// The keyboard state the player reads, as SDL keeps it.
uint8_t keys[SDLK_LAST];
GameState state;

struct Box {
    const char* name;
    int x;
    int y;
    int width;
    int height;
    int rows[4];
};

Box player_box() {
    Box box = {"player", myplayer.get_x(), myplayer.get_y(), PLAYER_WIDTH, PLAYER_HEIGHT, {}};
    for (int corner = 0; corner < 4; ++corner) {
        box.rows[corner] = myplayer.get_my_triangle(corner);
    }
    return box;
}

Box dog_box() {
    Box box = {"dog", myenemydog.get_x(), myenemydog.get_y(), DOG_WIDTH, DOG_HEIGHT, {}};
    for (int corner = 0; corner < 4; ++corner) {
        box.rows[corner] = myenemydog.get_my_triangle(corner);
    }
    return box;
}

// Corner numbering as everywhere in the game: 0 top left, then clockwise.
void corner_of(const Box& box, int corner, int* x, int* y) {
    const int left = box.x - box.width / 2;
    const int top = box.y - box.height / 2;
    *x = (corner == 1 || corner == 2) ? left + box.width : left;
    *y = corner >= 2 ? top + box.height : top;
}

bool in_some_triangle(int x, int y) {
    for (uint32_t row = 1; row < state.triangle_count; ++row) {
        if (in_triangle(state.terrain, row, static_cast<uint32_t>(x), static_cast<uint32_t>(y))) {
            return true;
        }
    }
    return false;
}

// Each corner lies in a real triangle, and the row cached for it is one that
// holds it (the cache is what every later collision walk starts from).
testing::AssertionResult corners_in_open_space(const Box& box) {
    for (int corner = 0; corner < 4; ++corner) {
        int x = 0;
        int y = 0;
        corner_of(box, corner, &x, &y);
        const int row = box.rows[corner];
        const bool cached = row > 0 && static_cast<uint32_t>(row) < state.triangle_count &&
                            x >= 0 && y >= 0 &&
                            in_triangle(state.terrain, static_cast<uint32_t>(row),
                                        static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        if (!cached) {
            return testing::AssertionFailure()
                   << box.name << " at (" << box.x << ", " << box.y << "): corner " << corner
                   << " (" << x << ", " << y << ") cached in row " << row << ", "
                   << (x >= 0 && y >= 0 && in_some_triangle(x, y) ? "which does not hold it"
                                                                  : "in solid terrain");
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult within(const char* what, double value, double lowest, double highest) {
    if (std::isfinite(value) && value >= lowest && value <= highest) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << what << " is " << value << ", outside " << lowest << " .. " << highest;
}

testing::AssertionResult speeds_within_limits() {
    // Gravity stops at the fall speed; only a jump or a climb-off moves up.
    const double player_rise = std::fmin(PLAYER_HIGH_JUMP_SPEED, PLAYER_LOW_JUMP_SPEED);
    auto result =
        within("player hspeed", myplayer.get_hspeed(), -PLAYER_MAX_SPEED, PLAYER_MAX_SPEED);
    if (result) {
        result = within("player vspeed", myplayer.get_vspeed(), player_rise, PLAYER_MAX_FALL_SPEED);
    }
    if (result) {
        result = within("dog hspeed", myenemydog.get_hspeed(), -DOG_MAX_SPEED, DOG_MAX_SPEED);
    }
    if (result) {
        // Nothing ever throws the dog upwards.
        result = within("dog vspeed", myenemydog.get_vspeed(), 0, DOG_MAX_FALL_SPEED);
    }
    return result;
}

// Live bullets are finite and inside the band in which they are kept; past
// it they are freed, so the pool never runs dry for good.
testing::AssertionResult bullets_in_flight_band() {
    for (const Bullet& bullet : state.bullets) {
        if (bullet.get_destroyed()) {
            continue;
        }
        auto result =
            within("bullet x", bullet.get_x(), -BULLET_REACH, MAX_ROOM_WIDTH + BULLET_REACH);
        if (result) {
            result =
                within("bullet y", bullet.get_y(), -BULLET_REACH, MAX_ROOM_HEIGHT + BULLET_REACH);
        }
        if (result) {
            result = within("bullet speed", std::hypot(bullet.get_hspeed(), bullet.get_vspeed()),
                            BULLET_SPEED - 1e-9, BULLET_SPEED + 1e-9);
        }
        if (!result) {
            return result;
        }
    }
    return testing::AssertionSuccess();
}

// Frames each particle slot has been live in a row, at the ends of frames.
uint32_t particle_live_frames[PARTICLE_POOL_SIZE];

// A particle lives at most its life in frames, finite, and falls no faster
// than its limit.
testing::AssertionResult particles_age_and_fall() {
    for (int index = 0; index < PARTICLE_POOL_SIZE; ++index) {
        const Particle& particle = myparticle[index];
        if (particle.get_destroyed()) {
            particle_live_frames[index] = 0;
            continue;
        }
        ++particle_live_frames[index];
        if (particle_live_frames[index] > PARTICLE_LIFE - 1u) {
            return testing::AssertionFailure() << "particle " << index << " live for "
                                               << particle_live_frames[index] << " frames";
        }
        // The dog throws blood before the particles move, so a particle has
        // lost one frame of life by the end of the frame that made it.
        auto result = within("particle life", particle.get_life(), 1, PARTICLE_LIFE - 1);
        if (result) {
            result = within("particle vspeed", particle.get_vspeed(), -2, PARTICLE_MAX_FALL_SPEED);
        }
        if (result) {
            result = within("particle x", particle.get_x(), -1e6, 1e6);
        }
        if (result) {
            result = within("particle y", particle.get_y(), -1e6, 1e6);
        }
        if (!result) {
            return result;
        }
    }
    return testing::AssertionSuccess();
}

// What a run did, so that a soak that never shot or changed rooms shows.
struct SoakCounts {
    uint32_t frames = 0;
    uint32_t shots = 0;
    uint32_t swings = 0;
    uint32_t jumps = 0;
    uint32_t releases = 0;
    uint32_t exits_taken = 0;
    uint32_t forced_changes = 0;
    uint32_t frames_hanging = 0;
    uint32_t particles_seen = 0;
    int least_x[LEVEL_COUNT] = {1 << 30, 1 << 30};
    int most_x[LEVEL_COUNT] = {-(1 << 30), -(1 << 30)};
};

void send_key(SDLKey key) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    ASSERT_TRUE(handle_event(&state, event));
}

void send_button(uint8_t button) {
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    ASSERT_TRUE(handle_event(&state, event));
}

// Holds a direction for a while, then another, like a player crossing the
// room; jumps, shots and swings come at random moments.
class RandomPlayer {
  public:
    explicit RandomPlayer(uint64_t seed) : dice(seed) {}

    void before_frame() {
        if (hold_frames == 0) {
            choose_direction();
        }
        --hold_frames;
        keys[SDLK_w] = dice.one_in(3) ? 1 : keys[SDLK_w];
        if (dice.one_in(20)) {
            keys[SDLK_w] = 0;
        }
        state.mouse_x = static_cast<int>(dice.below(WINDOW_WIDTH));
        state.mouse_y = static_cast<int>(dice.below(WINDOW_HEIGHT));
    }

    void events(SoakCounts* counts) {
        if (press_direction != SDLK_UNKNOWN) {
            send_key(press_direction);
            press_direction = SDLK_UNKNOWN;
        }
        const bool hanging = myplayer.get_hanging_l() || myplayer.get_hanging_r();
        // Held against a wall, a player jumps soon; otherwise now and then.
        const bool blocked = (keys[SDLK_a] != keys[SDLK_d]) && myplayer.get_hspeed() == 0;
        if (dice.one_in(hanging ? 90 : (blocked ? 4 : 25))) {
            send_key(SDLK_w);
            ++counts->jumps;
        }
        if (hanging && dice.one_in(120)) {
            send_key(dice.one_in(2) ? SDLK_s : (myplayer.get_hanging_r() ? SDLK_a : SDLK_d));
            ++counts->releases;
        }
        if (dice.one_in(30)) {
            if (myplayer.get_weapon() == WEAPON_PISTOL) {
                ++counts->shots;
            } else {
                ++counts->swings;
            }
            send_button(SDL_BUTTON_LEFT);
        }
        if (dice.one_in(400)) {
            send_button(SDL_BUTTON_RIGHT);
        }
        if (dice.one_in(7)) {
            send_button(SDL_BUTTON_MIDDLE);
        }
    }

    bool wants_room_change() { return dice.one_in(6000); }
    uint32_t any_level() { return dice.below(LEVEL_COUNT); }

  private:
    void choose_direction() {
        const uint32_t choice = dice.below(5);
        keys[SDLK_a] = choice == 0 || choice == 3;
        keys[SDLK_d] = choice == 1 || choice == 3;
        press_direction = keys[SDLK_a] ? SDLK_a : (keys[SDLK_d] ? SDLK_d : SDLK_UNKNOWN);
        hold_frames = 20 + dice.below(600);
    }

    Dice dice;
    uint32_t hold_frames = 0;
    SDLKey press_direction = SDLK_UNKNOWN;
};

void start_in_level(uint32_t level) {
    myplayer = Player();
    myenemydog = EnemyDog();
    mygotoroom = GoToRoom();
    for (Particle& particle : myparticle) {
        particle = Particle();
    }
    for (uint32_t& frames : particle_live_frames) {
        frames = 0;
    }
    mysound.set_sink(&SILENT);
    for (uint8_t& key : keys) {
        key = 0;
    }
    state = GameState();
    state.keys = keys;
    state.level_index = level;
    ASSERT_TRUE(load_terrain(state.terrain, &state.triangle_count, &state.room_width,
                             &state.room_height, state.tiles, &state.tileset, level));
    ASSERT_FALSE(myenemydog.get_destroyed()) << "each shipped room places its dog";
}

testing::AssertionResult world_sound(const char* when) {
    auto result = corners_in_open_space(player_box());
    if (result) {
        result = corners_in_open_space(dog_box());
    }
    if (result) {
        result = speeds_within_limits();
    }
    if (result) {
        result = bullets_in_flight_band();
    }
    if (!result) {
        result << " (" << when << ")";
    }
    return result;
}

void soak(uint32_t level, uint64_t seed, SoakCounts* counts) {
    start_in_level(level);
    gmath::seed_random(static_cast<unsigned>(seed));
    RandomPlayer input(seed);
    const uint32_t frames = soak_frames();
    ASSERT_TRUE(world_sound("after loading"));
    for (uint32_t frame = 0; frame < frames; ++frame) {
        input.before_frame();
        const uint32_t level_before = state.level_index;
        run_frame(&state, false);
        if (state.level_index != level_before) {
            ++counts->exits_taken;
        }
        ASSERT_TRUE(world_sound("after the frame's moves")) << "frame " << frame;
        input.events(counts);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << "frame " << frame;
        if (input.wants_room_change()) {
            change_room(&state, input.any_level());
            ++counts->forced_changes;
        }
        ASSERT_TRUE(world_sound("after the frame's events")) << "frame " << frame;
        ASSERT_TRUE(particles_age_and_fall()) << "frame " << frame;
        counts->frames_hanging += myplayer.get_hanging_l() || myplayer.get_hanging_r();
        const uint32_t now = state.level_index % LEVEL_COUNT;
        counts->least_x[now] = std::min(counts->least_x[now], myplayer.get_x());
        counts->most_x[now] = std::max(counts->most_x[now], myplayer.get_x());
        for (const Particle& particle : myparticle) {
            counts->particles_seen += !particle.get_destroyed();
        }
        ++counts->frames;
    }
}

void report(const SoakCounts& counts) {
    testing::Test::RecordProperty("frames", static_cast<int>(counts.frames));
    std::printf("%u frames: %u shots, %u swings, %u jumps, %u releases, %u exits taken, "
                "%u forced room changes, %u frames hanging, %u particle-frames; player x "
                "%d .. %d in level 0, %d .. %d in level 1\n",
                counts.frames, counts.shots, counts.swings, counts.jumps, counts.releases,
                counts.exits_taken, counts.forced_changes, counts.frames_hanging,
                counts.particles_seen, counts.least_x[0], counts.most_x[0], counts.least_x[1],
                counts.most_x[1]);
}

// The run must have done what it claims to soak, or a quiet pass means nothing.
void expect_exercised(const SoakCounts& counts) {
    EXPECT_GT(counts.shots, 0u);
    EXPECT_GT(counts.swings, 0u);
    EXPECT_GT(counts.jumps, 0u);
    EXPECT_GT(counts.exits_taken + counts.forced_changes, 0u);
}

TEST(GameSoak, WorldStaysSoundStartingInLevel0) {
    SoakCounts counts;
    soak(0, 20240, &counts);
    report(counts);
    if (!HasFatalFailure()) {
        expect_exercised(counts);
    }
}

TEST(GameSoak, WorldStaysSoundStartingInLevel1) {
    SoakCounts counts;
    soak(1, 977, &counts);
    report(counts);
    if (!HasFatalFailure()) {
        expect_exercised(counts);
    }
}

} // namespace
