// The check a sound effect's file passes before the mixer sees it. The mixer
// trusts the header: a channel count or a sample rate of 0 sends its format
// conversion past its own arrays (a crash at start), so the game hands it
// only plain PCM that it can convert.
#pragma once

#include <cstddef>
#include <cstdint>

// The sample rates accepted; the mixer converts between any two of them in
// a few halving or doubling steps.
constexpr uint32_t WAV_MIN_RATE = 4000;
constexpr uint32_t WAV_MAX_RATE = 192000;
// Effects are short clips; a larger file is not a sound effect of this game.
constexpr size_t WAV_MAX_FILE_BYTES = 16 * 1024 * 1024;

// True when the whole file in data[size] is a RIFF/WAVE file whose first
// "fmt " chunk is PCM (format 1) with 1 or 2 channels, a rate from
// WAV_MIN_RATE to WAV_MAX_RATE, 8 or 16 bits, a block align of channels x
// bits / 8 and a byte rate of rate x block align, followed by a "data" chunk
// of at least one block; every chunk up to it lies inside both the file and
// the RIFF size.
bool wav_format_acceptable(const uint8_t* data, size_t size);
