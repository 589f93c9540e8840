// The editor's window caption: the program, the file it saves, and how the
// last save or load ended, since the on-screen display shows neither.
#pragma once

#include "editor_state.h"

#include <cstddef>

constexpr const char* EDITOR_TITLE = "Ledgefall room editor";
constexpr size_t CAPTION_CAPACITY = 128;

// "Ledgefall room editor - output", followed by the last action's result:
// " - saved (previous kept as output~)", " - save failed: disk full",
// " - loaded", " - load refused: damaged file", " - load failed: not found",
// " - undone", " - redone", " - nothing to undo", " - check passed, game
// started", " - check failed: ..." and the like.
void editor_caption(const EditorState& state, char* out, size_t capacity);

// Sets the window caption from the state when it differs from `shown`
// (CAPTION_CAPACITY bytes, empty at first), which then holds it.
void update_window_caption(const EditorState& state, char* shown);
