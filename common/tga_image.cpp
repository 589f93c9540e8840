#include "tga_image.h"

#include "safe_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr size_t HEADER_SIZE = 18;
constexpr size_t ID_LENGTH_BYTE = 0;
constexpr size_t COLOUR_MAP_TYPE_BYTE = 1;
constexpr size_t IMAGE_TYPE_BYTE = 2;
constexpr size_t MAP_FIRST_ENTRY = 3;
constexpr size_t MAP_LENGTH = 5;
constexpr size_t MAP_ENTRY_SIZE_BYTE = 7;
constexpr size_t WIDTH_FIELD = 12;
constexpr size_t HEIGHT_FIELD = 14;
constexpr size_t PIXEL_DEPTH_BYTE = 16;
constexpr size_t DESCRIPTOR_BYTE = 17;

constexpr uint8_t NO_COLOUR_MAP = 0;
constexpr uint8_t COLOUR_MAP_PRESENT = 1;
constexpr uint8_t MAX_COLOUR_MAP_TYPE = COLOUR_MAP_PRESENT;
constexpr int8_t MAX_IMAGE_TYPE = 11;
constexpr uint8_t MAX_DESCRIPTOR = 32;
constexpr uint8_t TOP_FIRST_BIT = 0x20;

constexpr int8_t TYPE_MAPPED = 1;
constexpr int8_t TYPE_TRUE_COLOUR = 2;
constexpr int8_t TYPE_MAPPED_RLE = 9;
constexpr int8_t TYPE_TRUE_COLOUR_RLE = 10;

constexpr uint16_t MAP_ENTRIES = 256;
constexpr uint8_t MAP_ENTRY_BITS = 24;
constexpr size_t PALETTE_SIZE = 768;
constexpr int16_t INDEX_BITS = 8;
constexpr int16_t MIN_TRUE_COLOUR_BITS = 24;

constexpr unsigned RUN_PACKET_BIT = 0x80;
constexpr unsigned PACKET_COUNT_MASK = 0x7F;
constexpr size_t MAX_PACKET_PIXELS = 128;

uint16_t read_u16(const unsigned char* data, size_t offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// Where the colour map or, without one, the pixel data begins.
size_t after_id_field(const unsigned char* file_data) {
    return HEADER_SIZE + file_data[ID_LENGTH_BYTE];
}

// The four image types decoded: colour-mapped or true colour, each stored
// raw or run-length-encoded.
struct ImageKind {
    int8_t type;
    bool mapped;
    bool run_length;
};

constexpr ImageKind IMAGE_KINDS[] = {
    {TYPE_MAPPED, true, false},
    {TYPE_TRUE_COLOUR, false, false},
    {TYPE_MAPPED_RLE, true, true},
    {TYPE_TRUE_COLOUR_RLE, false, true},
};

// nullptr for a type this loader does not decode.
const ImageKind* kind_of(int8_t type) {
    for (const ImageKind& kind : IMAGE_KINDS) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

size_t pixel_data_offset(const unsigned char* file_data) {
    const bool mapped = file_data[COLOUR_MAP_TYPE_BYTE] == COLOUR_MAP_PRESENT;
    return after_id_field(file_data) + (mapped ? PALETTE_SIZE : 0);
}

} // namespace

TGAImg::TGAImg()
    : width(0), height(0), bpp(0), image_size(0), image_type(0), image(nullptr), palette(nullptr),
      file_data(nullptr), file_length(0), max_side(TGA_MAX_SIDE) {}

void TGAImg::SetMaxSide(int side) {
    max_side = side > 0 && side < TGA_MAX_SIDE ? side : TGA_MAX_SIDE;
}

// Checked after the file's length, so that a file too short for its image
// keeps reporting bad data, and before the pixels are allocated.
bool TGAImg::WithinMaxSide() const {
    return width <= max_side && height <= max_side;
}

TGAImg::~TGAImg() {
    delete[] image;
    delete[] palette;
    delete[] file_data;
}

int TGAImg::GetWidth() {
    return width;
}
int TGAImg::GetHeight() {
    return height;
}
int TGAImg::GetBPP() {
    return bpp;
}
unsigned char* TGAImg::GetImg() {
    return image;
}
unsigned char* TGAImg::GetPalette() {
    return palette;
}

int TGAImg::Load(const char* path) {
    delete[] image;
    image = nullptr;
    delete[] palette;
    palette = nullptr;
    const int read = ReadFile(path);
    if (read != TGA_OK) {
        return read;
    }
    const int header = ReadHeader();
    if (header != TGA_OK) {
        return header;
    }
    const int decoded = DecodePixels();
    if (decoded != TGA_OK) {
        return decoded;
    }
    if ((file_data[DESCRIPTOR_BYTE] & TOP_FIRST_BIT) == 0) {
        FlipImg();
    }
    delete[] file_data;
    file_data = nullptr;
    file_length = 0;
    return TGA_OK;
}

int TGAImg::ReadFile(const char* path) {
    // A FIFO or device in place of a picture must not stall start-up.
    std::FILE* file = path != nullptr ? open_regular_file(path) : nullptr;
    if (file == nullptr) {
        return TGA_NO_FILE;
    }
    // A directory opens but cannot be read, and an empty file has nothing
    // to read the header from: both are "no file".
    if (std::fgetc(file) == EOF || std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return TGA_NO_FILE;
    }
    const long length = std::ftell(file);
    std::rewind(file);
    delete[] file_data;
    file_data = nullptr;
    file_length = 0;
    if (length <= 0) {
        std::fclose(file);
        return TGA_NO_FILE;
    }
    file_data = new (std::nothrow) unsigned char[static_cast<size_t>(length)];
    if (file_data == nullptr) {
        std::fclose(file);
        return TGA_NO_MEMORY;
    }
    // Every later check uses what was really read, should the file shrink.
    file_length = std::fread(file_data, 1, static_cast<size_t>(length), file);
    std::fclose(file);
    return TGA_OK;
}

int TGAImg::DecodePixels() {
    const ImageKind* kind = kind_of(image_type);
    if (kind == nullptr) {
        return TGA_UNSUPPORTED;
    }
    // Uncompressed pixels have a known length, which is checked before the
    // colour-map type.
    const uint64_t id_length = file_data[ID_LENGTH_BYTE];
    const uint64_t map_size = kind->mapped ? PALETTE_SIZE : 0;
    if (!kind->run_length && id_length + image_size + HEADER_SIZE + map_size > file_length) {
        return TGA_BAD_DATA;
    }
    if (file_data[COLOUR_MAP_TYPE_BYTE] != (kind->mapped ? COLOUR_MAP_PRESENT : NO_COLOUR_MAP)) {
        return TGA_BAD_DATA;
    }
    // The 256-entry map is addressed by one index byte per pixel; BGRtoRGB
    // and the texture upload need true-colour pixels of at least 3 bytes.
    if (kind->mapped ? bpp != INDEX_BITS : bpp < MIN_TRUE_COLOUR_BITS) {
        return TGA_UNSUPPORTED;
    }
    const int pixels = kind->run_length ? LoadTgaRLEData() : LoadRawData();
    if (pixels != TGA_OK) {
        return pixels;
    }
    if (kind->mapped) {
        return LoadTgaPalette();
    }
    BGRtoRGB();
    return TGA_OK;
}

int TGAImg::ReadHeader() {
    if (file_data == nullptr || file_length == 0) {
        return TGA_NO_FILE;
    }
    if (file_length < HEADER_SIZE) {
        return TGA_BAD_DATA;
    }
    const uint8_t colour_map_type = file_data[COLOUR_MAP_TYPE_BYTE];
    if (colour_map_type > MAX_COLOUR_MAP_TYPE) {
        return TGA_UNSUPPORTED;
    }
    // Signed on purpose: type bytes of 128 and above pass here and are
    // refused by Load's branch on the type.
    image_type = static_cast<int8_t>(file_data[IMAGE_TYPE_BYTE]);
    if (image_type > MAX_IMAGE_TYPE) {
        return TGA_UNSUPPORTED;
    }
    if (colour_map_type == COLOUR_MAP_PRESENT &&
        (read_u16(file_data, MAP_FIRST_ENTRY) != 0 ||
         read_u16(file_data, MAP_LENGTH) != MAP_ENTRIES ||
         file_data[MAP_ENTRY_SIZE_BYTE] != MAP_ENTRY_BITS)) {
        return TGA_UNSUPPORTED;
    }
    width = static_cast<int16_t>(read_u16(file_data, WIDTH_FIELD));
    height = static_cast<int16_t>(read_u16(file_data, HEIGHT_FIELD));
    if (width <= 0 || height <= 0) {
        return TGA_BAD_DATA;
    }
    bpp = file_data[PIXEL_DEPTH_BYTE];
    if (file_data[DESCRIPTOR_BYTE] > MAX_DESCRIPTOR) {
        return TGA_UNSUPPORTED;
    }
    const uint64_t size = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                          static_cast<uint64_t>(bpp / 8);
    // No file that fits in memory holds more than 4 GiB of pixels.
    if (size > UINT32_MAX) {
        return TGA_BAD_DATA;
    }
    image_size = static_cast<uint32_t>(size);
    return TGA_OK;
}

int TGAImg::LoadRawData() {
    delete[] image;
    image = nullptr;
    const size_t start = pixel_data_offset(file_data);
    if (start > file_length || image_size > file_length - start) {
        return TGA_BAD_DATA;
    }
    if (!WithinMaxSide()) {
        return TGA_UNSUPPORTED;
    }
    image = new (std::nothrow) unsigned char[image_size];
    if (image == nullptr) {
        return TGA_NO_MEMORY;
    }
    std::memcpy(image, file_data + start, image_size);
    return TGA_OK;
}

int TGAImg::LoadTgaRLEData() {
    delete[] image;
    image = nullptr;
    const size_t pixel_size = static_cast<size_t>(bpp / 8);
    size_t read = pixel_data_offset(file_data);
    if (pixel_size == 0 || read > file_length) {
        return TGA_BAD_DATA;
    }
    // A packet of 1 + pixel_size bytes yields at most 128 pixels, so a file
    // too short for the image is refused before anything is allocated.
    const uint64_t packets = (file_length - read) / (1 + pixel_size);
    if (image_size > packets * MAX_PACKET_PIXELS * pixel_size) {
        return TGA_BAD_DATA;
    }
    if (!WithinMaxSide()) {
        return TGA_UNSUPPORTED;
    }
    image = new (std::nothrow) unsigned char[image_size];
    if (image == nullptr) {
        return TGA_NO_MEMORY;
    }
    size_t written = 0;
    while (written < image_size) {
        if (read >= file_length) {
            return TGA_BAD_DATA;
        }
        const unsigned packet = file_data[read++];
        const size_t count = (packet & PACKET_COUNT_MASK) + 1;
        const size_t bytes = count * pixel_size;
        // Packets may cross rows, but not the end of the image.
        if (bytes > image_size - written) {
            return TGA_BAD_DATA;
        }
        if ((packet & RUN_PACKET_BIT) != 0) {
            if (pixel_size > file_length - read) {
                return TGA_BAD_DATA;
            }
            for (size_t i = 0; i < count; ++i) {
                std::memcpy(image + written, file_data + read, pixel_size);
                written += pixel_size;
            }
            read += pixel_size;
        } else {
            if (bytes > file_length - read) {
                return TGA_BAD_DATA;
            }
            std::memcpy(image + written, file_data + read, bytes);
            written += bytes;
            read += bytes;
        }
    }
    return TGA_OK;
}

int TGAImg::LoadTgaPalette() {
    delete[] palette;
    palette = nullptr;
    const size_t start = after_id_field(file_data);
    if (start > file_length || PALETTE_SIZE > file_length - start) {
        return TGA_BAD_DATA;
    }
    palette = new (std::nothrow) unsigned char[PALETTE_SIZE];
    if (palette == nullptr) {
        return TGA_NO_MEMORY;
    }
    std::memcpy(palette, file_data + start, PALETTE_SIZE);
    for (size_t entry = 0; entry < PALETTE_SIZE; entry += 3) {
        std::swap(palette[entry], palette[entry + 2]);
    }
    return TGA_OK;
}

void TGAImg::BGRtoRGB() {
    const size_t pixel_size = static_cast<size_t>(bpp / 8);
    if (image == nullptr || pixel_size < 3) {
        return;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    unsigned char* pixel = image;
    for (size_t i = 0; i < pixels; ++i, pixel += pixel_size) {
        std::swap(pixel[0], pixel[2]);
    }
}

void TGAImg::FlipImg() {
    if (image == nullptr) {
        return;
    }
    const size_t row_length = static_cast<size_t>(width) * static_cast<size_t>(bpp / 8);
    const size_t rows = static_cast<size_t>(height);
    for (size_t i = 0; i < rows / 2; ++i) {
        unsigned char* top = image + i * row_length;
        unsigned char* bottom = image + (rows - 1 - i) * row_length;
        std::swap_ranges(top, top + row_length, bottom);
    }
}
