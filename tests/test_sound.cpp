// The sound bank on the real mixer: without a device, with SDL's disk driver
// (which mixes into a file), with and without the sound files.
#include "SoundClass.h"
#include "fixtures/common/temp_dir.h"
#include "level_fixture.h"
#include "wav_format.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes whatever the global sound bank opened, so each test picks its own
// audio driver.
void shut_audio() {
    // Mix_QuerySpec returns how many times the mixer has been opened, and each Mix_CloseAudio
    // takes one off that count, so the loop runs until it reaches zero. A single close would leave
    // the device open after two opens. The three out values are required by the call but not used.
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    while (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        Mix_CloseAudio();
    }
    // SDL picks its audio driver when the audio subsystem starts, so it has to be stopped here for
    // a changed SDL_AUDIODRIVER to count at the next open.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Writes the low bytes of value, lowest first, as WAV files store numbers whatever the byte order
// of the machine. 22050 is 0x5622, so with two bytes the file gets 0x22 and then 0x56.
void put_word(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
    }
}

// One second of a square wave as 22050 Hz 16-bit stereo PCM.
void write_wav(const std::string& path) {
    // A frame is one 16-bit sample for the left and one for the right, 4 bytes, so one second
    // takes 88200 bytes.
    constexpr uint32_t frames = 22050;
    constexpr uint32_t data_bytes = frames * 4;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A gtest ASSERT leaves only the function it stands in, and that function must return void.
    // When the file can't be opened, the test is marked as failed but the caller carries on.
    ASSERT_NE(file, nullptr);
    std::fputs("RIFF", file);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the whole format
    // chunk and 8 for the data header make 36, plus the samples.
    put_word(file, 36 + data_bytes, 4);
    std::fputs("WAVEfmt ", file);
    // The format chunk in file order: its length 16, format 1 (PCM), 2 channels, the rate, bytes
    // per second, bytes per frame and bits per sample. The header damage test further down relies
    // on these positions.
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
        // The sign flips every 50 frames, so a full wave takes 100 frames, about 220 Hz. The cast
        // turns -8000 into 57536, the same 16 bits in two's complement.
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
    // The files are written while the fixture is being built, so they are in place before a test
    // calls load(). A test that wants a damaged or different file changes it between these two
    // steps.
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

// Call this before creating the Sound under test: the old device has to be gone and the variables
// set by the time audio is opened again. The last argument 1 of setenv replaces a value left by an
// earlier test, such as the driver name that doesn't exist.
void use_disk_driver(const AudioDirectory& directory) {
    shut_audio();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", directory.file("recording.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "20", 1);
}

// Every call must be safe, and nothing may be reported as playing.
void expect_silent(Sound* sound) {
    // Goes two past the last effect, so indexes out of range are tried as well as effects that are
    // not loaded. The volume is set first on purpose: effect_volume must still answer -1
    // afterwards.
    for (uint32_t index = 0; index < SOUND_COUNT + 2; ++index) {
        sound->sound_set_volume(index, 64);
        sound->play_sound(index);
        EXPECT_FALSE(sound->sound_is_playing(index)) << "effect " << index;
        EXPECT_EQ(sound->effect_volume(index), -1) << "effect " << index;
    }
    // Music has no result to compare here; the calls only have to return, both for a track that
    // isn't loaded and for an index out of range.
    sound->play_music(MUSIC_JUNGLE);
    sound->play_music(MUSIC_COUNT + 1);
}

// The effect files do exist here, so the silence can only come from the missing device and not
// from missing files.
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

// The opposite case: the device opens, and it is the empty resources folder that leaves nothing to
// play.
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
    // With no track loaded this must do nothing and leave the effect checks below undisturbed.
    sound.play_music(MUSIC_JUNGLE);

    EXPECT_FALSE(sound.sound_is_playing(SOUND_FOOTSTEP));
    sound.play_sound(SOUND_FOOTSTEP);
    // Asked right after the start, while the one-second wave is still sounding; a very short file
    // could be over before the check.
    EXPECT_TRUE(sound.sound_is_playing(SOUND_FOOTSTEP));
    EXPECT_FALSE(sound.sound_is_playing(SOUND_JUMP));
    // A jump during a footstep plays both at once.
    sound.play_sound(SOUND_JUMP);
    EXPECT_TRUE(sound.sound_is_playing(SOUND_JUMP));
    EXPECT_TRUE(sound.sound_is_playing(SOUND_FOOTSTEP));

    // The volume is set before the first play and read after it, which shows that playing doesn't
    // reset it. The two checks that follow show that it belongs to one effect and isn't shared.
    sound.sound_set_volume(SOUND_LAND, 5);
    sound.play_sound(SOUND_LAND);
    EXPECT_EQ(sound.effect_volume(SOUND_LAND), 5) << "kept for later plays";
    EXPECT_EQ(sound.effect_volume(SOUND_JUMP), SOUND_FULL_VOLUME);
    EXPECT_EQ(sound.effect_volume(SOUND_FOOTSTEP), SOUND_FULL_VOLUME);
    // Channel -1 means all channels in SDL_mixer, so the jump stops long before its second is
    // over.
    Mix_HaltChannel(-1);
    EXPECT_FALSE(sound.sound_is_playing(SOUND_JUMP));
    shut_audio();
}

// No load() is called and no audio driver is chosen: with a sink installed, the calls are expected
// to reach it even though no effect is loaded.
TEST(SoundBank, AnInstalledSinkReceivesEveryEffectCall) {
    struct Log {
        std::vector<std::string> calls;
    } log;
    // The lambdas capture nothing, so they can serve as plain function pointers; the log reaches
    // them through the context pointer instead. The last one answers true for the footstep only,
    // which lets the test see that the sink's answer is what sound_is_playing returns.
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
    // Taking the sink out ends the recording, so the jump played next must not show up in the log.
    // It also leaves the Sound with no pointer to the local sink.
    sound.set_sink(nullptr);
    sound.play_sound(SOUND_JUMP);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"volume 0 42", "play 0", "playing 2", "playing 1"}));
}

// --- The header check before the mixer ---

using Bytes = std::vector<uint8_t>;

// The in-memory twin of put_word, with the same low-byte-first order; the cast keeps the lowest 8
// bits of each shifted value.
void put_bytes(Bytes* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Copies exactly four characters without the closing zero, so a tag must have at least four,
// padded with spaces where needed, as in "fmt ".
void put_tag(Bytes* out, const char* tag) {
    out->insert(out->end(), tag, tag + 4);
}

// A WAV file field by field; every field can be damaged on its own.
struct Wav {
    const char* riff = "RIFF";
    // The fields that can be worked out are 64 bits wide so that -1 stays apart from every 32-bit
    // value. Both 0 and 0xFFFFFFFF can then be written as deliberate damage.
    int64_t riff_size = -1; // -1: the right size
    const char* wave = "WAVE";
    const char* fmt = "fmt ";
    uint32_t fmt_size = 16;
    uint32_t format = 1;
    uint32_t channels = 1;
    uint32_t rate = 22050;
    int64_t byte_rate = -1;   // -1: rate x block align
    int64_t block_align = -1; // -1: channels x bits / 8
    uint32_t bits = 16;
    Bytes before_data; // whole chunks between "fmt " and "data"
    const char* data = "data";
    int64_t data_size = -1; // -1: the samples' length
    uint32_t samples = 100;
    bool data_first = false; // the data chunk before the "fmt " chunk

    // Builds both chunks first, then joins them behind the RIFF header. With the defaults the body
    // is 4 + 24 + 8 + 200 = 236 bytes, which is also the RIFF size, and the file is 244 bytes
    // long.
    Bytes bytes() const {
        const uint32_t align =
            block_align >= 0 ? static_cast<uint32_t>(block_align) : channels * bits / 8;
        Bytes format_chunk;
        put_tag(&format_chunk, fmt);
        put_bytes(&format_chunk, fmt_size, 4);
        put_bytes(&format_chunk, format, 2);
        put_bytes(&format_chunk, channels, 2);
        put_bytes(&format_chunk, rate, 4);
        // The byte rate follows the block align actually written, so a block align of 4 for 16-bit
        // mono gives 88200 and the two fields still agree with each other. A set byte rate, such
        // as 44101 instead of 44100, is wrong by itself.
        put_bytes(&format_chunk, byte_rate >= 0 ? static_cast<uint32_t>(byte_rate) : rate * align,
                  4);
        put_bytes(&format_chunk, align, 2);
        put_bytes(&format_chunk, bits, 2);
        // A format chunk declared larger than 64 bytes holds only 64.
        format_chunk.resize(8 + std::min<uint32_t>(fmt_size, 64), 0);
        Bytes data_chunk;
        // Counted from channels and bits rather than from align, so a damaged block align doesn't
        // change how many sample bytes follow. Default: 100 x 2 = 200 bytes, which puts a declared
        // size of 201 one byte past the end.
        const uint32_t length = samples * (channels * bits / 8);
        put_tag(&data_chunk, data);
        put_bytes(&data_chunk, data_size >= 0 ? static_cast<uint32_t>(data_size) : length, 4);
        for (uint32_t i = 0; i < length; ++i) {
            data_chunk.push_back(static_cast<uint8_t>(i * 37));
        }
        Bytes body;
        put_tag(&body, wave);
        const Bytes& first = data_first ? data_chunk : format_chunk;
        const Bytes& second = data_first ? format_chunk : data_chunk;
        body.insert(body.end(), first.begin(), first.end());
        body.insert(body.end(), before_data.begin(), before_data.end());
        body.insert(body.end(), second.begin(), second.end());
        Bytes out;
        put_tag(&out, riff);
        put_bytes(&out, riff_size >= 0 ? static_cast<uint32_t>(riff_size) : body.size(), 4);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

// Makes a chunk filled with zeros. RIFF pads odd lengths to an even boundary without counting the
// pad byte: length 3 is declared as 3 but takes 8 + 3 + 1 = 12 bytes, so a reader that skips only
// 11 loses its place.
Bytes chunk(const char* tag, uint32_t length) {
    Bytes out;
    put_tag(&out, tag);
    put_bytes(&out, length, 4);
    out.resize(out.size() + length + (length & 1), 0);
    return out;
}

struct WavCase {
    const char* name;
    Wav wav;
    bool accepted;
};

// Starts from a good file and applies one change, so a table row names only what differs from the
// default.
Wav with(void (*change)(Wav&)) {
    Wav wav;
    change(wav);
    return wav;
}

const std::vector<WavCase>& wav_cases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Where channels or bits are damaged, block_align is often set by hand, as the computed
    // value would be off too: 12 bits in mono gives 12 / 8 = 1. The row with 65535 channels uses
    // one sample to keep the data at 131070 bytes.
    static const std::vector<WavCase> cases = {
        {"16-bit mono", Wav(), true},
        {"8-bit stereo", with([](Wav& w) { w.bits = 8, w.channels = 2; }), true},
        {"16-bit stereo at 44100 Hz", with([](Wav& w) { w.channels = 2, w.rate = 44100; }), true},
        {"lowest rate", with([](Wav& w) { w.rate = WAV_MIN_RATE; }), true},
        {"highest rate", with([](Wav& w) { w.rate = WAV_MAX_RATE; }), true},
        {"18-byte format chunk", with([](Wav& w) { w.fmt_size = 18; }), true},
        {"a LIST chunk before the data", with([](Wav& w) { w.before_data = chunk("LIST", 26); }),
         true},
        {"an odd-length chunk, padded", with([](Wav& w) { w.before_data = chunk("junk", 3); }),
         true},
        {"RIFF size larger than the file", with([](Wav& w) { w.riff_size = 1 << 20; }), true},
        {"not RIFF", with([](Wav& w) { w.riff = "RIFX"; }), false},
        {"RIFF size 0", with([](Wav& w) { w.riff_size = 0; }), false},
        {"RIFF size ends inside the data", with([](Wav& w) { w.riff_size = 60; }), false},
        {"not WAVE", with([](Wav& w) { w.wave = "AVI "; }), false},
        {"no format chunk", with([](Wav& w) { w.fmt = "fmtX"; }), false},
        {"format chunk of 14 bytes", with([](Wav& w) { w.fmt_size = 14; }), false},
        {"format chunk past the end", with([](Wav& w) { w.fmt_size = 100000; }), false},
        {"format 0", with([](Wav& w) { w.format = 0; }), false},
        {"ADPCM (format 2)", with([](Wav& w) { w.format = 2; }), false},
        {"float (format 3)", with([](Wav& w) { w.format = 3; }), false},
        {"extensible (format 0xFFFE)", with([](Wav& w) { w.format = 0xFFFE; }), false},
        {"channels 0", with([](Wav& w) { w.channels = 0, w.block_align = 2; }), false},
        {"channels 3", with([](Wav& w) { w.channels = 3; }), false},
        {"channels 65535",
         with([](Wav& w) { w.channels = 65535, w.block_align = 2, w.samples = 1; }), false},
        {"rate 0", with([](Wav& w) { w.rate = 0; }), false},
        {"rate just below the lowest", with([](Wav& w) { w.rate = WAV_MIN_RATE - 1; }), false},
        {"rate just above the highest", with([](Wav& w) { w.rate = WAV_MAX_RATE + 1; }), false},
        {"rate 4294967295", with([](Wav& w) { w.rate = 0xFFFFFFFF; }), false},
        {"byte rate 0", with([](Wav& w) { w.byte_rate = 0; }), false},
        {"byte rate off by one", with([](Wav& w) { w.byte_rate = 44101; }), false},
        {"block align 0", with([](Wav& w) { w.block_align = 0; }), false},
        {"block align 4 for 16-bit mono", with([](Wav& w) { w.block_align = 4; }), false},
        {"bits 0", with([](Wav& w) { w.bits = 0, w.block_align = 2; }), false},
        {"bits 12", with([](Wav& w) { w.bits = 12, w.block_align = 2; }), false},
        {"bits 24", with([](Wav& w) { w.bits = 24; }), false},
        {"bits 32", with([](Wav& w) { w.bits = 32; }), false},
        {"no data chunk", with([](Wav& w) { w.data = "dat4"; }), false},
        {"data before the format", with([](Wav& w) { w.data_first = true; }), false},
        {"data size past the end", with([](Wav& w) { w.data_size = 201; }), false},
        {"data size 4294967295", with([](Wav& w) { w.data_size = 0xFFFFFFFF; }), false},
        {"no samples", with([](Wav& w) { w.samples = 0; }), false},
        {"chunk past the end before the data",
         with([](Wav& w) { w.before_data = {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F}; }), false},
    };
    return cases;
}

TEST(WavFormat, EachHeaderFieldIsChecked) {
    for (const WavCase& c : wav_cases()) {
        const Bytes bytes = c.wav.bytes();
        EXPECT_EQ(wav_format_acceptable(bytes.data(), bytes.size()), c.accepted) << c.name;
    }
}

// The longest cut has 243 of 244 bytes. A RIFF size beyond the end is accepted by the table above,
// so here it is the data chunk, declaring 200 bytes with 199 left, that must cause the refusal.
TEST(WavFormat, EveryCutOfAGoodFileIsRefused) {
    const Bytes bytes = Wav().bytes();
    for (size_t length = 0; length < bytes.size(); ++length) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        EXPECT_FALSE(wav_format_acceptable(cut.data(), cut.size())) << length << " bytes";
    }
    EXPECT_FALSE(wav_format_acceptable(nullptr, 0));
}

TEST(WavFormat, TheShippedEffectsPass) {
    for (const char* name : {"land.wav", "jump.wav", "footstep.wav"}) {
        // The path is relative and no AudioDirectory is made here, so the test has to run from the
        // folder that holds resources/.
        const Bytes bytes = fixture::read_file((std::string("resources/") + name).c_str());
        EXPECT_TRUE(wav_format_acceptable(bytes.data(), bytes.size())) << name;
    }
}

// The shipped track, read from memory, plays; a FIFO, a folder or a device
// in its place means no music, at once (the alarm ends a load that waits).
TEST(SoundBank, MusicIsReadOnlyFromARegularFile) {
    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {{"the shipped track", true}, {"a FIFO", false},
                          {"a folder", false},         {"a link to a device", false},
                          {"an empty file", false},    {"garbage", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDirectory directory(false);
        const std::string music = directory.file("resources/jungle1.ogg");
        // Copied into a std::string so that == below compares the text; on two char pointers it
        // would compare addresses.
        const std::string name = c.name;
        if (name == "the shipped track") {
            // The test already works in its temporary folder, so the real track is fetched through
            // the folder that was current before.
            directory.write(
                "resources/jungle1.ogg",
                fixture::read_file((directory.previous() + "/resources/jungle1.ogg").c_str()));
        } else if (name == "a FIFO") {
            // Opening a FIFO for reading normally waits until somebody opens it for writing, which
            // nobody does here.
            ASSERT_EQ(mkfifo(music.c_str(), 0600), 0);
        } else if (name == "a folder") {
            ASSERT_EQ(mkdir(music.c_str(), 0755), 0);
        } else if (name == "a link to a device") {
            // /dev/zero never reaches an end, so reading it whole would go on without limit.
            ASSERT_EQ(symlink("/dev/zero", music.c_str()), 0);
        } else if (name == "an empty file") {
            directory.write("resources/jungle1.ogg", {});
        } else {
            directory.write("resources/jungle1.ogg", Bytes(5000, 0x5A));
        }
        use_disk_driver(directory);
        Sound sound;
        ASSERT_TRUE(sound.device_open());
        // If load() hangs, SIGALRM ends the whole test program after ten seconds instead of
        // letting it wait forever. alarm(0) cancels the timer, which would otherwise go off during
        // a later test.
        alarm(10);
        sound.load();
        alarm(0);
        EXPECT_EQ(sound.music_loaded(MUSIC_JUNGLE), c.loads);
        sound.play_music(MUSIC_JUNGLE);
        EXPECT_EQ(Mix_PlayingMusic() != 0, c.loads);
        // The track that did start is stopped before the mixer is closed and the next case opens
        // it again.
        Mix_HaltMusic();
        shut_audio();
    }
}

// The mixer once converted such files past its own arrays and crashed the
// game at start; now the damaged effect alone stays silent.
TEST(SoundBank, AnEffectWithZeroChannelsOrRateIsNotLoadedAndTheOthersAre) {
    // Offsets into the files from write_wav: 12 bytes of RIFF header, 8 of chunk header and 2 of
    // format put the channels at 22, and the rate follows at 24. They hold only while the format
    // chunk comes first.
    const struct {
        const char* name;
        size_t offset;
        int bytes;
    } damages[] = {{"channels 0", 22, 2}, {"rate 0", 24, 4}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        AudioDirectory directory(true);
        for (const char* name : {"land.wav", "footstep.wav"}) {
            const std::string path = directory.file(std::string("resources/") + name);
            // The file is read whole, changed in place and written back at the same length, so its
            // size fields stay right and only the chosen field is bad. jump.wav is left alone as
            // the good one.
            Bytes bytes = fixture::read_file(path.c_str());
            std::memset(bytes.data() + damage.offset, 0, static_cast<size_t>(damage.bytes));
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        use_disk_driver(directory);
        Sound sound;
        ASSERT_TRUE(sound.device_open());
        sound.load();
        EXPECT_FALSE(sound.effect_loaded(SOUND_LAND));
        EXPECT_FALSE(sound.effect_loaded(SOUND_FOOTSTEP));
        EXPECT_TRUE(sound.effect_loaded(SOUND_JUMP));
        // Playing the refused effect first shows that it neither sounds nor keeps the good one
        // from starting.
        sound.play_sound(SOUND_LAND);
        sound.play_sound(SOUND_JUMP);
        EXPECT_FALSE(sound.sound_is_playing(SOUND_LAND));
        EXPECT_TRUE(sound.sound_is_playing(SOUND_JUMP));
        shut_audio();
    }
}

} // namespace
