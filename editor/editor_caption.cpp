#include "editor_caption.h"

#include "level_file.h"
#include "safe_file.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

// A file that is there but not a level (damaged, a FIFO, a folder) is
// refused; one that could not be reached at all failed to load.
static const char* load_verb(uint16_t outcome) {
    return outcome == FILE_DAMAGED || outcome == FILE_NOT_REGULAR ? "load refused" : "load failed";
}

void editor_caption(const EditorState& state, char* out, size_t capacity) {
    const FileOutcome outcome = static_cast<FileOutcome>(state.file_outcome);
    const bool save = state.file_action == FILE_ACTION_SAVE;
    char result[CAPTION_CAPACITY] = "";
    if (state.file_action != FILE_ACTION_NONE && outcome == FILE_DONE) {
        std::snprintf(result, sizeof result, " - %s", save ? "saved" : "loaded");
    } else if (state.file_action != FILE_ACTION_NONE) {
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
