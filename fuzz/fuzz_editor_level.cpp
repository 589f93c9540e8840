// Arbitrary bytes as the editor's "output". A refused file leaves the room
// exactly as it was; an accepted one holds what the file says, fills object
// slots from 0 and leaves later slots alone, and comes back unchanged from a
// save and a second read.
#include "level_file.h"
#include "level_oracle.h"
#include "room_compare.h"

#include <cstddef>
#include <cstdint>

namespace {

// The writer's neighbour search is quadratic in the row count; above this
// a round trip would cost the fuzzer far more time than it finds.
constexpr uint32_t ROUND_TRIP_ROWS = 128;

Room room;
Room before;
Room reread;
uint8_t encoded[MAX_ENCODED_LEVEL];

bool load_into(Room* target, const uint8_t* data, size_t size) {
    ByteSource source;
    source.data = data;
    source.size = size;
    int8_t tileset = static_cast<int8_t>(target->tileset);
    const bool loaded =
        load_editor_level(&source, target->terrain, &target->triangle_count, &target->room_width,
                          &target->room_height, target->tiles, &tileset, target->objects);
    target->tileset = static_cast<uint8_t>(tileset);
    return loaded;
}

// Records beyond 1280 x 960 are skipped; the others fill the first slots.
void check_objects(const uint8_t* data, const fuzz::Layout& layout) {
    size_t slot = 0;
    for (size_t record = 0; record < layout.whole_records && slot < OBJECT_SLOTS; ++record) {
        const size_t at = layout.objects_offset + record * RECORD_BYTES;
        const uint32_t x = fuzz::word_at(data, at + 4);
        const uint32_t y = fuzz::word_at(data, at + 8);
        if (x > MAX_ROOM_WIDTH || y > MAX_ROOM_HEIGHT) {
            continue;
        }
        for (size_t word = 0; word < OBJECT_WORDS; ++word) {
            fuzz::check(room.objects[slot][word] == fuzz::word_at(data, at + 4 * word),
                        "object slots follow the records");
        }
        ++slot;
    }
    for (; slot < OBJECT_SLOTS; ++slot) {
        for (size_t word = 0; word < OBJECT_WORDS; ++word) {
            fuzz::check(room.objects[slot][word] == before.objects[slot][word],
                        "slots beyond the records keep their objects");
        }
    }
}

void check_round_trip() {
    const size_t length = encode_level(
        room.terrain, room.triangle_count, room.room_width, room.room_height, room.tiles,
        static_cast<int8_t>(room.tileset), room.objects, OBJECT_SLOTS, encoded, sizeof encoded);
    fuzz::check(length > 0, "a room the reader accepted can be saved");
    reread = Room();
    fuzz::check(load_into(&reread, encoded, length), "a saved room reads back");
    fuzz::check(fuzz::same_saved_body(room, reread), "a saved room reads back unchanged");
    uint32_t next = 0;
    for (uint32_t slot = 0; slot < OBJECT_SLOTS; ++slot) {
        if (room.objects[slot][0] == OBJECT_FREE) {
            continue;
        }
        for (uint32_t word = 0; word < OBJECT_WORDS; ++word) {
            fuzz::check(reread.objects[next][word] == room.objects[slot][word],
                        "saved objects read back in slot order");
        }
        ++next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fill_with_marker(&room);
    before = room;
    const bool loaded = load_into(&room, data, size);
    const fuzz::Layout layout = fuzz::check_load(data, size, loaded, room, before);
    if (!loaded) {
        return 0;
    }
    check_objects(data, layout);
    if (room.triangle_count <= ROUND_TRIP_ROWS) {
        check_round_trip();
    }
    return 0;
}
