// The shipped pictures and sounds: every file loads through the programs' own
// loaders with the layout the drawing code expects, the sprites stand where
// the drawing offsets put the ground, the tiles match what the automatic fill
// means by each code, the font covers the characters the editor prints, and
// the effects and the music load through SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tga_image.h"

namespace {

struct PictureLayout {
    const char* file;
    int width;
    int height;
};

constexpr PictureLayout PICTURES[] = {
    {"arch_stand_sw.tga", 64, 64},   {"arch_stand_no_arm.tga", 64, 64},
    {"arch_run_sw.tga", 1024, 64},   {"arch_run_no_arm.tga", 1024, 64},
    {"arch_jump_sw.tga", 128, 64},   {"arch_jump_no_arm.tga", 128, 64},
    {"arch_at_sw.tga", 1024, 64},    {"arch_hang.tga", 1024, 64},
    {"arch_arm_pistol.tga", 32, 32}, {"arch_head.tga", 16, 16},
    {"pistol_bullet.tga", 8, 8},     {"dog_idle.tga", 128, 32},
    {"dog_run.tga", 256, 32},        {"cave_tiles.tga", 1024, 16},
    {"jungle_tiles.tga", 1024, 16},  {"enemy_dog.tga", 32, 32},
    {"gotoroom.tga", 32, 32},        {"bitmap_font.tga", 1024, 8},
};

constexpr int RGBA = 4;
constexpr int TILE = 16;
constexpr int TILE_CODES = 64;

std::string resource(const char* file) {
    return std::string("resources/") + file;
}

// A loaded 32-bit picture with pixel access; rows run from the top.
class Picture {
  public:
    explicit Picture(const char* file) { result = image.Load(resource(file).c_str()); }
    bool loaded() { return result == TGA_OK && image.GetBPP() == 32; }
    int width() { return image.GetWidth(); }
    int height() { return image.GetHeight(); }
    int alpha(int x, int y) { return image.GetImg()[(y * image.GetWidth() + x) * RGBA + 3]; }
    const unsigned char* pixel(int x, int y) {
        return image.GetImg() + (y * image.GetWidth() + x) * RGBA;
    }
    // Is any pixel in columns [x0, x1) and rows [y0, y1) not fully transparent?
    bool any_ink(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (alpha(x, y) != 0) {
                    return true;
                }
            }
        }
        return false;
    }
    // The lowest row with ink in one frame of a strip, or -1.
    int lowest_ink_row(int frame, int frame_width) {
        for (int y = height() - 1; y >= 0; --y) {
            if (any_ink(frame * frame_width, y, (frame + 1) * frame_width, y + 1)) {
                return y;
            }
        }
        return -1;
    }

  private:
    TGAImg image;
    int result = 0;
};

TEST(AssetPictures, EveryPictureLoadsAs32BitWithItsLayout) {
    for (const PictureLayout& layout : PICTURES) {
        SCOPED_TRACE(layout.file);
        Picture picture(layout.file);
        ASSERT_TRUE(picture.loaded());
        EXPECT_EQ(picture.width(), layout.width);
        EXPECT_EQ(picture.height(), layout.height);
    }
}

// The game puts a body frame's top left at (x - 30, y - 23), so the bottom
// row of the 24 x 46 box is frame row 46; the dog's frame goes to (x - 16,
// y - 9), so its box ends on frame row 22.
struct StandingSprite {
    const char* file;
    int frame_width;
    int frames;
    int ground_row;
    int frames_on_ground; // at least this many frames reach the ground row
};

constexpr StandingSprite STANDING[] = {
    {"arch_stand_sw.tga", 64, 1, 46, 1}, {"arch_stand_no_arm.tga", 64, 1, 46, 1},
    {"arch_run_sw.tga", 64, 9, 46, 6},   {"arch_run_no_arm.tga", 64, 9, 46, 6},
    {"arch_jump_sw.tga", 64, 2, 46, 0},  {"arch_jump_no_arm.tga", 64, 2, 46, 0},
    {"arch_at_sw.tga", 64, 13, 46, 13},  {"dog_idle.tga", 32, 4, 22, 4},
    {"dog_run.tga", 35, 5, 22, 3},
};

TEST(AssetPictures, CharactersNeverReachBelowTheirBoxAndStandOnItsBottomRow) {
    for (const StandingSprite& sprite : STANDING) {
        Picture picture(sprite.file);
        ASSERT_TRUE(picture.loaded()) << sprite.file;
        int frames_on_ground = 0;
        for (int frame = 0; frame < sprite.frames; ++frame) {
            const int lowest = picture.lowest_ink_row(frame, sprite.frame_width);
            ASSERT_GE(lowest, 0) << sprite.file << " frame " << frame << " is empty";
            EXPECT_LE(lowest, sprite.ground_row) << sprite.file << " frame " << frame;
            frames_on_ground += lowest == sprite.ground_row ? 1 : 0;
        }
        EXPECT_GE(frames_on_ground, sprite.frames_on_ground) << sprite.file;
    }
}

// The boots span most of the 24-pixel box, so that a player standing with
// part of the box past an edge still has a boot over the ground. Facing
// right the box covers frame columns 18-41; facing left the frame is drawn
// mirrored at the same place, so stored column c lands on x + 33 - c and
// the box covers stored columns 22-45. The feet are frame rows 40-46.
constexpr int BOX_COLUMNS_RIGHT[2] = {18, 41};
constexpr int BOX_COLUMNS_LEFT[2] = {22, 45};

// How many of the box's columns lie between the frame's outermost boot pixels.
int box_columns_under_boots(Picture& picture, int frame, const int box[2]) {
    int lowest = -1;
    int highest = -1;
    for (int x = 0; x < 64; ++x) {
        if (picture.any_ink(frame * 64 + x, 40, frame * 64 + x + 1, 47)) {
            lowest = lowest < 0 ? x : lowest;
            highest = x;
        }
    }
    if (lowest < 0) {
        return 0;
    }
    const int from = lowest > box[0] ? lowest : box[0];
    const int to = highest < box[1] ? highest : box[1];
    return to >= from ? to - from + 1 : 0;
}

TEST(AssetPictures, BootsSpanMostOfTheBoxStandingLandingAndRunning) {
    const struct {
        const char* file;
        int first_frame;
        int frames;
        int least_columns; // per frame, or on average over a run's cycle
        bool average;
    } poses[] = {
        {"arch_stand_sw.tga", 0, 1, 20, false},  {"arch_stand_no_arm.tga", 0, 1, 20, false},
        {"arch_jump_sw.tga", 1, 1, 20, false},   {"arch_jump_no_arm.tga", 1, 1, 20, false},
        {"arch_at_sw.tga", 0, 13, 20, false},    {"arch_run_sw.tga", 0, 9, 16, true},
        {"arch_run_no_arm.tga", 0, 9, 16, true},
    };
    for (const auto& pose : poses) {
        Picture picture(pose.file);
        ASSERT_TRUE(picture.loaded()) << pose.file;
        for (const int* box : {BOX_COLUMNS_RIGHT, BOX_COLUMNS_LEFT}) {
            const char* facing = box == BOX_COLUMNS_RIGHT ? "facing right" : "facing left";
            int total = 0;
            for (int frame = pose.first_frame; frame < pose.first_frame + pose.frames; ++frame) {
                const int columns = box_columns_under_boots(picture, frame, box);
                total += columns;
                if (!pose.average) {
                    EXPECT_GE(columns, pose.least_columns)
                        << pose.file << " frame " << frame << " " << facing;
                }
            }
            if (pose.average) {
                EXPECT_GE(total, pose.least_columns * pose.frames) << pose.file << " " << facing;
            }
        }
    }
}

TEST(AssetPictures, StripsLeaveTheCellsPastTheirLastFrameEmpty) {
    const struct {
        const char* file;
        int frame_width;
        int frames;
    } strips[] = {{"arch_run_sw.tga", 64, 9}, {"arch_run_no_arm.tga", 64, 9},
                  {"arch_at_sw.tga", 64, 13}, {"arch_hang.tga", 64, 10},
                  {"dog_run.tga", 35, 5},     {"arch_arm_pistol.tga", 20, 1}};
    for (const auto& strip : strips) {
        Picture picture(strip.file);
        ASSERT_TRUE(picture.loaded()) << strip.file;
        EXPECT_FALSE(
            picture.any_ink(strip.frame_width * strip.frames, 0, picture.width(), picture.height()))
            << strip.file;
        for (int frame = 0; frame < strip.frames; ++frame) {
            EXPECT_TRUE(picture.any_ink(frame * strip.frame_width, 0,
                                        (frame + 1) * strip.frame_width, picture.height()))
                << strip.file << " frame " << frame;
        }
    }
}

TEST(AssetPictures, PistolArmIsDrawnInsideItsTwentyBySixCell) {
    Picture arm("arch_arm_pistol.tga");
    ASSERT_TRUE(arm.loaded());
    EXPECT_FALSE(arm.any_ink(0, 6, 32, 32));
    EXPECT_FALSE(arm.any_ink(20, 0, 32, 6));
    // the shoulder end touches the pivot corner
    EXPECT_TRUE(arm.any_ink(0, 0, 2, 6));
}

TEST(AssetTiles, CellZeroOfEachTilesetIsFullyTransparent) {
    for (const char* file : {"cave_tiles.tga", "jungle_tiles.tga"}) {
        Picture tiles(file);
        ASSERT_TRUE(tiles.loaded()) << file;
        EXPECT_FALSE(tiles.any_ink(0, 0, TILE, TILE)) << file;
    }
}

// The fill's probe points inside a tile: P0 (left edge, 2 below the top),
// P1 (top right), P2 (right middle), P3 (bottom right), P4 (bottom left),
// P5 (left middle). The right and bottom probes lie on the next cell's first
// pixel; the tile's own last column and row stand in for them.
constexpr int PROBES[6][2] = {{0, 2}, {15, 0}, {15, 8}, {15, 15}, {0, 15}, {0, 8}};

struct FillFamily {
    int first_code;
    int last_code;
    bool open[6]; // which probes are open space (transparent); the others are solid
};

// The fill's table, including the one code past each random range that its
// pick reaches when the generator returns its largest value.
constexpr FillFamily FILL_FAMILIES[] = {
    {12, 19, {false, false, false, false, false, false}},
    {1, 5, {true, true, true, false, false, true}},
    {6, 11, {true, true, false, false, false, false}},
    {24, 28, {false, false, true, true, true, true}},
    {39, 39, {false, true, true, false, false, false}},
    {40, 43, {false, true, false, false, false, false}},
    {44, 46, {true, true, true, false, false, false}},
    {47, 47, {true, false, false, false, false, true}},
    {48, 51, {true, false, false, false, false, false}},
    {52, 55, {true, true, false, false, false, true}},
};

TEST(AssetTiles, TilesAreOpenAndSolidWhereTheFillExpects) {
    for (const char* file : {"cave_tiles.tga", "jungle_tiles.tga"}) {
        Picture tiles(file);
        ASSERT_TRUE(tiles.loaded()) << file;
        for (const FillFamily& family : FILL_FAMILIES) {
            for (int code = family.first_code; code <= family.last_code; ++code) {
                for (int probe = 0; probe < 6; ++probe) {
                    const int alpha = tiles.alpha(code * TILE + PROBES[probe][0], PROBES[probe][1]);
                    EXPECT_EQ(alpha, family.open[probe] ? 0 : 255)
                        << file << " code " << code << " probe P" << probe;
                }
            }
        }
    }
}

TEST(AssetTiles, SolidTilesAreOpaqueAndShareTheirEdgePixels) {
    for (const char* file : {"cave_tiles.tga", "jungle_tiles.tga"}) {
        Picture tiles(file);
        ASSERT_TRUE(tiles.loaded()) << file;
        for (int code = 12; code <= 19; ++code) {
            SCOPED_TRACE(std::string(file) + " code " + std::to_string(code));
            for (int y = 0; y < TILE; ++y) {
                for (int x = 0; x < TILE; ++x) {
                    ASSERT_EQ(tiles.alpha(code * TILE + x, y), 255);
                    const bool edge = x < 2 || x >= TILE - 2 || y < 2 || y >= TILE - 2;
                    if (edge) {
                        // the same border in every variant is what lets them join seamlessly
                        const unsigned char* first = tiles.pixel(12 * TILE + x, y);
                        const unsigned char* other = tiles.pixel(code * TILE + x, y);
                        ASSERT_TRUE(first[0] == other[0] && first[1] == other[1] &&
                                    first[2] == other[2])
                            << "at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(AssetTiles, TilesetsLookDifferent) {
    Picture cave("cave_tiles.tga");
    Picture jungle("jungle_tiles.tga");
    ASSERT_TRUE(cave.loaded() && jungle.loaded());
    int differing = 0;
    for (int x = 12 * TILE; x < 13 * TILE; ++x) {
        for (int y = 0; y < TILE; ++y) {
            differing += cave.pixel(x, y)[0] != jungle.pixel(x, y)[0] ? 1 : 0;
        }
    }
    EXPECT_GT(differing, TILE * TILE / 2);
    EXPECT_EQ(cave.width(), TILE * TILE_CODES);
}

constexpr int GLYPH = 8;
constexpr int GLYPH_ADVANCE = 6; // draw_text steps 6 pixels per character
constexpr int FIRST_CHARACTER = 33;
constexpr int LAST_CHARACTER = 126;

TEST(AssetFont, EveryPrintableCharacterHasAGlyphThatFitsTheAdvance) {
    Picture font("bitmap_font.tga");
    ASSERT_TRUE(font.loaded());
    for (int ch = FIRST_CHARACTER; ch <= LAST_CHARACTER; ++ch) {
        const int cell = ch - FIRST_CHARACTER;
        EXPECT_TRUE(font.any_ink(cell * GLYPH, 0, cell * GLYPH + GLYPH_ADVANCE, GLYPH))
            << "character " << static_cast<char>(ch);
        EXPECT_FALSE(font.any_ink(cell * GLYPH + GLYPH_ADVANCE, 0, (cell + 1) * GLYPH, GLYPH))
            << "character " << static_cast<char>(ch) << " runs into the next one";
    }
}

TEST(AssetFont, CellsPastTildeAndTheStripsLastColumnAreEmpty) {
    // Characters below 33 map past the strip; the clamped texture then shows
    // its last column, which must be transparent so that they draw nothing.
    Picture font("bitmap_font.tga");
    ASSERT_TRUE(font.loaded());
    const int first_empty = LAST_CHARACTER - FIRST_CHARACTER + 1;
    EXPECT_FALSE(font.any_ink(first_empty * GLYPH, 0, font.width(), GLYPH));
    EXPECT_FALSE(font.any_ink(font.width() - 1, 0, font.width(), GLYPH));
}

TEST(AssetFont, GlyphsAreWhite) {
    Picture font("bitmap_font.tga");
    ASSERT_TRUE(font.loaded());
    for (int x = 0; x < font.width(); ++x) {
        for (int y = 0; y < GLYPH; ++y) {
            if (font.alpha(x, y) != 0) {
                const unsigned char* p = font.pixel(x, y);
                ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "at " << x << "," << y;
            }
        }
    }
}

// The mixer is opened once for all sound cases, on SDL's disk driver writing
// to /dev/null, so no sound device is needed.
class AssetSounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        opened = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (opened) {
            Mix_CloseAudio();
        }
        SDL_Quit();
    }
    static bool opened;
};
bool AssetSounds::opened = false;

struct EffectFile {
    const char* file;
    double shortest_seconds;
    double longest_seconds;
};

constexpr EffectFile EFFECTS[] = {
    {"land.wav", 0.05, 0.6},
    {"jump.wav", 0.05, 0.6},
    // two steps; the length is checked against the run below
    {"footstep.wav", 0.6, 0.8},
};

TEST_F(AssetSounds, EffectsAre22050Hz16BitWavesOfFittingLength) {
    for (const EffectFile& effect : EFFECTS) {
        SCOPED_TRACE(effect.file);
        SDL_AudioSpec wave_format;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV(resource(effect.file).c_str(), &wave_format, &buffer, &length),
                  nullptr);
        EXPECT_EQ(wave_format.freq, 22050);
        EXPECT_EQ(wave_format.format, AUDIO_S16LSB);
        const double seconds =
            static_cast<double>(length) / (wave_format.freq * 2 * wave_format.channels);
        EXPECT_GE(seconds, effect.shortest_seconds);
        EXPECT_LE(seconds, effect.longest_seconds);
        SDL_FreeWAV(buffer);
    }
}

// The game replays the footstep whenever it has ended (never two at once),
// and the mixer starts a sound only at one of its 1024-sample buffers, so
// the clip repeats every whole number of buffers. The running animation puts
// a foot down every 22.5 game frames (9 frames advanced 0.2 a game frame,
// two footfalls a cycle) at 60 frames a second.
constexpr int MIXER_BUFFER = 1024;
constexpr double FOOTFALL_SECONDS = 9 / 0.2 / 2 / 60.0;

// RMS level of samples [from, to) of a 16-bit mono clip, relative to full scale.
double clip_level(const Sint16* samples, Uint32 from, Uint32 to) {
    double sum = 0;
    for (Uint32 i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / (to - from)) / 32768.0;
}

TEST_F(AssetSounds, FootstepRepeatsAtTheRunsFootfallsWithTwoDifferentSteps) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    ASSERT_NE(SDL_LoadWAV(resource("footstep.wav").c_str(), &format, &buffer, &bytes), nullptr);
    ASSERT_EQ(format.channels, 1);
    const auto* samples = reinterpret_cast<const Sint16*>(buffer);
    const Uint32 count = bytes / 2;
    const Uint32 buffers = (count + MIXER_BUFFER - 1) / MIXER_BUFFER;
    const double step_seconds = buffers * MIXER_BUFFER / 22050.0 / 2;
    EXPECT_NEAR(step_seconds / FOOTFALL_SECONDS, 1.0, 0.015) << "one step every " << step_seconds;
    // Each half starts with its step: loud at once, quiet again before the next.
    const Uint32 half = count / 2;
    const Uint32 window = 22050 / 100;
    for (const Uint32 start : {0u, half}) {
        const double onset = clip_level(samples, start, start + window);
        const double before_next = clip_level(samples, start + half - window, start + half);
        EXPECT_GT(onset, 0.05) << "step at " << start;
        EXPECT_LT(before_next, onset / 30) << "the step at " << start << " has ended by the next";
    }
    // The two feet differ: their normalised correlation is well below 1.
    double both = 0, first = 0, second = 0;
    for (Uint32 i = 0; i < half; ++i) {
        both += static_cast<double>(samples[i]) * samples[half + i];
        first += static_cast<double>(samples[i]) * samples[i];
        second += static_cast<double>(samples[half + i]) * samples[half + i];
    }
    EXPECT_LT(both / std::sqrt(first * second), 0.8);
    SDL_FreeWAV(buffer);
}

TEST_F(AssetSounds, EffectsLoadThroughTheMixer) {
    ASSERT_TRUE(opened) << SDL_GetError();
    for (const EffectFile& effect : EFFECTS) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(resource(effect.file).c_str(), "rb"), 1);
        ASSERT_NE(chunk, nullptr) << effect.file << ": " << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
    }
}

TEST_F(AssetSounds, MusicLoadsThroughTheMixer) {
    ASSERT_TRUE(opened) << SDL_GetError();
    Mix_Music* music = Mix_LoadMUS(resource("jungle1.ogg").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    Mix_FreeMusic(music);
}

} // namespace
