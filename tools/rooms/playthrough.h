// Plays the game headless: the game's own frame and event handling run on a
// scripted list of held keys and key presses, with no window, and report
// where the player is. Tests use it to walk the shipped rooms.
#pragma once

#include "game_loop.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace playthrough {

// The SDL key of one of "wasd", SDLK_UNKNOWN for any other character.
SDLKey key_code(char key);

// Where the player and the room stand after a frame.
struct Snapshot {
    uint32_t frame;
    uint32_t level;
    int x;
    int y;
    double hspeed;
    double vspeed;
    bool on_ground;
    bool hanging_left;
    bool hanging_right;
    int dog_x;
    int dog_y;
};

// One scripted stretch: `frames` frames with the keys in `held` down (any of
// "wasd"), and the keys in `pressed` pressed once, at the end of the first
// of those frames, where the game handles its events.
struct Step {
    uint32_t frames;
    std::string held;
    std::string pressed;
};

class Session {
  public:
    // Resets the player, the dog and the exit and loads `level` as a room
    // change would; false when the level file cannot be read.
    bool start(uint32_t level);
    // The same for a level file held in memory, played as level `level`
    // (0 or 1: the start position); a room change still reads resources/.
    bool start_from(const uint8_t* data, size_t size, uint32_t level);
    // Moves the player to (x, y) with a fresh corner-row cache.
    void place_player(int x, int y);

    void hold(char key, bool down);
    void release_all();
    // Queues a key press; the game sees it at the end of the next frame.
    void press(char key);
    // Hands the queued presses to the game's event handling now, as the end
    // of a frame does.
    void handle_presses();
    void frame();
    void run(const Step& step);
    std::vector<Snapshot> run_script(const std::vector<Step>& script);
    // Runs frames until `done` holds after one (true) or `limit` frames pass.
    bool run_until(const std::function<bool(const Snapshot&)>& done, uint32_t limit);

    // Walks to within `tolerance` of room x `target` and stops there; false
    // when it is not standing there after `limit` frames (a wall, a step).
    bool walk_to(int target, int tolerance, uint32_t limit);
    // A high jump with `direction` ('a' or 'd') held from the first frame;
    // true once the player hangs from a ledge, false when it lands instead
    // or `limit` frames pass.
    bool jump_to_ledge(char direction, uint32_t limit);
    // W while hanging, then `direction` held until the player stands again;
    // false when it is not standing after `limit` frames.
    bool pull_up(char direction, uint32_t limit);

    Snapshot snapshot() const;
    GameState& state() { return *game; }

  private:
    void reset(uint32_t level);

    GameState* game = nullptr;
    uint8_t keys[SDLK_LAST] = {};
    std::vector<char> queued;
    uint32_t frames = 0;
};

// Text form of a script, one step a line: "FRAMES HELD PRESSED", with "-" for
// none, e.g. "40 d -" or "1 - w". '#' starts a comment.
bool parse_script(const std::string& text, std::vector<Step>* out, std::string* error);
// The same text for a script, one step a line; parse_script reads it back.
std::string format_script(const std::vector<Step>& script);

} // namespace playthrough
