/*
 * Resets the editor by assigning a default-built state, which also nulls history and trial.
 */
#include "editor_state.h"

void reset_editor(EditorState* state) {
    *state = EditorState{};
}
