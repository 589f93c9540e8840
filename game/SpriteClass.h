// The catalogue of character, enemy and bullet images: thirteen textures
// loaded once at start-up and handed out by fixed index.
#pragma once

#include <cstdint>

constexpr unsigned SPRITE_COUNT = 13;

// The files in catalogue order.
extern const char* const SPRITE_FILES[SPRITE_COUNT];

class Sprite {
  public:
    Sprite();

    // Loads every entry, then ends the process with status 0 if any failed.
    void load();
    // Loads every entry; the first index that failed, or -1 when all loaded.
    int load_all();
    // The texture handle at `index`; 0 for an index outside the catalogue.
    uint32_t get(unsigned index) const;

  private:
    uint32_t textures[SPRITE_COUNT];
};
