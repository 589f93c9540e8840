// The room's invisible exit: tells the frame loop which level to load when
// the player walks out of the room near it.
#pragma once

#include <cstdint>

// The player must be closer than this to the exit's centre.
constexpr double EXIT_RADIUS = 32.0;
// Walking left at room x up to this leads to level 0.
constexpr int EXIT_LEFT_SIDE = 99;
// Walking right at room x beyond this leads to level 1.
constexpr int EXIT_RIGHT_SIDE = 600;
constexpr int32_t EXIT_STAY = -1;
constexpr int32_t EXIT_LEVEL_LEFT = 0;
constexpr int32_t EXIT_LEVEL_RIGHT = 1;

class GoToRoom {
  public:
    GoToRoom();

    void create(int32_t start_x, int32_t start_y);
    // -1 while the player stays, else the level to load (0 or 1).
    int32_t step() const;
    // The same decision for a player at (player_x, player_y) moving at
    // player_hspeed; step asks it about myplayer.
    int32_t level_for(int player_x, int player_y, double player_hspeed) const;
    bool get_destroyed() const { return destroyed; }
    void destroy() { destroyed = true; }

    double get_x() const { return x; }
    double get_y() const { return y; }

  private:
    double x = -100;
    double y = -100;
    bool destroyed = true;
};
