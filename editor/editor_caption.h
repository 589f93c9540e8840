// The editor's window caption: the program, the file it saves, and how the
// last save or load ended, since the on-screen display shows neither.
#pragma once

#include "editor_state.h"

#include <cstddef>

constexpr const char* EDITOR_TITLE = "Ledgefall room editor";
constexpr size_t CAPTION_CAPACITY = 128;

// "Ledgefall room editor - output", followed after a save or load by its
// result: " - saved", " - save failed: disk full", " - loaded",
// " - load refused: damaged file", " - load failed: not found".
void editor_caption(const EditorState& state, char* out, size_t capacity);

// Sets the window caption from the state when it differs from `shown`
// (CAPTION_CAPACITY bytes, empty at first), which then holds it.
void update_window_caption(const EditorState& state, char* shown);
