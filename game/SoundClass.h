// The game's sound bank on SDL_mixer: three effects and one music track by
// fixed index. Without an audio device or with a missing or damaged file the
// game runs on silently: every call on a handle that did not load does
// nothing. Every sound file is read only when it is a regular file (a FIFO,
// folder or device means silence, at once) and handed to the mixer from
// memory; an effect's header is checked (wav_format.h) before the mixer sees
// the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

constexpr uint32_t SOUND_LAND = 0;
constexpr uint32_t SOUND_JUMP = 1;
constexpr uint32_t SOUND_FOOTSTEP = 2;
constexpr uint32_t SOUND_COUNT = 3;
constexpr uint32_t MUSIC_JUNGLE = 0;
constexpr uint32_t MUSIC_COUNT = 1;

constexpr int SOUND_FREQUENCY = 22050;
constexpr int SOUND_CHANNELS = 2;
constexpr int SOUND_BUFFER_SAMPLES = 1024;
// SDL_mixer's default number of mixing channels, which the game keeps.
constexpr int SOUND_MIXER_CHANNELS = 8;
constexpr uint8_t SOUND_FULL_VOLUME = 128;
// Far more than a looping track needs; a larger file is not read at all.
constexpr size_t MUSIC_MAX_FILE_BYTES = 32 * 1024 * 1024;

// Takes the place of the mixer while installed, so that tests can see what
// the game plays and say what is still playing.
struct SoundSink {
    void* context;
    void (*play)(void* context, uint32_t index);
    void (*set_volume)(void* context, uint32_t index, uint8_t volume);
    bool (*is_playing)(void* context, uint32_t index);
};

class Sound {
  public:
    // Opens the audio device (22050 Hz, 16-bit, stereo, 1024-sample buffer).
    Sound();
    // Stops and frees the music: the mixer's thread decodes it from bytes
    // this object holds.
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Loads "resources/land.wav", "jump.wav", "footstep.wav", "jungle1.ogg".
    void load();
    // Plays effect `index` once on the first free channel, if one is free.
    void play_sound(uint32_t index);
    // Sets effect `index`'s own volume (0 to 128) for all later plays.
    void sound_set_volume(uint32_t index, uint8_t volume);
    // Any of the mixer's channels is playing effect `index`.
    bool sound_is_playing(uint32_t index);
    // Starts music `index`, looping for the rest of the run.
    void play_music(uint32_t index);

    bool device_open() const { return opened; }
    bool effect_loaded(uint32_t index) const;
    bool music_loaded(uint32_t index) const;
    // The effect's own volume (0 to 128), or -1 when it did not load.
    int effect_volume(uint32_t index) const;
    // nullptr hands the calls back to the mixer.
    void set_sink(const SoundSink* new_sink) { sink = new_sink; }

  private:
    Mix_Chunk* sounds[SOUND_COUNT] = {};
    _Mix_Music* music[MUSIC_COUNT] = {};
    // What each track is decoded from while it plays.
    std::vector<uint8_t> music_bytes[MUSIC_COUNT];
    bool opened = false;
    const SoundSink* sink = nullptr;
};
