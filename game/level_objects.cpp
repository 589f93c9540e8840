#include "level_objects.h"

// The player, the dog and the exit attach here as they are built.
void place_player_at_start(uint32_t, const Triangle*, uint32_t) {}

void create_level_object(uint32_t, uint32_t, uint32_t, const Triangle*, uint32_t) {}
