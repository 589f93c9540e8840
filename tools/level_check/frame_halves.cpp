#include "frame_halves.h"

#include "terrain_functions.h"

#include <cstring>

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
uint64_t rows_word(const int rows[4]) {
    uint64_t word = 0;
    for (int corner = 0; corner < 4; ++corner) {
        word |= (static_cast<uint64_t>(rows[corner] + 1) & 0xFFF) << (12 * corner);
    }
    return word;
}

uint64_t flag(bool value, int bit) {
    return static_cast<uint64_t>(value) << bit;
}

// The halves are kept under what they read, less three things that tell
// apart nothing the search tells apart: the facing (a frame passes it on or
// sets it, and only drawing reads it), `animated` (the down half sets it
// afresh in every case: off in the air and after a grab, on on the ground)
// and the animation frame (a free player never shows the hang sprite, and
// nothing reads the frame of any other before setting it). The kept outcome
// may so carry another state's facing or frame, as merged states do.
} // namespace

std::array<uint64_t, 3> FrameHalves::across_key(const Player& player) {
    const Player::AcrossPart part = player.across_part();
    return {place_word(part.x, part.y), bits_of(part.hspeed),
            rows_word(part.rows) | flag(part.hanging_l, 50) | flag(part.hanging_r, 51)};
}

std::array<uint64_t, 4> FrameHalves::down_key(const Player& player) {
    const Player::AcrossPart part = player.across_part();
    return {place_word(part.x, part.y), bits_of(player.get_vspeed()),
            rows_word(part.rows) | flag(part.hanging_l, 50) | flag(part.hanging_r, 51) |
                flag(part.hspeed != 0, 52) | flag(player.get_attacking(), 53),
            static_cast<uint64_t>(static_cast<uint8_t>(player.get_sprite_index())) |
                static_cast<uint64_t>(player.get_weapon()) << 8 |
                static_cast<uint64_t>(player.get_image_number()) << 16 |
                static_cast<uint64_t>(player.get_image_speed()) << 24};
}

KeptHalves::KeptHalves(size_t bytes, bool among_threads) {
    // The down halves are the larger: a whole player each.
    across.reserve(bytes / 3 / sizeof(AcrossHalf), among_threads);
    down.reserve(bytes * 2 / 3 / sizeof(DownHalf), among_threads);
}

void KeptHalves::grow_if_crowded() {
    across.grow_if_crowded();
    down.grow_if_crowded();
}

FrameHalves::FrameHalves(KeptHalves* shared) : kept(shared) {}

void FrameHalves::prefetch(const Player& from, double steered) const {
    Player steered_player = from;
    steered_player.set_hspeed(steered);
    kept->across.prefetch_slot(Memo<3, AcrossHalf>::hash_of(across_key(steered_player)));
}

void FrameHalves::across(Player& player, const Triangle* terrain) {
    const std::array<uint64_t, 3> key = across_key(player);
    const uint64_t h = Memo<3, AcrossHalf>::hash_of(key);
    AcrossHalf half;
    if (!kept->across.find(key, h, &half)) {
        // The half begins the frame's walks: alone it meets the same budget.
        Player alone = player;
        const uint64_t before = alone.budget_taken();
        alone.run_across(terrain);
        half = {alone.across_part(), static_cast<uint32_t>(alone.budget_taken() - before)};
        kept->across.add(key, h, half);
        ++across_worked;
    }
    player.set_across_part(half.part);
    player.spend_budget(half.steps);
}

void FrameHalves::down(Player& player, const Triangle* terrain) {
    last = nullptr;
    const std::array<uint64_t, 4> key = down_key(player);
    const uint64_t h = Memo<4, DownHalf>::hash_of(key);
    const double speed = player.get_hspeed();
    DownHalf half;
    if (!kept->down.find(key, h, &half)) {
        half.speed_in = speed != 0 ? 1.0 : 0.0;
        half.moved = player;
        half.moved.set_hspeed(half.speed_in);
        half.moved.leave_budget(PLAYER_FRAME_WALK_STEPS);
        half.moved.run_down(terrain);
        const uint64_t after = half.moved.budget_taken();
        half.standing = !half.moved.get_hanging_l() && !half.moved.get_hanging_r() &&
                        half.moved.on_ground(terrain);
        half.steps = static_cast<uint32_t>(after);
        half.ground_steps = static_cast<uint32_t>(half.moved.budget_taken() - after);
        kept->down.add(key, h, half);
        ++down_worked;
    }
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
