// The reach map on a preview: the area the player's box can cover tinted
// green, soft-locked places red with a mark at each region's first state,
// the shortest route to the exit as a white line, and the dog's reach
// hatched orange with a mark where it can be stranded.
#pragma once

#include "level_check.h"
#include "reach.h"

namespace level_check {

void draw_reach(Picture* picture, const ReachResult& reach);
void draw_dog_reach(Picture* picture, const ReachResult& reach);
// Snags: where the walk refuses an open path magenta, where it lets one
// through rock cyan, each region marked.
void draw_snags(Picture* picture, const SnagPlaces& snags);

} // namespace level_check
