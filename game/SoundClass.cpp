#include "SoundClass.h"

#include "safe_file.h"
#include "wav_format.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <vector>

namespace {
const char* const EFFECT_FILES[SOUND_COUNT] = {"resources/land.wav", "resources/jump.wav",
                                               "resources/footstep.wav"};
const char* const MUSIC_FILES[MUSIC_COUNT] = {"resources/jungle1.ogg"};
constexpr int FIRST_FREE_CHANNEL = -1;
constexpr int NO_REPEATS = 0;
constexpr int NO_TIME_LIMIT = -1;
constexpr int LOOP_FOREVER = -1;
constexpr int MIXER_FREES_STREAM = 1;

// The whole file when it is a regular file of at most `max_bytes`; empty
// otherwise. A FIFO, folder or device is refused at once, never waited on.
std::vector<uint8_t> read_sound_file(const char* path, size_t max_bytes) {
    std::vector<uint8_t> bytes;
    std::FILE* file = open_regular_file(path);
    if (file == nullptr) {
        return bytes;
    }
    const long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    if (length > 0 && static_cast<size_t>(length) <= max_bytes &&
        std::fseek(file, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(length));
        // What was really read counts, should the file shrink meanwhile.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    std::fclose(file);
    return bytes;
}

// The mixer gets exactly the bytes that were checked, and copies the
// samples it keeps.
Mix_Chunk* load_effect(const char* path) {
    std::vector<uint8_t> bytes = read_sound_file(path, WAV_MAX_FILE_BYTES);
    if (!wav_format_acceptable(bytes.data(), bytes.size())) {
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return stream != nullptr ? Mix_LoadWAV_RW(stream, MIXER_FREES_STREAM) : nullptr;
}

// The mixer decodes music while it plays, reading from `bytes` all along, so
// they and the stream stay for the rest of the run once the music loads.
_Mix_Music* load_music(const char* path, std::vector<uint8_t>* bytes) {
    *bytes = read_sound_file(path, MUSIC_MAX_FILE_BYTES);
    if (bytes->empty()) {
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (stream == nullptr) {
        return nullptr;
    }
    _Mix_Music* music = Mix_LoadMUS_RW(stream);
    if (music == nullptr) {
        SDL_FreeRW(stream);
        bytes->clear();
    }
    return music;
}
} // namespace

Sound::Sound() {
    opened =
        Mix_OpenAudio(SOUND_FREQUENCY, AUDIO_S16LSB, SOUND_CHANNELS, SOUND_BUFFER_SAMPLES) == 0;
}

Sound::~Sound() {
    for (_Mix_Music*& track : music) {
        if (track != nullptr) {
            Mix_HaltMusic();
            Mix_FreeMusic(track);
            track = nullptr;
        }
    }
}

void Sound::load() {
    // Without a device the mixer loads nothing; with one, a missing or
    // damaged file simply leaves its handle empty.
    if (!opened) {
        return;
    }
    for (uint32_t index = 0; index < SOUND_COUNT; ++index) {
        sounds[index] = load_effect(EFFECT_FILES[index]);
    }
    for (uint32_t index = 0; index < MUSIC_COUNT; ++index) {
        music[index] = load_music(MUSIC_FILES[index], &music_bytes[index]);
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
