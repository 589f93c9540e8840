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

std::array<uint64_t, 3> across_key(const Player& player) {
    const Player::AcrossPart part = player.across_part();
    return {place_word(part.x, part.y), bits_of(part.hspeed),
            rows_word(part.rows) | flag(part.facing, 48) | flag(part.animated, 49) |
                flag(part.hanging_l, 50) | flag(part.hanging_r, 51)};
}

std::array<uint64_t, 5> down_key(const Player& player) {
    const Player::AcrossPart part = player.across_part();
    return {place_word(part.x, part.y), bits_of(player.get_vspeed()),
            bits_of(player.get_image_position()),
            rows_word(part.rows) | flag(part.facing, 48) | flag(part.animated, 49) |
                flag(part.hanging_l, 50) | flag(part.hanging_r, 51) |
                flag(part.hspeed != 0, 52) | flag(player.get_attacking(), 53),
            static_cast<uint64_t>(static_cast<uint8_t>(player.get_sprite_index())) |
                static_cast<uint64_t>(player.get_weapon()) << 8 |
                static_cast<uint64_t>(player.get_image_number()) << 16 |
                static_cast<uint64_t>(player.get_image_speed()) << 24};
}

} // namespace

void FrameHalves::prefetch(const Player& player, double speed) const {
    Player steered = player;
    steered.set_hspeed(speed);
    across.prefetch(across_key(steered));
}

bool FrameHalves::frame(Player* player, const uint8_t* keys, const Triangle* terrain,
                        bool* standing) {
    Player moved = *player;
    moved.steer_by(keys);

    const auto across_at = across_key(moved);
    const Across* across_half = across.find(across_at);
    if (across_half == nullptr) {
        Player alone = moved;
        const uint64_t before = walk_steps_taken();
        alone.move_across(terrain);
        across_half = &across.add(
            across_at, {alone.across_part(), static_cast<uint32_t>(walk_steps_taken() - before)});
    }
    moved.set_across_part(across_half->part);

    const double speed = moved.get_hspeed();
    const auto down_at = down_key(moved);
    const Down* down_half = down.find(down_at);
    if (down_half == nullptr) {
        Down half;
        half.speed_in = speed != 0 ? 1.0 : 0.0;
        half.moved = moved;
        half.moved.set_hspeed(half.speed_in);
        const uint64_t before = walk_steps_taken();
        half.moved.move_down(terrain);
        half.moved.animate();
        const uint64_t after = walk_steps_taken();
        half.standing = !half.moved.get_hanging_l() && !half.moved.get_hanging_r() &&
                        half.moved.on_ground(terrain);
        half.steps = static_cast<uint32_t>(after - before);
        half.ground_steps = static_cast<uint32_t>(walk_steps_taken() - after);
        down_half = &down.add(down_at, half);
    }

    // Apart, each half had a whole budget; together they would have shared
    // one, and the ground test after the frame takes from what is left.
    const uint64_t spent =
        static_cast<uint64_t>(across_half->steps) + down_half->steps + down_half->ground_steps;
    if (spent >= PLAYER_FRAME_WALK_STEPS) {
        ++too_long;
        return false;
    }
    *player = down_half->moved;
    player->set_hspeed(down_half->moved.get_hspeed() == down_half->speed_in ? speed
                                                                           : down_half->moved.get_hspeed());
    player->leave_budget(PLAYER_FRAME_WALK_STEPS - spent);
    *standing = down_half->standing;
    return true;
}

} // namespace level_check
