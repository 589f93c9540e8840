/*
 * Draws a string with one Draw_Texture call per visible character, using glyph_of to find its
 * cell: 'A' (65) is cell 32.
 */
#include "draw_text.h"

#include "graphic_functions_editor.h"

uint8_t glyph_of(unsigned char character) {
    return static_cast<uint8_t>(character - FIRST_GLYPH_CHARACTER);
}

void draw_text(uint32_t x, uint32_t y, const char* text, uint32_t font_texture) {
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        const unsigned char character = static_cast<unsigned char>(text[i]);
        // Their glyph numbers (223..255) lie beyond the strip, where the
        // clamped edge texels would show.
        if (character < FIRST_GLYPH_CHARACTER) {
            continue;
        }
        // Glyphs are 8 pixels wide but 6 apart, so neighbours overlap by 2: with x = 10, character
        // 2 starts at 22.
        Draw_Texture(font_texture, static_cast<int32_t>(x + GLYPH_ADVANCE * i),
                     static_cast<int32_t>(y), GLYPH_SIZE, GLYPH_SIZE, FONT_TEXTURE_WIDTH,
                     FONT_TEXTURE_HEIGHT, glyph_of(character));
    }
}
