// Checks a level file for everything that would break the game or the
// editor, and draws a preview of it. Used by the level_check tool and tests.
#pragma once

#include "room.h"
#include "safe_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace level_check {

enum class Severity { Warning, Error };

// One kind per rule, so tests can tell why a file fails.
enum class Rule {
    FileTooShort,
    FileTooLong,
    TriangleCountOutOfRange,
    RoomTooLarge,
    RoomTooSmall,
    SizeNotMultipleOf16,
    UnknownTileset,
    NeighbourOutOfRange,
    NeighbourMismatch,
    ZeroArea,
    PointRow,
    EdgeSharedByMany,
    TJunction,
    OverlappingTriangles,
    UnknownTileCode,
    PartialObjectRecord,
    UnknownObjectKind,
    TooManyObjects,
    ObjectOutsideRoom,
    StartNotOpen,
    StartFallsOutOfRoom,
    StartNearExit,
    LevelNotKnown,
    DogNotOpen,
    SeveralDogs,
    NoExit,
    SeveralExits,
    ExitNeverFires,
    ExitLeadsBack,
};

struct Finding {
    Severity severity;
    Rule rule;
    std::string message;
};

constexpr uint32_t LEVEL_UNKNOWN = 0xFFFFFFFFu;
constexpr int32_t START_X[2] = {1004, 20};
constexpr int32_t START_Y[2] = {180, 180};
constexpr int PLAYER_BOX_WIDTH = 24;
constexpr int PLAYER_BOX_HEIGHT = 46;
constexpr int DOG_BOX_WIDTH = 32;
constexpr int DOG_BOX_HEIGHT = 26;
constexpr double EXIT_REACH = 32;
// An exit fires for a player left of this x walking left, or right of
// EXIT_RIGHT_AFTER walking right.
constexpr int32_t EXIT_LEFT_UP_TO = 99;
constexpr int32_t EXIT_RIGHT_AFTER = 600;

struct LevelObject {
    uint32_t kind;
    uint32_t x;
    uint32_t y;
};

// The file as read, as far as it could be read.
struct Level {
    uint32_t room_width = 0;
    uint32_t room_height = 0;
    uint32_t triangle_count = 0;
    // Rows 1 .. triangle_count - 1 as far as the file holds them; row 0 zero.
    std::vector<std::vector<uint32_t>> rows;
    uint32_t tileset = 0;
    // tiles[column][row] for the columns and rows the file holds.
    std::vector<std::vector<uint8_t>> tiles;
    std::vector<LevelObject> objects;
    bool body_complete = false;
};

struct Report {
    Level level;
    std::vector<Finding> findings;
    size_t errors() const;
    size_t warnings() const;
    bool has(Rule rule) const;
};

// level_index: 0 or 1, or LEVEL_UNKNOWN to check both start positions (their
// problems are then warnings). A file longer than MAX_LEVEL_FILE_BYTES gets
// only the report of check_oversized_level.
Report check_level(const uint8_t* data, size_t size, uint32_t level_index);
// The report on a file of `size` bytes, more than any reader takes: that one
// error, nothing of the file read.
Report check_oversized_level(uint64_t size);

// Reads the level file at `path` as the game and the editor open theirs: a
// regular file only (a FIFO, folder or device is refused at once). *size is
// its length on the disk; *bytes holds the whole file, or nothing when it is
// longer than MAX_LEVEL_FILE_BYTES. FILE_DONE, or why it could not be read.
FileOutcome read_level_file(const std::string& path, std::vector<uint8_t>* bytes, uint64_t* size);

// 0 or 1 when the file's own name is "level0" or "level1", else LEVEL_UNKNOWN.
uint32_t level_from_path(const std::string& path);

// RGB picture of the room at one pixel per room pixel: solid rock and open
// space, the tiles (from the tileset strip when one is given, 1024 x 16 RGBA
// or RGB, else as coloured cells), the triangle edges, the start box, the dog
// and the exit's reach.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};
struct Tileset {
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytes_per_pixel = 0;
};
Picture draw_preview(const Level& level, uint32_t level_index, const Tileset& tileset);

// The picture as an 8-bit RGB PNG file; empty for a picture without pixels.
std::vector<uint8_t> encode_png(const Picture& picture);
// Writes the picture as a PNG through replace_file, so a FIFO or folder at
// `path` is refused and an old file is only ever replaced whole.
FileOutcome write_png(const std::string& path, const Picture& picture);

} // namespace level_check
