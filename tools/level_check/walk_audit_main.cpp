// walk_audit [PATHS [SEED]]: the collision walk before and after the mend,
// against the exact geometry, on resources/level0 and resources/level1 (every
// move and probe of the player's corners) and on PATHS random paths over
// random meshes (3000000 by default). Run from the repository root.
#include "level_file.h"
#include "snags.h"
#include "walk_audit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A missing file reads as no bytes and gives false, the same as an empty one. `source` only points
// into `bytes`, so the vector has to live until read_level_body returns.
bool load(const char* path, LevelBody* body) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ByteSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    return !bytes.empty() && read_level_body(&source, body);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number parses as 0, which skips the random meshes and leaves their
    // tallies at zero.
    const uint64_t paths = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3000000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    static LevelBody body;
    walk_audit::Tally rooms;
    for (const char* path : {"resources/level0", "resources/level1"}) {
        if (!load(path, &body)) {
            std::fprintf(stderr, "%s cannot be read\n", path);
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        const walk_audit::Tally tally = walk_audit::audit_room(body.terrain, body.triangle_count,
                                                               body.room_width, body.room_height);
        const double audit_time = seconds_since(start);
        const auto snag_start = std::chrono::steady_clock::now();
        // Only the number of box positions and the running time are used from this report; the
        // snags themselves are not printed.
        const level_check::SnagReport snags = level_check::find_snags(
            body.terrain, body.triangle_count, body.room_width, body.room_height);
        std::printf("%s  (%llu box positions; audit %.2f s, find_snags %.2f s)\n",
                    walk_audit::describe(path, tally).c_str(),
                    static_cast<unsigned long long>(snags.counts.positions), audit_time,
                    seconds_since(snag_start));
        rooms += tally;
    }
    std::printf("%s\n", walk_audit::describe("shipped rooms", rooms).c_str());

    const auto start = std::chrono::steady_clock::now();
    walk_audit::Tally tallies[3];
    walk_audit::audit_random_meshes(seed, paths, tallies);
    // In the order of the Variant enumerators, because audit_random_meshes indexes the tallies by
    // their values.
    const char* names[3] = {"random meshes, probe", "random meshes, moving",
                            "random meshes, line of sight"};
    walk_audit::Tally all;
    for (int v = 0; v < 3; ++v) {
        std::printf("%s\n", walk_audit::describe(names[v], tallies[v]).c_str());
        // Sums over variants, so one random path can count up to three times in the total.
        all += tallies[v];
    }
    std::printf("%s  (%.1f s)\n", walk_audit::describe("random meshes, all", all).c_str(),
                seconds_since(start));
    // Exit status 0 means that the new walk lost no answer the old one had right, in the rooms or
    // on the meshes. Wrong answers that both walks share show in the printed figures but do not
    // fail the run. An unreadable room file also ends with 1.
    return all.changed_that_were_right == 0 && rooms.changed_that_were_right == 0 ? 0 : 1;
}
