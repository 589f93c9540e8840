// Arbitrary bytes as a level file in the game's resources. A refused file
// leaves the room as it was; an accepted one holds what the file says and
// keeps what lies outside it. The objects of an accepted file are created
// with whatever coordinates the file holds.
#include "level_file.h"
#include "level_oracle.h"
#include "level_reader.h"
#include "room_compare.h"

#include <cstddef>
#include <cstdint>

namespace {

Room room;
Room before;

bool load_into(Room* target, const uint8_t* data, size_t size, uint32_t level_index) {
    ByteSource source;
    source.data = data;
    source.size = size;
    return load_game_level(&source, target->terrain, &target->triangle_count,
                           &target->room_width, &target->room_height, target->tiles,
                           &target->tileset, level_index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fill_with_marker(&room);
    before = room;
    fuzz::check(!load_into(&room, data, size, LEVEL_COUNT), "only levels 0 and 1 exist");
    fuzz::check(fuzz::same_room(room, before), "a refused level index changes nothing");

    // Either level, so that both start positions meet every terrain.
    const uint32_t level_index = static_cast<uint32_t>(size % LEVEL_COUNT);
    const bool loaded = load_into(&room, data, size, level_index);
    const fuzz::Layout layout = fuzz::layout_of(data, size);
    fuzz::check(loaded == layout.accepted, "the reader accepts exactly the well-formed files");
    if (!loaded) {
        fuzz::check(fuzz::same_room(room, before), "a refused file leaves the room as it was");
        return 0;
    }
    fuzz::check(fuzz::room_matches_file(data, layout, room.terrain, room.triangle_count,
                                        room.room_width, room.room_height, room.tiles,
                                        room.tileset),
                "the room holds what the file says");
    fuzz::check(fuzz::untouched_outside(room, before), "a load keeps what lies outside the room");
    return 0;
}
