/*
 * Draws a level as an RGB picture and packs such a picture as PNG bytes. draw_preview paints back
 * to front on one Canvas: solid ground everywhere, the open triangles, the tile cells, the
 * triangles' edges, then the exit's side lines, the starting boxes and the level's objects. Later
 * layers blend over earlier ones, so the order matters. encode_png builds the whole file in memory
 * and answers with no bytes on failure, which write_png turns into FILE_FAILED without calling
 * replace_file.
 */
#include "canvas.h"
#include "level_check.h"

#include "terrain_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <zlib.h>

namespace level_check {
namespace {

// Large enough for any room the tile map can hold, with a margin for files
// that claim more.
constexpr uint32_t MAX_PREVIEW_SIDE = 2048;
// A tileset picture is read as one row of this many equal cells, counted from the left by the
// tile's code.
constexpr uint32_t TILESET_CELLS = 64;

constexpr Colour SOLID = {58, 46, 40};
constexpr Colour OPEN = {0, 0, 51};
constexpr Colour EDGE = {110, 150, 255};
constexpr Colour START_BOX = {80, 255, 80};
constexpr Colour DOG_BOX = {255, 70, 70};
constexpr Colour EXIT_REACH_COLOUR = {255, 230, 60};
constexpr Colour EXIT_SIDE_LINE = {140, 120, 30};

// Cells drawn as colour when no tileset picture is at hand, by what the fill
// means by the code.
Colour code_colour(uint8_t code) {
    // Codes outside the listed ranges, such as 5, 11, 43 or 60, fall through to the last colour,
    // so they still show up.
    if (code >= 12 && code <= 18) {
        return {120, 96, 70};
    }
    if ((code >= 1 && code <= 4) || (code >= 6 && code <= 10)) {
        return {70, 170, 60};
    }
    if (code >= 24 && code <= 27) {
        return {150, 150, 160};
    }
    if (code == 39 || (code >= 40 && code <= 42) || code == 44 || code == 45 || code == 47 ||
        (code >= 48 && code <= 50) || (code >= 52 && code <= 54)) {
        return {220, 140, 40};
    }
    return {60, 220, 220};
}

// in_triangle takes a table and a row number, so each triangle is copied into a table of one row.
// Row 0 of the level's rows is skipped. Only the triangle's bounding box is tested, cut to the
// picture.
void draw_open_space(Canvas* canvas, const Level& level) {
    static Triangle row[1];
    for (size_t i = 1; i < level.rows.size(); ++i) {
        for (int w = 0; w < 6; ++w) {
            row[0][w] = level.rows[i][w];
        }
        const uint32_t* t = row[0];
        const int64_t left = std::min({t[0], t[2], t[4]}), right = std::max({t[0], t[2], t[4]});
        const int64_t top = std::min({t[1], t[3], t[5]}), bottom = std::max({t[1], t[3], t[5]});
        for (int64_t y = top; y <= bottom && y < canvas->picture->height; ++y) {
            for (int64_t x = left; x <= right && x < canvas->picture->width; ++x) {
                if (in_triangle(row, 0, static_cast<uint32_t>(x), static_cast<uint32_t>(y))) {
                    canvas->blend(x, y, OPEN, 255);
                }
            }
        }
    }
}

void draw_cell(Canvas* canvas, uint32_t column, uint32_t row, uint8_t code,
               const Tileset& tileset) {
    const int64_t x0 = static_cast<int64_t>(column) * TILE_SIZE;
    const int64_t y0 = static_cast<int64_t>(row) * TILE_SIZE;
    // Whole pixels per cell: a picture 1024 wide gives 16, while one narrower than 64 gives 0 and
    // is drawn as plain colour below.
    const int cell_width = tileset.width / static_cast<int>(TILESET_CELLS);
    if (tileset.pixels == nullptr || code >= TILESET_CELLS || cell_width < 1) {
        const Colour c = code_colour(code);
        for (uint32_t dy = 0; dy < TILE_SIZE; ++dy) {
            for (uint32_t dx = 0; dx < TILE_SIZE; ++dx) {
                const bool border =
                    dx == 0 || dy == 0 || dx == TILE_SIZE - 1 || dy == TILE_SIZE - 1;
                canvas->blend(x0 + dx, y0 + dy, c, border ? 220 : 120);
            }
        }
        return;
    }
    for (uint32_t dy = 0; dy < TILE_SIZE; ++dy) {
        for (uint32_t dx = 0; dx < TILE_SIZE; ++dx) {
            // Nearest-pixel scaling: with cells 16 wide, code 3 starts at source column 48, and as
            // dx stays below TILE_SIZE the offset stays below 16. The picture's full height is
            // scaled onto one tile.
            const int sx = static_cast<int>(code) * cell_width +
                           static_cast<int>(dx) * cell_width / static_cast<int>(TILE_SIZE);
            const int sy = static_cast<int>(dy) * tileset.height / static_cast<int>(TILE_SIZE);
            const unsigned char* p =
                tileset.pixels +
                (static_cast<size_t>(sy) * tileset.width + sx) * tileset.bytes_per_pixel;
            // Only four-byte pixels carry their own alpha; others are opaque and need at least
            // three bytes.
            const int alpha = tileset.bytes_per_pixel == 4 ? p[3] : 255;
            canvas->blend(x0 + dx, y0 + dy, {p[0], p[1], p[2]}, alpha);
        }
    }
}

void draw_exit(Canvas* canvas, const LevelObject& exit) {
    constexpr int STEPS = 256;
    for (int i = 0; i < STEPS; ++i) {
        // 256 points close the outline up to a radius of about 40 pixels (256 / 2 pi); a larger
        // circle comes out dotted.
        const double angle = 2 * M_PI * i / STEPS;
        canvas->blend(std::lround(exit.x + EXIT_REACH * std::cos(angle)),
                      std::lround(exit.y + EXIT_REACH * std::sin(angle)), EXIT_REACH_COLOUR, 255);
    }
    canvas->line(exit.x - 4, exit.y, exit.x + 4, exit.y, EXIT_REACH_COLOUR, 255);
    canvas->line(exit.x, exit.y - 4, exit.x, exit.y + 4, EXIT_REACH_COLOUR, 255);
}

} // namespace

Picture draw_preview(const Level& level, uint32_t level_index, const Tileset& tileset) {
    Picture picture;
    // Clamped before the buffer is sized, so it holds at most 2048 x 2048 x 3 bytes, which is 12
    // MiB.
    picture.width = std::min(level.room_width, MAX_PREVIEW_SIDE);
    picture.height = std::min(level.room_height, MAX_PREVIEW_SIDE);
    picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
    Canvas canvas{&picture};
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            canvas.blend(x, y, SOLID, 255);
        }
    }
    draw_open_space(&canvas, level);
    for (uint32_t column = 0; column < level.tiles.size(); ++column) {
        for (uint32_t row = 0; row < level.tiles[column].size(); ++row) {
            // Code 0 is not drawn, so the ground painted before it stays visible.
            if (level.tiles[column][row] != 0) {
                draw_cell(&canvas, column, row, level.tiles[column][row], tileset);
            }
        }
    }
    for (size_t i = 1; i < level.rows.size(); ++i) {
        const std::vector<uint32_t>& t = level.rows[i];
        // Corners are x, y pairs, so edge 2 joins corner 2 (t[4], t[5]) back to corner 0.
        for (int e = 0; e < 3; ++e) {
            const int n = (e + 1) % 3;
            canvas.line(t[2 * e], t[2 * e + 1], t[2 * n], t[2 * n + 1], EDGE, 110);
        }
    }
    // The + 1 puts the second line on the first column past EXIT_RIGHT_AFTER. A dash begins every
    // 6 rows and runs to y + 2, which leaves gaps.
    for (int32_t x : {EXIT_LEFT_UP_TO, EXIT_RIGHT_AFTER + 1}) {
        for (uint32_t y = 0; y < picture.height; y += 6) {
            canvas.line(x, y, x, y + 2, EXIT_SIDE_LINE, 160);
        }
    }
    // An unknown level gets both boxes; an index of 2 or more that isn't LEVEL_UNKNOWN gets
    // neither.
    for (uint32_t index = 0; index < 2; ++index) {
        if (level_index == index || level_index == LEVEL_UNKNOWN) {
            canvas.box(START_X[index], START_Y[index], PLAYER_BOX_WIDTH, PLAYER_BOX_HEIGHT,
                       START_BOX);
        }
    }
    for (const LevelObject& object : level.objects) {
        if (object.kind == OBJECT_ENEMY_DOG) {
            canvas.box(object.x, object.y, DOG_BOX_WIDTH, DOG_BOX_HEIGHT, DOG_BOX);
        } else if (object.kind == OBJECT_GO_TO_ROOM) {
            draw_exit(&canvas, object);
        }
    }
    return picture;
}

namespace {

// PNG stores numbers with the highest byte first: 258 becomes 0, 0, 1, 2.
void put_be32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<uint8_t>(value >> shift));
    }
}

void put_chunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& body) {
    put_be32(out, static_cast<uint32_t>(body.size()));
    // Taken after the length is written, because the checksum covers the type and the body but not
    // the length. An empty body still has its four type letters summed.
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), body.begin(), body.end());
    const uLong crc = crc32(0L, out->data() + start, static_cast<uInt>(out->size() - start));
    put_be32(out, static_cast<uint32_t>(crc));
}

} // namespace

std::vector<uint8_t> encode_png(const Picture& picture) {
    if (picture.width == 0 || picture.height == 0) {
        return {};
    }
    std::vector<uint8_t> raw;
    // Each row in raw is one filter byte plus the stride, so a 2 x 2 picture gives 2 x (1 + 6) =
    // 14 bytes.
    const size_t stride = static_cast<size_t>(picture.width) * 3;
    for (uint32_t y = 0; y < picture.height; ++y) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), picture.rgb.begin() + y * stride,
                   picture.rgb.begin() + (y + 1) * stride);
    }
    // compress2 reads packed_size as the room available and overwrites it with the bytes used, so
    // the buffer is cut to that size afterwards.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK) {
        return {};
    }
    packed.resize(packed_size);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put_be32(&header, picture.width);
    put_be32(&header, picture.height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    put_chunk(&file, "IHDR", header);
    put_chunk(&file, "IDAT", packed);
    put_chunk(&file, "IEND", {});

    return file;
}

FileOutcome write_png(const std::string& path, const Picture& picture) {
    const std::vector<uint8_t> file = encode_png(picture);
    return file.empty() ? FILE_FAILED : replace_file(path.c_str(), file.data(), file.size());
}

} // namespace level_check
