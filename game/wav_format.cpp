/*
 * Walks the chunks of a RIFF/WAVE file held in memory and accepts it on reaching a data chunk of
 * at least one block after a format chunk that passed. Each chunk's length is checked against the
 * end before its body is read.
 */
#include "wav_format.h"

#include <cstring>

namespace {

constexpr size_t RIFF_HEADER_BYTES = 12;
constexpr size_t CHUNK_HEADER_BYTES = 8;
constexpr uint32_t MIN_FMT_BYTES = 16;
constexpr uint32_t PCM_FORMAT = 1;
constexpr uint32_t MAX_CHANNELS = 2;

// Little-endian, built from the highest byte down: bytes 44 AC 00 00 (hex) give 44100. The caller
// makes sure that the bytes exist.
uint32_t word_at(const uint8_t* data, size_t offset, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | data[offset + static_cast<size_t>(i)];
    }
    return value;
}

bool tag_at(const uint8_t* data, size_t offset, const char* tag) {
    return std::memcmp(data + offset, tag, 4) == 0;
}

// The 16 bytes of a "fmt " chunk's body; the block align comes back for the
// data chunk's check.
bool pcm_format_acceptable(const uint8_t* body, uint32_t* block_align) {
    const uint32_t format = word_at(body, 0, 2);
    const uint32_t channels = word_at(body, 2, 2);
    const uint32_t rate = word_at(body, 4, 4);
    const uint32_t byte_rate = word_at(body, 8, 4);
    const uint32_t align = word_at(body, 12, 2);
    const uint32_t bits = word_at(body, 14, 2);
    *block_align = align;
    // Stereo at 16 bits and 44100 needs align 2 * 16 / 8 = 4 and byte rate 176400.
    return format == PCM_FORMAT && channels >= 1 && channels <= MAX_CHANNELS &&
           rate >= WAV_MIN_RATE && rate <= WAV_MAX_RATE && (bits == 8 || bits == 16) &&
           align == channels * bits / 8 && byte_rate == rate * align;
}

} // namespace

bool wav_format_acceptable(const uint8_t* data, size_t size) {
    if (data == nullptr || size < RIFF_HEADER_BYTES || size > WAV_MAX_FILE_BYTES ||
        !tag_at(data, 0, "RIFF") || !tag_at(data, 8, "WAVE")) {
        return false;
    }
    // The RIFF size leaves out the first 8 bytes. The sum is 64-bit, so a size near 2^32 cannot
    // wrap to a small end.
    const uint64_t riff_end = CHUNK_HEADER_BYTES + static_cast<uint64_t>(word_at(data, 4, 4));
    const uint64_t end = riff_end < size ? riff_end : size;
    uint64_t offset = RIFF_HEADER_BYTES;
    uint32_t block_align = 0;
    bool format_seen = false;
    while (offset + CHUNK_HEADER_BYTES <= end) {
        const uint64_t length = word_at(data, offset + 4, 4);
        const uint64_t body = offset + CHUNK_HEADER_BYTES;
        if (body + length > end) {
            return false;
        }
        if (!format_seen && tag_at(data, offset, "fmt ")) {
            if (length < MIN_FMT_BYTES || !pcm_format_acceptable(data + body, &block_align)) {
                return false;
            }
            format_seen = true;
        } else if (tag_at(data, offset, "data")) {
            // An accepted format has a block align of at least 1, so an empty data chunk is
            // refused, as is one that comes before the format.
            return format_seen && length >= block_align;
        }
        // Chunk bodies of odd length are padded to an even length.
        offset = body + length + (length & 1);
    }
    return false;
}
