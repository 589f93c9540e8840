// Placing and removing enemy dogs and room exits in Objects mode.
#pragma once

#include "editor_state.h"

// Puts an object of object_kind at the pointer into the first free slot.
// False when all slots are in use.
bool place_object(EditorState* state);

// Frees every object closer than 16 pixels to the pointer; returns how many.
uint32_t remove_objects_near_pointer(EditorState* state);
