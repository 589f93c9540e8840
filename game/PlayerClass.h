// The player character: a 24 x 46 box moved one pixel at a time against the
// terrain, with ledge hanging, two weapons and a melee swing.
#pragma once

#include "box_motion.h"
#include "room.h"

#include <cstdint>

constexpr int PLAYER_WIDTH = 24;
constexpr int PLAYER_HEIGHT = 46;
constexpr double PLAYER_ACCELERATION = 0.2;
// Friction equals the acceleration: the player stops as fast as it starts.
constexpr double PLAYER_FRICTION = 0.2;
constexpr double PLAYER_MAX_SPEED = 4.0;
// Every failed height of a horizontal pixel costs this much speed.
constexpr double PLAYER_CLIMB_COST = 0.15;
// Heights tried per horizontal pixel: rises of up to 3 pixels are climbed.
constexpr int PLAYER_CLIMB_HEIGHTS = 4;
constexpr double PLAYER_HIGH_JUMP_SPEED = -7.0;
constexpr double PLAYER_LOW_JUMP_SPEED = -5.0;
// A jump needs this much room above the player.
constexpr int PLAYER_JUMP_CLEARANCE = 16;
// Corner probes look this far below a corner for ground or a ledge.
constexpr int PLAYER_PROBE_DEPTH = 4;
// The climb-off moves this far away from the wall and this far up.
constexpr int PLAYER_CLIMB_OFF_STEP = 6;
// The frame of the pull-up animation at which the player leaves the ledge.
constexpr int PLAYER_CLIMB_OFF_FRAME = 9;
// Push-off, climb-off and release loops move one pixel per step and give up
// after this many. A grab on the shipped rooms pushes at most 67 pixels; a
// box straddling a long thin floor would otherwise push along all of it on
// every test for a ledge.
constexpr int PLAYER_MAX_PUSH_STEPS = 128;
// Walk steps the player's queries may start in one frame: its move and the
// events that follow it (ledge releases, jumps) until the next move. A frame
// on the shipped rooms takes a few hundred.
constexpr uint64_t PLAYER_FRAME_WALK_STEPS = 3000;
// A swing is refused above this horizontal speed.
constexpr double PLAYER_ATTACK_MAX_SPEED = 1.0;
// The attack sprite's frame at which the swing is over.
constexpr int PLAYER_ATTACK_END_FRAME = 11;

// Sprite requests (set_sprite); the weapon is added for 0, 2, 4 and 6.
constexpr uint8_t SPRITE_STAND = 0;
constexpr uint8_t SPRITE_RUN = 2;
constexpr uint8_t SPRITE_AIR = 4;
constexpr uint8_t SPRITE_ATTACK = 6;
constexpr uint8_t SPRITE_HANG = 7;
constexpr uint8_t SPRITE_PISTOL_ARM = 8;
constexpr uint8_t SPRITE_HEAD = 9;

constexpr uint8_t WEAPON_MELEE = 0;
constexpr uint8_t WEAPON_PISTOL = 1;

class Player {
  public:
    Player();

    void set_x(int new_x) { x = new_x; }
    void set_y(int new_y) { y = new_y; }
    void set_xy(int new_x, int new_y) {
        x = new_x;
        y = new_y;
    }
    int get_x() const { return x; }
    int get_y() const { return y; }
    double get_hspeed() const { return hspeed; }
    double get_vspeed() const { return vspeed; }
    bool get_facing() const { return facing; }
    bool get_hanging_l() const { return hanging_l; }
    bool get_hanging_r() const { return hanging_r; }
    bool get_animated() const { return animated; }
    bool get_attacking() const { return attacking; }
    uint8_t get_weapon() const { return weapon; }
    void set_animated(bool value) { animated = value; }
    // The animation position rounded to the nearest frame, halves away from 0.
    int get_image_index() const;
    double get_image_position() const { return image_index; }
    int8_t get_sprite_index() const { return sprite_index; }
    uint8_t get_image_number() const { return image_number; }
    uint8_t get_image_speed() const { return image_speed; }
    int get_my_triangle(int corner) const { return my_triangles[corner]; }

    // Finds the Terrain row of each box corner by a full search.
    void set_my_triangles(const Triangle* terrain, uint32_t triangle_count);
    // May the box go from (x, y) to (nx, ny)? Updates the corner rows only
    // when all four corners are free; never moves the player.
    bool can_move(const Triangle* terrain, int nx, int ny);
    // The same question without touching the corner rows.
    bool pl_place_free(const Triangle* terrain, int nx, int ny) const;
    // A ground probe of corner 2 or 3 is not free.
    bool on_ground(const Triangle* terrain) const;

    // What one pixel of a horizontal move did: the climb heights it refused
    // (each costs speed) and whether the box moved.
    struct AcrossPixel {
        int refused;
        bool rose;
    };
    // Whoever keeps the steps of free players' frames (neither hanging nor
    // swinging, not showing the hang sprite, corner rows known) and gives
    // them back instead of working them out again: the level checker's
    // search, which meets many players that agree on what one step reads.
    // A pixel across reads the position, the corner rows and the direction,
    // never a speed; the footing test the position and the rows; down (the
    // vertical move, then the sprite) reads of the horizontal speed only
    // whether it is 0, and changes it only to 0. Each is given the player as
    // the frame has it so far, its walk budget included.
    class Halves {
      public:
        // Leaves `player` as walk_across_pixel would, and says the same.
        virtual AcrossPixel across_pixel(Player& player, const Triangle* terrain, int step) = 0;
        // on_ground (after a move across, or for a jump) and pl_place_free
        // (for a jump's headroom), with their walk steps counted.
        virtual bool footing(Player& player, const Triangle* terrain) = 0;
        virtual bool place_free_at(Player& player, const Triangle* terrain, int nx, int ny) = 0;
        // Leaves `player` as run_down would.
        virtual void down(Player& player, const Triangle* terrain) = 0;

      protected:
        ~Halves() = default;
    };
    // on_ground and pl_place_free, asked of `halves` when there is one.
    bool on_ground(const Triangle* terrain, Halves* halves);
    bool pl_place_free(const Triangle* terrain, int nx, int ny, Halves* halves);

    // One frame: input, horizontal and vertical motion, hanging, climb-off,
    // then the sprite. `keys` is SDL's key-state array. With `halves`, a
    // free player's two halves come from there.
    void move(const uint8_t* keys, const Triangle* terrain, uint32_t triangle_count,
              Halves* halves = nullptr);
    // Starts a jump when standing: high while W is held, low otherwise.
    // With `halves`, the test for ground is asked of it.
    void jump(const uint8_t* keys, const Triangle* terrain, Halves* halves = nullptr);
    // Grabs or lets go of a ledge under either top corner.
    void check_hanging(const Triangle* terrain);

    // Switches to sprite request n; false when nothing changed.
    bool set_sprite(uint8_t n);
    // Picks the sprite for the present state.
    void update_sprite(const Triangle* terrain);
    // Advances the animation and draws body, head and pistol arm; the pointer
    // is in window pixels, the camera in room pixels. Needs a GL context.
    void show(int mouse_x, int mouse_y, int camera_x, int camera_y);
    // The animation half of show: ends a finished swing and advances frames.
    // The frame calls it where show stood and draws later, with the camera
    // the frame ends with.
    void animate();
    // The drawing half of show: body, head and the arm aimed at the pointer.
    void draw(int mouse_x, int mouse_y, int camera_x, int camera_y) const;
    // The arm's rotation in whole degrees towards the pointer's room position.
    int arm_rotation(int mouse_x, int mouse_y, int camera_x, int camera_y) const;
    void switch_weapons();
    void set_attacking(bool value);

    // The steps of a free player's frame, for a Halves that works one out.
    // One pixel of the move across: the climb, the step and the test for a
    // ledge to hang from. The speed is left to the move: a grab zeroes it.
    AcrossPixel walk_across_pixel(const Triangle* terrain, int step);
    void run_down(const Triangle* terrain) {
        move_vertically(terrain);
        update_sprite(terrain);
    }
    struct AcrossPart {
        int x;
        int y;
        double hspeed;
        int rows[4];
        bool facing;
        bool animated;
        bool hanging_l;
        bool hanging_r;
    };
    AcrossPart across_part() const;
    void set_across_part(const AcrossPart& part);
    // A kept down half is worked out under a stand-in horizontal speed.
    void set_hspeed(double speed) { hspeed = speed; }
    // A kept half's walk steps, counted as if it had run.
    void spend_budget(uint64_t steps) { walk_budget.steps().taken += steps; }
    // Queries made after a frame find `steps` left of its budget.
    void leave_budget(uint64_t steps) { walk_budget.start_frame(steps); }
    uint64_t budget_left() const { return walk_budget.left(); }
    // The walk steps taken since the budget began: the last move and what
    // followed it.
    uint64_t budget_taken() const { return walk_budget.taken(); }

  private:
    enum class LedgeProbe { Clear, Ledge, Unknown };

    // Place-free test from the corner at the present position to 4 pixels
    // below it: false means ground (corners 2, 3) or a ledge (corners 0, 1).
    bool probe_free(const Triangle* terrain, int corner) const;
    // The probe of a top corner. A probe that ran to the walk's bound, or
    // that the frame's budget refused, says nothing about a ledge: Unknown.
    LedgeProbe probe_ledge(const Triangle* terrain, int corner) const;
    bool hanging() const { return hanging_l || hanging_r; }
    void read_run_keys(const uint8_t* keys);
    void move_horizontally(const Triangle* terrain, Halves* halves);
    void move_vertically(const Triangle* terrain);
    void land();
    void climb_off(const Triangle* terrain);
    // Pushes the box away from a ledge under `corner` one pixel at a time;
    // false when a step was blocked, or a probe was Unknown, before the
    // corner cleared the edge.
    bool push_off_ledge(const Triangle* terrain, int corner, int step);
    // Hangs from the ledge under `corner`; false, with nothing changed, when
    // the push away from it is blocked before the corner clears the edge.
    bool grab_ledge(const Triangle* terrain, int corner, int away, bool facing_right);
    void draw_body() const;
    // The pistol bodies leave out the head and the arm: both are drawn here.
    void draw_head_and_arm(int rotation) const;

    int x = 0;
    int y = 0;
    int width = PLAYER_WIDTH;
    int height = PLAYER_HEIGHT;
    int my_triangles[4] = {-1, -1, -1, -1};
    double hspeed = 0;
    double vspeed = 0;
    double image_index = 0;
    uint8_t image_number = 0;
    uint8_t image_speed = 0;
    uint8_t frame_width = 0;
    uint8_t frame_height = 0;
    uint8_t weapon = WEAPON_MELEE;
    int texture_width = 0;
    int texture_height = 0;
    int8_t sprite_index = -1;
    bool facing = true;
    bool animated = true;
    bool hanging_l = false;
    bool hanging_r = false;
    bool attacking = false;
    WalkBudget walk_budget;

    friend struct PlayerTestAccess;
};
