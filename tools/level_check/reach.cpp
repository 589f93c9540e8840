/*
 * Finds out where the player and the dog can get to in a room, and where they get stuck.
 * search_arrivals loads the room, has the player's state graph built, and boils it down to a route
 * to the exit, regions of soft locks and masks of covered pixels; the dog's own search then runs
 * against the player's mask. find_snag_places loads a room the same way and groups sampled
 * collision snags by place. The work goes through one shared session and the game's global
 * objects, so load_room must come first and calls must not overlap.
 */
#include "reach.h"

#include "crew.h"
#include "goal_reach.h"
#include "memory_use.h"
#include "player_search.h"

#include "game_loop.h"
#include "globals.h"
#include "level_objects.h"
#include "level_reader.h"
#include "snags.h"
#include "terrain_functions.h"

#include <algorithm>
#include <cmath>

namespace level_check {
namespace {

// The room as the game holds it, loaded the way the playthrough does.
playthrough::Session session;
// Points into the session's state once load_room has run. The helpers below read it without a
// check, so none of them may be called earlier.
GameState* game = nullptr;

// The pointer is set even when loading fails, so callers must go by the returned flag and stop on
// false.
bool load_room(const uint8_t* data, size_t size, uint32_t level_index) {
    const bool loaded = session.start_from(data, size, level_index);
    game = &session.state();
    return loaded;
}

// Everything of a mover's state that its future depends on, packed.
struct Key {
    // The first word holds position and speeds as laid out by packed_motion, the second the corner
    // rows from packed_rows.
    uint64_t a;
    uint64_t b;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
};

// Speeds are compared in whole steps of REACH_SPEED_GRID, so two speeds that round to the same
// step count as one state.
int64_t on_grid(double speed) {
    return std::lround(speed / REACH_SPEED_GRID);
}

// Each corner's row takes 16 bits, corner 1 starting at bit 16, so a row of 5 there adds 5 x
// 65536. Rows must fit 16 bits and there can be at most four corners, or different states would
// share a key.
uint64_t packed_rows(const int32_t rows[BOX_CORNERS]) {
    uint64_t packed = 0;
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        packed |= static_cast<uint64_t>(static_cast<uint16_t>(rows[corner])) << (16 * corner);
    }
    return packed;
}

// Bits 0-15 hold x, 16-31 y, 32-39 the horizontal and 40-47 the vertical speed. Adding 128 maps
// -128..127 grid steps to 0..255, so -3 steps are stored as 125; speeds beyond that range would
// wrap round. key_x and key_y rely on this layout.
uint64_t packed_motion(int x, int y, double hspeed, double vspeed) {
    return static_cast<uint64_t>(static_cast<uint16_t>(x)) |
           static_cast<uint64_t>(static_cast<uint16_t>(y)) << 16 |
           static_cast<uint64_t>(static_cast<uint8_t>(on_grid(hspeed) + 128)) << 32 |
           static_cast<uint64_t>(static_cast<uint8_t>(on_grid(vspeed) + 128)) << 40;
}

// Going through int16_t brings the sign back: -5 is packed as 65531 and read as -5 again.
int32_t key_x(const Key& key) {
    return static_cast<int16_t>(key.a & 0xFFFF);
}
int32_t key_y(const Key& key) {
    return static_cast<int16_t>((key.a >> 16) & 0xFFFF);
}

// The dog has no ledges and no animation that moves it.
Key dog_key(const EnemyDog& dog) {
    int32_t rows[BOX_CORNERS];
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        rows[corner] = dog.get_my_triangle(corner);
    }
    return {packed_motion(dog.get_x(), dog.get_y(), dog.get_hspeed(), dog.get_vspeed()),
            packed_rows(rows)};
}

// Open addressing over the state numbers, the keys beside; a slot holds 32
// bits of its key's hash, so a probe that misses rarely reads a key.
class StateTable {
  public:
    // The state's number, and whether it is new.
    std::pair<uint32_t, bool> insert(const Key& key) {
        // At most half of the slots are ever in use, so a probe always ends at an empty one. The
        // first insert makes 65536 slots, and the 32769th key doubles them.
        if ((keys.size() + 1) * 2 > slots.size()) {
            grow();
        }
        const uint64_t h = hash_of(key);
        // A slot is the hash's upper 32 bits over the state's number plus one. The plus one keeps
        // state 0 apart from an empty slot, which is 0.
        const uint64_t mark = h >> 32;
        size_t slot = h & (slots.size() - 1);
        while (slots[slot] != 0) {
            const uint64_t held = slots[slot];
            // Equal marks only suggest a match, so the full key decides; otherwise the probe moves
            // on and wraps at the end.
            if (held >> 32 == mark && keys[(held & 0xFFFFFFFF) - 1] == key) {
                return {static_cast<uint32_t>((held & 0xFFFFFFFF) - 1), false};
            }
            slot = (slot + 1) & (slots.size() - 1);
        }
        // The key goes in first, so that keys.size() is already the new number plus one when it is
        // written to the slot.
        keys.push_back(key);
        slots[slot] = mark << 32 | keys.size();
        return {static_cast<uint32_t>(keys.size() - 1), true};
    }
    size_t size() const { return keys.size(); }
    // The reference points into a growing vector, so it must not be kept across an insert.
    const Key& key(uint32_t state) const { return keys[state]; }

  private:
    // The low bits choose the slot and the high bits are the mark, so both words are mixed into
    // both ends. insert and grow must use the same hash.
    static uint64_t hash_of(const Key& key) {
        uint64_t h = key.a * 0x9E3779B97F4A7C15ull ^ (key.b + 0x632BE59BD9B4E019ull);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return h;
    }
    // Doubling keeps the slot count a power of two, which the masks depend on. The keys are known
    // to differ, so rehashing only looks for an empty slot, and states keep their numbers.
    void grow() {
        slots.assign(slots.empty() ? 1 << 16 : slots.size() * 2, 0);
        for (size_t entry = 1; entry <= keys.size(); ++entry) {
            const uint64_t h = hash_of(keys[entry - 1]);
            size_t slot = h & (slots.size() - 1);
            while (slots[slot] != 0) {
                slot = (slot + 1) & (slots.size() - 1);
            }
            slots[slot] = (h >> 32) << 32 | entry;
        }
    }
    std::vector<Key> keys;
    std::vector<uint64_t> slots;
};

// The dog's states and moves, in the order found (so by frame).
struct Graph {
    StateTable table;
    // The moves of state s are edges[edge_start[s]] up to but not including edges[edge_start[s +
    // 1]]. The array therefore needs one entry more than there are states, and states must be
    // added in number order.
    std::vector<uint32_t> edge_start = {0};
    std::vector<uint32_t> edges;
};

const char* const HOW_TEXT[3] = {"in the air", "standing", "hanging"};

// Marks every state from which some `target` state can be reached.
std::vector<uint8_t> reaching(const Graph& graph, const std::vector<uint8_t>& target) {
    // Turns the moves round with a counting sort, then walks backwards from the targets, so the
    // time grows with states plus moves rather than with their product.
    const size_t count = graph.table.size();
    std::vector<uint32_t> into_start(count + 1, 0);
    for (size_t state = 0; state < count; ++state) {
        for (uint32_t e = graph.edge_start[state]; e < graph.edge_start[state + 1]; ++e) {
            // Counted one place ahead, so that the running sum below yields starts: 2, 0 and 1
            // incoming moves become 0, 2, 2, 3.
            ++into_start[graph.edges[e] + 1];
        }
    }
    for (size_t state = 0; state < count; ++state) {
        into_start[state + 1] += into_start[state];
    }
    std::vector<uint32_t> into(graph.edges.size());
    // A write cursor for each state, copied so that into_start still holds the true starts for the
    // walk.
    std::vector<uint32_t> fill(into_start.begin(), into_start.end() - 1);
    for (size_t state = 0; state < count; ++state) {
        for (uint32_t e = graph.edge_start[state]; e < graph.edge_start[state + 1]; ++e) {
            into[fill[graph.edges[e]]++] = static_cast<uint32_t>(state);
        }
    }
    // A target counts as reaching itself, even if it has no moves.
    std::vector<uint8_t> good(target);
    std::vector<uint32_t> waiting;
    for (size_t state = 0; state < count; ++state) {
        if (good[state]) {
            waiting.push_back(static_cast<uint32_t>(state));
        }
    }
    while (!waiting.empty()) {
        const uint32_t state = waiting.back();
        waiting.pop_back();
        for (uint32_t e = into_start[state]; e < into_start[state + 1]; ++e) {
            if (!good[into[e]]) {
                // Marked when queued, not when taken out, so a state waits only once and cycles
                // end.
                good[into[e]] = 1;
                waiting.push_back(into[e]);
            }
        }
    }
    return good;
}

// Groups the marked states by place: positions within one 8-pixel cell, or
// in touching cells, belong to one region.
constexpr int32_t REGION_CELL = 8;

// One thing to group by place: its position and how it stands (a HOW_ value).
struct Place {
    int32_t x;
    int32_t y;
    uint8_t how;
};

std::vector<Region> group_places(const std::vector<Place>& places, uint32_t width, uint32_t height,
                                 const char* const* how_text) {
    // The extra cell covers the remainder and the far edge: a width of 640 gives 81 columns, the
    // last one for x = 640.
    const int32_t columns = static_cast<int32_t>(width) / REGION_CELL + 1;
    const int32_t rows = static_cast<int32_t>(height) / REGION_CELL + 1;
    std::vector<int64_t> first_in_cell(static_cast<size_t>(columns) * rows, -1);
    auto cell_of = [&](const Place& place) {
        // Positions outside the room are counted in the nearest border cell, so x = -3 lands in
        // column 0 and the index stays in range.
        const int32_t cx = std::min(std::max(place.x, 0) / REGION_CELL, columns - 1);
        const int32_t cy = std::min(std::max(place.y, 0) / REGION_CELL, rows - 1);
        return static_cast<size_t>(cy) * columns + cx;
    };
    // Keeps the lowest index found in each cell, or -1 where there is none.
    for (size_t i = 0; i < places.size(); ++i) {
        int64_t& first = first_in_cell[cell_of(places[i])];
        if (first < 0) {
            first = static_cast<int64_t>(i);
        }
    }
    std::vector<int32_t> component(first_in_cell.size(), -1);
    std::vector<Region> regions;
    for (size_t cell = 0; cell < first_in_cell.size(); ++cell) {
        // Starts a new region at each occupied cell that no earlier flood has claimed.
        if (first_in_cell[cell] < 0 || component[cell] >= 0) {
            continue;
        }
        const int32_t id = static_cast<int32_t>(regions.size());
        regions.emplace_back();
        int64_t example = first_in_cell[cell];
        std::vector<size_t> waiting = {cell};
        component[cell] = id;
        while (!waiting.empty()) {
            const size_t at = waiting.back();
            waiting.pop_back();
            // The region's example is the lowest index in all its cells, hence the first of its
            // places as listed.
            example = std::min(example, first_in_cell[at]);
            const int32_t cx = static_cast<int32_t>(at % columns);
            const int32_t cy = static_cast<int32_t>(at / columns);
            // Diagonal neighbours count too. What matters is the cells, not the distance: x = 0
            // and x = 15 join on one row, but x = 7 and x = 16 do not unless something occupies
            // the cell between.
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) {
                        continue;
                    }
                    const size_t near = static_cast<size_t>(ny) * columns + nx;
                    if (first_in_cell[near] >= 0 && component[near] < 0) {
                        component[near] = id;
                        waiting.push_back(near);
                    }
                }
            }
        }
        regions[id].example = static_cast<size_t>(example);
    }
    for (const Place& place : places) {
        // component numbers are positions in regions, so this pass must finish before the sort
        // below moves them.
        Region& region = regions[component[cell_of(place)]];
        // A size of 0 marks the region's first place, which sets the bounds that later places
        // widen.
        if (region.size == 0) {
            region.left = region.right = place.x;
            region.top = region.bottom = place.y;
        }
        region.left = std::min(region.left, place.x);
        region.right = std::max(region.right, place.x);
        region.top = std::min(region.top, place.y);
        region.bottom = std::max(region.bottom, place.y);
        ++region.size;
        // Only the first hanging place is kept, in the order listed.
        if (!region.hangs && place.how == HOW_HANGING) {
            region.hangs = true;
            region.hanging_x = place.x;
            region.hanging_y = place.y;
        }
    }
    for (Region& region : regions) {
        const Place& example = places[region.example];
        region.x = example.x;
        region.y = example.y;
        region.how = how_text == nullptr ? "" : how_text[example.how];
    }
    // Largest first; the stable sort keeps equal sizes in the order of their topmost, then
    // leftmost cell, so the result doesn't vary between runs.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const Region& a, const Region& b) { return a.size > b.size; });
    return regions;
}

// The marked states by place, in the order listed, so that each region's
// example is the first of them; `place(state)` tells where one is.
template <typename PlaceOf>
std::vector<Region> group_states(const std::vector<uint8_t>& marked, const PlaceOf& place,
                                 const char* const* how_text) {
    // Indices within group_places count these marked places only, not states. The regions carry
    // positions out, so no caller has to translate them back.
    std::vector<Place> places;
    for (size_t state = 0; state < marked.size(); ++state) {
        if (marked[state]) {
            places.push_back(place(state));
        }
    }
    return group_places(places, game->room_width, game->room_height, how_text);
}

Mask empty_mask() {
    Mask mask;
    mask.width = game->room_width;
    mask.height = game->room_height;
    mask.cells.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    return mask;
}

// The pixels that boxes of the given size centred on the marked ones of
// `count` states' positions cover, corners included. The states are shared
// out among `threads` threads.
template <typename PlaceOf>
Mask covered_by(size_t count, const std::vector<uint8_t>* marked, const PlaceOf& place, int width,
                int height, int threads = 1) {
    // Marks the centres first and then widens them in two passes, across and down, so the cost
    // depends on the room and the number of states but not on the box's size.
    Mask centres = empty_mask();
    uint8_t* cells = centres.cells.data();
    Crew crew(threads);
    crew.run([&](int t) {
        const auto [from, to] = crew.share(count, t);
        for (size_t state = from; state < to; ++state) {
            if (marked == nullptr || (*marked)[state]) {
                const Place at = place(state);
                const int32_t x = at.x, y = at.y;
                // A centre outside the room marks nothing, which also keeps the index within the
                // mask.
                if (x >= 0 && y >= 0 && static_cast<uint32_t>(x) < centres.width &&
                    static_cast<uint32_t>(y) < centres.height) {
                    // Threads may mark one pixel together, alike.
                    __atomic_store_n(&cells[static_cast<size_t>(y) * centres.width + x], uint8_t{1},
                                     __ATOMIC_RELAXED);
                }
            }
        }
    });
    const int64_t w = centres.width, h = centres.height;
    // For a width of 10 both halves are 5 and a centre covers 11 pixels, from 5 left to 5 right.
    // For 11 the halves are 5 and 6, and it covers 12.
    const int64_t half_w = width / 2, half_h = height / 2;
    // A pixel x is covered when a centre lies in x - (width - half_w) ..
    // x + half_w, and likewise in y: two running counts.
    Mask across = empty_mask();
    for (int64_t y = 0; y < h; ++y) {
        int64_t inside = 0;
        const uint8_t* row = &centres.cells[y * w];
        // Starts half a box before the row, so centres near the left edge are already counted when
        // pixel 0 is written. With width 10, centre 0 enters at x = -5 and leaves at x = 6,
        // covering pixels 0 to 5.
        for (int64_t x = -half_w; x < w; ++x) {
            const int64_t enter = x + half_w;
            const int64_t leave = x - (width - half_w) - 1;
            inside += enter < w && row[enter] ? 1 : 0;
            inside -= leave >= 0 && row[leave] ? 1 : 0;
            if (x >= 0) {
                across.cells[y * w + x] = inside > 0;
            }
        }
    }
    Mask covered = empty_mask();
    // The same count runs down each column of the widened rows. A rectangle is the product of its
    // two sides, so this gives exactly the boxes' union.
    for (int64_t x = 0; x < w; ++x) {
        int64_t inside = 0;
        for (int64_t y = -half_h; y < h; ++y) {
            const int64_t enter = y + half_h;
            const int64_t leave = y - (height - half_h) - 1;
            inside += enter < h && across.cells[enter * w + x] ? 1 : 0;
            inside -= leave >= 0 && across.cells[leave * w + x] ? 1 : 0;
            if (y >= 0) {
                covered.cells[y * w + x] = inside > 0;
            }
        }
    }
    return covered;
}

// Tests each triangle's bounding box, cut to the room, skipping row 0 of the terrain. A pixel
// shared by two triangles is set once, so the open count doesn't count it twice.
Mask open_space() {
    Mask open = empty_mask();
    for (uint32_t row = 1; row < game->triangle_count; ++row) {
        const uint32_t* t = game->terrain[row];
        const uint32_t left = std::min({t[0], t[2], t[4]}), right = std::max({t[0], t[2], t[4]});
        const uint32_t top = std::min({t[1], t[3], t[5]}), bottom = std::max({t[1], t[3], t[5]});
        for (uint32_t y = top; y <= bottom && y < open.height; ++y) {
            for (uint32_t x = left; x <= right && x < open.width; ++x) {
                if (in_triangle(game->terrain, row, x, y)) {
                    open.cells[static_cast<size_t>(y) * open.width + x] = 1;
                }
            }
        }
    }
    return open;
}

// Counts cells that are exactly 1, so whatever fills a mask must write 0 or 1.
size_t count_of(const Mask& mask) {
    return static_cast<size_t>(std::count(mask.cells.begin(), mask.cells.end(), 1));
}

constexpr size_t LISTED_UNREACHED = 5;

// The largest pieces of open space no box covers, side-connected pixels
// forming one piece; the example is the piece's first pixel row by row.
std::vector<Region> unreached_regions(const Mask& open, const Mask& covered) {
    const size_t w = open.width;
    // Holds the pixels still to be assigned to a piece; clearing one is what marks it as visited.
    std::vector<uint8_t> left(open.cells.size(), 0);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = open.cells[i] && !covered.cells[i];
    }
    std::vector<Region> regions;
    std::vector<size_t> waiting;
    for (size_t start = 0; start < left.size(); ++start) {
        if (!left[start]) {
            continue;
        }
        Region region;
        region.x = region.left = region.right = static_cast<int32_t>(start % w);
        region.y = region.top = region.bottom = static_cast<int32_t>(start / w);
        // Cleared as it is queued, so that no pixel is queued or counted twice.
        left[start] = 0;
        waiting.push_back(start);
        while (!waiting.empty()) {
            const size_t at = waiting.back();
            waiting.pop_back();
            ++region.size;
            const int32_t x = static_cast<int32_t>(at % w), y = static_cast<int32_t>(at / w);
            region.left = std::min(region.left, x);
            region.right = std::max(region.right, x);
            region.top = std::min(region.top, y);
            region.bottom = std::max(region.bottom, y);
            // At the room's edge a neighbour is replaced by the pixel itself, which is already
            // cleared and so is passed over. This also stops a piece from running on from the end
            // of one row into the next.
            const size_t near[4] = {x > 0 ? at - 1 : at,
                                    x + 1 < static_cast<int32_t>(w) ? at + 1 : at,
                                    y > 0 ? at - w : at, at + w < left.size() ? at + w : at};
            for (size_t n : near) {
                if (left[n]) {
                    left[n] = 0;
                    waiting.push_back(n);
                }
            }
        }
        regions.push_back(region);
    }
    std::stable_sort(regions.begin(), regions.end(),
                     [](const Region& a, const Region& b) { return a.size > b.size; });
    // Cut only after sorting, so the pieces dropped are the smallest.
    if (regions.size() > LISTED_UNREACHED) {
        regions.resize(LISTED_UNREACHED);
    }
    return regions;
}

// Only the two run bits are read: 1 gives "a", 2 gives "d" and 3 gives "ad". The press index in
// the higher bits is ignored.
std::string held_text(uint8_t input) {
    std::string text;
    if (input & 1) {
        text += 'a';
    }
    if (input & 2) {
        text += 'd';
    }
    return text;
}

// The route's inputs as playthrough steps, then the frame in which the exit
// fires.
void write_route(const FoundRoute& found, ReachResult* result) {
    result->route_positions = found.positions;
    std::vector<playthrough::Step>& route = result->route;
    // Runs one past the inputs to add the frame in which the exit fires. Three inputs of 2 give
    // one step of 4 frames holding "d", provided their press text is empty.
    for (size_t i = 0; i <= found.inputs.size(); ++i) {
        // The firing frame keeps the keys of the frame before.
        const uint8_t input = i < found.inputs.size() ? found.inputs[i]
                              : found.inputs.empty()  ? 0
                                                      : found.inputs.back() & 3;
        // An input of 6 is 4 + 2: press text 1 with "d" held.
        const PressText& presses = PRESS_TEXT[input >> 2];
        std::string held = held_text(input);
        if (presses.w_held) {
            held += 'w';
        }
        // W is taken out before comparing, so a plain frame after a W press can lengthen that
        // step; the step's own held keys keep the W.
        std::string last_held = route.empty() ? "" : route.back().held;
        last_held.erase(std::remove(last_held.begin(), last_held.end(), 'w'), last_held.end());
        // W held on after a jump changes nothing: it only counts at a press.
        if (!route.empty() && presses.keys[0] == '\0' && last_held == held_text(input)) {
            ++route.back().frames;
        } else {
            route.push_back({1, held, presses.keys});
        }
    }
}

// Follows the dog frame by frame from where it stands, then marks the states from which it can
// never come to a pixel the player's box covers. It moves the global myenemydog, and leaves it
// changed.
void search_dog(const Mask& player_reach, const Mask& open, ReachResult* result) {
    if (myenemydog.get_destroyed()) {
        return;
    }
    result->has_dog = true;
    Graph graph;
    graph.table.insert(dog_key(myenemydog));
    std::vector<EnemyDog> current = {myenemydog};
    std::vector<EnemyDog> next;
    uint32_t successors[3];
    // The limit is tested between frames, so the table may pass it by what one frame finds.
    while (!current.empty() && graph.table.size() <= REACH_STATE_LIMIT) {
        next.clear();
        // New dogs are queued in the order they are numbered, so the dogs are followed in number
        // order and each edge_start entry pushed below belongs to the right state.
        for (const EnemyDog& from : current) {
            int count = 0;
            for (int chase = 0; chase < 3; ++chase) {
                // Each of the three moves (neither flag, the first, the second) must start from
                // the same dog, since moving changes it.
                myenemydog = from;
                myenemydog.move_chasing(game->terrain, game->triangle_count, chase == 1,
                                        chase == 2);
                const auto found = graph.table.insert(dog_key(myenemydog));
                if (found.second) {
                    next.push_back(myenemydog);
                }
                // Different flags often lead to one state, which is then listed once; three slots
                // are enough for three moves.
                if (std::find(successors, successors + count, found.first) == successors + count) {
                    successors[count++] = found.first;
                }
            }
            graph.edges.insert(graph.edges.end(), successors, successors + count);
            graph.edge_start.push_back(static_cast<uint32_t>(graph.edges.size()));
        }
        current.swap(next);
    }
    // States left unfollowed by the limit get empty move lists, because reaching reads a start and
    // an end for every state.
    while (graph.edge_start.size() <= graph.table.size()) {
        graph.edge_start.push_back(static_cast<uint32_t>(graph.edges.size()));
    }
    std::vector<uint8_t> with_player(graph.table.size(), 0);
    for (uint32_t state = 0; state < graph.table.size(); ++state) {
        const Key& key = graph.table.key(state);
        with_player[state] = player_reach.at(key_x(key), key_y(key));
    }
    const std::vector<uint8_t> good = reaching(graph, with_player);
    std::vector<uint8_t> stranded(good.size());
    for (size_t state = 0; state < good.size(); ++state) {
        // A state without moves is good only if it is itself within the player's reach, which
        // includes those the limit left unfollowed.
        stranded[state] = !good[state];
    }
    const auto dog_place = [&graph](size_t state) {
        const Key& key = graph.table.key(static_cast<uint32_t>(state));
        // The stance is just a filler here: with no text table passed, group_places never looks it
        // up.
        return Place{key_x(key), key_y(key), HOW_AIR};
    };
    result->dog_strandings = group_states(stranded, dog_place, nullptr);
    result->dog_reached = covered_by(graph.table.size(), nullptr, dog_place, DOG_WIDTH, DOG_HEIGHT);
    size_t reached_open = 0;
    for (size_t i = 0; i < open.cells.size(); ++i) {
        reached_open += open.cells[i] && result->dog_reached.cells[i];
    }
    // The percentage is of open pixels only, and a room with none gives 0 instead of a division by
    // zero.
    result->dog_reached_percent =
        result->open_pixels == 0 ? 0 : 100.0 * reached_open / result->open_pixels;
}

} // namespace

// The plain case of search_arrivals: the room's own start alone, with no list of leaving players
// asked for.
ReachResult search_reach(const uint8_t* data, size_t size, uint32_t level_index,
                         const ReachProgress& progress, const SearchWay& way) {
    return search_arrivals(data, size, level_index, true, {}, progress, way, nullptr);
}

ReachResult search_arrivals(const uint8_t* data, size_t size, uint32_t level_index, bool from_start,
                            const std::vector<Player>& arrivals, const ReachProgress& progress,
                            const SearchWay& way,
                            std::vector<std::pair<uint32_t, Player>>* leaving) {
    ReachResult result;
    // The index is checked first, so an impossible level never reaches the loader. Either failure
    // returns a result whose loaded flag was not set here.
    if (level_index >= LEVEL_COUNT || !load_room(data, size, level_index)) {
        return result;
    }
    result.loaded = true;
    // Kept so that the dog's search later starts from the loaded dog, whatever the steps between
    // do to the global.
    const EnemyDog dog_at_start = myenemydog;
    // Each arrival as the room change leaves it: at the room's start, its
    // corner rows found afresh, everything else as it was.
    std::vector<Player> starts;
    // Must come before the loop below, which overwrites myplayer with each arrival.
    if (from_start) {
        starts.push_back(myplayer);
    }
    for (const Player& arrival : arrivals) {
        myplayer = arrival;
        place_player_at_start(level_index, game->terrain, game->triangle_count);
        starts.push_back(myplayer);
    }
    {
        // The graph can be very large, so this block ends its life before the open space and the
        // dog are worked out. Everything needed later is copied into result.
        PlayerGraph graph;
        SearchWay limited = way;
        // A limit of 0 asks for the default. way itself is left alone; the copy goes to both the
        // search and the route's replay.
        if (limited.memory_limit == 0) {
            limited.memory_limit = default_memory_limit();
        }
        const PlayerSearchOutcome outcome = search_player_states(
            game->terrain, game->triangle_count, mygotoroom, starts, limited, progress, &graph);
        if (leaving != nullptr) {
            leaving->clear();
            for (const Player& player : graph.leaving) {
                // The level is worked out again from the player's position and speed, and paired
                // with the player so that the caller can carry it into the next room.
                const int32_t level =
                    mygotoroom.level_for(player.get_x(), player.get_y(), player.get_hspeed());
                leaving->emplace_back(static_cast<uint32_t>(level), player);
            }
        }
        result.complete = outcome.complete;
        result.limit = outcome.limit;
        result.stopped_at_frame = outcome.stopped_at_frame;
        result.halves = outcome.halves;
        result.whole_for_budget = outcome.whole_for_budget;
        result.states = graph.states();
        if (way.digest) {
            result.graph_digest = digest_of(graph);
        }
        // States are listed by frame, so the first with a goal is among the earliest ways out, and
        // the loop can stop there.
        for (size_t state = 0; state < graph.states(); ++state) {
            if (graph.goal(state) != 0) {
                result.exit_reachable = true;
                // The exit fires in the frame after the state is reached, so a state of frame 12
                // gives 13. The goal is stored as the level plus one, 0 meaning that the player
                // stays, hence the - 1 below.
                result.exit_frames = graph.frame_of(state) + 1;
                result.exit_level = graph.goal(state) - 1u;
                write_route(route_to(graph, state, game->terrain, game->triangle_count, limited),
                            &result);
                break;
            }
        }
        const int threads = crew_size(way.jobs);
        // Either method marks the states that can still get to a goal; only the second shares its
        // work among threads.
        const std::vector<uint8_t> good = way.goal_reach == GoalReach::ByComponents
                                              ? reaching_goal_by_components(graph)
                                              : reaching_goal(graph, threads);
        std::vector<uint8_t> locked(good.size());
        for (size_t state = 0; state < good.size(); ++state) {
            locked[state] = !good[state];
        }
        // Refers to the graph, so it must not be used outside this block.
        const auto place = [&graph](size_t state) {
            return Place{graph.x(state), graph.y(state), graph.how(state)};
        };
        // As states are listed by frame, each region's example is one of its earliest reached
        // states.
        result.soft_locks = group_states(locked, place, HOW_TEXT);
        result.reached =
            covered_by(graph.states(), nullptr, place, PLAYER_WIDTH, PLAYER_HEIGHT, threads);
        // A pixel may be in this mask and also be covered by states that are not locked; it only
        // tells that some locked state's box covers it.
        result.soft_locked =
            covered_by(graph.states(), &locked, place, PLAYER_WIDTH, PLAYER_HEIGHT, threads);
    }
    const Mask open = open_space();
    result.open_pixels = count_of(open);
    size_t unreached = 0;
    for (size_t i = 0; i < open.cells.size(); ++i) {
        // Counts open pixels that no reached position's box covers, so an open gap narrower than
        // the player shows up here.
        unreached += open.cells[i] && !result.reached.cells[i];
    }
    result.unreached_percent = result.open_pixels == 0 ? 0 : 100.0 * unreached / result.open_pixels;
    result.unreached = unreached_regions(open, result.reached);
    myenemydog = dog_at_start;
    search_dog(result.reached, open, &result);
    return result;
}

namespace {

// Gives texts such as "corner 2's probe 4 down, the box at (40, 50)"; a probe leaves out the
// distances that other moves name.
std::string snag_text(const Snag& snag) {
    const SampledPath& path = snag.path;
    const std::string move =
        path.kind == PathKind::Probe
            ? "'s probe 4 down"
            : " moving by (" + std::to_string(path.dx) + ", " + std::to_string(path.dy) + ")";
    return "corner " + std::to_string(path.corner) + move + ", the box at (" +
           std::to_string(path.box_x) + ", " + std::to_string(path.box_y) + ")";
}

// Places are listed in the same order as the snags, so a region's example index also finds its
// snag, whose text replaces the empty one.
std::vector<Region> group_snags(const std::vector<const Snag*>& snags) {
    std::vector<Place> places;
    for (const Snag* snag : snags) {
        places.push_back({snag->path.x, snag->path.y, HOW_AIR});
    }
    std::vector<Region> regions =
        group_places(places, game->room_width, game->room_height, nullptr);
    for (Region& region : regions) {
        region.how = snag_text(*snags[region.example]);
    }
    return regions;
}

} // namespace

SnagPlaces find_snag_places(const uint8_t* data, size_t size) {
    SnagPlaces result;
    // Any start will do: the sampling covers every place the box fits.
    if (!load_room(data, size, 1)) {
        return result;
    }
    result.loaded = true;
    const SnagReport report =
        find_snags(game->terrain, game->triangle_count, game->room_width, game->room_height);
    result.positions = report.counts.positions;
    result.moves = report.counts.moves;
    result.probes = report.counts.probes;
    result.refused_open = report.counts.refused_open;
    result.through_solid = report.counts.allowed_through_solid;
    result.complete = report.counts.complete;
    result.lines_sampled = report.counts.lines_sampled;
    // These point into report.snags, which is const and outlives them, so nothing can move the
    // snags meanwhile.
    std::vector<const Snag*> refused, through;
    // Each snag goes into one of two groups: refused moves through open space, or else the other
    // kind, let through solid ground. The loose points are kept beside the grouped regions.
    for (const Snag& snag : report.snags) {
        const bool open = snag.kind == SnagKind::RefusedOpen;
        (open ? refused : through).push_back(&snag);
        (open ? result.refused_points : result.through_points)
            .emplace_back(snag.path.x, snag.path.y);
    }
    result.refused = group_snags(refused);
    result.through = group_snags(through);
    return result;
}

} // namespace level_check
