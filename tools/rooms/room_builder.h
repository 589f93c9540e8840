// Builds a level from its source: triangulates the open space, fills the tile
// layer with the editor's own fill and mends what the fill leaves bare, lays
// the hand-painted tiles over it and places the objects.
#pragma once

#include "room.h"
#include "room_source.h"

#include <string>

namespace rooms {

// Tile codes by what the fill means by them.
constexpr uint8_t SOLID_FIRST = 12;
constexpr uint8_t SOLID_CHOICES = 7;

struct BuildReport {
    uint32_t triangles = 0;
    // Cells wholly in rock that the fill left empty or gave a corner piece,
    // and empty ends of a floor or ceiling run, that were given a code.
    uint32_t mended_cells = 0;
};

// False with the reason in `error` when the source breaks a limit of the
// room model or its rings cannot be triangulated. `room` is fully replaced.
bool build_room(const RoomSource& source, Room* room, BuildReport* report, std::string* error);

// Writes the room with the editor's writer. save_terrain always writes
// "output" in the working directory, so it runs in a scratch folder beside
// `path`; an author's own "output" is never touched.
bool write_level(const Room& room, const std::string& path, std::string* error);

} // namespace rooms
