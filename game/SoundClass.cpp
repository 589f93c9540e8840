#include "SoundClass.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {
const char* const EFFECT_FILES[SOUND_COUNT] = {"resources/land.wav", "resources/jump.wav",
                                               "resources/footstep.wav"};
const char* const MUSIC_FILES[MUSIC_COUNT] = {"resources/jungle1.ogg"};
constexpr int FIRST_FREE_CHANNEL = -1;
constexpr int NO_REPEATS = 0;
constexpr int NO_TIME_LIMIT = -1;
constexpr int LOOP_FOREVER = -1;
constexpr int MIXER_FREES_STREAM = 1;
} // namespace

Sound::Sound() {
    opened =
        Mix_OpenAudio(SOUND_FREQUENCY, AUDIO_S16LSB, SOUND_CHANNELS, SOUND_BUFFER_SAMPLES) == 0;
}

void Sound::load() {
    // Without a device the mixer loads nothing; with one, a missing file
    // simply leaves its handle empty.
    if (!opened) {
        return;
    }
    for (uint32_t index = 0; index < SOUND_COUNT; ++index) {
        SDL_RWops* stream = SDL_RWFromFile(EFFECT_FILES[index], "rb");
        if (stream != nullptr) {
            sounds[index] = Mix_LoadWAV_RW(stream, MIXER_FREES_STREAM);
        }
    }
    for (uint32_t index = 0; index < MUSIC_COUNT; ++index) {
        music[index] = Mix_LoadMUS(MUSIC_FILES[index]);
    }
}

bool Sound::effect_loaded(uint32_t index) const {
    return index < SOUND_COUNT && sounds[index] != nullptr;
}

bool Sound::music_loaded(uint32_t index) const {
    return index < MUSIC_COUNT && music[index] != nullptr;
}

int Sound::effect_volume(uint32_t index) const {
    constexpr int QUERY_ONLY = -1;
    return effect_loaded(index) ? Mix_VolumeChunk(sounds[index], QUERY_ONLY) : -1;
}

void Sound::play_sound(uint32_t index) {
    if (sink != nullptr) {
        sink->play(sink->context, index);
        return;
    }
    if (effect_loaded(index)) {
        Mix_PlayChannelTimed(FIRST_FREE_CHANNEL, sounds[index], NO_REPEATS, NO_TIME_LIMIT);
    }
}

void Sound::sound_set_volume(uint32_t index, uint8_t volume) {
    if (sink != nullptr) {
        sink->set_volume(sink->context, index, volume);
        return;
    }
    if (effect_loaded(index)) {
        Mix_VolumeChunk(sounds[index], volume);
    }
}

bool Sound::sound_is_playing(uint32_t index) {
    if (sink != nullptr) {
        return sink->is_playing(sink->context, index);
    }
    if (!effect_loaded(index)) {
        return false;
    }
    for (int channel = 0; channel < SOUND_MIXER_CHANNELS; ++channel) {
        if (Mix_GetChunk(channel) == sounds[index] && Mix_Playing(channel) != 0) {
            return true;
        }
    }
    return false;
}

void Sound::play_music(uint32_t index) {
    if (music_loaded(index)) {
        Mix_PlayMusic(music[index], LOOP_FOREVER);
    }
}
