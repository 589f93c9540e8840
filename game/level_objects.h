// Where a freshly read level puts its live objects: the player at the level's
// start, then the dog and the exit that the object records name.
#pragma once

#include "room.h"

#include <cstdint>

// Where the player enters each level: level 0 from its right side, level 1
// from its left.
constexpr int32_t START_X[] = {1004, 20};
constexpr int32_t START_Y = 180;
constexpr uint32_t START_COUNT = sizeof(START_X) / sizeof(START_X[0]);

void place_player_at_start(uint32_t level_index, const Triangle* terrain, uint32_t triangle_count);

// The game has one dog and one exit, and the last record of each kind wins.
// Records are only noted while the list is read; each object is then created
// once, since creating the dog rebuilds its corner rows by a full search and
// a long list would otherwise cost that search per record.
struct LevelObjects {
    bool dog = false;
    uint32_t dog_x = 0;
    uint32_t dog_y = 0;
    bool exit = false;
    uint32_t exit_x = 0;
    uint32_t exit_y = 0;
};
// Kinds other than the dog and the exit are ignored.
void note_level_object(LevelObjects* objects, uint32_t kind, uint32_t x, uint32_t y);
// Creates the dog and the exit that were noted; the others keep their state.
void create_level_objects(const LevelObjects& objects, const Triangle* terrain,
                          uint32_t triangle_count);
