// Arbitrary bytes as a TGA file. The loader reads a path, so each input is
// written to one memory file and loaded through /proc/self/fd. Whatever the
// result, nothing outside the file's data or the decoded image is touched;
// a loaded image has a positive size and every pixel byte it promises.
#include "tga_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t PALETTE_BYTES = 768;
constexpr int COLOUR_MAPPED = 1;
constexpr int COLOUR_MAPPED_RLE = 9;

int memory_file = -1;
char memory_path[64];

[[noreturn]] void fail(const char* what) {
    __builtin_printf("invariant broken: %s\n", what);
    __builtin_trap();
}

void check(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

bool write_input(const uint8_t* data, size_t size) {
    if (memory_file < 0) {
        memory_file = memfd_create("tga_input", 0);
        if (memory_file < 0) {
            return false;
        }
        std::snprintf(memory_path, sizeof memory_path, "/proc/self/fd/%d", memory_file);
    }
    if (ftruncate(memory_file, 0) != 0) {
        return false;
    }
    size_t written = 0;
    while (written < size) {
        const ssize_t n =
            pwrite(memory_file, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Reads every byte so that AddressSanitizer sees a buffer shorter than promised.
unsigned checksum(const unsigned char* bytes, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return sum;
}

volatile unsigned sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!write_input(data, size)) {
        return 0;
    }
    TGAImg image;
    const int result = image.Load(memory_path);
    check(result == TGA_OK || result == TGA_NO_FILE || result == TGA_NO_MEMORY ||
              result == TGA_BAD_DATA || result == TGA_UNSUPPORTED,
          "Load answers with one of its result codes");
    if (result != TGA_OK) {
        return 0;
    }
    check(size >= 18, "a file shorter than its header is refused");
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bpp = image.GetBPP();
    check(width > 0 && height > 0, "a loaded image has a positive size");
    check(image.GetImg() != nullptr, "a loaded image has pixels");
    const size_t bytes =
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bpp / 8);
    sink = checksum(image.GetImg(), bytes);
    const int image_type = data[2];
    if (image_type == COLOUR_MAPPED || image_type == COLOUR_MAPPED_RLE) {
        check(image.GetPalette() != nullptr, "a colour-mapped image has a palette");
        sink = checksum(image.GetPalette(), PALETTE_BYTES);
    }
    // Loading again into the same object frees and replaces its arrays.
    check(image.Load(memory_path) == TGA_OK, "the same file loads again");
    return 0;
}
