/*
 * Loads a level in two stages: the body is read into a static scratch, and the room is replaced
 * only once that read has succeeded. The player's placement and the object records follow, since
 * they need the new terrain. load_terrain supplies the file and closes it on either result. With
 * one shared scratch, two loads must not overlap.
 */
#include "level_reader.h"

#include "level_objects.h"
#include "safe_file.h"

#include <cstdio>

namespace {
const char* const LEVEL_PATHS[LEVEL_COUNT] = {"resources/level0", "resources/level1"};

// Static scratch: a room change allocates nothing.
LevelBody game_scratch;
} // namespace

bool load_game_level(ByteSource* source, Triangle* terrain, uint32_t* triangle_count,
                     uint32_t* room_width, uint32_t* room_height, TileColumn* tiles,
                     uint8_t* tileset, uint32_t level_index) {
    if (level_index >= LEVEL_COUNT || !read_level_body(source, &game_scratch)) {
        return false;
    }
    commit_level_body(game_scratch, terrain, triangle_count, room_width, room_height, tiles,
                      tileset);
    place_player_at_start(level_index, terrain, *triangle_count);
    uint32_t kind = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    while (read_object_record(source, &kind, &x, &y)) {
        if (object_within_room_limits(x, y)) {
            create_level_object(kind, x, y, terrain, *triangle_count);
        }
    }
    // A record that cannot be read just ends the list: the room is already replaced, so the load
    // still counts as done.
    return true;
}

bool load_terrain(Triangle* terrain, uint32_t* triangle_count, uint32_t* room_width,
                  uint32_t* room_height, TileColumn* tiles, uint8_t* tileset,
                  uint32_t level_index) {
    // Tested here too, because the index picks the path before load_game_level can check it.
    if (level_index >= LEVEL_COUNT) {
        return false;
    }
    std::FILE* file = open_regular_file(LEVEL_PATHS[level_index]);
    if (file == nullptr) {
        return false;
    }
    ByteSource source;
    source.file = file;
    const bool loaded = load_game_level(&source, terrain, triangle_count, room_width, room_height,
                                        tiles, tileset, level_index);
    std::fclose(file);
    return loaded;
}
