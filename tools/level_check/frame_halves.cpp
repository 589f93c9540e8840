#include "frame_halves.h"

#include "terrain_functions.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace level_check {
namespace {

uint64_t bits_of(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t place_word(int x, int y) {
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) |
           static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32;
}

// Rows are below 4095 (or -1, not yet looked up): twelve bits each.
uint64_t rows_word_of(const Player& player) {
    uint64_t word = 0;
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        word |= (static_cast<uint64_t>(player.get_my_triangle(corner) + 1) & 0xFFF)
                << (12 * corner);
    }
    return word;
}

uint64_t flag(bool value, int bit) {
    return static_cast<uint64_t>(value) << bit;
}

// The outcome kept for `key` (of hash `h`): this thread's near copy, else
// the shared one, else what `work` works out, then kept in both. It stays
// until the next call on `near`.
template <size_t N, typename Value, size_t SLOTS, typename Work>
const Value& kept_or_worked(NearMemo<N, Value, SLOTS>& near, Memo<N, Value>& shared,
                            const std::array<uint64_t, N>& key, uint64_t h, size_t* worked,
                            Work work) {
    if (const Value* near_value = near.find(key, h)) {
        return *near_value;
    }
    Value* value = near.slot_for(key, h);
    if (!shared.find(key, h, value)) {
        *value = work();
        shared.add(key, h, *value);
        ++*worked;
    }
    return *value;
}

// A query's answer for `player`, kept under `key`: `ask` puts it to a
// player. Alone, the query had a whole budget; in the frame it has what is
// left, and where that could have cut it short it is asked here.
template <size_t N, size_t SLOTS, typename Ask>
bool kept_answer(NearMemo<N, QueryAnswer, SLOTS>& near, Memo<N, QueryAnswer>& shared,
                 const std::array<uint64_t, N>& key, size_t* worked, size_t* too_long,
                 Player& player, Ask ask) {
    const QueryAnswer& answer =
        kept_or_worked(near, shared, key, Memo<N, QueryAnswer>::hash_of(key), worked, [&] {
            Player alone = player;
            alone.leave_budget(PLAYER_FRAME_WALK_STEPS);
            const bool yes = ask(alone);
            return QueryAnswer{static_cast<uint32_t>(alone.budget_taken()), yes};
        });
    if (player.budget_taken() + answer.steps >= PLAYER_FRAME_WALK_STEPS) {
        ++*too_long;
        return ask(player);
    }
    player.spend_budget(answer.steps);
    return answer.yes;
}

// The steps are kept under what they read, less three things that tell
// apart nothing the search tells apart: the facing (a frame passes it on or
// sets it, and only drawing reads it), `animated` (the down half sets it
// afresh in every case: off in the air and after a grab, on on the ground)
// and the animation frame (a free player never shows the hang sprite, and
// nothing reads the frame of any other before setting it). A kept down half
// may so carry another state's facing or frame, as merged states do.
} // namespace

std::array<uint64_t, 2> FrameHalves::pixel_key(const Player& player, int step) {
    return {place_word(player.get_x(), player.get_y()), rows_word_of(player) | flag(step > 0, 50)};
}

std::array<uint64_t, 2> FrameHalves::footing_key(const Player& player) {
    return {place_word(player.get_x(), player.get_y()), rows_word_of(player)};
}

std::array<uint64_t, 3> FrameHalves::clearance_key(const Player& player, int nx, int ny) {
    return {place_word(player.get_x(), player.get_y()), rows_word_of(player),
            place_word(nx - player.get_x(), ny - player.get_y())};
}

std::array<uint64_t, 4> FrameHalves::down_key(const Player& player) {
    return {place_word(player.get_x(), player.get_y()), bits_of(player.get_vspeed()),
            rows_word_of(player) | flag(player.get_hanging_l(), 50) |
                flag(player.get_hanging_r(), 51) | flag(player.get_hspeed() != 0, 52) |
                flag(player.get_attacking(), 53),
            static_cast<uint64_t>(static_cast<uint8_t>(player.get_sprite_index())) |
                static_cast<uint64_t>(player.get_weapon()) << 8 |
                static_cast<uint64_t>(player.get_image_number()) << 16 |
                static_cast<uint64_t>(player.get_image_speed()) << 24};
}

KeptHalves::KeptHalves(size_t bytes, bool among_threads) {
    // The down halves are the larger: a whole player each.
    pixels.reserve(bytes / 4, among_threads);
    footings.reserve(bytes / 16, among_threads);
    clearances.reserve(bytes / 16, among_threads);
    down.reserve(bytes * 10 / 16, among_threads);
}

void KeptHalves::grow_if_crowded() {
    pixels.grow_if_crowded();
    footings.grow_if_crowded();
    clearances.grow_if_crowded();
    down.grow_if_crowded();
}

FrameHalves::FrameHalves(KeptHalves* shared) : kept(shared) {}

Player::AcrossPixel FrameHalves::across_pixel(Player& player, const Triangle* terrain, int step) {
    const std::array<uint64_t, 2> key = pixel_key(player, step);
    const uint64_t h = Memo<2, PixelHalf>::hash_of(key);
    const PixelHalf& half = kept_or_worked(near_pixels, kept->pixels, key, h, &pixels_worked, [&] {
        Player alone = player;
        alone.leave_budget(PLAYER_FRAME_WALK_STEPS);
        const Player::AcrossPixel done = alone.walk_across_pixel(terrain, step);
        PixelHalf worked = {alone.get_x(),
                            alone.get_y(),
                            {},
                            alone.get_hanging_l(),
                            alone.get_hanging_r(),
                            alone.get_facing(),
                            alone.get_animated(),
                            done,
                            static_cast<uint32_t>(alone.budget_taken())};
        for (int corner = 0; corner < BOX_CORNERS; ++corner) {
            worked.rows[corner] = alone.get_my_triangle(corner);
        }
        return worked;
    });
    // Alone, the step had a whole budget; in the frame it has what is left.
    // Where that could have cut it short it runs here.
    if (player.budget_taken() + half.steps >= PLAYER_FRAME_WALK_STEPS) {
        ++too_long;
        return player.walk_across_pixel(terrain, step);
    }
    Player::AcrossPart part = player.across_part();
    part.x = half.x;
    part.y = half.y;
    std::copy(std::begin(half.rows), std::end(half.rows), part.rows);
    part.hanging_l = half.hanging_l;
    part.hanging_r = half.hanging_r;
    if (half.hanging_l || half.hanging_r) {
        part.facing = half.facing;
        part.animated = half.animated;
        part.hspeed = 0;
    }
    player.set_across_part(part);
    player.spend_budget(half.steps);
    return half.done;
}

bool FrameHalves::footing(Player& player, const Triangle* terrain) {
    return kept_answer(near_footings, kept->footings, footing_key(player), &footings_worked,
                       &too_long, player, [&](Player& asked) { return asked.on_ground(terrain); });
}

bool FrameHalves::place_free_at(Player& player, const Triangle* terrain, int nx, int ny) {
    return kept_answer(near_clearances, kept->clearances, clearance_key(player, nx, ny),
                       &clearances_worked, &too_long, player,
                       [&](Player& asked) { return asked.pl_place_free(terrain, nx, ny); });
}

void FrameHalves::down(Player& player, const Triangle* terrain) {
    last = nullptr;
    const std::array<uint64_t, 4> key = down_key(player);
    const uint64_t h = Memo<4, DownHalf>::hash_of(key);
    const double speed = player.get_hspeed();
    const DownHalf& half = kept_or_worked(near_down, kept->down, key, h, &down_worked, [&] {
        DownHalf worked;
        worked.speed_in = speed != 0 ? 1.0 : 0.0;
        worked.moved = player;
        worked.moved.set_hspeed(worked.speed_in);
        worked.moved.leave_budget(PLAYER_FRAME_WALK_STEPS);
        worked.moved.run_down(terrain);
        const uint64_t after = worked.moved.budget_taken();
        worked.standing = !worked.moved.get_hanging_l() && !worked.moved.get_hanging_r() &&
                          worked.moved.on_ground(terrain);
        worked.steps = static_cast<uint32_t>(after);
        worked.ground_steps = static_cast<uint32_t>(worked.moved.budget_taken() - after);
        return worked;
    });
    // Alone, the half had a whole budget; in the frame it has what the
    // across half left. Where that could have cut it short it runs here.
    const uint64_t taken = player.budget_taken();
    if (taken + half.steps >= PLAYER_FRAME_WALK_STEPS) {
        ++too_long;
        player.run_down(terrain);
        return;
    }
    const uint64_t frame_steps = taken + half.steps;
    player = half.moved;
    player.set_hspeed(half.moved.get_hspeed() == half.speed_in ? speed : half.moved.get_hspeed());
    player.leave_budget(PLAYER_FRAME_WALK_STEPS);
    player.spend_budget(frame_steps);
    last = &player;
    last_taken = frame_steps;
    last_ground_steps = half.ground_steps;
    last_standing = half.standing;
}

bool FrameHalves::standing(Player& player, bool* stands) {
    if (last != &player || player.budget_taken() != last_taken ||
        last_taken + last_ground_steps >= PLAYER_FRAME_WALK_STEPS) {
        return false;
    }
    player.spend_budget(last_ground_steps);
    *stands = last_standing;
    last = nullptr;
    return true;
}

} // namespace level_check
