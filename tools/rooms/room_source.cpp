/*
 * Turns room text into a RoomSource one line at a time and stops at the first line that fails.
 * parse_room_source cuts each line into tokens and hands them to a Parser, which writes straight
 * into the caller's RoomSource, so a failed parse leaves behind whatever was read before the
 * error. While open_ring is set, lines are read as points until "end"; otherwise the first token
 * picks the statement.
 */
#include "room_source.h"

#include "room.h"

#include <cstdlib>
#include <sstream>

namespace rooms {
namespace {

bool read_number(const std::string& token, int64_t* out) {
    // Without this, an empty token would pass as 0: strtoll stops at once, right on the terminator
    // that is tested below.
    if (token.empty()) {
        return false;
    }
    char* end = nullptr;
    const long long value = std::strtoll(token.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12x" leaves end on 'x' and is
    // refused, as is a lone "-".
    if (*end != '\0') {
        return false;
    }
    *out = value;
    return true;
}

// The INT32_MAX limit lets ring_points cast to int32_t without changing the value. It also refuses
// overlong digits, which strtoll clamps to the largest long long.
bool read_unsigned(const std::string& token, uint32_t* out) {
    int64_t value = 0;
    if (!read_number(token, &value) || value < 0 || value > INT32_MAX) {
        return false;
    }
    *out = static_cast<uint32_t>(value);
    return true;
}

// With no '#', find returns npos and substr keeps the whole line. Blank and comment-only lines
// give an empty vector, which must not reach statement, since that reads tokens[0].
std::vector<std::string> tokens_of(const std::string& line) {
    const std::string text = line.substr(0, line.find('#'));
    std::istringstream stream(text);
    std::vector<std::string> tokens;
    std::string token;
    while (stream >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

struct Parser {
    RoomSource* room;
    std::string* error;
    int line_number = 0;
    // The ring being read between "outline"/"hole" and "end", or null.
    Ring* open_ring = nullptr;
    bool has_outline = false;

    bool fail(const std::string& reason) {
        *error = "line " + std::to_string(line_number) + ": " + reason;
        return false;
    }

    // A point cannot be split over two lines, because the token count of each line must be even.
    bool ring_points(const std::vector<std::string>& tokens) {
        if (tokens.size() % 2 != 0) {
            return fail("points come in pairs of x and y");
        }
        for (size_t i = 0; i < tokens.size(); i += 2) {
            uint32_t x = 0;
            uint32_t y = 0;
            if (!read_unsigned(tokens[i], &x) || !read_unsigned(tokens[i + 1], &y)) {
                return fail("'" + tokens[i] + " " + tokens[i + 1] + "' is not a point");
            }
            open_ring->push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        }
        return true;
    }

    // Expects the keyword in tokens[0] and exactly count values after it; out must have room for
    // count entries.
    bool numbers(const std::vector<std::string>& tokens, size_t count, uint32_t* out) {
        if (tokens.size() != count + 1) {
            return fail("'" + tokens[0] + "' takes " + std::to_string(count) + " numbers");
        }
        for (size_t i = 0; i < count; ++i) {
            if (!read_unsigned(tokens[i + 1], &out[i])) {
                return fail("'" + tokens[i + 1] + "' is not a number");
            }
        }
        return true;
    }

    bool tileset(const std::vector<std::string>& tokens) {
        if (tokens.size() != 2) {
            return fail("'tileset' takes cave or jungle");
        }
        if (tokens[1] == "cave" || tokens[1] == "0") {
            room->tileset = 0;
        } else if (tokens[1] == "jungle" || tokens[1] == "1") {
            room->tileset = 1;
        } else {
            return fail("unknown tileset '" + tokens[1] + "'");
        }
        return true;
    }

    bool tile_run(const std::vector<std::string>& tokens) {
        if (tokens.size() < 4) {
            return fail("'tile' takes a column, a row and at least one code");
        }
        uint32_t column = 0;
        uint32_t row = 0;
        if (!read_unsigned(tokens[1], &column) || !read_unsigned(tokens[2], &row)) {
            return fail("'tile' needs a column and a row");
        }
        for (size_t i = 3; i < tokens.size(); ++i) {
            uint32_t code = 0;
            if (!read_unsigned(tokens[i], &code) || code > 63) {
                return fail("'" + tokens[i] + "' is not a tile code 0..63");
            }
            // Each further code moves one column right: "tile 4 2 10 11" puts 10 at column 4 and
            // 11 at column 5, both in row 2. Cells are not compared with the room size, which may
            // be stated later.
            room->tiles.push_back({column + static_cast<uint32_t>(i - 3), row, code});
        }
        return true;
    }

    bool statement(const std::vector<std::string>& tokens) {
        const std::string& word = tokens[0];
        if (open_ring != nullptr) {
            if (word == "end") {
                open_ring = nullptr;
                return true;
            }
            return ring_points(tokens);
        }
        uint32_t values[2] = {0, 0};
        if (word == "size") {
            if (!numbers(tokens, 2, values)) {
                return false;
            }
            room->width = values[0];
            room->height = values[1];
        } else if (word == "tileset") {
            return tileset(tokens);
        } else if (word == "seed") {
            if (!numbers(tokens, 1, values)) {
                return false;
            }
            room->seed = values[0];
        } else if ((word == "outline" || word == "hole") && tokens.size() != 1) {
            return fail("'" + word + "' stands alone on its line; the points follow");
        } else if (word == "outline") {
            if (has_outline) {
                return fail("a room has one outline; put solid islands in 'hole' blocks");
            }
            has_outline = true;
            open_ring = &room->outline;
        } else if (word == "hole") {
            room->holes.emplace_back();
            // This pointer into the vector stays valid because no hole can be added until "end"
            // clears open_ring.
            open_ring = &room->holes.back();
        } else if (word == "dog" || word == "exit") {
            if (!numbers(tokens, 2, values)) {
                return false;
            }
            const uint32_t kind = word == "dog" ? OBJECT_ENEMY_DOG : OBJECT_GO_TO_ROOM;
            room->objects.push_back({kind, values[0], values[1]});
        } else if (word == "tile") {
            return tile_run(tokens);
        } else {
            return fail("unknown statement '" + word + "'");
        }
        return true;
    }
};

} // namespace

bool parse_room_source(const std::string& text, RoomSource* out, std::string* error) {
    *out = RoomSource();
    Parser parser{out, error};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++parser.line_number;
        const std::vector<std::string> tokens = tokens_of(line);
        if (!tokens.empty() && !parser.statement(tokens)) {
            return false;
        }
    }
    // The line number reported here is that of the last line read.
    if (parser.open_ring != nullptr) {
        return parser.fail("a ring is missing its 'end'");
    }
    // Only the outline is required; without their statements, the size stays 0 by 0 and the
    // tileset -1.
    if (!parser.has_outline) {
        *error = "the room has no outline";
        return false;
    }
    return true;
}

} // namespace rooms
