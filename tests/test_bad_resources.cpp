// The game facing damaged resources, each case in a private working
// directory that holds copies of the shipped files, one of them damaged:
// a level that cannot be read at a room change keeps the room and the game
// goes on; damaged sound files load nothing and every sound call stays safe;
// a damaged sprite image is the one the catalogue reports, so the game ends.
#include "fixtures/common/temp_dir.h"

#include "SoundClass.h"
#include "SpriteClass.h"
#include "game_loop.h"
#include "gl_test_window.h"
#include "globals.h"
#include "level_reader.h"
#include "terrain_functions.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The ways a file comes to harm.
enum class Damage {
    Missing,
    Directory, // a folder where the file should be
    Empty,
    CutToHeader, // the first 12 bytes only
    Half,        // the second half lost
    Garbage,     // every byte replaced
    TooManyRows, // a level's triangle count above the Terrain's 600 rows
    TgaBlackAndWhite,
    TgaSixteenBits,
};

const char* name_of(Damage damage) {
    switch (damage) {
    case Damage::Missing:
        return "missing";
    case Damage::Directory:
        return "a directory";
    case Damage::Empty:
        return "empty";
    case Damage::CutToHeader:
        return "cut to its header";
    case Damage::Half:
        return "cut in half";
    case Damage::Garbage:
        return "garbage";
    case Damage::TooManyRows:
        return "with 601 rows";
    case Damage::TgaBlackAndWhite:
        return "of the black-and-white type";
    case Damage::TgaSixteenBits:
        return "of 16 bits per pixel";
    }
    return "?";
}

constexpr Damage ANY_FILE[] = {Damage::Missing,     Damage::Directory, Damage::Empty,
                               Damage::CutToHeader, Damage::Half,      Damage::Garbage};

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Puts the damaged form of `bytes` at `path`, in place of whatever is there.
void put_damaged(const std::string& path, std::vector<uint8_t> bytes, Damage damage) {
    std::remove(path.c_str());
    switch (damage) {
    case Damage::Missing:
        return;
    case Damage::Directory:
        mkdir(path.c_str(), 0755);
        return;
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::CutToHeader:
        bytes.resize(bytes.size() < 12 ? bytes.size() : 12);
        break;
    case Damage::Half:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::Garbage:
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(i * 97 + 13);
        }
        break;
    case Damage::TooManyRows:
        bytes[8] = 601 & 0xFF;
        bytes[9] = 601 >> 8;
        bytes[10] = 0;
        bytes[11] = 0;
        break;
    case Damage::TgaBlackAndWhite:
        bytes[2] = 3;
        break;
    case Damage::TgaSixteenBits:
        bytes[16] = 16;
        break;
    }
    write_file(path, bytes);
}

void put_intact(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::remove(path.c_str());
    write_file(path, bytes);
}

// A fresh working directory with copies of the named shipped resources; the
// test goes back where it was afterwards.
class ResourceCopy : public TempWorkingDir {
  public:
    explicit ResourceCopy(const std::vector<std::string>& names) {
        if (previous().empty()) {
            return; // still where it was: copy nothing over the real files
        }
        mkdir("resources", 0755);
        for (const std::string& name : names) {
            const std::vector<uint8_t> bytes = read_file(previous() + "/resources/" + name);
            if (bytes.empty()) {
                ADD_FAILURE() << "resources/" << name << " is missing";
            }
            intact.push_back(bytes);
            write_file("resources/" + name, bytes);
        }
    }

    // The shipped bytes of the index-th named file.
    const std::vector<uint8_t>& original(size_t index) const { return intact[index]; }

  private:
    std::vector<std::vector<uint8_t>> intact;
};

// --- Levels ---

uint8_t keys[SDLK_LAST];
GameState state;
GameState before;

void silent_play(void*, uint32_t) {}
void silent_volume(void*, uint32_t, uint8_t) {}
bool never_playing(void*, uint32_t) {
    return false;
}
const SoundSink SILENT = {nullptr, silent_play, silent_volume, never_playing};

bool same_room(const GameState& a, const GameState& b) {
    return a.triangle_count == b.triangle_count && a.room_width == b.room_width &&
           a.room_height == b.room_height && a.tileset == b.tileset &&
           std::memcmp(a.terrain, b.terrain, sizeof a.terrain) == 0 &&
           std::memcmp(a.tiles, b.tiles, sizeof a.tiles) == 0;
}

// Every corner of the player's box in the row cached for it.
bool player_in_open_space() {
    const int left = myplayer.get_x() - PLAYER_WIDTH / 2;
    const int top = myplayer.get_y() - PLAYER_HEIGHT / 2;
    for (int corner = 0; corner < 4; ++corner) {
        const int x = (corner == 1 || corner == 2) ? left + PLAYER_WIDTH : left;
        const int y = corner >= 2 ? top + PLAYER_HEIGHT : top;
        const int row = myplayer.get_my_triangle(corner);
        if (row <= 0 || static_cast<uint32_t>(row) >= state.triangle_count || x < 0 || y < 0 ||
            !in_triangle(state.terrain, static_cast<uint32_t>(row), static_cast<uint32_t>(x),
                         static_cast<uint32_t>(y))) {
            return false;
        }
    }
    return true;
}

TEST(BrokenLevels, ALevelThatCannotBeReadAtARoomChangeKeepsTheRoomAndTheGameGoesOn) {
    std::vector<Damage> damages(std::begin(ANY_FILE), std::end(ANY_FILE));
    damages.push_back(Damage::TooManyRows);
    for (Damage damage : damages) {
        SCOPED_TRACE(std::string("resources/level0 ") + name_of(damage));
        ResourceCopy copy({"level0", "level1"});
        myplayer = Player();
        myenemydog = EnemyDog();
        mygotoroom = GoToRoom();
        mysound.set_sink(&SILENT);
        std::memset(keys, 0, sizeof keys);
        state = GameState();
        state.keys = keys;
        ASSERT_TRUE(load_terrain(state.terrain, &state.triangle_count, &state.room_width,
                                 &state.room_height, state.tiles, &state.tileset, 1));
        keys[SDLK_d] = 1;
        for (int frame = 0; frame < 90; ++frame) {
            run_frame(&state, false);
        }
        put_damaged("resources/level0", copy.original(0), damage);
        before = state;
        const int player_x = myplayer.get_x();
        const int player_y = myplayer.get_y();
        const double player_hspeed = myplayer.get_hspeed();
        const int dog_x = myenemydog.get_x();
        const int dog_y = myenemydog.get_y();
        const double exit_x = mygotoroom.get_x();

        change_room(&state, 0);
        EXPECT_TRUE(same_room(state, before)) << "the room is replaced";
        EXPECT_EQ(myplayer.get_x(), player_x);
        EXPECT_EQ(myplayer.get_y(), player_y);
        EXPECT_EQ(myplayer.get_hspeed(), player_hspeed);
        EXPECT_EQ(myenemydog.get_x(), dog_x);
        EXPECT_EQ(myenemydog.get_y(), dog_y);
        EXPECT_EQ(mygotoroom.get_x(), exit_x);

        // The old room plays on as before.
        for (int frame = 0; frame < 300; ++frame) {
            keys[SDLK_a] = frame % 100 < 50;
            keys[SDLK_d] = !keys[SDLK_a];
            run_frame(&state, false);
            ASSERT_TRUE(player_in_open_space()) << "frame " << frame;
        }
    }
}

// --- Sounds ---

const std::vector<std::string> SOUND_FILES = {"land.wav", "jump.wav", "footstep.wav",
                                              "jungle1.ogg"};

TEST(BrokenSounds, DamagedSoundFilesLoadNothingAndTheGameRunsOnSilently) {
    for (Damage damage : ANY_FILE) {
        SCOPED_TRACE(std::string("every sound file ") + name_of(damage));
        ResourceCopy copy(SOUND_FILES);
        for (size_t file = 0; file < SOUND_FILES.size(); ++file) {
            put_damaged("resources/" + SOUND_FILES[file], copy.original(file), damage);
        }
        // The test runs with SDL's dummy audio driver, so the device opens.
        Sound sound;
        ASSERT_TRUE(sound.device_open());
        sound.load();
        // Half a file may still hold a playable start; everything else is refused.
        if (damage != Damage::Half) {
            for (uint32_t index = 0; index < SOUND_COUNT; ++index) {
                EXPECT_FALSE(sound.effect_loaded(index)) << "effect " << index;
            }
            EXPECT_FALSE(sound.music_loaded(MUSIC_JUNGLE));
        }
        sound.play_music(MUSIC_JUNGLE);
        for (uint32_t index = 0; index < SOUND_COUNT; ++index) {
            sound.sound_set_volume(index, 64);
            sound.play_sound(index);
            if (!sound.effect_loaded(index)) {
                EXPECT_FALSE(sound.sound_is_playing(index)) << "effect " << index;
            }
        }
        // The mixer plays (or not) on its own thread; give it time to meet
        // whatever half a file holds.
        SDL_Delay(300);
    }
}

// --- Sprites ---

class BrokenSprites : public GlWindowTest {};

std::vector<std::string> sprite_names() {
    std::vector<std::string> names;
    for (const char* path : SPRITE_FILES) {
        names.push_back(std::string(path).substr(std::strlen("resources/")));
    }
    return names;
}

TEST_F(BrokenSprites, EachDamagedImageIsTheOneTheCatalogueReports) {
    const std::vector<std::string> names = sprite_names();
    ResourceCopy copy(names);
    const Damage damages[] = {Damage::Missing,          Damage::Directory,     Damage::Empty,
                              Damage::CutToHeader,      Damage::Half,          Damage::Garbage,
                              Damage::TgaBlackAndWhite, Damage::TgaSixteenBits};
    Sprite intact;
    ASSERT_EQ(intact.load_all(), -1) << "the shipped sprites load";
    for (size_t index = 0; index < names.size(); ++index) {
        for (Damage damage : damages) {
            const std::string path = "resources/" + names[index];
            put_damaged(path, copy.original(index), damage);
            Sprite sprite;
            EXPECT_EQ(sprite.load_all(), static_cast<int>(index))
                << names[index] << " " << name_of(damage);
            for (unsigned entry = 0; entry < SPRITE_COUNT; ++entry) {
                const GLuint texture = sprite.get(entry);
                glDeleteTextures(1, &texture);
            }
            put_intact(path, copy.original(index));
        }
    }
}

} // namespace
