/*
 * Builds the window caption from the title, the level file's name and the result of the last
 * action, and passes it to SDL only when the text has changed. last_outcome is a single number
 * whose meaning depends on last_action: an undo result, a trial outcome or a FileOutcome.
 * editor_caption therefore deals with undo, redo and trials before it reads the number as a file
 * result.
 */
#include "editor_caption.h"

#include "level_file.h"
#include "safe_file.h"
#include "try_room.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

// A file that is there but not a level (damaged, a FIFO, a folder) is
// refused; one that could not be reached at all failed to load.
static const char* load_verb(uint16_t outcome) {
    return outcome == FILE_DAMAGED || outcome == FILE_NOT_REGULAR ? "load refused" : "load failed";
}

static const char* undo_words(uint16_t action, uint16_t outcome) {
    if (action == ACTION_UNDO) {
        return outcome == UNDO_DONE ? "undone" : "nothing to undo";
    }
    return outcome == UNDO_DONE ? "redone" : "nothing to redo";
}

// The words for each TrialOutcome, in its order; a failed check adds the
// checker's first error.
static const char* trial_words(uint16_t outcome) {
    static const char* const WORDS[] = {
        "trying the room: copying resources/",
        "trying the room: checking it",
        "check passed, game started",
        "check failed: ",
        "cannot try: game or level_check not found",
        "cannot try: scratch copy not written",
        "cannot try: a program did not start",
        "still checking the last try",
    };
    // The table has eight entries, so outcomes 0 to 7 have words; a larger number gives an empty
    // text instead of a read past the end.
    return outcome < sizeof WORDS / sizeof WORDS[0] ? WORDS[outcome] : "";
}

void editor_caption(const EditorState& state, char* out, size_t capacity) {
    const FileOutcome outcome = static_cast<FileOutcome>(state.last_outcome);
    const bool save = state.last_action == ACTION_SAVE;
    // Stays empty for ACTION_NONE, which matches no branch below, so the caption then ends with
    // the file name.
    char result[CAPTION_CAPACITY] = "";
    if (state.last_action == ACTION_UNDO || state.last_action == ACTION_REDO) {
        std::snprintf(result, sizeof result, " - %s",
                      undo_words(state.last_action, state.last_outcome));
    } else if (state.last_action == ACTION_TRY) {
        // The report line is added only after "check failed: ", whose words end ready for it;
        // without a trial those words stand alone.
        const bool failed = state.last_outcome == TRIAL_CHECK_FAILED && state.trial != nullptr;
        std::snprintf(result, sizeof result, " - %s%s", trial_words(state.last_outcome),
                      failed ? state.trial->first_report_line : "");
    } else if (save && outcome == FILE_DONE && state.kept_name[0] != '\0') {
        std::snprintf(result, sizeof result, " - saved (previous kept as %s)", state.kept_name);
    } else if (state.last_action != ACTION_NONE && outcome == FILE_DONE) {
        std::snprintf(result, sizeof result, " - %s", save ? "saved" : "loaded");
    } else if (state.last_action != ACTION_NONE) {
        std::snprintf(result, sizeof result, " - %s: %s", save ? "save failed" : load_verb(outcome),
                      file_outcome_reason(outcome));
    }
    std::snprintf(out, capacity, "%s - %s%s", EDITOR_TITLE, EDITOR_LEVEL_FILE, result);
}

void update_window_caption(const EditorState& state, char* shown) {
    char caption[CAPTION_CAPACITY];
    editor_caption(state, caption, sizeof caption);
    if (std::strcmp(caption, shown) != 0) {
        SDL_WM_SetCaption(caption, caption);
        std::memcpy(shown, caption, sizeof caption);
    }
}
