// Arbitrary bytes as a level file in the game's resources. A refused file
// leaves the room as it was; an accepted one holds what the file says and
// keeps what lies outside it. A file refused only for its neighbour words is
// also played with the words the editor would write for its triangles, so
// any geometry an author could build gets played. The game then plays a
// second on the room, with its objects wherever the file put them and keys
// taken from the file's own bytes: every frame must end, walk no more than
// FRAME_WALK_STEP_BOUND collision steps, touch nothing outside its arrays,
// keep the speeds within their limits and, once the player's box has been
// wholly in the room's open space, leave none of its corners outside it (the
// open space judged exactly, as the design defines it).
#include "game_loop.h"
#include "globals.h"
#include "level_file.h"
#include "level_oracle.h"
#include "level_reader.h"
#include "room_compare.h"
#include "terrain_functions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t FRAMES_PLAYED = 60;

Room room;
Room before;
GameState game;
// The terrain the player was last judged in; a room change replaces it.
Triangle judged_terrain[TERRAIN_ROWS];
fuzz::OpenSpaceWatch player_watch;
uint8_t keys[SDLK_LAST];
// The input with the neighbour words the writer would compute.
uint8_t repaired[32768];

void silent_play(void*, uint32_t) {}
void silent_volume(void*, uint32_t, uint8_t) {}
bool never_playing(void*, uint32_t) {
    return false;
}
const SoundSink SILENT = {nullptr, silent_play, silent_volume, never_playing};

// Every input starts from the same world, so a crash repeats from its input alone.
void reset_world() {
    myplayer = Player();
    myenemydog = EnemyDog();
    mygotoroom = GoToRoom();
    for (Particle& particle : myparticle) {
        particle = Particle();
    }
    mysound.set_sink(&SILENT);
    std::memset(keys, 0, sizeof keys);
}

bool speeds_within_limits() {
    const double player_h = myplayer.get_hspeed();
    const double player_v = myplayer.get_vspeed();
    const double dog_h = myenemydog.get_hspeed();
    const double dog_v = myenemydog.get_vspeed();
    return std::isfinite(player_h) && std::fabs(player_h) <= PLAYER_MAX_SPEED &&
           std::isfinite(player_v) && player_v >= PLAYER_HIGH_JUMP_SPEED &&
           player_v <= MAX_FALL_SPEED && std::isfinite(dog_h) &&
           std::fabs(dog_h) <= DOG_MAX_SPEED && std::isfinite(dog_v) && dog_v >= 0 &&
           dog_v <= MAX_FALL_SPEED;
}

void check_player_in_open_space() {
    if (std::memcmp(judged_terrain, game.terrain, sizeof judged_terrain) != 0) {
        std::memcpy(judged_terrain, game.terrain, sizeof judged_terrain);
        player_watch.restart();
    }
    fuzz::check(player_watch.box_stays_open(game.terrain, game.triangle_count, myplayer.get_x(),
                                            myplayer.get_y(), PLAYER_WIDTH, PLAYER_HEIGHT),
                "no corner of the player's box leaves the open space");
}

// Each frame's keys and clicks come from one byte of the file, in turn.
void play(const uint8_t* data, size_t size) {
    game = GameState();
    game.keys = keys;
    game.level_index = static_cast<uint32_t>(size % LEVEL_COUNT);
    std::memcpy(game.terrain, room.terrain, sizeof game.terrain);
    game.triangle_count = room.triangle_count;
    game.room_width = room.room_width;
    game.room_height = room.room_height;
    std::memcpy(game.tiles, room.tiles, sizeof game.tiles);
    game.tileset = room.tileset;
    std::memcpy(judged_terrain, game.terrain, sizeof judged_terrain);
    player_watch.restart();
    for (uint32_t frame = 0; frame < FRAMES_PLAYED; ++frame) {
        const uint8_t input = size == 0 ? 0 : data[(frame * 131u) % size];
        keys[SDLK_a] = input & 1;
        keys[SDLK_d] = (input >> 1) & 1;
        keys[SDLK_w] = (input >> 2) & 1;
        game.mouse_x = (input * 5) % WINDOW_WIDTH;
        game.mouse_y = (input * 3) % WINDOW_HEIGHT;
        run_frame(&game, false);
        fuzz::check(speeds_within_limits(), "speeds stay within their limits");
        static const SDLKey KEYS[] = {SDLK_w, SDLK_a, SDLK_d, SDLK_s};
        SDL_Event event = {};
        if ((input >> 3) & 1) {
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = KEYS[(input >> 4) & 3];
            handle_event(&game, event);
        }
        if ((input >> 6) != 0) {
            event.type = SDL_MOUSEBUTTONDOWN;
            event.button.button = static_cast<uint8_t>(input >> 6);
            handle_event(&game, event);
        }
        fuzz::check(frame_walk_steps(&game) <= FRAME_WALK_STEP_BOUND,
                    "a frame walks at most FRAME_WALK_STEP_BOUND steps");
        check_player_in_open_space();
    }
}

bool load_into(Room* target, const uint8_t* data, size_t size, uint32_t level_index) {
    ByteSource source;
    source.data = data;
    source.size = size;
    return load_game_level(&source, target->terrain, &target->triangle_count, &target->room_width,
                           &target->room_height, target->tiles, &target->tileset, level_index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reset_world();
    fuzz::fill_with_marker(&room);
    before = room;
    fuzz::check(!load_into(&room, data, size, LEVEL_COUNT), "only levels 0 and 1 exist");
    fuzz::check(fuzz::same_room(room, before), "a refused level index changes nothing");

    // Either level, so that both start positions meet every terrain.
    const uint32_t level_index = static_cast<uint32_t>(size % LEVEL_COUNT);
    const bool loaded = load_into(&room, data, size, level_index);
    const fuzz::Layout layout = fuzz::check_load(data, size, loaded, room, before);
    if (loaded) {
        play(data, size);
        return 0;
    }
    if (!layout.well_formed_vertices || size > sizeof repaired) {
        return 0;
    }
    std::memcpy(repaired, data, size);
    for (uint32_t row = 1; row < layout.triangle_count; ++row) {
        uint32_t words[3];
        fuzz::expected_neighbours(data, layout.triangle_count, row, words);
        for (uint32_t k = 0; k < 3; ++k) {
            uint8_t* at =
                repaired + HEADER_BYTES + size_t{ROW_BYTES} * (row - 1) + 4 * (NEIGHBOUR_WORD + k);
            for (int byte = 0; byte < 4; ++byte) {
                at[byte] = static_cast<uint8_t>(words[k] >> (8 * byte));
            }
        }
    }
    reset_world();
    fuzz::check(load_into(&room, repaired, size, level_index),
                "a file with the writer's neighbour words loads");
    play(repaired, size);
    return 0;
}
