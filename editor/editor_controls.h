// The editor's keyboard and mouse handling and the held-button actions, as
// functions over EditorState; the frame loop feeds them SDL's events.
#pragma once

#include "editor_state.h"

#include <SDL.h>

// The Left (-1) or Right (+1) arrow on the selected settings line.
void change_setting(EditorState* state, int direction);

// Arrows, Return (save "output"), Space (load it), f (fill), Ctrl+Z (undo),
// Ctrl+Y or Ctrl+Shift+Z (redo), F5 (try the room in the game). Other keys
// do nothing; Ctrl changes no other key.
void handle_key_down(EditorState* state, SDLKey key, SDLMod modifiers = KMOD_NONE);

// Buttons 1 and 3 by mode; other buttons are ignored.
void handle_mouse_press(EditorState* state, uint8_t button);
void handle_mouse_release(EditorState* state, uint8_t button);

// One queued event; false when it is the quit event.
bool handle_event(EditorState* state, const SDL_Event& event);

// The palette shows while a Ctrl key is down in Tiles mode.
void update_palette(EditorState* state, bool ctrl_down);

// Once per frame after the events: painting, clearing, triangle or object
// removal for the buttons held (or pressed) this frame.
void apply_held_buttons(EditorState* state);
