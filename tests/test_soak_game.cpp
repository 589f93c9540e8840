// Long headless runs of the game's own frame logic on each shipped room, with
// random but seeded input: running, jumps, ledge releases, shots, swings,
// weapon switches and room changes. A frame's events come as players make
// them: several at once in any order, presses released within the frame,
// both buttons together. After every frame the physical invariants of the
// world must hold.
//
// SOAK_FRAMES in the environment sets the frames per run; there are four
// seeded runs per room (the sanitizer build compiles in a smaller default).
#include "fixtures/common/soak.h"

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
#include <cstring>
#include <string>

#ifndef SOAK_FRAMES_DEFAULT
#define SOAK_FRAMES_DEFAULT 250000
#endif

namespace {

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
    // The dog's gravity test is a can_move one pixel down that does not move
    // it, so its cached rows may be those of the corners one pixel lower.
    bool cache_may_be_one_lower;
};

Box player_box() {
    Box box = {"player", myplayer.get_x(), myplayer.get_y(), PLAYER_WIDTH, PLAYER_HEIGHT, {},
               false};
    for (int corner = 0; corner < 4; ++corner) {
        box.rows[corner] = myplayer.get_my_triangle(corner);
    }
    return box;
}

Box dog_box() {
    Box box = {"dog", myenemydog.get_x(), myenemydog.get_y(), DOG_WIDTH, DOG_HEIGHT, {}, true};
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

bool row_holds(int row, int x, int y) {
    return row > 0 && static_cast<uint32_t>(row) < state.triangle_count && x >= 0 && y >= 0 &&
           in_triangle(state.terrain, static_cast<uint32_t>(row), static_cast<uint32_t>(x),
                       static_cast<uint32_t>(y));
}

bool in_some_triangle(int x, int y) {
    for (uint32_t row = 1; row < state.triangle_count; ++row) {
        if (row_holds(static_cast<int>(row), x, y)) {
            return true;
        }
    }
    return false;
}

// Each corner lies in a real triangle, and the row cached for it holds it
// (the cache is where every later collision walk starts).
testing::AssertionResult corners_in_open_space(const Box& box) {
    for (int corner = 0; corner < 4; ++corner) {
        int x = 0;
        int y = 0;
        corner_of(box, corner, &x, &y);
        const int row = box.rows[corner];
        if (row_holds(row, x, y)) {
            continue;
        }
        const bool open = in_some_triangle(x, y);
        if (open && box.cache_may_be_one_lower && row_holds(row, x, y + 1)) {
            continue;
        }
        return testing::AssertionFailure()
               << box.name << " at (" << box.x << ", " << box.y << "): corner " << corner << " ("
               << x << ", " << y << ") cached in row " << row << ", "
               << (open ? "which does not hold it" : "in solid terrain");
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
        result = within("player vspeed", myplayer.get_vspeed(), player_rise, MAX_FALL_SPEED);
    }
    if (result) {
        result = within("dog hspeed", myenemydog.get_hspeed(), -DOG_MAX_SPEED, DOG_MAX_SPEED);
    }
    if (result) {
        // Nothing ever throws the dog upwards.
        result = within("dog vspeed", myenemydog.get_vspeed(), 0, MAX_FALL_SPEED);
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

// A swing is shown by the attack sprite, which alone ends it; a swing that
// goes on under any other sprite (in the air) never ends, and the player,
// who gets neither input nor gravity while swinging, is frozen for good.
testing::AssertionResult swing_can_end() {
    if (myplayer.get_attacking() &&
        myplayer.get_sprite_index() != SPRITE_ATTACK + myplayer.get_weapon()) {
        return testing::AssertionFailure()
               << "swinging at (" << myplayer.get_x() << ", " << myplayer.get_y()
               << ") under sprite " << int{myplayer.get_sprite_index()};
    }
    return testing::AssertionSuccess();
}

// In the air the player moves up or down every frame, bar the top of a jump
// and a knock against a ceiling; one that stays put there for long is held
// by nothing and may never come down.
constexpr uint32_t LONGEST_STILL_IN_THE_AIR = 30;

// A player may hang as long as it likes, but one that has tried to pull up
// or let go this often without leaving the ledge can never leave it.
constexpr uint32_t HOPELESS_TRIES = 40;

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
    // Frames whose batch held three events or more, and batches in the air
    // holding both button presses, by order.
    uint32_t crowded_frames = 0;
    uint32_t right_then_left_in_the_air = 0;
    uint32_t left_then_right_in_the_air = 0;
    // The present spell of frames in the air without moving up or down.
    uint32_t still_in_the_air = 0;
    // The present spell of hanging, and how often the player tried to get
    // off the ledge (pull-ups and releases) during it.
    uint32_t hang_streak = 0;
    uint32_t ways_off_tried = 0;
    int least_x[LEVEL_COUNT] = {1 << 30, 1 << 30};
    int most_x[LEVEL_COUNT] = {-(1 << 30), -(1 << 30)};
};

// The last frames of a run, printed with a broken invariant: what the player
// did and was sent, so that a failure can be read without a debugger.
constexpr int RECORDED_FRAMES = 12;
constexpr int RECORDED_EVENTS = 8;

struct FrameRecord {
    uint32_t frame;
    int x;
    int y;
    double hspeed;
    double vspeed;
    bool attacking;
    bool hanging_l;
    bool hanging_r;
    int sprite;
    double image;
    char held[4];
    char events[RECORDED_EVENTS + 1];
};

FrameRecord recorded[RECORDED_FRAMES];
uint32_t recorded_count = 0;

FrameRecord& current_record() {
    return recorded[recorded_count % RECORDED_FRAMES];
}

void record_frame(uint32_t frame) {
    FrameRecord& record = recorded[++recorded_count % RECORDED_FRAMES];
    record = FrameRecord{
        frame,
        myplayer.get_x(),
        myplayer.get_y(),
        myplayer.get_hspeed(),
        myplayer.get_vspeed(),
        myplayer.get_attacking(),
        myplayer.get_hanging_l(),
        myplayer.get_hanging_r(),
        myplayer.get_sprite_index(),
        myplayer.get_image_position(),
        {keys[SDLK_a] ? 'A' : '-', keys[SDLK_d] ? 'D' : '-', keys[SDLK_w] ? 'W' : '-', '\0'},
        {}};
}

void record_event(char what) {
    char* events = current_record().events;
    const size_t length = std::strlen(events);
    if (length < RECORDED_EVENTS) {
        events[length] = what;
    }
}

std::string recent_frames() {
    std::string text = "\nlast frames (after the moves; keys held; events sent):";
    const uint32_t first =
        recorded_count >= RECORDED_FRAMES ? recorded_count - RECORDED_FRAMES + 1 : 1;
    for (uint32_t n = first; n <= recorded_count; ++n) {
        const FrameRecord& r = recorded[n % RECORDED_FRAMES];
        char line[200];
        std::snprintf(line, sizeof line,
                      "\n  %u: (%d, %d) h %.2f v %.2f%s%s%s sprite %d image %.2f held %s sent %s",
                      r.frame, r.x, r.y, r.hspeed, r.vspeed, r.attacking ? " swinging" : "",
                      r.hanging_l ? " hanging-left" : "", r.hanging_r ? " hanging-right" : "",
                      r.sprite, r.image, r.held, r.events);
        text += line;
    }
    return text;
}

char key_letter(SDLKey key) {
    return key == SDLK_w ? 'W' : key == SDLK_a ? 'A' : key == SDLK_d ? 'D' : 'S';
}

void send_key(SDLKey key) {
    record_event(key_letter(key));
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    ASSERT_TRUE(handle_event(&state, event));
}

// One queued event: a key or a button, pressed or released.
struct Input {
    bool button;
    bool down;
    int code;
};

void send(const Input& input) {
    SDL_Event event = {};
    if (input.button) {
        const uint8_t button = static_cast<uint8_t>(input.code);
        record_event(!input.down                  ? 'u'
                     : button == SDL_BUTTON_LEFT  ? 'L'
                     : button == SDL_BUTTON_RIGHT ? 'R'
                                                  : 'M');
        event.type = input.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
    } else {
        const SDLKey key = static_cast<SDLKey>(input.code);
        record_event(input.down ? key_letter(key) : 'k');
        event.type = input.down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
    }
    ASSERT_TRUE(handle_event(&state, event));
}

// The events of one frame, sent in a shuffled order as they may reach the
// queue: presses, releases, presses released within the same frame.
constexpr int MOST_EVENTS_A_FRAME = 16;
struct Batch {
    Input inputs[MOST_EVENTS_A_FRAME];
    int count = 0;
    void add(bool button, bool down, int code) {
        if (count < MOST_EVENTS_A_FRAME) {
            inputs[count++] = {button, down, code};
        }
    }
    bool holds(bool button, int code) const {
        for (int i = 0; i < count; ++i) {
            if (inputs[i].button == button && inputs[i].down && inputs[i].code == code) {
                return true;
            }
        }
        return false;
    }
};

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
        Batch batch;
        if (press_direction != SDLK_UNKNOWN) {
            batch.add(false, true, press_direction);
            press_direction = SDLK_UNKNOWN;
        }
        const bool hanging = myplayer.get_hanging_l() || myplayer.get_hanging_r();
        // Held against a wall, a player jumps soon; otherwise now and then.
        const bool blocked = (keys[SDLK_a] != keys[SDLK_d]) && myplayer.get_hspeed() == 0;
        if (dice.one_in(hanging ? 90 : (blocked ? 4 : 25))) {
            // A tap released within the frame: the key is up when it is handled.
            press_key(&batch, SDLK_w, dice.one_in(4));
            ++counts->jumps;
            counts->ways_off_tried += hanging;
        }
        if (hanging && dice.one_in(120)) {
            press_key(&batch,
                      dice.one_in(2) ? SDLK_s : (myplayer.get_hanging_r() ? SDLK_a : SDLK_d),
                      dice.one_in(3));
            ++counts->releases;
            ++counts->ways_off_tried;
        }
        if (dice.one_in(30)) {
            press_button(&batch, SDL_BUTTON_LEFT);
        }
        if (dice.one_in(150)) {
            press_button(&batch, SDL_BUTTON_RIGHT);
        }
        // Both buttons at once, as a quick double click with both gives.
        if (dice.one_in(120)) {
            press_button(&batch, SDL_BUTTON_LEFT);
            press_button(&batch, SDL_BUTTON_RIGHT);
        }
        if (dice.one_in(7)) {
            press_button(&batch, SDL_BUTTON_MIDDLE);
        }
        if (dice.one_in(40)) {
            batch.add(false, false, dice.one_in(2) ? SDLK_a : SDLK_d);
        }
        shuffle(&batch);
        count_batch(batch, counts);
        for (int i = 0; i < batch.count && !testing::Test::HasFatalFailure(); ++i) {
            send(batch.inputs[i]);
        }
    }

    // A change falls due every few thousand frames and waits until it could
    // have come from an exit, so that pits and pens do not hold a run for good.
    bool wants_room_change() {
        if (frames_to_change > 0) {
            --frames_to_change;
            return false;
        }
        if (myplayer.get_hspeed() == 0) {
            return false;
        }
        frames_to_change = 5000 + dice.below(25000);
        return true;
    }
    uint32_t any_level() { return dice.below(LEVEL_COUNT); }

  private:
    void press_key(Batch* batch, SDLKey key, bool released_too) {
        batch->add(false, true, key);
        if (released_too) {
            batch->add(false, false, key);
            // SDL's key state already shows the release when the press is handled.
            keys[key] = 0;
        }
    }

    void press_button(Batch* batch, uint8_t button) {
        batch->add(true, true, button);
        if (dice.one_in(2)) {
            batch->add(true, false, button);
        }
    }

    // Any order, but a release stays after its own press.
    void shuffle(Batch* batch) {
        for (int i = batch->count - 1; i > 0; --i) {
            const int j = static_cast<int>(dice.below(static_cast<uint32_t>(i + 1)));
            std::swap(batch->inputs[i], batch->inputs[j]);
        }
        for (int i = 0; i < batch->count; ++i) {
            for (int j = i + 1; j < batch->count; ++j) {
                Input& a = batch->inputs[i];
                Input& b = batch->inputs[j];
                if (!a.down && b.down && a.button == b.button && a.code == b.code) {
                    std::swap(a, b);
                }
            }
        }
    }

    // What the shuffled batch will do, judged before it is sent.
    void count_batch(const Batch& batch, SoakCounts* counts) const {
        const bool left = batch.holds(true, SDL_BUTTON_LEFT);
        const bool right = batch.holds(true, SDL_BUTTON_RIGHT);
        if (left) {
            ++(myplayer.get_weapon() == WEAPON_PISTOL ? counts->shots : counts->swings);
        }
        counts->crowded_frames += batch.count >= 3;
        const bool in_the_air = myplayer.get_sprite_index() == SPRITE_AIR + WEAPON_MELEE ||
                                myplayer.get_sprite_index() == SPRITE_AIR + WEAPON_PISTOL;
        if (left && right && in_the_air) {
            int left_at = 0;
            int right_at = 0;
            for (int i = 0; i < batch.count; ++i) {
                const Input& input = batch.inputs[i];
                if (input.button && input.down) {
                    left_at = input.code == SDL_BUTTON_LEFT ? i : left_at;
                    right_at = input.code == SDL_BUTTON_RIGHT ? i : right_at;
                }
            }
            ++(right_at < left_at ? counts->right_then_left_in_the_air
                                  : counts->left_then_right_in_the_air);
        }
    }

    void choose_direction() {
        const uint32_t choice = dice.below(5);
        keys[SDLK_a] = choice == 0 || choice == 3;
        keys[SDLK_d] = choice == 1 || choice == 3;
        press_direction = keys[SDLK_a] ? SDLK_a : (keys[SDLK_d] ? SDLK_d : SDLK_UNKNOWN);
        hold_frames = 20 + dice.below(600);
    }

    Dice dice;
    uint32_t frames_to_change = 10000;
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
    recorded_count = 0;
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
    // Odd speeds and positions show up within a few frames; long runs are
    // for the rare ones.
    const uint32_t frames = soak_frames(SOAK_FRAMES_DEFAULT);
    ASSERT_TRUE(world_sound("after loading"));
    for (uint32_t frame = 0; frame < frames; ++frame) {
        input.before_frame();
        const uint32_t level_before = state.level_index;
        const int y_before = myplayer.get_y();
        run_frame(&state, false);
        if (state.level_index != level_before) {
            ++counts->exits_taken;
        }
        record_frame(frame);
        ASSERT_TRUE(world_sound("after the frame's moves")) << "frame " << frame << recent_frames();
        // A swing begun by this frame's events shows from the next frame's moves on.
        ASSERT_TRUE(swing_can_end()) << "frame " << frame << recent_frames();
        const bool in_the_air = !myplayer.get_hanging_l() && !myplayer.get_hanging_r() &&
                                !myplayer.on_ground(state.terrain);
        const bool still = in_the_air && myplayer.get_y() == y_before;
        counts->still_in_the_air = still ? counts->still_in_the_air + 1 : 0;
        ASSERT_LT(counts->still_in_the_air, LONGEST_STILL_IN_THE_AIR)
            << "held in the air at frame " << frame << recent_frames();
        input.events(counts);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << "frame " << frame;
        // Only while running sideways, as an exit fires: a change in the middle
        // of a swing would drop the player into the air with the swing still
        // on, a state the game itself never reaches.
        if (input.wants_room_change()) {
            change_room(&state, input.any_level());
            ++counts->forced_changes;
        }
        ASSERT_TRUE(world_sound("after the frame's events"))
            << "frame " << frame << recent_frames();
        ASSERT_TRUE(particles_age_and_fall()) << "frame " << frame << recent_frames();
        const bool hanging = myplayer.get_hanging_l() || myplayer.get_hanging_r();
        counts->frames_hanging += hanging;
        counts->hang_streak = hanging ? counts->hang_streak + 1 : 0;
        counts->ways_off_tried = hanging ? counts->ways_off_tried : 0;
        ASSERT_LT(counts->ways_off_tried, HOPELESS_TRIES)
            << "stuck on a ledge for " << counts->hang_streak << " frames at frame " << frame
            << recent_frames();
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
                "%d .. %d in level 0, %d .. %d in level 1; %u frames of 3 events or more, "
                "both buttons in the air %u times right first, %u times left first\n",
                counts.frames, counts.shots, counts.swings, counts.jumps, counts.releases,
                counts.exits_taken, counts.forced_changes, counts.frames_hanging,
                counts.particles_seen, counts.least_x[0], counts.most_x[0], counts.least_x[1],
                counts.most_x[1], counts.crowded_frames, counts.right_then_left_in_the_air,
                counts.left_then_right_in_the_air);
}

// The run must have done what it claims to soak, or a quiet pass means nothing.
void expect_exercised(const SoakCounts& counts) {
    EXPECT_GT(counts.shots, 0u);
    EXPECT_GT(counts.swings, 0u);
    EXPECT_GT(counts.jumps, 0u);
    EXPECT_GT(counts.exits_taken + counts.forced_changes, 0u);
    EXPECT_GT(counts.crowded_frames, 0u);
    EXPECT_GT(counts.right_then_left_in_the_air, 0u);
    EXPECT_GT(counts.left_then_right_in_the_air, 0u);
}

struct SoakCase {
    uint32_t level;
    uint64_t seed;
};

class GameSoak : public testing::TestWithParam<SoakCase> {};

TEST_P(GameSoak, WorldStaysSound) {
    SoakCounts counts;
    soak(GetParam().level, GetParam().seed, &counts);
    report(counts);
    if (!HasFatalFailure()) {
        expect_exercised(counts);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedRooms, GameSoak,
                         testing::Values(SoakCase{0, 20240}, SoakCase{0, 31}, SoakCase{0, 8191},
                                         SoakCase{0, 65521}, SoakCase{1, 977}, SoakCase{1, 4242},
                                         SoakCase{1, 123457}, SoakCase{1, 99991}),
                         [](const testing::TestParamInfo<SoakCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

// Found by the soak on an earlier version of level 1: a player whose box
// straddles a thin ledge close to a wall hangs with its push away from the
// ledge blocked by the wall. Whatever the player then tries, it must get off.
// The room: open space 100..300 x 0..300 around a solid ledge 116..196 x
// 150..160, 16 pixels from the wall, less than the player is wide.
void load_wedge_room() {
    static Room room;
    room = Room();
    room.room_width = 640;
    room.room_height = 480;
    const uint32_t outer[4][2] = {{100, 0}, {300, 0}, {300, 300}, {100, 300}};
    const uint32_t ledge[4][2] = {{116, 150}, {196, 150}, {196, 160}, {116, 160}};
    // Each side of the ring between the two rectangles is a convex
    // quadrilateral of two triangles.
    for (int side = 0; side < 4; ++side) {
        const uint32_t* a = outer[side];
        const uint32_t* b = outer[(side + 1) % 4];
        const uint32_t* c = ledge[(side + 1) % 4];
        const uint32_t* d = ledge[side];
        const uint32_t halves[2][6] = {{a[0], a[1], b[0], b[1], c[0], c[1]},
                                       {a[0], a[1], c[0], c[1], d[0], d[1]}};
        for (const auto& half : halves) {
            std::memcpy(room.terrain[room.triangle_count++], half, sizeof half);
        }
    }
    static uint8_t bytes[MAX_ENCODED_LEVEL];
    const size_t length =
        encode_level(room.terrain, room.triangle_count, room.room_width, room.room_height,
                     room.tiles, 0, room.objects, OBJECT_SLOTS, bytes, sizeof bytes);
    ASSERT_GT(length, 0u);
    ByteSource source;
    source.data = bytes;
    source.size = length;
    ASSERT_TRUE(load_game_level(&source, state.terrain, &state.triangle_count, &state.room_width,
                                &state.room_height, state.tiles, &state.tileset, 1));
}

TEST(GameSoakFindings, APlayerWedgedBetweenAWallAndAThinLedgeCanGetOff) {
    start_in_level(1);
    load_wedge_room();
    // Top corners at the wall and on the ledge, bottom corners below it.
    constexpr int WEDGED_X = 112;
    constexpr int WEDGED_Y = 150 + PLAYER_HEIGHT / 2;
    myplayer.set_xy(WEDGED_X, WEDGED_Y);
    myplayer.set_my_triangles(state.terrain, state.triangle_count);

    bool got_off = false;
    auto frames = [&](int count) {
        for (int frame = 0; frame < count && !got_off; ++frame) {
            run_frame(&state, false);
            got_off = !myplayer.get_hanging_l() && !myplayer.get_hanging_r() &&
                      std::abs(myplayer.get_x() - WEDGED_X) > PLAYER_WIDTH;
        }
    };
    // A pull-up, both ways of letting go, then running either way.
    for (SDLKey key : {SDLK_w, SDLK_s, SDLK_a, SDLK_d}) {
        keys[SDLK_w] = key == SDLK_w;
        send_key(key);
        frames(60);
    }
    keys[SDLK_w] = 0;
    for (SDLKey held : {SDLK_d, SDLK_a}) {
        keys[held] = 1;
        frames(240);
        keys[held] = 0;
    }
    // Running east along the ledge's top, the box's top-left corner can come
    // to rest one pixel over the ledge's far end, a hang like any other,
    // which a let-go ends.
    send_key(SDLK_s);
    frames(60);
    EXPECT_TRUE(got_off) << "still at (" << myplayer.get_x() << ", " << myplayer.get_y()
                         << "), hanging left " << int{myplayer.get_hanging_l()} << " right "
                         << int{myplayer.get_hanging_r()};
}

} // namespace
