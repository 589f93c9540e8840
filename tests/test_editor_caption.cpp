// The editor's window caption: the program, the file it saves and how the
// last save or load ended, as a plain function of the state.
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/editor_driving.h"

#include "editor_caption.h"
#include "safe_file.h"
#include "try_room.h"
#include "undo_history.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

// Renders states to caption text and compares the whole string, so a change in wording or
// punctuation fails here. The first tests write the action and outcome into a new state by hand.
// The fixture test then reaches results through the Return and Space keys on a real "output" file,
// which shows that the key handling records what the caption reads. This helper copies the caption
// out of its local buffer into a string before the buffer goes away.
std::string caption_of(const EditorState& state) {
    char caption[CAPTION_CAPACITY];
    editor_caption(state, caption, sizeof caption);
    return caption;
}

struct CaptionCase {
    uint16_t action;
    uint16_t outcome;
    const char* caption;
};

// The outcome has meaning only together with the action: FILE_DONE reads "saved" after
// ACTION_SAVE, "loaded" after ACTION_LOAD, and adds nothing after ACTION_NONE.
const CaptionCase CAPTION_CASES[] = {
    {ACTION_NONE, FILE_DONE, "Ledgefall room editor - output"},
    {ACTION_SAVE, FILE_DONE, "Ledgefall room editor - output - saved"},
    {ACTION_SAVE, FILE_DISK_FULL, "Ledgefall room editor - output - save failed: disk full"},
    {ACTION_SAVE, FILE_TOO_LARGE, "Ledgefall room editor - output - save failed: file too large"},
    {ACTION_SAVE, FILE_NOT_REGULAR,
     "Ledgefall room editor - output - save failed: not a regular file"},
    {ACTION_SAVE, FILE_NO_PERMISSION,
     "Ledgefall room editor - output - save failed: no permission"},
    {ACTION_LOAD, FILE_DONE, "Ledgefall room editor - output - loaded"},
    {ACTION_LOAD, FILE_DAMAGED, "Ledgefall room editor - output - load refused: damaged file"},
    {ACTION_LOAD, FILE_NOT_REGULAR,
     "Ledgefall room editor - output - load refused: not a regular file"},
    {ACTION_LOAD, FILE_MISSING, "Ledgefall room editor - output - load failed: not found"},
    {ACTION_LOAD, FILE_IO_ERROR, "Ledgefall room editor - output - load failed: disk error"},
    {ACTION_UNDO, UNDO_DONE, "Ledgefall room editor - output - undone"},
    {ACTION_UNDO, UNDO_NOTHING, "Ledgefall room editor - output - nothing to undo"},
    {ACTION_REDO, UNDO_DONE, "Ledgefall room editor - output - redone"},
    {ACTION_REDO, UNDO_NOTHING, "Ledgefall room editor - output - nothing to redo"},
    {ACTION_TRY, TRIAL_CHECKING, "Ledgefall room editor - output - trying the room: checking it"},
    {ACTION_TRY, TRIAL_STARTED, "Ledgefall room editor - output - check passed, game started"},
    {ACTION_TRY, TRIAL_NO_PROGRAMS,
     "Ledgefall room editor - output - cannot try: game or level_check not found"},
};

TEST(EditorCaption, NamesTheEditorTheFileAndTheLastResult) {
    for (const CaptionCase& c : CAPTION_CASES) {
        auto state = new_editor();
        state->last_action = c.action;
        state->last_outcome = c.outcome;
        EXPECT_EQ(caption_of(*state), c.caption);
    }
}

TEST(EditorCaption, ACaptionTooLongForItsBufferIsCutNotOverrun) {
    auto state = new_editor();
    state->last_action = ACTION_LOAD;
    state->last_outcome = FILE_NOT_REGULAR;
    char caption[12];
    // A non-zero last byte makes the test depend on editor_caption writing the terminator itself:
    // "Ledgefall r" is 11 characters, and the null takes the twelfth byte.
    caption[sizeof caption - 1] = 'x';
    editor_caption(*state, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), "Ledgefall r");
}

class EditorFileResults : public ::testing::Test {
  protected:
    // Gives the test its own working directory, so the relative name "output" starts out absent
    // and no real file is touched.
    TempWorkingDir directory;
};

// Return and Space leave their result in the state, for the caption.
TEST_F(EditorFileResults, ReturnAndSpaceRecordHowTheyEnded) {
    auto state = new_editor();
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output");
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - load failed: not found");
    press_key(state.get(), SDLK_RETURN);
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - saved");
    // The second save finds the file left by the first, which is why its caption also names the
    // kept copy.
    press_key(state.get(), SDLK_RETURN);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - saved (previous kept as output~)");
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - loaded");
    directory.write("output", {1, 2, 3});
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - load refused: damaged file");
    // mkfifo fails on a name that exists, so the regular file has to go first. Both steps are
    // asserted because the last two captions depend on the FIFO being there.
    ASSERT_EQ(std::remove("output"), 0);
    ASSERT_EQ(mkfifo("output", 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a load
    // that did not refuse it could hang the test.
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - load refused: not a regular file");
    press_key(state.get(), SDLK_RETURN);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - save failed: not a regular file");
}

} // namespace
