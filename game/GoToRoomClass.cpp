#include "GoToRoomClass.h"

#include "globals.h"
#include "gmath.h"

GoToRoom::GoToRoom() = default;

void GoToRoom::create(int32_t start_x, int32_t start_y) {
    destroyed = false;
    x = start_x;
    y = start_y;
}

int32_t GoToRoom::step() const {
    return level_for(myplayer.get_x(), myplayer.get_y(), myplayer.get_hspeed());
}

// The sides are the player's absolute room x, not its place relative to the
// exit: an exit whose reach lies wholly between them never fires.
int32_t GoToRoom::level_for(int player_x, int player_y, double player_hspeed) const {
    if (!(gmath::point_distance(x, y, player_x, player_y) < EXIT_RADIUS)) {
        return EXIT_STAY;
    }
    if (player_x <= EXIT_LEFT_SIDE && player_hspeed < 0) {
        return EXIT_LEVEL_LEFT;
    }
    if (player_x > EXIT_RIGHT_SIDE && player_hspeed > 0) {
        return EXIT_LEVEL_RIGHT;
    }
    return EXIT_STAY;
}
