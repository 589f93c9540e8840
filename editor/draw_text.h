// Text in the editor's bitmap font: a strip of 128 glyphs of 8 x 8 pixels,
// glyph g for character code g + 33.
#pragma once

#include <cstdint>

constexpr uint32_t GLYPH_ADVANCE = 6;
constexpr uint8_t GLYPH_SIZE = 8;
constexpr uint32_t FONT_TEXTURE_WIDTH = 1024;
constexpr uint32_t FONT_TEXTURE_HEIGHT = 8;
constexpr unsigned char FIRST_GLYPH_CHARACTER = 33;

// The glyph cell for a character: (ch - 33) mod 256.
uint8_t glyph_of(unsigned char character);

// Draws text with its first glyph's top-left corner at (x, y), advancing 6
// pixels a character, in the current colour. Characters below 33 (space
// among them) have no glyph and draw nothing, but still take their place.
void draw_text(uint32_t x, uint32_t y, const char* text, uint32_t font_texture);
