/*
 * Drives the game's own run_frame and handle_event from code in place of a keyboard. A session has
 * to be started before it is used, since that is what points it at the shared game state and
 * points the game at the session's key array. From then on a frame runs the game once, delivers
 * the queued presses and counts up, and the scripted and goal-seeking moves are loops over that,
 * steering by snapshots. The state and the player belong to the whole process, so only one session
 * can be in play at a time.
 */
#include "playthrough.h"

#include "globals.h"
#include "level_reader.h"

#include <sstream>

namespace playthrough {
namespace {

// The game keeps its room in one long-lived state; so does the harness.
GameState shared_state;

} // namespace

SDLKey key_code(char key) {
    switch (key) {
    case 'w':
        return SDLK_w;
    case 'a':
        return SDLK_a;
    case 's':
        return SDLK_s;
    case 'd':
        return SDLK_d;
    default:
        return SDLK_UNKNOWN;
    }
}

void Session::reset(uint32_t level) {
    game = &shared_state;
    myplayer = Player();
    myenemydog = EnemyDog();
    mygotoroom = GoToRoom();
    for (Particle& particle : myparticle) {
        particle = Particle();
    }
    for (Bullet& bullet : game->bullets) {
        bullet = Bullet();
    }
    release_all();
    queued.clear();
    frames = 0;
    // The game reads held keys straight from this session's array, so the session must outlive the
    // play, and hold takes effect without any further call.
    game->keys = keys;
    game->level_index = level;
}

bool Session::start(uint32_t level) {
    reset(level);
    return change_room(game, level);
}

bool Session::start_from(const uint8_t* data, size_t size, uint32_t level) {
    reset(level);
    ByteSource source;
    source.data = data;
    source.size = size;
    return load_game_level(&source, game->terrain, &game->triangle_count, &game->room_width,
                           &game->room_height, game->tiles, &game->tileset, level);
}

void Session::place_player(int x, int y) {
    // The corner rows are looked up for the position the player has now, so the move has to come
    // first.
    myplayer.set_xy(x, y);
    myplayer.set_my_triangles(game->terrain, game->triangle_count);
}

void Session::hold(char key, bool down) {
    const SDLKey code = key_code(key);
    if (code != SDLK_UNKNOWN) {
        keys[code] = down ? 1 : 0;
    }
}

void Session::release_all() {
    for (uint8_t& key : keys) {
        key = 0;
    }
}

void Session::press(char key) {
    queued.push_back(key);
}

// Presses are delivered after run_frame, so a key pressed before this call reaches the game only
// once this frame's run_frame is over.
void Session::frame() {
    run_frame(game, false);
    handle_presses();
    ++frames;
}

void Session::handle_presses() {
    for (char key : queued) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key_code(key);
        handle_event(game, event);
    }
    queued.clear();
}

// Keys held by the previous step are let go first, so a step states its whole set of held keys.
// The presses go out with the first frame; a step of 0 frames leaves them queued for whichever
// frame comes next.
void Session::run(const Step& step) {
    release_all();
    for (char key : step.held) {
        hold(key, true);
    }
    for (char key : step.pressed) {
        press(key);
    }
    for (uint32_t i = 0; i < step.frames; ++i) {
        frame();
    }
}

// Takes one snapshot per step, not per frame, so entry i of the trace is the state after step i.
std::vector<Snapshot> Session::run_script(const std::vector<Step>& script) {
    std::vector<Snapshot> trace;
    for (const Step& step : script) {
        run(step);
        trace.push_back(snapshot());
    }
    return trace;
}

// The condition is first tested after a frame has run, so a limit of 0 returns false even if it
// already holds.
bool Session::run_until(const std::function<bool(const Snapshot&)>& done, uint32_t limit) {
    for (uint32_t i = 0; i < limit; ++i) {
        frame();
        if (done(snapshot())) {
            return true;
        }
    }
    return false;
}

bool Session::walk_to(int target, int tolerance, uint32_t limit) {
    for (uint32_t i = 0; i < limit; ++i) {
        const Snapshot s = snapshot();
        const int distance = target - s.x;
        const int remaining = distance < 0 ? -distance : distance;
        if (remaining <= tolerance && s.hspeed == 0 && s.on_ground) {
            return true;
        }
        // Friction takes about 2.5 v^2 pixels to stop a run at speed v.
        const double speed = s.hspeed < 0 ? -s.hspeed : s.hspeed;
        // A player moving away from the target, or standing still, is not moving toward it and is
        // driven whatever the speed, as long as it is out of tolerance.
        const bool toward = (distance > 0 && s.hspeed > 0) || (distance < 0 && s.hspeed < 0);
        // The added speed allows for one more frame of travel. At speed 4 the braking distance is
        // 2.5 * 16 + 4 = 44, so the key stays down at 45 pixels and is let go at 44.
        const bool drive =
            remaining > tolerance && (!toward || remaining > 2.5 * speed * speed + speed);
        release_all();
        if (drive) {
            hold(distance > 0 ? 'd' : 'a', true);
        }
        frame();
    }
    release_all();
    return false;
}

bool Session::jump_to_ledge(char direction, uint32_t limit) {
    release_all();
    hold('w', true);
    hold(direction, true);
    press('w');
    bool left_ground = false;
    for (uint32_t i = 0; i < limit; ++i) {
        frame();
        const Snapshot s = snapshot();
        if (s.hanging_left || s.hanging_right) {
            release_all();
            return true;
        }
        // The press is handled only at the end of the first frame, so the player can still be
        // standing then. Without this flag that would count as a landing and end the jump before
        // it began.
        left_ground = left_ground || !s.on_ground;
        if (left_ground && s.on_ground && s.vspeed == 0) {
            break;
        }
    }
    release_all();
    return false;
}

bool Session::pull_up(char direction, uint32_t limit) {
    release_all();
    press('w');
    for (uint32_t i = 0; i < limit; ++i) {
        frame();
        const Snapshot s = snapshot();
        const bool hanging = s.hanging_left || s.hanging_right;
        // The keys only steer once the climb-off has let go of the ledge.
        hold(direction, !hanging);
        // Letting go of the ledge is not enough: the player must also be on the ground with no
        // vertical speed, so a climb-off still in the air keeps the loop going.
        if (!hanging && s.on_ground && s.vspeed == 0) {
            release_all();
            return true;
        }
    }
    release_all();
    return false;
}

// Reads the player and the dog from the game's globals and the level from the state, so it needs a
// started session.
Snapshot Session::snapshot() const {
    Snapshot s;
    s.frame = frames;
    s.level = game->level_index;
    s.x = myplayer.get_x();
    s.y = myplayer.get_y();
    s.hspeed = myplayer.get_hspeed();
    s.vspeed = myplayer.get_vspeed();
    s.on_ground = myplayer.on_ground(game->terrain);
    s.hanging_left = myplayer.get_hanging_l();
    s.hanging_right = myplayer.get_hanging_r();
    s.dog_x = myenemydog.get_x();
    s.dog_y = myenemydog.get_y();
    return s;
}

bool parse_script(const std::string& text, std::vector<Step>* out, std::string* error) {
    out->clear();
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // text.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string frames, held, pressed, extra;
        if (!(words >> frames)) {
            continue;
        }
        words >> held >> pressed;
        // Digits only, so a signed count such as -5 is refused here and never reaches stoul.
        const bool counted = frames.find_first_not_of("0123456789") == std::string::npos;
        auto keys_ok = [](const std::string& keys) {
            return keys == "-" || keys.find_first_not_of("wasd") == std::string::npos;
        };
        // A missing word would pass keys_ok, as an empty string holds no wrong letter, hence the
        // separate empty tests. A fourth word is an error as well: "40 d -" parses, "40 d - w"
        // does not.
        if (!counted || held.empty() || pressed.empty() || (words >> extra) || !keys_ok(held) ||
            !keys_ok(pressed)) {
            *error = "line " + std::to_string(number) + ": expected FRAMES HELD PRESSED";
            return false;
        }
        out->push_back({static_cast<uint32_t>(std::stoul(frames)), held == "-" ? "" : held,
                        pressed == "-" ? "" : pressed});
    }
    return true;
}

std::string format_script(const std::vector<Step>& script) {
    std::string text;
    for (const Step& step : script) {
        text += std::to_string(step.frames) + " " + (step.held.empty() ? "-" : step.held) + " " +
                (step.pressed.empty() ? "-" : step.pressed) + "\n";
    }
    return text;
}

} // namespace playthrough
