/*
 * Fills a table of texture handles from a list of image paths, where one index ties a path to its
 * handle and a handle of 0 marks a load that failed.
 */
#include "SpriteClass.h"

#include "graphic_functions.h"

#include <cstdlib>

const char* const SPRITE_FILES[SPRITE_COUNT] = {
    "resources/arch_stand_sw.tga",   "resources/arch_stand_no_arm.tga",
    "resources/arch_run_sw.tga",     "resources/arch_run_no_arm.tga",
    "resources/arch_jump_sw.tga",    "resources/arch_jump_no_arm.tga",
    "resources/arch_at_sw.tga",      "resources/arch_hang.tga",
    "resources/arch_arm_pistol.tga", "resources/arch_head.tga",
    "resources/pistol_bullet.tga",   "resources/dog_idle.tga",
    "resources/dog_run.tga",
};

namespace {
constexpr int ALL_LOADED = -1;
// A missing image ends the game quietly, as if it had been closed.
constexpr int MISSING_IMAGE_STATUS = 0;
} // namespace

// Nothing is loaded before there is a GL context.
Sprite::Sprite() : textures{} {}

int Sprite::load_all() {
    for (unsigned index = 0; index < SPRITE_COUNT; ++index) {
        textures[index] = LoadTexture(SPRITE_FILES[index]);
    }
    // Checking starts only after every load has been tried, and it goes upwards, so if entries 3
    // and 7 failed the answer is 3.
    for (unsigned index = 0; index < SPRITE_COUNT; ++index) {
        if (textures[index] == 0) {
            return static_cast<int>(index);
        }
    }
    return ALL_LOADED;
}

void Sprite::load() {
    if (load_all() != ALL_LOADED) {
        std::exit(MISSING_IMAGE_STATUS);
    }
}

uint32_t Sprite::get(unsigned index) const {
    // The index is unsigned, so a -1 passed in wraps to a huge value and also gets 0.
    return index < SPRITE_COUNT ? textures[index] : 0;
}
