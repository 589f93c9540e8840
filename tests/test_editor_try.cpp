// F5 with stand-in programs beside a stand-in editor: the room goes to a
// scratch folder with a copy of resources/, the checker runs on it, and the
// game starts there only when the check passed; "output" is never written,
// and the caption says how it went. Each frame only polls.
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/editor_driving.h"

#include "editor_caption.h"
#include "level_file.h"
#include "try_room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A file that is missing or cannot be opened gives an empty vector, not an error, so a caller can
// use empty() to mean "not written yet", as the wait for game_ran_in does.
Bytes read_bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of its statement, so the script is complete on disk
// before it is made executable and run. An empty `script` leaves only the shell line, a program
// that does nothing and exits with 0; as a checker, that counts as a pass.
void write_program(const std::string& path, const std::string& script) {
    std::ofstream(path) << "#!/bin/sh\n" << script;
    chmod(path.c_str(), 0755);
}

std::string caption_of(const EditorState& state) {
    char caption[CAPTION_CAPACITY];
    editor_caption(state, caption, sizeof caption);
    return caption;
}

// A working folder with resources/ (one picture) and the install's layout:
// the editor, and beside it the programs a case gives.
class EditorTry : public ::testing::Test {
  protected:
    TempWorkingDir directory;
    std::unique_ptr<EditorState> state = new_editor();
    std::unique_ptr<RoomTrial> trial = std::make_unique<RoomTrial>();

    void SetUp() override {
        mkdir("resources", 0755);
        directory.write("resources/cave_tiles.tga", {1, 2, 3});
        mkdir("programs", 0755);
        write_program("programs/editor", "");
        setenv("TMPDIR", directory.path().c_str(), 1);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    // The cases call this themselves instead of leaving it to SetUp, so that each decides which
    // programs exist before the trial is prepared. The state gets only a raw pointer; the fixture
    // keeps the trial.
    void start_editor() {
        prepare_trial(trial.get(), "programs/editor");
        state->trial = trial.get();
        add_triangle(state.get(), 0, 0, 640, 0, 0, 400);
    }

    // Frames (polls only) until the caption shows `text` or 10 seconds pass.
    bool frames_until(const std::string& text) {
        // 600 sleeps of 16 ms come to 9.6 seconds. The poll comes before the first look at the
        // caption, so even a text that is already there costs one frame.
        for (int frame = 0; frame < 600; ++frame) {
            poll_trial(trial.get(), state.get());
            if (caption_of(*state).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    }

    // Encodes the room as it stands now, so it matches the file of a try only if nothing was
    // edited since F5. Only the `length` bytes written are returned, so a comparison also catches
    // a file that is too long or too short.
    Bytes room_file() {
        uint8_t encoded[MAX_ENCODED_LEVEL];
        const size_t length = encode_level(state->terrain, state->triangle_count, state->room_width,
                                           state->room_height, state->tiles, state->tileset,
                                           state->objects, OBJECT_SLOTS, encoded, sizeof encoded);
        return Bytes(encoded, encoded + length);
    }
};

TEST_F(EditorTry, WithoutTheGameOrTheCheckerBesideItF5SaysSo) {
    write_program("programs/game", "");
    start_editor();
    press_key(state.get(), SDLK_F5);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - cannot try: game or level_check not found");
}

TEST_F(EditorTry, APassedCheckStartsTheGameInAScratchCopyWithTheRoomAsLevel1) {
    // The checker notes what it was asked; the game notes where it runs.
    write_program("programs/level_check", "echo \"$@\" > \"$TMPDIR/checked\"\n");
    write_program("programs/game", "pwd > \"$TMPDIR/game_ran_in\"\n");
    start_editor();
    press_key(state.get(), SDLK_F5);
    // No frame has been polled yet: the key press itself sets this caption and returns while the
    // copy is still to be done.
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - trying the room: copying resources/");
    ASSERT_TRUE(frames_until("check passed, game started")) << caption_of(*state);
    // The caption changes when the game is started, which may be before its script has written
    // anything. This waits up to 300 x 10 ms = 3 seconds for the note to have content.
    for (int frame = 0; frame < 300 && read_bytes_of("game_ran_in").empty(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const Bytes where = read_bytes_of("game_ran_in");
    // Drops the newline that pwd prints. With an empty note nothing is subtracted, since end() - 1
    // would then lie before begin().
    const std::string folder(where.begin(), where.end() - (where.empty() ? 0 : 1));
    ASSERT_NE(folder.find("/ledgefall-try-"), std::string::npos) << folder;
    EXPECT_EQ(read_bytes_of(folder + "/resources/level1"), room_file());
    EXPECT_EQ(read_bytes_of(folder + "/resources/cave_tiles.tga"), (Bytes{1, 2, 3}));
    const Bytes checked = read_bytes_of("checked");
    // echo joins the arguments with single spaces and adds a newline, so this one string checks
    // their number, order and text.
    EXPECT_EQ(std::string(checked.begin(), checked.end()), folder + "/room --level 1\n");
    EXPECT_FALSE(std::ifstream("output").good()) << "F5 never writes output";
    EXPECT_FALSE(std::ifstream("resources/level1").good()) << "nor resources/";
}

TEST_F(EditorTry, AFailedCheckStartsNoGameAndTheCaptionGivesTheFirstError) {
    // The warning comes first so that a caption made from the first line of the output would fail
    // here. Exit code 1 is the verdict that the room is bad.
    write_program("programs/level_check",
                  "echo 'warning: a note'; echo 'error: the start is in rock'; exit 1\n");
    write_program("programs/game", "touch \"$TMPDIR/game_ran\"\n");
    start_editor();
    press_key(state.get(), SDLK_F5);
    ASSERT_TRUE(frames_until("check failed")) << caption_of(*state);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - check failed: error: the start is in rock");
    // A game started by mistake would need a moment to leave its mark; looking at once could miss
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::ifstream("game_ran").good());
}

TEST_F(EditorTry, ACheckerThatCannotRunIsNoVerdictOnTheRoom) {
    // Exit code 2 must not be read like exit code 1: the caption blames the program and not the
    // room.
    write_program("programs/level_check", "exit 2\n");
    write_program("programs/game", "");
    start_editor();
    press_key(state.get(), SDLK_F5);
    ASSERT_TRUE(frames_until("cannot try")) << caption_of(*state);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - cannot try: a program did not start");
}

TEST_F(EditorTry, F5WhileTheCheckRunsWaitsForIt) {
    // The checker lasts a second and no frame is polled between the two presses, so the second F5
    // finds the first try unfinished. It changes the caption only: the first try still runs to its
    // end below.
    write_program("programs/level_check", "sleep 1\n");
    write_program("programs/game", "");
    start_editor();
    press_key(state.get(), SDLK_F5);
    press_key(state.get(), SDLK_F5);
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - still checking the last try");
    EXPECT_TRUE(frames_until("check passed, game started"));
}

TEST_F(EditorTry, ProgramsBuiltAfterTheEditorStartedAreFoundByTheNextF5) {
    // Neither program exists yet when the trial is prepared, so the search has to be made again at
    // each F5 and a failed one must not be remembered.
    start_editor();
    press_key(state.get(), SDLK_F5);
    EXPECT_NE(caption_of(*state).find("not found"), std::string::npos);
    write_program("programs/level_check", "");
    write_program("programs/game", "");
    press_key(state.get(), SDLK_F5);
    EXPECT_TRUE(frames_until("check passed, game started")) << caption_of(*state);
}

} // namespace
