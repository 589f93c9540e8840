/*
 * Applies a level's start position and object records to the global player, dog and exit.
 * note_level_object only fills a LevelObjects and create_level_objects acts on it, so the noting
 * has to be finished first.
 */
#include "level_objects.h"

#include "globals.h"

void place_player_at_start(uint32_t level_index, const Triangle* terrain, uint32_t triangle_count) {
    // An index without a start entry leaves the player where it stands; the terrain is handed over
    // either way.
    if (level_index < START_COUNT) {
        myplayer.set_xy(START_X[level_index], START_Y);
    }
    myplayer.set_my_triangles(terrain, triangle_count);
}

void note_level_object(LevelObjects* objects, uint32_t kind, uint32_t x, uint32_t y) {
    if (kind == OBJECT_ENEMY_DOG) {
        objects->dog = true;
        objects->dog_x = x;
        objects->dog_y = y;
    } else if (kind == OBJECT_GO_TO_ROOM) {
        objects->exit = true;
        objects->exit_x = x;
        objects->exit_y = y;
    }
}

void create_level_objects(const LevelObjects& objects, const Triangle* terrain,
                          uint32_t triangle_count) {
    if (objects.dog) {
        myenemydog.create(static_cast<int>(objects.dog_x), static_cast<int>(objects.dog_y));
        myenemydog.set_my_triangles(terrain, triangle_count);
    }
    if (objects.exit) {
        mygotoroom.create(static_cast<int32_t>(objects.exit_x),
                          static_cast<int32_t>(objects.exit_y));
    }
}
