// Loads one Truevision TGA file into decoded pixels: uncompressed or
// run-length-encoded, true-colour (24 or 32 bits) or colour-mapped (one index
// byte per pixel with a 256-entry, 24-bit colour map). LoadTexture is its
// only user.
#pragma once

#include <cstddef>
#include <cstdint>

// Result codes of Load and of its internal steps.
constexpr int TGA_OK = 1;
constexpr int TGA_NO_FILE = 2;      // cannot open or read the file, or the file is empty
constexpr int TGA_NO_MEMORY = 4;    // an allocation failed
constexpr int TGA_BAD_DATA = 8;     // data contradict the header or are too short
constexpr int TGA_UNSUPPORTED = 64; // a kind of TGA file this loader does not decode

// No texture of either program comes near this side; a larger one would cost
// gigabytes before GL refused it.
constexpr int TGA_MAX_SIDE = 8192;

class TGAImg {
  public:
    TGAImg();
    ~TGAImg();
    TGAImg(const TGAImg&) = delete;
    TGAImg& operator=(const TGAImg&) = delete;

    // Images wider or higher than the smaller of TGA_MAX_SIDE and `side`
    // (GL's largest texture) are refused with TGA_UNSUPPORTED before their
    // pixels are allocated (a file too short for them still gives
    // TGA_BAD_DATA). A side of 0 or less keeps TGA_MAX_SIDE alone.
    void SetMaxSide(int side);

    // Reads and decodes the file at `path`; returns one of the codes above.
    // On TGA_OK the image holds `height` rows from the top of the picture
    // down, RGB or RGBA bytes for true colour, index bytes for colour-mapped.
    int Load(const char* path);

    // Meaningful only after Load returned TGA_OK.
    int GetWidth();
    int GetHeight();
    int GetBPP();
    unsigned char* GetImg();
    // 256 entries of R, G, B for a colour-mapped image, otherwise null.
    unsigned char* GetPalette();

  private:
    // Reads the whole file into file_data.
    int ReadFile(const char* path);
    int ReadHeader();
    // Checks the header against the image type and decodes pixels and colours.
    int DecodePixels();
    bool WithinMaxSide() const;
    int LoadRawData();
    int LoadTgaRLEData();
    int LoadTgaPalette();
    void BGRtoRGB();
    void FlipImg();

    int16_t width;
    int16_t height;
    int16_t bpp;
    uint32_t image_size;
    int8_t image_type;
    unsigned char* image;
    unsigned char* palette;
    unsigned char* file_data;
    // Bytes in file_data; every read of the file is checked against it.
    size_t file_length;
    int max_side;
};
