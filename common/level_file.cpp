/*
 * Turns a room into a byte image and back: width, height and triangle count, the triangle rows
 * from 1, a tileset byte, the tile columns, then object records up to the end. Loading fills a
 * scratch body, checks it on the way and copies it to the caller's room only once it has been
 * accepted. Saving encodes the whole image in memory before the level file is replaced. The
 * neighbour table and scratch buffers are static and shared, so calls that use them must not
 * overlap.
 */
#include "level_file.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. It
// does not check for room, so the caller must have made sure of the capacity.
void put_word(uint8_t* out, size_t* length, uint32_t value) {
    out[(*length)++] = static_cast<uint8_t>(value);
    out[(*length)++] = static_cast<uint8_t>(value >> 8);
    out[(*length)++] = static_cast<uint8_t>(value >> 16);
    out[(*length)++] = static_cast<uint8_t>(value >> 24);
}

// The writer's words for every row, shared by the writer and both readers.
NeighbourWords neighbours[TERRAIN_ROWS];

// Recomputes the links from the vertices and demands an exact match, including which of the three
// words holds each link. This overwrites the shared table.
bool neighbour_words_as_written(const Triangle* terrain, uint32_t triangle_count) {
    all_neighbour_words(terrain, triangle_count, neighbours);
    for (uint32_t row = 1; row < triangle_count; ++row) {
        for (int k = 0; k < 3; ++k) {
            if (terrain[row][NEIGHBOUR_WORD + k] != neighbours[row][k]) {
                return false;
            }
        }
    }
    return true;
}

// The count includes row 0, which holds no triangle, so 1 means a room without triangles.
bool room_within_limits(uint32_t triangle_count, uint32_t room_width, uint32_t room_height) {
    return triangle_count >= 1 && triangle_count <= MAX_TRIANGLE_COUNT &&
           room_width <= MAX_ROOM_WIDTH && room_height <= MAX_ROOM_HEIGHT;
}

// The editor can place a vertex on the room's right and bottom border at
// most; farther vertices only come from damaged files, and they let a player
// wander to coordinates where every walk and push-off runs to its bound.
bool vertices_within_room_limits(const uint32_t* row) {
    // The limits are the largest room allowed, not this room's own size, so a vertex outside a
    // small room can still pass.
    for (int v = 0; v < 3; ++v) {
        if (row[2 * v] > MAX_ROOM_WIDTH || row[2 * v + 1] > MAX_ROOM_HEIGHT) {
            return false;
        }
    }
    return true;
}

// Lets the encoder refuse the same degenerate rows that the reader rejects.
bool any_row_a_point(const Triangle* terrain, uint32_t triangle_count) {
    for (uint32_t row = 1; row < triangle_count; ++row) {
        if (vertices_coincide(terrain[row])) {
            return true;
        }
    }
    return false;
}

// One static buffer: saving allocates nothing.
uint8_t encoded_level[MAX_ENCODED_LEVEL];
// Scratch for the editor's reader, so a refused file leaves the room untouched.
LevelBody editor_scratch;
// Records wait here while the rest of the list is read, before anything is copied to the caller.
RoomObject editor_records[OBJECT_SLOTS];

} // namespace

bool read_bytes(ByteSource* source, void* out, size_t count) {
    if (source->file != nullptr) {
        return std::fread(out, 1, count, source->file) == count;
    }
    // Position is compared with size before the subtraction, which would wrap otherwise. Comparing
    // the remainder also avoids an overflow in position + count.
    if (source->data == nullptr || source->position > source->size ||
        source->size - source->position < count) {
        // A short read uses up the source: with size 10 and position 8, asking for 4 bytes moves
        // to 10 and fails, so a smaller read afterwards cannot pick up the leftover 2.
        source->position = source->size;
        return false;
    }
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
    return true;
}

// Assembles the bytes by shifts, so the result does not depend on the host's byte order. On
// failure the output is left as it was.
bool read_word(ByteSource* source, uint32_t* out) {
    uint8_t bytes[4];
    if (!read_bytes(source, bytes, sizeof bytes)) {
        return false;
    }
    *out = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool level_size_acceptable(const ByteSource* source) {
    if (source->file == nullptr) {
        return source->size <= MAX_LEVEL_FILE_BYTES;
    }
    struct stat info;
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    return fstat(fileno(source->file), &info) == 0 && info.st_size >= 0 &&
           static_cast<uint64_t>(info.st_size) <= MAX_LEVEL_FILE_BYTES;
}

// Even words are x and odd words are y. Three distinct points on one line do not count as
// coinciding.
bool vertices_coincide(const uint32_t* row) {
    return row[0] == row[2] && row[2] == row[4] && row[1] == row[3] && row[3] == row[5];
}

// On failure the body may be partly overwritten, so its contents count only after true. On success
// the source stands at the first object record.
bool read_level_body(ByteSource* source, LevelBody* body) {
    // Whatever follows the body would be read to its end as object records.
    if (!level_size_acceptable(source)) {
        return false;
    }
    if (!read_word(source, &body->room_width) || !read_word(source, &body->room_height) ||
        !read_word(source, &body->triangle_count)) {
        return false;
    }
    // Must come before the loops below, because these values decide how many rows and tile cells
    // are written into the body.
    if (!room_within_limits(body->triangle_count, body->room_width, body->room_height)) {
        return false;
    }
    for (uint32_t row = 1; row < body->triangle_count; ++row) {
        for (int word = 0; word < TRIANGLE_WORDS; ++word) {
            if (!read_word(source, &body->terrain[row][word])) {
                return false;
            }
        }
        if (!vertices_within_room_limits(body->terrain[row]) ||
            vertices_coincide(body->terrain[row])) {
            return false;
        }
    }
    // Possible only once all rows are in, since a row can be linked to a later one.
    if (!neighbour_words_as_written(body->terrain, body->triangle_count)) {
        return false;
    }
    // Only two tilesets exist; any other index would select a texture that is not there.
    if (!read_bytes(source, &body->tileset, 1) || body->tileset > 1) {
        return false;
    }
    // Whole cells only: a width of 650 gives 40 columns of 16 pixels, and the last 10 pixels have
    // no stored tiles.
    const uint32_t columns = body->room_width / TILE_SIZE;
    const uint32_t rows = body->room_height / TILE_SIZE;
    for (uint32_t column = 0; column < columns; ++column) {
        if (!read_bytes(source, body->tiles[column], rows)) {
            return false;
        }
    }
    return true;
}

void commit_level_body(const LevelBody& body, Triangle* terrain, uint32_t* triangle_count,
                       uint32_t* room_width, uint32_t* room_height, TileColumn* tiles,
                       uint8_t* tileset) {
    *room_width = body.room_width;
    *room_height = body.room_height;
    *triangle_count = body.triangle_count;
    // Copies just the rows the reader filled. Later rows of the destination keep their old
    // contents, as do tile cells beyond the room's size.
    for (uint32_t row = 1; row < body.triangle_count; ++row) {
        std::memcpy(terrain[row], body.terrain[row], sizeof(Triangle));
    }
    *tileset = body.tileset;
    const uint32_t columns = body.room_width / TILE_SIZE;
    const uint32_t rows = body.room_height / TILE_SIZE;
    for (uint32_t column = 0; column < columns; ++column) {
        std::memcpy(tiles[column], body.tiles[column], rows);
    }
}

bool object_within_room_limits(uint32_t x, uint32_t y) {
    return x <= MAX_ROOM_WIDTH && y <= MAX_ROOM_HEIGHT;
}

// The outputs are set only after all three words have arrived, so a cut-off record at the end
// reads as the end of the list.
bool read_object_record(ByteSource* source, uint32_t* kind, uint32_t* x, uint32_t* y) {
    uint32_t words[3];
    for (uint32_t& word : words) {
        if (!read_word(source, &word)) {
            return false;
        }
    }
    *kind = words[0];
    *x = words[1];
    *y = words[2];
    return true;
}

// Returns 0 for a refusal, which cannot be confused with a real length: even an empty room takes
// 13 bytes, three words and the tileset byte. Two triangles (count 3) in a 640 x 480 room take 12
// + 72 + 1 + 40 * 30 = 1285 bytes before any objects.
size_t encode_level(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                    uint32_t room_height, const TileColumn* tiles, int8_t tileset,
                    const RoomObject* objects, uint8_t slot_count, uint8_t* out, size_t capacity) {
    // The full maximum is required even for a small room, because the writes below do not check
    // the capacity again.
    if (!room_within_limits(triangle_count, room_width, room_height) ||
        any_row_a_point(terrain, triangle_count) || capacity < MAX_ENCODED_LEVEL) {
        return 0;
    }
    all_neighbour_words(terrain, triangle_count, neighbours);
    size_t length = 0;
    put_word(out, &length, room_width);
    put_word(out, &length, room_height);
    put_word(out, &length, triangle_count);
    for (uint32_t i = 1; i < triangle_count; ++i) {
        for (int word = 0; word < NEIGHBOUR_WORD; ++word) {
            put_word(out, &length, terrain[i][word]);
        }
        // Taken from the fresh table; the neighbour words held in the terrain are ignored, so
        // stale links never reach the file.
        for (uint32_t neighbour : neighbours[i]) {
            put_word(out, &length, neighbour);
        }
    }
    out[length++] = static_cast<uint8_t>(tileset);
    const uint32_t columns = room_width / TILE_SIZE;
    const uint32_t rows = room_height / TILE_SIZE;
    for (uint32_t column = 0; column < columns; ++column) {
        std::memcpy(out + length, tiles[column], rows);
        length += rows;
    }
    for (uint32_t slot = 0; slot < slot_count; ++slot) {
        // Free slots leave no gap and no count is stored, so slot numbers are not preserved:
        // objects in slots 0 and 2 load back into 0 and 1.
        if (objects[slot][0] != OBJECT_FREE) {
            for (uint32_t word = 0; word < OBJECT_WORDS; ++word) {
                put_word(out, &length, objects[slot][word]);
            }
        }
    }
    return length;
}

bool save_terrain(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                  uint32_t room_height, const TileColumn* tiles, int8_t tileset,
                  const RoomObject* objects, uint8_t slot_count, FileOutcome* outcome, char* kept,
                  size_t kept_capacity) {
    char ignored[PATH_MAX];
    // The caller may decline the kept name; the replacing call still gets a buffer to write it to.
    if (kept == nullptr) {
        kept = ignored;
        kept_capacity = sizeof ignored;
    }
    const size_t length =
        encode_level(terrain, triangle_count, room_width, room_height, tiles, tileset, objects,
                     slot_count, encoded_level, sizeof encoded_level);
    // A refused room has length 0 and never gets as far as the file, so the saved level stays as
    // it was.
    const FileOutcome written =
        length == 0 ? FILE_FAILED
                    : replace_file_keeping_previous(EDITOR_LEVEL_FILE, encoded_level, length, kept,
                                                    kept_capacity);
    if (outcome != nullptr) {
        *outcome = written;
    }
    return written == FILE_DONE;
}

bool load_editor_level(ByteSource* source, Triangle* terrain, uint32_t* triangle_count,
                       uint32_t* room_width, uint32_t* room_height, TileColumn* tiles,
                       int8_t* tileset, RoomObject* objects) {
    if (!read_level_body(source, &editor_scratch)) {
        return false;
    }
    uint32_t records = 0;
    uint32_t kind = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    // The slot test comes first, so reading stops once the slots are full. A record outside the
    // limits is skipped without using a slot: if the second of three is out of range, the others
    // land in slots 0 and 1.
    while (records < OBJECT_SLOTS && read_object_record(source, &kind, &x, &y)) {
        if (!object_within_room_limits(x, y)) {
            continue;
        }
        editor_records[records][0] = kind;
        editor_records[records][1] = x;
        editor_records[records][2] = y;
        ++records;
    }
    // The commit step writes an unsigned byte while the editor holds a signed one; the reader has
    // already limited the value to 0 or 1, so the conversion keeps it.
    uint8_t tileset_byte = 0;
    commit_level_body(editor_scratch, terrain, triangle_count, room_width, room_height, tiles,
                      &tileset_byte);
    *tileset = static_cast<int8_t>(tileset_byte);
    // Only the slots that were read are overwritten; those after them keep what the caller had
    // there.
    std::memcpy(objects, editor_records, records * sizeof(RoomObject));
    return true;
}

bool load_terrain(Triangle* terrain, uint32_t* triangle_count, uint32_t* room_width,
                  uint32_t* room_height, TileColumn* tiles, int8_t* tileset, RoomObject* objects,
                  FileOutcome* outcome) {
    FileOutcome opened = FILE_DONE;
    std::FILE* file = open_regular_file(EDITOR_LEVEL_FILE, &opened);
    bool loaded = false;
    if (file != nullptr) {
        ByteSource source;
        source.file = file;
        loaded = load_editor_level(&source, terrain, triangle_count, room_width, room_height, tiles,
                                   tileset, objects);
        // The source only borrows the stream, so it is closed here whether or not the level was
        // accepted.
        std::fclose(file);
    }
    // Tells a file that could not be opened, reported with the opener's own outcome, from one that
    // opened but was refused, reported as damaged.
    if (outcome != nullptr) {
        *outcome = file == nullptr ? opened : loaded ? FILE_DONE : FILE_DAMAGED;
    }
    return loaded;
}
