// The tile fill of a whole empty room: the editor's fill_tiles beside the
// straightforward scan, in one run, on a
// full 1280 x 960 room with 599 triangles and on the shipped rooms.
#include "fill_tiles.h"
#include "fixtures/common/sample_rooms.h"
#include "gmath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

using FillFunction = void (*)(TileColumn*, uint32_t, uint32_t, const Triangle*, uint32_t);

// The name serves as the benchmark label's suffix and as the file name in the load error; a room
// with loaded false is neither compared nor timed.
struct FillRoom {
    const char* name;
    Room room;
    bool loaded;
};

FillRoom rooms[] = {{"cave599", {}, false}, {"level0", {}, false}, {"level1", {}, false}};

struct Method {
    const char* name;
    FillFunction fill;
};

constexpr Method METHODS[] = {{"fill_editor", fill_tiles}, {"fill_scan", fill_tiles_scanning}};

// One fixed sequence for every method, so their outputs can be compared.
int sequence_position = 0;
// Each value depends only on the previous one and stays within 0 to 32767: from position 0 the
// calls give 4109, then 14352.
int repeatable_random() {
    sequence_position = (sequence_position * 1103 + 4109) % 32768;
    return sequence_position;
}

TileColumn filled[2][TILE_COLUMNS];

// Clearing comes first because the buffers are reused, so each fill starts from an empty room.
void fill_empty(const Room& room, FillFunction fill, TileColumn* tiles) {
    std::memset(tiles, 0, sizeof(TileColumn) * TILE_COLUMNS);
    fill(tiles, room.room_width, room.room_height, room.terrain, room.triangle_count);
}

// The editor's fill must give the straightforward scan's output cell for cell.
bool same_output(const Room& room) {
    // Both fills must start at the same position; otherwise the second would draw other numbers
    // and could differ for that reason alone.
    sequence_position = 0;
    fill_empty(room, fill_tiles, filled[0]);
    sequence_position = 0;
    fill_empty(room, fill_tiles_scanning, filled[1]);
    // The comparison covers the whole array; cells that neither fill writes are zero in both.
    return std::memcmp(filled[0], filled[1], sizeof filled[0]) == 0;
}

void bm_fill(benchmark::State& state, const Room* room, FillFunction fill) {
    static TileColumn tiles[TILE_COLUMNS];
    for (auto _ : state) {
        fill_empty(*room, fill, tiles);
        benchmark::DoNotOptimize(tiles);
    }
    // The inverted rate gives seconds per fill, clearing included: 100 iterations in 0.5 s show as
    // 0.005.
    state.counters["per_item"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Installed before the first fill, since same_output relies on rewinding this sequence.
    gmath::set_random_source(repeatable_random);
    sample_rooms::make_cave_room(sample_rooms::FULL_ROOM, 1, &rooms[0].room);
    rooms[0].loaded = true;
    rooms[1].loaded = sample_rooms::load_room_file("resources/level0", &rooms[1].room);
    rooms[2].loaded = sample_rooms::load_room_file("resources/level1", &rooms[2].room);
    char name[64];
    for (const FillRoom& fill_room : rooms) {
        if (!fill_room.loaded) {
            std::fprintf(stderr, "cannot read resources/%s\n", fill_room.name);
            continue;
        }
        // Triangle rows count from 1, so a triangle_count of 600 is printed as 599.
        std::printf("%s: %u x %u, %u triangles, editor fill identical to the plain scan: %s\n",
                    fill_room.name, fill_room.room.room_width, fill_room.room.room_height,
                    fill_room.room.triangle_count - 1, same_output(fill_room.room) ? "yes" : "NO");
        for (const Method& method : METHODS) {
            std::snprintf(name, sizeof name, "%s/%s", method.name, fill_room.name);
            // Only the room's address is registered, which stays valid until the run below because
            // rooms is static.
            benchmark::RegisterBenchmark(name, bm_fill, &fill_room.room, method.fill);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
