#include "game_loop.h"

#include "globals.h"
#include "gmath.h"
#include "graphic_functions_game.h"
#include "level_reader.h"

#include <GL/gl.h>

namespace {
// Shots leave from a little above the player's centre.
constexpr int SHOT_RAISE = 4;
// A ledge release ends this far from the wall.
constexpr int RELEASE_STEP = 6;
constexpr float BACKGROUND_BLUE = 0.2f;

void move_bullets(GameState* state) {
    for (int index = 0; index < BULLET_POOL_SIZE; ++index) {
        Bullet& bullet = state->bullets[index];
        state->bullet_moved[index] = !bullet.get_destroyed();
        if (state->bullet_moved[index]) {
            bullet.move(state->terrain, state->triangle_count);
        }
    }
}

void move_dog(GameState* state) {
    state->dog_moved = !myenemydog.get_destroyed();
    if (state->dog_moved) {
        myenemydog.move(state->terrain, state->triangle_count);
        myenemydog.animate();
    }
}

void step_exit(GameState* state) {
    if (mygotoroom.get_destroyed()) {
        return;
    }
    const int32_t level = mygotoroom.step();
    if (level != EXIT_STAY) {
        change_room(state, static_cast<uint32_t>(level));
    }
}

void move_particles(GameState* state) {
    for (int index = 0; index < PARTICLE_POOL_SIZE; ++index) {
        Particle& particle = myparticle[index];
        state->particle_moved[index] = !particle.get_destroyed();
        if (state->particle_moved[index]) {
            particle.move();
        }
    }
}

void move_camera(GameState* state, bool draw) {
    const int32_t width = static_cast<int32_t>(state->room_width);
    const int32_t height = static_cast<int32_t>(state->room_height);
    // Without a window the same arithmetic runs without the projection.
    if (draw) {
        set_camera(myplayer.get_x(), state->camera.x, myplayer.get_y(), state->camera.y, width,
                   height);
    } else {
        follow_player(myplayer.get_x(), state->camera.x, myplayer.get_y(), state->camera.y, width,
                      height);
    }
}

// Everything after the camera has followed the player, so the characters
// and the tiles stand where the same view puts them.
void draw_scene(GameState* state) {
    for (int index = 0; index < BULLET_POOL_SIZE; ++index) {
        if (state->bullet_moved[index]) {
            state->bullets[index].show();
        }
    }
    if (state->dog_moved) {
        myenemydog.draw();
    }
    myplayer.draw(state->mouse_x, state->mouse_y, state->camera.x, state->camera.y);
    for (int index = 0; index < PARTICLE_POOL_SIZE; ++index) {
        if (state->particle_moved[index]) {
            myparticle[index].show();
        }
    }
    // Drawn last, over everything: the tiles' open parts are transparent.
    const uint32_t tileset = state->tileset_textures[state->tileset % TILESET_COUNT];
    if (state->every_tile) {
        draw_every_tile(state->tiles, tileset);
    } else {
        draw_tiles(&state->tile_layer, state->tiles, tileset, state->camera.x, state->camera.y);
    }
}

// Steps away from the wall one pixel at a time until the player no longer
// hangs on that side. A blocked step, or a grab that puts the player back
// where the step began, would repeat for ever: the release is abandoned and
// the player keeps hanging.
bool release_ledge(Player& player, const Triangle* terrain, int step) {
    const bool from_right = step < 0;
    for (int pushed = 0; pushed < PLAYER_MAX_PUSH_STEPS; ++pushed) {
        const int before = player.get_x();
        if (!player.can_move(terrain, before + step, player.get_y())) {
            return false;
        }
        player.set_x(before + step);
        player.check_hanging(terrain);
        const bool still = from_right ? player.get_hanging_r() : player.get_hanging_l();
        if (!still) {
            const int away = player.get_x() + RELEASE_STEP * step;
            if (player.can_move(terrain, away, player.get_y())) {
                player.set_x(away);
            }
            return true;
        }
        if (player.get_x() == before) {
            return false;
        }
    }
    return false;
}

void press_w(Player& player, const Triangle* terrain, const uint8_t* keys, Player::Halves* halves) {
    if (player.get_hanging_l() || player.get_hanging_r()) {
        // The pull-up animation's end lifts the player off the ledge.
        if (!player.get_animated()) {
            player.set_animated(true);
        }
        return;
    }
    if (player.pl_place_free(terrain, player.get_x(), player.get_y() - PLAYER_JUMP_CLEARANCE,
                             halves)) {
        player.jump(keys, terrain, halves);
    }
}

void press_button(GameState* state, uint8_t button) {
    if (button == SDL_BUTTON_LEFT) {
        const bool hanging = myplayer.get_hanging_l() || myplayer.get_hanging_r();
        if (myplayer.get_weapon() == WEAPON_PISTOL && !hanging) {
            fire_pistol(state);
        } else {
            myplayer.set_attacking(true);
        }
    } else if (button == SDL_BUTTON_RIGHT) {
        myplayer.switch_weapons();
    }
}
} // namespace

bool load_game(GameState* state) {
    for (uint32_t index = 0; index < TILESET_COUNT; ++index) {
        state->tileset_textures[index] = LoadTexture(TILESET_FILES[index]);
        if (state->tileset_textures[index] == 0) {
            return false;
        }
    }
    // A first level that cannot be read leaves the room as it is (empty), like
    // a failed room change: the game keeps running rather than vanishing.
    load_terrain(state->terrain, &state->triangle_count, &state->room_width, &state->room_height,
                 state->tiles, &state->tileset, state->level_index);
    mysprite.load();
    mysound.load();
    mysound.play_music(MUSIC_JUNGLE);
    return true;
}

bool change_room(GameState* state, uint32_t level) {
    // A level that cannot be read leaves the room as it was, and with it its
    // index and the view of it.
    if (!load_terrain(state->terrain, &state->triangle_count, &state->room_width,
                      &state->room_height, state->tiles, &state->tileset, level)) {
        return false;
    }
    state->level_index = level;
    state->camera.x = 0;
    state->camera.y = 0;
    return true;
}

void run_frame(GameState* state, bool draw) {
    if (draw) {
        glClearColor(0.0f, 0.0f, BACKGROUND_BLUE, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    move_bullets(state);
    move_dog(state);
    step_exit(state);
    move_player(state);
    move_particles(state);
    move_camera(state, draw);
    if (draw) {
        draw_scene(state);
    }
}

void move_player(GameState* state) {
    myplayer.move(state->keys, state->terrain, state->triangle_count);
    myplayer.animate();
}

bool fire_pistol(GameState* state) {
    Bullet* bullet = free_bullet(state->bullets, BULLET_POOL_SIZE);
    if (bullet == nullptr) {
        return false;
    }
    const int x = myplayer.get_x();
    const int y = myplayer.get_y();
    // The pointer on the player's own centre aims straight right (direction 0).
    const double direction = gmath::point_direction(x, y, state->mouse_x + state->camera.x,
                                                    state->mouse_y + state->camera.y);
    bullet->create(x, y - SHOT_RAISE, direction);
    return true;
}

bool release_ledge_left(Player& player, const Triangle* terrain) {
    return release_ledge(player, terrain, -1);
}

bool release_ledge_right(Player& player, const Triangle* terrain) {
    return release_ledge(player, terrain, 1);
}

bool release_ledge_left(GameState* state) {
    return release_ledge_left(myplayer, state->terrain);
}

bool release_ledge_right(GameState* state) {
    return release_ledge_right(myplayer, state->terrain);
}

void press_key(Player& player, const Triangle* terrain, const uint8_t* keys, SDLKey key,
               Player::Halves* halves) {
    switch (key) {
    case SDLK_w:
        press_w(player, terrain, keys, halves);
        break;
    case SDLK_a:
        if (player.get_hanging_r()) {
            release_ledge_left(player, terrain);
        }
        break;
    case SDLK_d:
        if (player.get_hanging_l()) {
            release_ledge_right(player, terrain);
        }
        break;
    case SDLK_s:
        if (player.get_hanging_r()) {
            release_ledge_left(player, terrain);
        } else if (player.get_hanging_l()) {
            release_ledge_right(player, terrain);
        }
        break;
    default:
        break;
    }
}

uint64_t frame_walk_steps(const GameState* state) {
    return myplayer.budget_taken() + (state->dog_moved ? myenemydog.budget_taken() : 0);
}

bool handle_event(GameState* state, const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        press_button(state, event.button.button);
        break;
    case SDL_KEYDOWN:
        press_key(myplayer, state->terrain, state->keys, event.key.keysym.sym);
        break;
    case SDL_QUIT:
        return false;
    default:
        break;
    }
    return true;
}
