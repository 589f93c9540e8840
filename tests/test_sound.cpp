// The sound bank on the real mixer: without a device, with SDL's disk driver
// (which mixes into a file), with and without the sound files.
#include "SoundClass.h"
#include "fixtures/common/temp_dir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Closes whatever the global sound bank opened, so each test picks its own
// audio driver.
void shut_audio() {
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    while (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void put_word(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
    }
}

// One second of a square wave as 22050 Hz 16-bit stereo PCM.
void write_wav(const std::string& path) {
    constexpr uint32_t frames = 22050;
    constexpr uint32_t data_bytes = frames * 4;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("RIFF", file);
    put_word(file, 36 + data_bytes, 4);
    std::fputs("WAVEfmt ", file);
    put_word(file, 16, 4);
    put_word(file, 1, 2);
    put_word(file, 2, 2);
    put_word(file, 22050, 4);
    put_word(file, 22050 * 4, 4);
    put_word(file, 4, 2);
    put_word(file, 16, 2);
    std::fputs("data", file);
    put_word(file, data_bytes, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint16_t sample = (i / 50) % 2 == 0 ? 8000 : static_cast<uint16_t>(-8000);
        put_word(file, sample, 2);
        put_word(file, sample, 2);
    }
    std::fclose(file);
}

// A working directory of its own, with or without the three effects under
// resources/; the music is never there.
class AudioDirectory : public TempWorkingDir {
  public:
    explicit AudioDirectory(bool with_effects) {
        const std::string resources = file("resources");
        mkdir(resources.c_str(), 0755);
        if (with_effects) {
            for (const char* name : {"land.wav", "jump.wav", "footstep.wav"}) {
                write_wav(resources + "/" + name);
            }
        }
    }
};

void use_disk_driver(const AudioDirectory& directory) {
    shut_audio();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", directory.file("recording.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "20", 1);
}

// Every call must be safe, and nothing may be reported as playing.
void expect_silent(Sound* sound) {
    for (uint32_t index = 0; index < SOUND_COUNT + 2; ++index) {
        sound->sound_set_volume(index, 64);
        sound->play_sound(index);
        EXPECT_FALSE(sound->sound_is_playing(index)) << "effect " << index;
        EXPECT_EQ(sound->effect_volume(index), -1) << "effect " << index;
    }
    sound->play_music(MUSIC_JUNGLE);
    sound->play_music(MUSIC_COUNT + 1);
}

TEST(SoundBank, WithoutAnAudioDeviceTheGameRunsOnSilently) {
    AudioDirectory directory(true);
    shut_audio();
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Sound sound;
    EXPECT_FALSE(sound.device_open());
    sound.load();
    for (uint32_t index = 0; index < SOUND_COUNT; ++index) {
        EXPECT_FALSE(sound.effect_loaded(index));
    }
    expect_silent(&sound);
}

TEST(SoundBank, WithADeviceButNoFilesTheGameRunsOnSilently) {
    AudioDirectory directory(false);
    use_disk_driver(directory);
    Sound sound;
    ASSERT_TRUE(sound.device_open());
    sound.load();
    EXPECT_FALSE(sound.music_loaded(MUSIC_JUNGLE));
    expect_silent(&sound);
    shut_audio();
}

TEST(SoundBank, EffectsPlayOnSeparateChannelsAndKeepTheirOwnVolume) {
    AudioDirectory directory(true);
    use_disk_driver(directory);
    Sound sound;
    ASSERT_TRUE(sound.device_open());
    sound.load();
    for (uint32_t index = 0; index < SOUND_COUNT; ++index) {
        EXPECT_TRUE(sound.effect_loaded(index)) << "effect " << index;
        EXPECT_EQ(sound.effect_volume(index), SOUND_FULL_VOLUME) << "effect " << index;
    }
    EXPECT_FALSE(sound.music_loaded(MUSIC_JUNGLE)) << "no music file here";
    sound.play_music(MUSIC_JUNGLE);

    EXPECT_FALSE(sound.sound_is_playing(SOUND_FOOTSTEP));
    sound.play_sound(SOUND_FOOTSTEP);
    EXPECT_TRUE(sound.sound_is_playing(SOUND_FOOTSTEP));
    EXPECT_FALSE(sound.sound_is_playing(SOUND_JUMP));
    // A jump during a footstep plays both at once.
    sound.play_sound(SOUND_JUMP);
    EXPECT_TRUE(sound.sound_is_playing(SOUND_JUMP));
    EXPECT_TRUE(sound.sound_is_playing(SOUND_FOOTSTEP));

    sound.sound_set_volume(SOUND_LAND, 5);
    sound.play_sound(SOUND_LAND);
    EXPECT_EQ(sound.effect_volume(SOUND_LAND), 5) << "kept for later plays";
    EXPECT_EQ(sound.effect_volume(SOUND_JUMP), SOUND_FULL_VOLUME);
    EXPECT_EQ(sound.effect_volume(SOUND_FOOTSTEP), SOUND_FULL_VOLUME);
    Mix_HaltChannel(-1);
    EXPECT_FALSE(sound.sound_is_playing(SOUND_JUMP));
    shut_audio();
}

TEST(SoundBank, AnInstalledSinkReceivesEveryEffectCall) {
    struct Log {
        std::vector<std::string> calls;
    } log;
    const SoundSink sink{
        &log,
        [](void* context, uint32_t index) {
            static_cast<Log*>(context)->calls.push_back("play " + std::to_string(index));
        },
        [](void* context, uint32_t index, uint8_t volume) {
            static_cast<Log*>(context)->calls.push_back("volume " + std::to_string(index) + " " +
                                                        std::to_string(volume));
        },
        [](void* context, uint32_t index) {
            static_cast<Log*>(context)->calls.push_back("playing " + std::to_string(index));
            return index == SOUND_FOOTSTEP;
        },
    };
    Sound sound;
    sound.set_sink(&sink);
    sound.sound_set_volume(SOUND_LAND, 42);
    sound.play_sound(SOUND_LAND);
    EXPECT_TRUE(sound.sound_is_playing(SOUND_FOOTSTEP));
    EXPECT_FALSE(sound.sound_is_playing(SOUND_JUMP));
    sound.set_sink(nullptr);
    sound.play_sound(SOUND_JUMP);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"volume 0 42", "play 0", "playing 2", "playing 1"}));
}

} // namespace
