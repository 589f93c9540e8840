// The level file: little-endian words, no magic number. The readers check a
// whole file into scratch storage before anything of the room is replaced, so
// a file that breaks the room's limits leaves the room exactly as it was.
#pragma once

#include "neighbour_words.h"
#include "room.h"
#include "safe_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr const char* EDITOR_LEVEL_FILE = "output";
constexpr uint32_t HEADER_BYTES = 12;
constexpr uint32_t ROW_BYTES = 36;
constexpr uint32_t RECORD_BYTES = 12;

// Bytes come from an open file or from memory (tests and fuzzing).
struct ByteSource {
    std::FILE* file = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};
// Reads exactly `count` bytes; false (and nothing promised) when fewer remain.
bool read_bytes(ByteSource* source, void* out, size_t count);
// Reads one little-endian word.
bool read_word(ByteSource* source, uint32_t* out);

// Everything of a level before its object list, checked against the limits.
struct LevelBody {
    uint32_t room_width;
    uint32_t room_height;
    uint32_t triangle_count;
    Triangle terrain[TERRAIN_ROWS];
    uint8_t tileset;
    TileColumn tiles[TILE_COLUMNS];
};

// The longest file the writer makes: every Terrain row, the largest tile map
// and a record for each of the editor's object slots.
constexpr size_t MAX_LEVEL_FILE_BYTES = HEADER_BYTES + ROW_BYTES * (TERRAIN_ROWS - 1) + 1 +
                                        TILE_COLUMNS * TILE_ROWS + RECORD_BYTES * OBJECT_SLOTS;

// The source is no longer than MAX_LEVEL_FILE_BYTES: an open file by its
// size on the disk (nothing is read), memory by its size.
bool level_size_acceptable(const ByteSource* source);

// The row's three vertices are one point. The game's point test holds every
// point of the plane in such a row, so it would turn all rock open.
bool vertices_coincide(const uint32_t* row);

// Reads and checks the header, the rows, the tileset byte and the tiles.
// Refused (false) when the source is longer than MAX_LEVEL_FILE_BYTES (before
// anything is read), triangle_count is 0 or above 600, the room is larger
// than 1280 x 960, a vertex lies beyond 1280 x 960, a row's three vertices
// coincide, a row's neighbour words are not the ones the writer computes from
// the vertices, or the file ends before the object list. The game walks its
// collision queries along the neighbour words, so words the editor would
// never write (a row listing a copy of itself, say) could send every walk
// round in circles.
bool read_level_body(ByteSource* source, LevelBody* body);

// Copies a checked body into the room's arrays: size, count, rows
// 1..count-1, tileset and the tile cells inside the new size.
void commit_level_body(const LevelBody& body, Triangle* terrain, uint32_t* triangle_count,
                       uint32_t* room_width, uint32_t* room_height, TileColumn* tiles,
                       uint8_t* tileset);

// The next whole object record; false at the end of the list. A record cut
// short is ignored.
bool read_object_record(ByteSource* source, uint32_t* kind, uint32_t* x, uint32_t* y);
// Objects beyond 1280 x 960 lie outside every room; both readers skip them
// whole, so no object ever gets coordinates that overflow its arithmetic.
bool object_within_room_limits(uint32_t x, uint32_t y);

// Serialises a room in the file format into `out` (capacity bytes); returns
// the length, or 0 when the room breaks the limits, holds a row whose
// vertices coincide (the readers would refuse the file) or does not fit.
size_t encode_level(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                    uint32_t room_height, const TileColumn* tiles, int8_t tileset,
                    const RoomObject* objects, uint8_t slot_count, uint8_t* out, size_t capacity);

// The largest file encode_level can produce (100 object slots or fewer).
constexpr size_t MAX_ENCODED_LEVEL = HEADER_BYTES + ROW_BYTES * (TERRAIN_ROWS - 1) + 1 +
                                     TILE_COLUMNS * TILE_ROWS + RECORD_BYTES * 255;

// Editor: writes the room to "output" through replace_file_keeping_previous,
// so a link named "output" stays a link to the file it updates and the file
// replaced stays as "output~" (beside a link's target, named after it).
// Nothing changes (and false is returned, with the reason in *outcome when
// given) when the room breaks the limits or "output" or its copy cannot be
// written; an existing "output" is replaced only by a complete new file.
// kept[kept_capacity], when given, gets the copy's path ("" when there was
// no file to keep).
bool save_terrain(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                  uint32_t room_height, const TileColumn* tiles, int8_t tileset,
                  const RoomObject* objects, uint8_t slot_count, FileOutcome* outcome = nullptr,
                  char* kept = nullptr, size_t kept_capacity = 0);

// Editor: reads "output" into the room; at most 100 object records go into
// slots 0, 1, ...; later slots keep what they held. False, with the room
// unchanged and the reason in *outcome when given, when the file is missing,
// is no regular file (a FIFO is never waited on) or is refused.
bool load_terrain(Triangle* terrain, uint32_t* triangle_count, uint32_t* room_width,
                  uint32_t* room_height, TileColumn* tiles, int8_t* tileset, RoomObject* objects,
                  FileOutcome* outcome = nullptr);
// The same from any byte source (fuzzing, tests).
bool load_editor_level(ByteSource* source, Triangle* terrain, uint32_t* triangle_count,
                       uint32_t* room_width, uint32_t* room_height, TileColumn* tiles,
                       int8_t* tileset, RoomObject* objects);
