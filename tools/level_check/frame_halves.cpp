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
std::array<uint64_t, 3> across_key(const Player& player) {
    const Player::AcrossPart part = player.across_part();
    return {place_word(part.x, part.y), bits_of(part.hspeed),
            rows_word(part.rows) | flag(part.hanging_l, 50) | flag(part.hanging_r, 51)};
}

std::array<uint64_t, 4> down_key(const Player& player) {
    const Player::AcrossPart part = player.across_part();
    return {place_word(part.x, part.y), bits_of(player.get_vspeed()),
            rows_word(part.rows) | flag(part.hanging_l, 50) | flag(part.hanging_r, 51) |
                flag(part.hspeed != 0, 52) | flag(player.get_attacking(), 53),
            static_cast<uint64_t>(static_cast<uint8_t>(player.get_sprite_index())) |
                static_cast<uint64_t>(player.get_weapon()) << 8 |
                static_cast<uint64_t>(player.get_image_number()) << 16 |
                static_cast<uint64_t>(player.get_image_speed()) << 24};
}

} // namespace

FrameHalves::FrameHalves(size_t bytes) {
    // The down halves are the larger: a whole player each.
    across.reserve(bytes / 3 / sizeof(Across));
    down.reserve(bytes * 2 / 3 / sizeof(Down));
}

void FrameHalves::frames(const Player* const from[], const uint8_t* const keys[], int count,
                         const Triangle* terrain, Player* const out[], bool standing[],
                         uint64_t left[], bool done[]) {
    std::array<uint64_t, 3> across_at[MOST_FRAMES];
    uint64_t across_hash[MOST_FRAMES];
    for (int i = 0; i < count; ++i) {
        moved[i] = *from[i];
        moved[i].steer_by(keys[i]);
        across_at[i] = across_key(moved[i]);
        across_hash[i] = across.hash_of(across_at[i]);
        across.prefetch_slot(across_hash[i]);
    }
    for (int i = 0; i < count; ++i) {
        across.prefetch_entry(across_hash[i]);
    }
    Across across_half[MOST_FRAMES];
    for (int i = 0; i < count; ++i) {
        const Across* kept = across.find(across_at[i], across_hash[i]);
        if (kept == nullptr) {
            Player alone = moved[i];
            alone.move_across(terrain);
            kept = &across.add(across_at[i], across_hash[i],
                               {alone.across_part(), static_cast<uint32_t>(alone.budget_taken())});
        }
        across_half[i] = *kept;
    }

    std::array<uint64_t, 4> down_at[MOST_FRAMES];
    uint64_t down_hash[MOST_FRAMES];
    for (int i = 0; i < count; ++i) {
        moved[i].set_across_part(across_half[i].part);
        down_at[i] = down_key(moved[i]);
        down_hash[i] = down.hash_of(down_at[i]);
        down.prefetch_slot(down_hash[i]);
    }
    for (int i = 0; i < count; ++i) {
        down.prefetch_entry(down_hash[i]);
    }
    for (int i = 0; i < count; ++i) {
        const double speed = moved[i].get_hspeed();
        const Down* kept = down.find(down_at[i], down_hash[i]);
        if (kept == nullptr) {
            Down half;
            half.speed_in = speed != 0 ? 1.0 : 0.0;
            half.moved = moved[i];
            half.moved.set_hspeed(half.speed_in);
            half.moved.move_down(terrain);
            half.moved.animate();
            const uint64_t after = half.moved.budget_taken();
            half.standing = !half.moved.get_hanging_l() && !half.moved.get_hanging_r() &&
                            half.moved.on_ground(terrain);
            half.steps = static_cast<uint32_t>(after);
            half.ground_steps = static_cast<uint32_t>(half.moved.budget_taken() - after);
            kept = &down.add(down_at[i], down_hash[i], half);
        }
        // Apart, each half had a whole budget; together they would have
        // shared one, and the ground test after the frame takes from what is
        // left.
        const uint64_t spent =
            static_cast<uint64_t>(across_half[i].steps) + kept->steps + kept->ground_steps;
        done[i] = spent < PLAYER_FRAME_WALK_STEPS;
        if (!done[i]) {
            ++too_long;
            continue;
        }
        *out[i] = kept->moved;
        out[i]->set_hspeed(kept->moved.get_hspeed() == kept->speed_in ? speed
                                                                      : kept->moved.get_hspeed());
        left[i] = PLAYER_FRAME_WALK_STEPS - spent;
        standing[i] = kept->standing;
    }
}

} // namespace level_check
