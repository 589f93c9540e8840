// The editor's window caption: the program, the file it saves and how the
// last save or load ended, as a plain function of the state.
#include "fixtures/common/temp_dir.h"
#include "fixtures/editor/editor_driving.h"

#include "editor_caption.h"
#include "safe_file.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

std::string caption_of(const EditorState& state) {
    char caption[CAPTION_CAPACITY];
    editor_caption(state, caption, sizeof caption);
    return caption;
}

struct CaptionCase {
    uint16_t action;
    FileOutcome outcome;
    const char* caption;
};

const CaptionCase CAPTION_CASES[] = {
    {FILE_ACTION_NONE, FILE_DONE, "Ledgefall room editor - output"},
    {FILE_ACTION_SAVE, FILE_DONE, "Ledgefall room editor - output - saved"},
    {FILE_ACTION_SAVE, FILE_DISK_FULL, "Ledgefall room editor - output - save failed: disk full"},
    {FILE_ACTION_SAVE, FILE_TOO_LARGE,
     "Ledgefall room editor - output - save failed: file too large"},
    {FILE_ACTION_SAVE, FILE_NOT_REGULAR,
     "Ledgefall room editor - output - save failed: not a regular file"},
    {FILE_ACTION_SAVE, FILE_NO_PERMISSION,
     "Ledgefall room editor - output - save failed: no permission"},
    {FILE_ACTION_LOAD, FILE_DONE, "Ledgefall room editor - output - loaded"},
    {FILE_ACTION_LOAD, FILE_DAMAGED, "Ledgefall room editor - output - load refused: damaged file"},
    {FILE_ACTION_LOAD, FILE_NOT_REGULAR,
     "Ledgefall room editor - output - load refused: not a regular file"},
    {FILE_ACTION_LOAD, FILE_MISSING, "Ledgefall room editor - output - load failed: not found"},
    {FILE_ACTION_LOAD, FILE_IO_ERROR, "Ledgefall room editor - output - load failed: disk error"},
};

TEST(EditorCaption, NamesTheEditorTheFileAndTheLastResult) {
    for (const CaptionCase& c : CAPTION_CASES) {
        auto state = new_editor();
        state->file_action = c.action;
        state->file_outcome = c.outcome;
        EXPECT_EQ(caption_of(*state), c.caption);
    }
}

TEST(EditorCaption, ACaptionTooLongForItsBufferIsCutNotOverrun) {
    auto state = new_editor();
    state->file_action = FILE_ACTION_LOAD;
    state->file_outcome = FILE_NOT_REGULAR;
    char caption[12];
    caption[sizeof caption - 1] = 'x';
    editor_caption(*state, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), "Ledgefall r");
}

class EditorFileResults : public ::testing::Test {
  protected:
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
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - loaded");
    directory.write("output", {1, 2, 3});
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(caption_of(*state), "Ledgefall room editor - output - load refused: damaged file");
    ASSERT_EQ(std::remove("output"), 0);
    ASSERT_EQ(mkfifo("output", 0600), 0);
    press_key(state.get(), SDLK_SPACE);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - load refused: not a regular file");
    press_key(state.get(), SDLK_RETURN);
    EXPECT_EQ(caption_of(*state),
              "Ledgefall room editor - output - save failed: not a regular file");
}

} // namespace
