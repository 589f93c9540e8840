// Writes the rooms built to be the worst for a frame as level files, for the
// end-to-end run of the real game on them:
//   write_hostile_levels FOLDER
// gives FOLDER/looped_copies (with the words as reported, which the readers
// now refuse), FOLDER/overlapping_rows and FOLDER/thin_floor (as the editor
// writes them), FOLDER/copies, FOLDER/slivers and FOLDER/overlapping (the
// crowded rooms, as the editor writes them).
#include "fixtures/common/crowded_rooms.h"
#include "fixtures/game/hostile_rooms.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_levels FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    static Room room;
    fixture::looped_copies_room(&room);
    bool ok = write(folder + "/looped_copies", fixture::verbatim_bytes(room));
    fixture::overlapping_rows_room(&room);
    ok = write(folder + "/overlapping_rows", fixture::encoded(room)) && ok;
    fixture::thin_floor_room(&room);
    ok = write(folder + "/thin_floor", fixture::encoded(room)) && ok;
    fixture::copies_room(&room);
    ok = write(folder + "/copies", fixture::encoded(room)) && ok;
    fixture::slivers_room(&room);
    ok = write(folder + "/slivers", fixture::encoded(room)) && ok;
    fixture::overlapping_room(&room);
    ok = write(folder + "/overlapping", fixture::encoded(room)) && ok;
    return ok ? 0 : 1;
}
