// The TGA loader on small files built here: every image type, both row
// orders, long ID fields, the longest RLE packets, and every refusal with
// its code. Decoded pixels are compared byte for byte.
#include "fixtures/common/temp_dir.h"
#include "tga_image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// 256 palette entries of three bytes each, the size compared after a colour-mapped load.
constexpr int PALETTE_BYTES = 768;

// A TGA file in parts, laid out by bytes(). Nothing ties the header fields to the sizes of map and
// pixels, so a case can declare one thing and store another. The defaults describe a 1 x 1
// uncompressed 24-bit image with its top row first, but pixels starts empty and has to be filled
// for the file to be complete.
struct TgaFile {
    uint8_t id_length = 0;
    uint8_t colour_map_type = 0;
    uint8_t image_type = 2;
    uint16_t map_first = 0;
    uint16_t map_length = 0;
    uint8_t map_entry_size = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t bpp = 24;
    uint8_t descriptor = 32;
    Bytes map;    // the colour map as stored (B, G, R entries)
    Bytes pixels; // the pixel data as stored, raw or run-length packets

    // Lays out the 18-byte header, then the ID field, the colour map and the pixels, in the order
    // the format fixes. Two-byte fields go low byte first: a width of 0x8000 becomes 0x00, 0x80.
    // The map is written whenever it holds bytes, whatever colour_map_type says.
    Bytes bytes() const {
        Bytes out = {id_length,
                     colour_map_type,
                     image_type,
                     static_cast<uint8_t>(map_first),
                     static_cast<uint8_t>(map_first >> 8),
                     static_cast<uint8_t>(map_length),
                     static_cast<uint8_t>(map_length >> 8),
                     map_entry_size,
                     0,
                     0,
                     0,
                     0,
                     static_cast<uint8_t>(width),
                     static_cast<uint8_t>(width >> 8),
                     static_cast<uint8_t>(height),
                     static_cast<uint8_t>(height >> 8),
                     bpp,
                     descriptor};
        // The filler counts up from 0xA0 and wraps to 0 at i = 96. Because it varies, a loader
        // that started reading the map or pixels too early would produce visibly different bytes.
        for (int i = 0; i < id_length; ++i) {
            out.push_back(static_cast<uint8_t>(0xA0 + i)); // never read as data
        }
        out.insert(out.end(), map.begin(), map.end());
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// Entry i stored as B, G, R = (i, i + 1, 255 - i).
Bytes stored_palette() {
    Bytes map;
    for (int i = 0; i < 256; ++i) {
        // The green byte wraps for the last entry: entry 255 is stored as 255, 0, 0.
        map.insert(map.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1),
                               static_cast<uint8_t>(255 - i)});
    }
    return map;
}

// The palette the loader should hand back for stored_palette(): the same entries as R, G, B. Entry
// 0 is stored as 0, 1, 255 and expected as 255, 1, 0. Green differs from the other two in nearly
// every entry, so a wrong channel order shows.
Bytes decoded_palette() {
    Bytes palette;
    for (int i = 0; i < 256; ++i) {
        palette.insert(palette.end(), {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i + 1),
                                       static_cast<uint8_t>(i)});
    }
    return palette;
}

// Base builder for the test files, mapped() included. It copies the arguments into the header
// without checking that pixels matches width x height x bpp, which the refusal cases depend on.
// Pass image_type 10 when pixels holds run-length packets.
TgaFile true_colour(uint16_t width, uint16_t height, uint8_t bpp, uint8_t descriptor, Bytes pixels,
                    uint8_t image_type = 2) {
    TgaFile file;
    file.image_type = image_type;
    file.width = width, file.height = height, file.bpp = bpp, file.descriptor = descriptor;
    file.pixels = std::move(pixels);
    return file;
}

// Builds on true_colour() with 8-bit indices and a full map of 256 entries of 24 bits starting at
// index 0. The refusal cases change these map fields one at a time and expect each change to be
// turned down. Pass image_type 9 for run-length packets.
TgaFile mapped(uint16_t width, uint16_t height, uint8_t descriptor, Bytes pixels,
               uint8_t image_type = 1) {
    TgaFile file = true_colour(width, height, 8, descriptor, std::move(pixels), image_type);
    file.colour_map_type = 1;
    file.map_length = 256;
    file.map_entry_size = 24;
    file.map = stored_palette();
    return file;
}

// Takes the file by value, so the caller's file keeps its own ID length. bytes() generates the ID
// content from this length.
TgaFile with_id(TgaFile file, uint8_t id_length) {
    file.id_length = id_length;
    return file;
}

// Copies the decoded pixels out, so the result outlives a later Load on the same object. Call it
// after a successful Load, since the size comes from the image's own getters. The first factor is
// widened to size_t so that the product is not computed in int.
Bytes image_of(TGAImg& image) {
    const size_t size =
        static_cast<size_t>(image.GetWidth()) * image.GetHeight() * (image.GetBPP() / 8);
    return Bytes(image.GetImg(), image.GetImg() + size);
}

// 128 copies of one pixel from a run packet of header 255, then 128 pixels
// from a raw packet of header 127.
Bytes longest_packets(int pixel_size) {
    // In a packet header the top bit marks a run and the low seven bits hold the count less one:
    // 0xFF is a run of 128 and 0x7F is 128 raw pixels. Together they make 256 pixels, so the
    // images using this data are 256 x 1, 128 x 2 and 64 x 4. With three-byte pixels the data
    // takes 1 + 3 + 1 + 384 = 389 bytes.
    Bytes data = {0xFF};
    for (int b = 0; b < pixel_size; ++b) {
        data.push_back(static_cast<uint8_t>(10 + b));
    }
    data.push_back(0x7F);
    for (int i = 0; i < 128; ++i) {
        for (int b = 0; b < pixel_size; ++b) {
            // Channels lie 50 apart, so swapped bytes are noticed, and i changes with each pixel,
            // so a skipped or repeated pixel is too. Values wrap past 255: i = 127 with b = 3
            // gives 277, stored as 21.
            data.push_back(static_cast<uint8_t>(i + 50 * b));
        }
    }
    return data;
}

// The expected result of longest_packets(), with both packets expanded. It must use the same
// formulas, 10 + b and i + 50 * b, so change the two functions together.
Bytes longest_packets_decoded(int pixel_size) {
    Bytes out;
    const bool colour = pixel_size >= 3;
    for (int i = 0; i < 128; ++i) {
        for (int b = 0; b < pixel_size; ++b) {
            // Output byte b comes from stored byte 2 - b for the three colour bytes, while a
            // fourth byte stays in place: 10, 11, 12, 13 becomes 12, 11, 10, 13. One-byte pixels
            // are palette indices and pass through unchanged.
            const int stored = colour && b < 3 ? 2 - b : b;
            out.push_back(static_cast<uint8_t>(10 + stored));
        }
    }
    for (int i = 0; i < 128; ++i) {
        for (int b = 0; b < pixel_size; ++b) {
            const int stored = colour && b < 3 ? 2 - b : b;
            out.push_back(static_cast<uint8_t>(i + 50 * stored));
        }
    }
    return out;
}

// One file that must load, with its expected pixels. The expected width, height and depth are
// taken from file itself, so they are not repeated here.
struct DecodeCase {
    const char* name;
    TgaFile file;
    Bytes image; // decoded, top row first
    bool has_palette;
};

std::vector<DecodeCase> decode_cases() {
    // 2 x 2, 24-bit, stored B, G, R: bottom row (1..6) first unless descriptor 32.
    const Bytes two_by_two = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Worked by hand for descriptor 0: the stored rows are 1..6 and 7..12, the second goes on top,
    // and its first pixel 7, 8, 9 turns into 9, 8, 7. In the run crossing a row, 0x83 gives four
    // 9s in an image three wide, so the fourth starts row two; 0x01 then adds the raw pixels 5 and
    // 6.
    std::vector<DecodeCase> cases = {
        {"24-bit, descriptor 0: last stored row first",
         true_colour(2, 2, 24, 0, two_by_two),
         {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4},
         false},
        {"24-bit, descriptor 32: rows in file order",
         true_colour(2, 2, 24, 32, two_by_two),
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10},
         false},
        {"32-bit, descriptor 8: bottom first with 8 attribute bits",
         true_colour(1, 2, 32, 8, {1, 2, 3, 4, 5, 6, 7, 8}),
         {7, 6, 5, 8, 3, 2, 1, 4},
         false},
        {"colour-mapped, descriptor 0", mapped(2, 2, 0, {0, 1, 2, 3}), {2, 3, 0, 1}, true},
        {"colour-mapped, descriptor 32", mapped(2, 2, 32, {0, 1, 255, 3}), {0, 1, 255, 3}, true},
        {"RLE colour-mapped, a run crossing a row",
         mapped(3, 2, 32, {0x83, 9, 0x01, 5, 6}, 9),
         {9, 9, 9, 9, 5, 6},
         true},
        {"RLE colour-mapped, descriptor 0",
         mapped(2, 2, 0, {0x81, 4, 0x01, 5, 6}, 9),
         {5, 6, 4, 4},
         true},
        {"RLE 24-bit, run 255 and raw 127", true_colour(256, 1, 24, 32, longest_packets(3), 10),
         longest_packets_decoded(3), false},
        {"RLE 32-bit, run 255 and raw 127", true_colour(128, 2, 32, 32, longest_packets(4), 10),
         longest_packets_decoded(4), false},
        {"RLE colour-mapped, run 255 and raw 127", mapped(64, 4, 32, longest_packets(1), 9),
         longest_packets_decoded(1), true},
        {"RLE 32-bit, descriptor 0",
         true_colour(2, 2, 32, 0, {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12}, 10),
         {7, 6, 5, 8, 11, 10, 9, 12, 3, 2, 1, 4, 3, 2, 1, 4},
         false},
    };
    // The count is taken before the loop because the loop appends to the same vector; testing
    // against cases.size() would never end. Eleven cases become 22, and the copy of case i is case
    // 11 + i.
    const size_t plain = cases.size();
    for (size_t i = 0; i < plain; ++i) {
        // A full copy, not a reference: push_back may reallocate the vector and would leave a
        // reference into it dangling.
        DecodeCase long_id = cases[i];
        long_id.name = "the same with an ID field of 255 bytes";
        long_id.file = with_id(cases[i].file, 255);
        cases.push_back(long_id);
    }
    return cases;
}

TEST(TgaLoad, DecodesEveryImageTypeTopRowFirst) {
    const TempDir dir;
    int index = 0;
    for (const DecodeCase& c : decode_cases()) {
        // The long-ID copies share one name, so the index is what tells them apart in a failure
        // message. It is advanced afterwards, when the file name is built, so both carry the same
        // number.
        SCOPED_TRACE(std::string(c.name) + " (case " + std::to_string(index) + ")");
        const std::string path =
            dir.write("case" + std::to_string(index++) + ".tga", c.file.bytes());
        TGAImg image;
        // Stops the test on failure, since the checks below read the image's buffers.
        ASSERT_EQ(image.Load(path.c_str()), TGA_OK);
        EXPECT_EQ(image.GetWidth(), c.file.width);
        EXPECT_EQ(image.GetHeight(), c.file.height);
        // Colour-mapped images must stay at 8 bits: the loader returns indices and a separate
        // palette, and does not expand them to colours.
        EXPECT_EQ(image.GetBPP(), c.file.bpp);
        EXPECT_EQ(image_of(image), c.image);
        if (c.has_palette) {
            // Must stop on null, because the next check reads 768 bytes through this pointer.
            ASSERT_NE(image.GetPalette(), nullptr);
            EXPECT_EQ(Bytes(image.GetPalette(), image.GetPalette() + PALETTE_BYTES),
                      decoded_palette());
        } else {
            EXPECT_EQ(image.GetPalette(), nullptr);
        }
    }
}

// A file that must be turned down, held as finished bytes so that a case can also be cut short
// after it has been laid out.
struct RefusalCase {
    const char* name;
    Bytes bytes;
    int code;
};

// Applies one edit to a copy, so each case starts again from the unchanged base file. The
// parameter is a plain function pointer, so the lambdas passed here cannot capture anything.
TgaFile changed(TgaFile file, void (*change)(TgaFile&)) {
    change(file);
    return file;
}

// Drops the final pixel byte, as pixels are written last. The header guarantees at least 18 bytes,
// so pop_back has something to remove.
Bytes without_last_byte(const TgaFile& file) {
    Bytes bytes = file.bytes();
    bytes.pop_back();
    return bytes;
}

// The four base files have headers that agree with their data, so the single change in a case is
// what causes its refusal. Cases with several changes keep the rest consistent or check which
// fault is reported first: type 3 with width 0 must give bad data, not unsupported.
std::vector<RefusalCase> refusal_cases() {
    const TgaFile rgb = true_colour(2, 2, 24, 32, Bytes(12, 7));
    const TgaFile indexed = mapped(2, 2, 32, {0, 1, 2, 3});
    const TgaFile rle = true_colour(2, 1, 24, 32, {0x81, 1, 2, 3}, 10);
    const TgaFile indexed_rle = mapped(2, 1, 32, {0x81, 1}, 9);
    // Sizes are read as signed 16-bit values: 0x8000 is -32768 and 0xFFFF is -1. The largest side
    // is 32767, and 32767 x 32767 pixels take 4,294,705,156 bytes at 32 bits, just under 2^32, but
    // 5,368,381,445 at 40 bits, which would wrap in 32-bit arithmetic. Among the packets, 0x80 is
    // a run of one, leaving a two-pixel image half full, and 0x01 promises two raw pixels, six
    // bytes at 24 bits, where four follow.
    return {
        {"colour-map type 2", changed(rgb, [](TgaFile& f) { f.colour_map_type = 2; }).bytes(),
         TGA_UNSUPPORTED},
        {"image type 3, black and white",
         changed(rgb, [](TgaFile& f) { f.image_type = 3; }).bytes(), TGA_UNSUPPORTED},
        {"image type 11, black and white RLE",
         changed(rgb, [](TgaFile& f) { f.image_type = 11; }).bytes(), TGA_UNSUPPORTED},
        {"image type 3 with width 0 fails the width first",
         changed(rgb, [](TgaFile& f) { f.image_type = 3, f.width = 0; }).bytes(), TGA_BAD_DATA},
        {"image type 12", changed(rgb, [](TgaFile& f) { f.image_type = 12; }).bytes(),
         TGA_UNSUPPORTED},
        {"image type 128 passes the header, not the branch",
         changed(rgb, [](TgaFile& f) { f.image_type = 128; }).bytes(), TGA_UNSUPPORTED},
        {"image type 0, no image data", changed(rgb, [](TgaFile& f) { f.image_type = 0; }).bytes(),
         TGA_UNSUPPORTED},
        {"colour map of 16-bit entries",
         changed(indexed, [](TgaFile& f) { f.map_entry_size = 16; }).bytes(), TGA_UNSUPPORTED},
        {"colour map of 255 entries",
         changed(indexed, [](TgaFile& f) { f.map_length = 255; }).bytes(), TGA_UNSUPPORTED},
        {"colour map from index 1", changed(indexed, [](TgaFile& f) { f.map_first = 1; }).bytes(),
         TGA_UNSUPPORTED},
        {"width 0", changed(rgb, [](TgaFile& f) { f.width = 0; }).bytes(), TGA_BAD_DATA},
        {"height 0", changed(rgb, [](TgaFile& f) { f.height = 0; }).bytes(), TGA_BAD_DATA},
        {"negative width", changed(rgb, [](TgaFile& f) { f.width = 0x8000; }).bytes(),
         TGA_BAD_DATA},
        {"negative height", changed(rgb, [](TgaFile& f) { f.height = 0xFFFF; }).bytes(),
         TGA_BAD_DATA},
        {"descriptor 33", changed(rgb, [](TgaFile& f) { f.descriptor = 33; }).bytes(),
         TGA_UNSUPPORTED},
        {"32-bit with descriptor 40, top first with 8 attribute bits",
         true_colour(1, 1, 32, 40, {1, 2, 3, 4}).bytes(), TGA_UNSUPPORTED},
        {"true colour one byte short", without_last_byte(rgb), TGA_BAD_DATA},
        {"true colour with a long ID, one byte short", without_last_byte(with_id(rgb, 255)),
         TGA_BAD_DATA},
        {"colour-mapped one byte short", without_last_byte(indexed), TGA_BAD_DATA},
        {"true colour with a colour map",
         changed(indexed, [](TgaFile& f) { f.image_type = 2, f.bpp = 24, f.pixels = Bytes(12, 1); })
             .bytes(),
         TGA_BAD_DATA},
        {"colour-mapped without a colour map",
         changed(rgb, [](TgaFile& f) { f.image_type = 1, f.bpp = 8; }).bytes(), TGA_BAD_DATA},
        {"RLE colour-mapped without a colour map",
         changed(rle, [](TgaFile& f) { f.image_type = 9, f.bpp = 8; }).bytes(), TGA_BAD_DATA},
        {"RLE true colour with a colour map",
         changed(indexed_rle, [](TgaFile& f) { f.image_type = 10, f.bpp = 24; }).bytes(),
         TGA_BAD_DATA},
        // Depths the loader does not decode.
        {"true colour of 16 bits", true_colour(2, 1, 16, 32, Bytes(4, 1)).bytes(), TGA_UNSUPPORTED},
        {"true colour of 8 bits", true_colour(2, 1, 8, 32, Bytes(2, 1)).bytes(), TGA_UNSUPPORTED},
        {"RLE true colour of 16 bits", true_colour(2, 1, 16, 32, {0x81, 1, 2}, 10).bytes(),
         TGA_UNSUPPORTED},
        {"RLE true colour of 0 bits", true_colour(2, 1, 0, 32, {0x81}, 10).bytes(),
         TGA_UNSUPPORTED},
        {"colour-mapped with 16-bit indices",
         changed(indexed, [](TgaFile& f) { f.bpp = 16, f.pixels = Bytes(8, 0); }).bytes(),
         TGA_UNSUPPORTED},
        {"colour-mapped with 0-bit indices",
         changed(indexed, [](TgaFile& f) { f.bpp = 0; }).bytes(), TGA_UNSUPPORTED},
        {"RLE colour-mapped with 0-bit indices",
         changed(indexed_rle, [](TgaFile& f) { f.bpp = 0; }).bytes(), TGA_UNSUPPORTED},
        // Sizes no file here can hold.
        {"pixel data beyond 32 bits", true_colour(32767, 32767, 40, 32, Bytes(16, 0)).bytes(),
         TGA_BAD_DATA},
        {"4 GiB of pixels in a tiny file", true_colour(32767, 32767, 32, 32, Bytes(16, 0)).bytes(),
         TGA_BAD_DATA},
        {"4 GiB of RLE pixels in a tiny file",
         true_colour(32767, 32767, 32, 32, {0xFF, 1, 2, 3, 4}, 10).bytes(), TGA_BAD_DATA},
        // Run-length data that does not fit the image or the file.
        {"RLE run past the end of the image",
         true_colour(1, 1, 24, 32, {0x81, 1, 2, 3}, 10).bytes(), TGA_BAD_DATA},
        {"RLE raw packet past the end of the image",
         true_colour(1, 1, 24, 32, {0x01, 1, 2, 3, 4, 5, 6}, 10).bytes(), TGA_BAD_DATA},
        {"RLE data ending before the image is full",
         true_colour(2, 1, 24, 32, {0x80, 1, 2, 3}, 10).bytes(), TGA_BAD_DATA},
        {"RLE raw packet cut short", true_colour(2, 1, 24, 32, {0x01, 1, 2, 3, 4}, 10).bytes(),
         TGA_BAD_DATA},
        {"RLE colour-mapped file ending inside its colour map",
         changed(indexed_rle, [](TgaFile& f) { f.map.resize(500), f.pixels.clear(); }).bytes(),
         TGA_BAD_DATA},
    };
}

TEST(TgaLoad, RefusesFilesItCannotDecodeWithTheirCode) {
    const TempDir dir;
    for (const RefusalCase& c : refusal_cases()) {
        const std::string path = dir.write("refused.tga", c.bytes);
        // A new object for each file, so no result can depend on the load before it.
        TGAImg image;
        EXPECT_EQ(image.Load(path.c_str()), c.code) << c.name;
    }
}

TEST(TgaLoad, MissingOrUnreadableFilesGiveNoFile) {
    const TempDir dir;
    // One object takes all these failures in turn, so a failed Load must also leave it fit for
    // another.
    TGAImg image;
    EXPECT_EQ(image.Load(dir.file("missing.tga").c_str()), TGA_NO_FILE);
    EXPECT_EQ(image.Load(""), TGA_NO_FILE);
    EXPECT_EQ(image.Load(nullptr), TGA_NO_FILE);
    // On POSIX systems a directory can often be opened for reading and fails later, so a
    // successful open alone must not count as having a file.
    EXPECT_EQ(image.Load(dir.path().c_str()), TGA_NO_FILE) << "a directory";
    EXPECT_EQ(image.Load(dir.write("empty.tga", {}).c_str()), TGA_NO_FILE);
    // A FIFO with no writer would block a plain open for good.
    const std::string fifo = dir.file("fifo.tga");
    // Must succeed for the check below to mean anything: without the FIFO the path would be
    // missing, and Load would give the same TGA_NO_FILE.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(image.Load(fifo.c_str()), TGA_NO_FILE) << "a FIFO";
}

// Every prefix of a good file is refused: the empty one as no file, the
// others as bad data, and none is read past its end.
TEST(TgaLoad, EveryTruncationIsRefused) {
    const TempDir dir;
    // Between them these cover the four decoded image types, both row orders and an ID field. In
    // the run-length files the last packet ends exactly at the last pixel, so losing even one byte
    // leaves the image incomplete.
    const TgaFile files[] = {
        true_colour(2, 2, 24, 0, Bytes(12, 5)),
        true_colour(1, 2, 32, 32, Bytes(8, 5)),
        mapped(2, 2, 0, {0, 1, 2, 3}),
        mapped(3, 2, 32, {0x83, 9, 0x01, 5, 6}, 9),
        true_colour(3, 1, 24, 32, {0x80, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}, 10),
        true_colour(2, 1, 32, 0, {0x81, 1, 2, 3, 4}, 10),
        with_id(true_colour(2, 1, 24, 32, {0x81, 1, 2, 3}, 10), 20),
    };
    for (const TgaFile& file : files) {
        const Bytes whole = file.bytes();
        // Stops one byte short of the whole file. The cuts therefore fall inside the header, ID,
        // map and pixels in turn; the first file, 18 + 12 bytes, gives 30 of them.
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::string path =
                dir.write("cut.tga", Bytes(whole.begin(), whole.begin() + length));
            TGAImg image;
            EXPECT_EQ(image.Load(path.c_str()), length == 0 ? TGA_NO_FILE : TGA_BAD_DATA)
                << "type " << int(file.image_type) << " cut to " << length << " of "
                << whole.size();
        }
        // The control: the uncut file loads, so the refusals above come from the cut and not from
        // a mistake in the file.
        TGAImg image;
        EXPECT_EQ(image.Load(dir.write("whole.tga", whole).c_str()), TGA_OK);
    }
}

// The getters must be usable before any Load, returning zeros and null pointers rather than
// indeterminate values.
TEST(TgaImage, NewObjectIsEmpty) {
    TGAImg image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetBPP(), 0);
    EXPECT_EQ(image.GetImg(), nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);
}

// Goes from a larger image with a palette to a smaller one without, so anything left over from the
// first load would show in the width, the pixels or the palette.
TEST(TgaImage, LoadingAgainReplacesTheImage) {
    const TempDir dir;
    const std::string indexed = dir.write("indexed.tga", mapped(2, 2, 32, {0, 1, 2, 3}).bytes());
    const std::string rgb = dir.write("rgb.tga", true_colour(1, 1, 24, 32, {1, 2, 3}).bytes());
    TGAImg image;
    ASSERT_EQ(image.Load(indexed.c_str()), TGA_OK);
    ASSERT_EQ(image.Load(rgb.c_str()), TGA_OK);
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_EQ(image_of(image), (Bytes{3, 2, 1}));
    EXPECT_EQ(image.GetPalette(), nullptr) << "a true-colour image has no palette";

    // Loads the colour-mapped file again so that the object holds both pixels and a palette when
    // the next load fails; both must then be gone.
    ASSERT_EQ(image.Load(indexed.c_str()), TGA_OK);
    EXPECT_EQ(image.Load(dir.file("missing.tga").c_str()), TGA_NO_FILE);
    EXPECT_EQ(image.GetImg(), nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);
}

// --- Sizes no texture takes ---

// Run packets of 128 grey pixels covering width x height, so that the file
// is long enough for the picture it declares.
TgaFile run_length_picture(uint16_t width, uint16_t height) {
    // Widened before multiplying, so the product is computed in 64 bits.
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    Bytes packets;
    // Rounds up to whole packets of four bytes, a header and one pixel. For 16384 x 16384 that is
    // 2,097,152 packets, or 8,388,608 bytes.
    packets.reserve(static_cast<size_t>((pixels + 127) / 128 * 4));
    for (uint64_t done = 0; done < pixels; done += 128) {
        // The last packet takes what remains. 300 pixels give runs of 128, 128 and 44, with
        // headers 0xFF, 0xFF and 0xAB; a full last run would go past the end of the image.
        const uint64_t count = std::min<uint64_t>(128, pixels - done);
        packets.insert(packets.end(), {static_cast<uint8_t>(0x80 | (count - 1)), 90, 90, 90});
    }
    return true_colour(width, height, 24, 32, std::move(packets), 10);
}

// A picture near or over a size limit, the limit to set before loading, and the code expected.
struct SizeCase {
    const char* name;
    Bytes bytes;
    int max_side; // given to SetMaxSide; 0 leaves the loader's own limit
    int code;
};

// The sides are tested one at a time, because each must fit by itself. The loader's own limit is
// 8192: a smaller positive value lowers it, 16384 does not raise it, and -1 leaves it as it was.
// The oversized files carry enough data for their size, so they are refused for size alone; the
// one that does not reports bad data, which shows that the length is checked first.
std::vector<SizeCase> size_cases() {
    return {
        {"8192 x 1", true_colour(8192, 1, 24, 32, Bytes(8192 * 3, 1)).bytes(), 0, TGA_OK},
        {"1 x 8192", true_colour(1, 8192, 24, 32, Bytes(8192 * 3, 1)).bytes(), 0, TGA_OK},
        {"8193 x 1", true_colour(8193, 1, 24, 32, Bytes(8193 * 3, 1)).bytes(), 0, TGA_UNSUPPORTED},
        {"1 x 8193", true_colour(1, 8193, 24, 32, Bytes(8193 * 3, 1)).bytes(), 0, TGA_UNSUPPORTED},
        {"32767 x 64, run-length", run_length_picture(32767, 64).bytes(), 0, TGA_UNSUPPORTED},
        {"16384 x 16384, run-length, 8 MB", run_length_picture(16384, 16384).bytes(), 0,
         TGA_UNSUPPORTED},
        {"16384 x 16384 declared by a small file",
         true_colour(16384, 16384, 32, 32, {0xFF, 1, 2, 3, 4}, 10).bytes(), 0, TGA_BAD_DATA},
        {"64 x 64 under a GL limit of 64", true_colour(64, 64, 24, 32, Bytes(64 * 64 * 3)).bytes(),
         64, TGA_OK},
        {"65 x 1 under a GL limit of 64", true_colour(65, 1, 24, 32, Bytes(65 * 3)).bytes(), 64,
         TGA_UNSUPPORTED},
        {"1 x 65 under a GL limit of 64", true_colour(1, 65, 24, 32, Bytes(65 * 3)).bytes(), 64,
         TGA_UNSUPPORTED},
        {"8193 x 1 under a GL limit of 16384",
         true_colour(8193, 1, 24, 32, Bytes(8193 * 3, 1)).bytes(), 16384, TGA_UNSUPPORTED},
        {"8192 x 1 under a GL limit of -1", true_colour(8192, 1, 24, 32, Bytes(8192 * 3)).bytes(),
         -1, TGA_OK},
    };
}

// Refused before the pixels are allocated (a file too short for its image
// still reports bad data): a refused image has none.
TEST(TgaLoad, PicturesLargerThanEveryTextureAreRefusedBeforeDecoding) {
    const TempDir dir;
    for (const SizeCase& c : size_cases()) {
        const std::string path = dir.write("large.tga", c.bytes);
        TGAImg image;
        // With 0 the setter is not called at all, so those cases test the limit a new object
        // starts with. The limit has to be set before Load to affect it.
        if (c.max_side != 0) {
            image.SetMaxSide(c.max_side);
        }
        EXPECT_EQ(image.Load(path.c_str()), c.code) << c.name;
        // Ties the two results together: pixels exist exactly when the load is expected to
        // succeed.
        EXPECT_EQ(image.GetImg() != nullptr, c.code == TGA_OK) << c.name;
    }
}

} // namespace
