// Rebuilds level files from their sources. Run from the repository root:
//   build_rooms                    every shipped room (tools/rooms/*.room -> resources/)
//   build_rooms SOURCE OUTPUT      one room
#include "room_builder.h"
#include "room_source.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Job {
    std::string source;
    std::string output;
};

const Job SHIPPED_ROOMS[] = {
    {"tools/rooms/level0.room", "resources/level0"},
    {"tools/rooms/level1.room", "resources/level1"},
};

// Takes one job through parsing, building and writing. A failure goes to stderr under the source's
// name, a success prints one summary line to stdout.
bool build(const Job& job) {
    std::ifstream file(job.source);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", job.source.c_str());
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    static rooms::RoomSource source;
    // Shared by successive calls. build_room replaces the whole room before filling it, so nothing
    // of level0 carries over into level1.
    static Room room;
    rooms::BuildReport report;
    std::string error;
    // The chain stops at the first stage that fails, so the error printed is that stage's, and the
    // output is not touched unless parsing and building have both succeeded.
    if (!rooms::parse_room_source(text.str(), &source, &error) ||
        !rooms::build_room(source, &room, &report, &error) ||
        !rooms::write_level(room, job.output, &error)) {
        std::fprintf(stderr, "%s: %s\n", job.source.c_str(), error.c_str());
        return false;
    }
    std::printf("%s -> %s: %u x %u, %u triangles, %u cells mended\n", job.source.c_str(),
                job.output.c_str(), room.room_width, room.room_height, report.triangles,
                report.mended_cells);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        return build({argv[1], argv[2]}) ? 0 : 1;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: build_rooms [SOURCE OUTPUT]\n");
        return 2;
    }
    bool all_built = true;
    for (const Job& job : SHIPPED_ROOMS) {
        // build stands to the left of && so that one failed room does not keep the later ones from
        // being built.
        all_built = build(job) && all_built;
    }
    return all_built ? 0 : 1;
}
