// Reading and replacing level files that others may have put in the way:
// FIFOs, folders, links, a second saver, a file-size limit.
#include "fixtures/common/temp_dir.h"

#include "level_file.h"
#include "level_fixture.h"
#include "room.h"
#include "safe_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using fixture::read_file;
using Bytes = std::vector<uint8_t>;

// googletest builds a new fixture object for every test, so each starts in a working directory of
// its own. The tests rely on that when they use bare names such as "output".
class SafeFile : public ::testing::Test {
  protected:
    TempWorkingDir directory;
};

// Stands for a file that was there before a save; three bytes cannot be mistaken for a written
// level.
const Bytes OLD_BYTES = {'o', 'l', 'd'};

// save_terrain is given no path here; the tests find what it wrote under "output". The outcome
// starts as a failure, so a save that returns true without setting it is caught by the check that
// both results agree.
FileOutcome save_room(const Room& room) {
    FileOutcome outcome = FILE_FAILED;
    const bool saved = save_terrain(room.terrain, room.triangle_count, room.room_width,
                                    room.room_height, room.tiles, static_cast<int8_t>(room.tileset),
                                    room.objects, OBJECT_SLOTS, &outcome);
    EXPECT_EQ(saved, outcome == FILE_DONE);
    return outcome;
}

FileOutcome save_small_room() {
    static Room room;
    fixture::small_room(&room);
    return save_room(room);
}

// The mirror of save_room, with the same check that return value and outcome agree. The tileset
// goes into a local and is dropped, so the room's own tileset field is not updated by a load.
FileOutcome load_room(Room* room) {
    FileOutcome outcome = FILE_FAILED;
    int8_t tileset = 0;
    const bool loaded =
        load_terrain(room->terrain, &room->triangle_count, &room->room_width, &room->room_height,
                     room->tiles, &tileset, room->objects, &outcome);
    EXPECT_EQ(loaded, outcome == FILE_DONE);
    return outcome;
}

// Uses lstat, so a link is reported as a link and not as its target. 0 means that nothing has that
// name, which the tests use to check that a file is absent.
mode_t mode_of(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// The names in a folder, so that no temporary file may stay behind unseen.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    // A folder that cannot be opened looks the same as an empty one.
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(listing);
    // readdir promises no order, and the tests compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string link_target(const char* link) {
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    // readlink does not end the text with a null character, so the length it returns must be used.
    // A name that is not a link gives an empty string.
    return length < 0 ? "" : std::string(target, static_cast<size_t>(length));
}

// --- Reading ---

TEST_F(SafeFile, AFifoNamedOutputIsRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a loader that simply opened the file would hang the test.
    ASSERT_EQ(mkfifo("output", 0600), 0);
    static Room room;
    // A count that the small room, with its 5, does not have, so any write to the room would show.
    room.triangle_count = 77;
    EXPECT_EQ(load_room(&room), FILE_NOT_REGULAR);
    EXPECT_EQ(room.triangle_count, 77u) << "the room stays as it was";
}

// Goes through the states one after another under the same name: nothing there, a folder, three
// bytes that are no level, and a whole level. Each step clears or overwrites the one before.
TEST_F(SafeFile, LoadReportsWhyNothingWasRead) {
    static Room room;
    EXPECT_EQ(load_room(&room), FILE_MISSING);
    ASSERT_EQ(mkdir("output", 0755), 0);
    EXPECT_EQ(load_room(&room), FILE_NOT_REGULAR) << "a folder";
    ASSERT_EQ(rmdir("output"), 0);
    directory.write("output", {1, 2, 3});
    EXPECT_EQ(load_room(&room), FILE_DAMAGED);
    directory.write("output", fixture::small_room_bytes());
    EXPECT_EQ(load_room(&room), FILE_DONE);
    EXPECT_EQ(room.triangle_count, 5u);
}

TEST_F(SafeFile, ALinkToALevelLoadsItsTarget) {
    directory.write("level", fixture::small_room_bytes());
    ASSERT_EQ(symlink("level", "output"), 0);
    static Room room;
    EXPECT_EQ(load_room(&room), FILE_DONE);
    EXPECT_EQ(room.triangle_count, 5u);
}

// --- Saving through links ---

// A link named "output", as an author sets one up to update the game's room.
struct LinkCase {
    const char* name;
    const char* target_folder; // created under the working directory
    const char* link_text;     // what "output" points at
    const char* target;        // the file that must be updated
    mode_t mode;               // the target's permissions before the save, 0 for none
};

// The modes 0640 and 0600 differ from what a new file gets under the common umask 022, so a save
// that forgot to carry the permissions over would be noticed. The last row is a dangling link,
// whose target the save has to create.
const LinkCase LINK_CASES[] = {
    {"relative link into a folder", "rooms", "rooms/level1", "rooms/level1", 0640},
    {"relative link up and down", "rooms", "./rooms/../rooms/level1", "rooms/level1", 0600},
    {"link to a file beside it", "", "level1", "level1", 0644},
    {"link to a file not there yet", "rooms", "rooms/new_level", "rooms/new_level", 0},
};

TEST_F(SafeFile, SavingThroughALinkUpdatesTheTargetAndKeepsTheLink) {
    for (const LinkCase& c : LINK_CASES) {
        SCOPED_TRACE(c.name);
        if (*c.target_folder != '\0') {
            // The result is ignored because later cases find the folder already made.
            mkdir(c.target_folder, 0755);
        }
        if (c.mode != 0) {
            directory.write(c.target, OLD_BYTES);
            // chmod sets the bits exactly, whatever the umask took away when the file was created.
            ASSERT_EQ(chmod(c.target, c.mode), 0);
        }
        ASSERT_EQ(symlink(c.link_text, "output"), 0);
        ASSERT_EQ(save_small_room(), FILE_DONE);
        EXPECT_TRUE(S_ISLNK(mode_of("output"))) << "the link stays a link";
        EXPECT_EQ(link_target("output"), c.link_text);
        EXPECT_EQ(read_file(c.target), fixture::small_room_bytes());
        // The umask can be read only by setting it, so it is set to 0 for a moment and put back at
        // once.
        const mode_t mask = umask(0);
        umask(mask);
        // A replaced file keeps its mode; a new one gets 0666 less the umask, which is 0644 for a
        // umask of 022.
        const mode_t expected = c.mode != 0 ? c.mode : 0666 & ~mask;
        // The mask removes the file type bits that lstat returns along with the permissions.
        EXPECT_EQ(mode_of(c.target) & 07777, expected);
        // Looks in the target's folder and not the link's, the place where a leftover beside the
        // real file would lie.
        const std::string folder = *c.target_folder != '\0' ? c.target_folder : ".";
        for (const std::string& name : names_in(folder)) {
            EXPECT_EQ(name.find(".saving-"), std::string::npos) << name << " left behind";
        }
        // The next case makes its own link, and symlink fails if the name is taken. Removing a
        // link leaves its target, which therefore goes separately.
        std::remove("output");
        std::remove(c.target);
    }
}

TEST_F(SafeFile, AChainOfLinksIsFollowedToTheEnd) {
    mkdir("a", 0755);
    mkdir("b", 0755);
    directory.write("b/level", OLD_BYTES);
    // A relative link counts from the folder that holds it: "../b/level" inside a leads to
    // b/level. Taken from the working directory it would lead out of it, so the save must resolve
    // each link in its own folder.
    ASSERT_EQ(symlink("../b/level", "a/middle"), 0);
    ASSERT_EQ(symlink("a/middle", "output"), 0);
    ASSERT_EQ(save_small_room(), FILE_DONE);
    EXPECT_TRUE(S_ISLNK(mode_of("output")));
    EXPECT_TRUE(S_ISLNK(mode_of("a/middle")));
    EXPECT_EQ(read_file("b/level"), fixture::small_room_bytes());
}

TEST_F(SafeFile, ALinkLoopFailsAndCreatesNothing) {
    // The two links point at each other, so following them ends only if the number of steps is
    // limited.
    ASSERT_EQ(symlink("loop", "output"), 0);
    ASSERT_EQ(symlink("output", "loop"), 0);
    EXPECT_EQ(save_small_room(), FILE_TOO_MANY_LINKS);
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"loop", "output"}));
}

// Renaming a finished file over a FIFO would succeed and destroy it, so the kind of file has to be
// checked before anything is replaced.
TEST_F(SafeFile, AnOutputThatIsNoRegularFileIsLeftAlone) {
    ASSERT_EQ(mkfifo("output", 0600), 0);
    EXPECT_EQ(save_small_room(), FILE_NOT_REGULAR);
    EXPECT_TRUE(S_ISFIFO(mode_of("output")));
    ASSERT_EQ(std::remove("output"), 0);
    ASSERT_EQ(mkdir("output", 0755), 0);
    EXPECT_EQ(save_small_room(), FILE_NOT_REGULAR);
    EXPECT_TRUE(S_ISDIR(mode_of("output")));
    EXPECT_EQ(names_in("."), std::vector<std::string>{"output"});
}

// The old writer used the fixed name "output.partial"; whatever sits under
// that name is someone else's and must neither matter nor change.
TEST_F(SafeFile, WhateverIsNamedOutputPartialDoesNotMatter) {
    directory.write("victim", OLD_BYTES);
    // Each kind would disturb a writer that opened this name in its own way: the link would send
    // the bytes into "victim", the folder could not be opened for writing, and the FIFO would wait
    // for a reader.
    const char* kinds[] = {"link", "folder", "fifo"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string what = kind;
        if (what == "link") {
            ASSERT_EQ(symlink("victim", "output.partial"), 0);
        } else if (what == "folder") {
            ASSERT_EQ(mkdir("output.partial", 0755), 0);
        } else {
            ASSERT_EQ(mkfifo("output.partial", 0600), 0);
        }
        // Makes every round start without an output; in the first round there is nothing to
        // remove.
        std::remove("output");
        EXPECT_EQ(save_small_room(), FILE_DONE);
        EXPECT_EQ(read_file("output"), fixture::small_room_bytes());
        EXPECT_EQ(read_file("victim"), OLD_BYTES);
        // Exactly one of the three is expected to be true, so this checks both that the entry
        // still exists and that it kept its kind.
        EXPECT_EQ(S_ISLNK(mode_of("output.partial")), what == "link");
        EXPECT_EQ(S_ISDIR(mode_of("output.partial")), what == "folder");
        EXPECT_EQ(S_ISFIFO(mode_of("output.partial")), what == "fifo");
        std::remove("output.partial");
    }
}

// --- Failed writes ---

// Runs `save` in a child process under a file-size limit of `limit` bytes;
// the child's exit status is the save's outcome, or 255 when it was killed.
int save_under_size_limit(rlim_t limit) {
    // The limit is set in a child because a lowered hard limit normally cannot be raised again and
    // would stay with the remaining tests.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit size_limit = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &size_limit);
        // _exit skips the exit handlers and the buffers copied from the parent, which would
        // otherwise run or be printed twice. Failed expectations inside the child do not reach the
        // parent; only the status does.
        _exit(save_small_room());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Writing past the limit raises SIGXFSZ, which kills a process that does not handle or ignore
    // it. Such a child did not exit by itself and is reported as 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST_F(SafeFile, AFileSizeLimitFailsTheSaveCleanlyAndKeepsTheOldFile) {
    directory.write("output", OLD_BYTES);
    // 1000 bytes are too few for the small room, while the 1048576 further down are enough. The
    // failed save must leave the old bytes in place, and the later one shows that the failure came
    // from the limit alone.
    EXPECT_EQ(save_under_size_limit(1000), FILE_TOO_LARGE)
        << "the editor must not die of SIGXFSZ (255: killed)";
    EXPECT_EQ(read_file("output"), OLD_BYTES);
    EXPECT_EQ(names_in("."), std::vector<std::string>{"output"}) << "no temporary file stays";
    EXPECT_EQ(save_under_size_limit(1 << 20), FILE_DONE);
    EXPECT_EQ(read_file("output"), fixture::small_room_bytes());
}

// Two rooms that differ in every part of the file, so that a mixture of the
// two or a file cut short is never taken for either.
void second_room(Room* room) {
    fixture::small_room(room);
    room->room_width = 1280;
    room->room_height = 960;
    for (uint32_t column = 0; column < TILE_COLUMNS; ++column) {
        for (uint32_t row = 0; row < TILE_ROWS; ++row) {
            // Gives codes 1 to 60 along the diagonals and never 0: column 59, row 1 makes 60 % 60
            // = 0 and so code 1.
            room->tiles[column][row] = static_cast<uint8_t>(1 + (column + row) % 60);
        }
    }
}

TEST_F(SafeFile, TwoSaversInOneFolderNeverLeaveAnEmptyCutOrMixedFile) {
    static Room first;
    static Room second;
    fixture::small_room(&first);
    second_room(&second);
    // Both sets of reference bytes are taken before the savers start. After these two saves the
    // output and its kept copy both exist, so the readers below never begin with a missing file.
    ASSERT_EQ(save_room(second), FILE_DONE);
    const Bytes second_bytes = read_file("output");
    ASSERT_EQ(save_room(first), FILE_DONE);
    const Bytes first_bytes = read_file("output");
    constexpr int SAVES = 400;
    pid_t savers[2];
    for (int saver = 0; saver < 2; ++saver) {
        savers[saver] = fork();
        // The child must leave through _exit inside this block; otherwise it would go on with the
        // loop, fork a saver of its own and run the rest of the test a second time.
        if (savers[saver] == 0) {
            int failures = 0;
            for (int save = 0; save < SAVES; ++save) {
                // Adds one for each failed save, so a single failure among the 400 gives exit
                // status 1.
                failures += save_room(saver == 0 ? first : second) != FILE_DONE;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    int bad_reads = 0;
    int reads = 0;
    int statuses[2] = {-1, -1};
    bool ended[2] = {false, false};
    // The parent keeps reading while the two savers replace the file. An empty, shortened or mixed
    // file equals neither reference and counts as bad.
    while (!ended[0] || !ended[1]) {
        const Bytes seen = read_file("output");
        bad_reads += seen != first_bytes && seen != second_bytes;
        ++reads;
        for (int saver = 0; saver < 2; ++saver) {
            // WNOHANG returns 0 while the child still runs, so the reading goes on. Once a child
            // has been collected, the left side of the test stops a second wait, which would fail.
            ended[saver] =
                ended[saver] || waitpid(savers[saver], &statuses[saver], WNOHANG) == savers[saver];
        }
    }
    EXPECT_EQ(bad_reads, 0) << "of " << reads << " reads";
    for (int status : statuses) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save succeeded";
    }
    // Which saver finishes last is open, so either room is right, but it has to be whole.
    const Bytes last = read_file("output");
    EXPECT_TRUE(last == first_bytes || last == second_bytes);
    const Bytes kept = read_file("output~");
    EXPECT_TRUE(kept == first_bytes || kept == second_bytes) << "the kept copy is whole too";
    // With the savers done, only the file and its copy may remain.
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"output", "output~"}));
}

// --- The copy a save keeps ---

// Three rooms told apart by their width, saved through save_terrain.
FileOutcome save_room_of_width(uint32_t width, std::string* kept) {
    static Room room;
    fixture::small_room(&room);
    room.room_width = width;
    FileOutcome outcome = FILE_FAILED;
    // Filled with a word so that an empty result proves that the save cleared the buffer and did
    // not just leave it alone.
    char kept_path[4096] = "unset";
    save_terrain(room.terrain, room.triangle_count, room.room_width, room.room_height, room.tiles,
                 static_cast<int8_t>(room.tileset), room.objects, OBJECT_SLOTS, &outcome, kept_path,
                 sizeof kept_path);
    *kept = kept_path;
    return outcome;
}

// The kept path is both opened by the test and compared as text with what the save reports.
struct KeptCase {
    const char* name;
    const char* link_text; // what "output" points at, "" for a plain file
    const char* saved;     // the file the save replaces
    const char* kept;      // where the previous bytes must be kept, as reported
};

// For a linked output the reported path begins with "./", and the copy lies beside the file that
// was replaced, not beside the link.
const KeptCase KEPT_CASES[] = {
    {"plain output", "", "output", "output~"},
    {"output linked into a folder", "rooms/level1", "rooms/level1", "./rooms/level1~"},
    {"output linked beside it", "level1", "level1", "./level1~"},
};

// Widths 640, 656 and 672 make three different files. The first save finds nothing to keep, the
// second keeps the 640 room, and the third replaces that copy with the 656 one.
TEST_F(SafeFile, EachSaveKeepsThePreviousFileSoTwoSavesLeaveTheLastTwoRooms) {
    for (const KeptCase& c : KEPT_CASES) {
        SCOPED_TRACE(c.name);
        mkdir("rooms", 0755);
        if (*c.link_text != '\0') {
            ASSERT_EQ(symlink(c.link_text, "output"), 0);
        }
        std::string kept;
        ASSERT_EQ(save_room_of_width(640, &kept), FILE_DONE);
        EXPECT_EQ(kept, "") << "nothing was there to keep";
        EXPECT_EQ(mode_of(c.kept), 0u);
        const Bytes first = read_file(c.saved);
        ASSERT_EQ(save_room_of_width(656, &kept), FILE_DONE);
        const Bytes second = read_file(c.saved);
        // If both rooms gave the same bytes, the checks on the kept copy could not tell them
        // apart, so the test stops.
        ASSERT_NE(first, second);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(read_file(c.kept), first);
        ASSERT_EQ(save_room_of_width(672, &kept), FILE_DONE);
        EXPECT_EQ(read_file(c.kept), second) << "the kept copy moves on with each save";
        EXPECT_NE(read_file(c.saved), second);
        EXPECT_TRUE(S_ISREG(mode_of(c.kept)));
        if (*c.link_text != '\0') {
            EXPECT_TRUE(S_ISLNK(mode_of("output")));
            EXPECT_EQ(mode_of("output~"), 0u) << "the copy goes beside the link's target";
        }
        for (const char* folder : {".", "rooms"}) {
            for (const std::string& name : names_in(folder)) {
                EXPECT_EQ(name.find(".saving-"), std::string::npos) << name << " left behind";
            }
        }
        // Clears the names so that the next case again begins with nothing to keep. For the plain
        // output two of them are the same, and the second removal simply fails.
        for (const char* name : {"output", c.saved, c.kept}) {
            std::remove(name);
        }
    }
}

TEST_F(SafeFile, ASaveWhoseCopyCannotBeKeptChangesNothing) {
    directory.write("output", OLD_BYTES);
    // A file cannot be renamed over a folder, so this blocks the name the copy needs. The save has
    // to give up before it touches the output, since the old bytes would then exist nowhere else.
    ASSERT_EQ(mkdir("output~", 0755), 0);
    std::string kept;
    // Which failure is reported is left open; it just must not be success.
    EXPECT_NE(save_room_of_width(640, &kept), FILE_DONE);
    EXPECT_EQ(read_file("output"), OLD_BYTES) << "the only copy stays";
    EXPECT_TRUE(S_ISDIR(mode_of("output~")));
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"output", "output~"}));
}

TEST_F(SafeFile, TheKeptCopyHasThePermissionsOfTheFileItWas) {
    directory.write("output", OLD_BYTES);
    // A copy made as a new file under umask 022 would be 0644 and let others read what its owner
    // had closed to them.
    ASSERT_EQ(chmod("output", 0600), 0);
    std::string kept;
    ASSERT_EQ(save_room_of_width(640, &kept), FILE_DONE);
    EXPECT_EQ(read_file("output~"), OLD_BYTES);
    EXPECT_EQ(mode_of("output~") & 07777, 0600u);
}

// Pins the exact wording for the ten outcomes other than FILE_DONE, so a changed text must be
// changed here as well.
TEST(FileOutcomeReason, EachOutcomeHasItsOwnWords) {
    const std::pair<FileOutcome, const char*> cases[] = {
        {FILE_MISSING, "not found"},        {FILE_NOT_REGULAR, "not a regular file"},
        {FILE_DAMAGED, "damaged file"},     {FILE_NO_PERMISSION, "no permission"},
        {FILE_READ_ONLY, "read-only disk"}, {FILE_DISK_FULL, "disk full"},
        {FILE_TOO_LARGE, "file too large"}, {FILE_TOO_MANY_LINKS, "too many links"},
        {FILE_IO_ERROR, "disk error"},      {FILE_FAILED, "error"},
    };
    for (const auto& c : cases) {
        // Compares the characters and not the pointers.
        EXPECT_STREQ(file_outcome_reason(c.first), c.second);
    }
}

} // namespace
