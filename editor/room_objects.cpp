/*
 * Treats the state's object array as a fixed pool in which the kind alone tells whether a slot is
 * in use. Removal frees slots in place, so the remaining objects keep their indices.
 */
#include "room_objects.h"

#include "gmath.h"

bool place_object(EditorState* state) {
    for (RoomObject& object : state->objects) {
        if (object[0] == OBJECT_FREE) {
            object[0] = state->object_kind;
            object[1] = static_cast<uint32_t>(state->pointer_x);
            object[2] = static_cast<uint32_t>(state->pointer_y);
            return true;
        }
    }
    return false;
}

uint32_t remove_objects_near_pointer(EditorState* state) {
    uint32_t removed = 0;
    for (RoomObject& object : state->objects) {
        // Free slots are skipped because their leftover position could still be near the pointer
        // and be counted again.
        if (object[0] != OBJECT_FREE &&
            gmath::point_distance(object[1], object[2], state->pointer_x, state->pointer_y) <
                OBJECT_REMOVAL_DISTANCE) {
            // x and y stay; only the kind frees the slot.
            object[0] = OBJECT_FREE;
            ++removed;
        }
    }
    return removed;
}
