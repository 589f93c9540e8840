#include "reach.h"

#include "frame_halves.h"

#include "game_loop.h"
#include "globals.h"
#include "level_reader.h"
#include "snags.h"
#include "terrain_functions.h"

#include <algorithm>
#include <cmath>

namespace level_check {
namespace {

// The room as the game holds it, loaded the way the playthrough does.
playthrough::Session session;
GameState* game = nullptr;

bool load_room(const uint8_t* data, size_t size, uint32_t level_index) {
    const bool loaded = session.start_from(data, size, level_index);
    game = &session.state();
    return loaded;
}

// Everything of a mover's state that its future depends on, packed.
struct Key {
    uint64_t a;
    uint64_t b;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
};

int64_t on_grid(double speed) {
    return std::lround(speed / REACH_SPEED_GRID);
}

uint64_t packed_rows(const int32_t rows[BOX_CORNERS]) {
    uint64_t packed = 0;
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        packed |= static_cast<uint64_t>(static_cast<uint16_t>(rows[corner])) << (16 * corner);
    }
    return packed;
}

uint64_t packed_motion(int x, int y, double hspeed, double vspeed) {
    return static_cast<uint64_t>(static_cast<uint16_t>(x)) |
           static_cast<uint64_t>(static_cast<uint16_t>(y)) << 16 |
           static_cast<uint64_t>(static_cast<uint8_t>(on_grid(hspeed) + 128)) << 32 |
           static_cast<uint64_t>(static_cast<uint8_t>(on_grid(vspeed) + 128)) << 40;
}

int32_t key_x(const Key& key) {
    return static_cast<int16_t>(key.a & 0xFFFF);
}
int32_t key_y(const Key& key) {
    return static_cast<int16_t>((key.a >> 16) & 0xFFFF);
}

// The player's future depends on its position, speeds, hanging flags, the
// corner rows its walks start from, and, while the hang sprite shows, the
// pull-up animation (its frame and whether it runs), which decides when the
// climb-off fires. Facing only changes the drawing; the other sprites'
// frames are reset or set before anything reads them.
Key player_key(const Player& player) {
    const bool hang_sprite = player.get_sprite_index() == SPRITE_HANG;
    const uint64_t tenths =
        hang_sprite ? static_cast<uint64_t>(std::lround(player.get_image_position() * 10)) : 0;
    const uint64_t flags = static_cast<uint64_t>(player.get_hanging_l()) |
                           static_cast<uint64_t>(player.get_hanging_r()) << 1 |
                           static_cast<uint64_t>(hang_sprite) << 2 |
                           static_cast<uint64_t>(hang_sprite && player.get_animated()) << 3;
    int32_t rows[BOX_CORNERS];
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        rows[corner] = player.get_my_triangle(corner);
    }
    return {
        packed_motion(player.get_x(), player.get_y(), player.get_hspeed(), player.get_vspeed()) |
            flags << 48 | (tenths & 0xFFF) << 52,
        packed_rows(rows)};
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
        if ((keys.size() + 1) * 2 > slots.size()) {
            grow();
        }
        const uint64_t h = hash_of(key);
        const uint64_t mark = h >> 32;
        size_t slot = h & (slots.size() - 1);
        while (slots[slot] != 0) {
            const uint64_t held = slots[slot];
            if (held >> 32 == mark && keys[(held & 0xFFFFFFFF) - 1] == key) {
                return {static_cast<uint32_t>((held & 0xFFFFFFFF) - 1), false};
            }
            slot = (slot + 1) & (slots.size() - 1);
        }
        keys.push_back(key);
        slots[slot] = mark << 32 | keys.size();
        return {static_cast<uint32_t>(keys.size() - 1), true};
    }
    // Reads ahead for `key`: first its slot, then, once that has come, the
    // key the slot leads to. Growing first keeps the slots read where the
    // insert will look.
    void prefetch_slot(const Key& key) {
        if ((keys.size() + 1) * 2 > slots.size()) {
            grow();
        }
        __builtin_prefetch(&slots[hash_of(key) & (slots.size() - 1)]);
    }
    void prefetch_key(const Key& key) const {
        const uint64_t held = slots[hash_of(key) & (slots.size() - 1)];
        if (held != 0) {
            __builtin_prefetch(&keys[(held & 0xFFFFFFFF) - 1]);
        }
    }
    size_t size() const { return keys.size(); }
    const Key& key(uint32_t state) const { return keys[state]; }
    // Once the search is over only the keys are read.
    void drop_index() { HugeVector<uint64_t>().swap(slots); }

  private:
    static uint64_t hash_of(const Key& key) {
        uint64_t h = key.a * 0x9E3779B97F4A7C15ull ^ (key.b + 0x632BE59BD9B4E019ull);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return h;
    }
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
    HugeVector<Key> keys;
    HugeVector<uint64_t> slots;
};

// The states and moves found by a search, in the order found (so by frame).
struct Graph {
    StateTable table;
    std::vector<uint32_t> parent;
    std::vector<uint8_t> input;
    // 0 in the air, 1 standing, 2 hanging.
    std::vector<uint8_t> how;
    std::vector<uint8_t> goal;
    std::vector<uint32_t> edge_start = {0};
    std::vector<uint32_t> edges;
    std::vector<uint32_t> frame_start;
};

constexpr uint8_t HOW_AIR = 0;
constexpr uint8_t HOW_STANDING = 1;
constexpr uint8_t HOW_HANGING = 2;
const char* const HOW_TEXT[3] = {"in the air", "standing", "hanging"};

// The inputs of one frame: the held run keys (bit 0 A, bit 1 D) and the key
// presses the game handles after the frame's move, in order, with or without
// W still held when they are handled.
struct Presses {
    const char* keys;
    bool w_held;
};
constexpr Presses PRESSES[] = {
    {"", false},  {"w", true},  {"w", false},  {"a", false}, {"d", false},
    {"s", false}, {"aw", true}, {"aw", false}, {"dw", true}, {"dw", false},
};
constexpr uint8_t PRESS_NONE = 0;
constexpr uint8_t PRESS_W_HIGH = 1;
constexpr uint8_t PRESS_W_LOW = 2;
constexpr uint8_t PRESS_A = 3;
constexpr uint8_t PRESS_D = 4;
constexpr uint8_t PRESS_S = 5;
constexpr uint8_t PRESS_A_W_HIGH = 6;
constexpr uint8_t PRESS_D_W_HIGH = 8;
constexpr int HELD_CHOICES = 4;

uint8_t input_code(int held, uint8_t press) {
    return static_cast<uint8_t>(held | press << 2);
}

void hold_run_keys(int held) {
    session.hold('a', (held & 1) != 0);
    session.hold('d', (held & 2) != 0);
    session.hold('w', false);
}

// Handled at once, as the game handles a frame's events after its move.
void press_keys(const Presses& presses) {
    session.hold('w', presses.w_held);
    for (const char* key = presses.keys; *key != '\0'; ++key) {
        session.press(*key);
    }
    session.handle_presses();
}

uint8_t how_player_stands(const Player& player) {
    if (player.get_hanging_l() || player.get_hanging_r()) {
        return HOW_HANGING;
    }
    return player.on_ground(game->terrain) ? HOW_STANDING : HOW_AIR;
}

// The exit fires in the frame after one that leaves the player in its reach
// walking out of the room: 0 when it stays, else 1 + the level it leads to.
uint8_t exit_after_frame() {
    if (mygotoroom.get_destroyed()) {
        return 0;
    }
    const int32_t level = mygotoroom.step();
    return level == EXIT_STAY ? 0 : static_cast<uint8_t>(level + 1);
}

// The presses worth trying after a frame's move: W jumps only from the
// ground, the release keys only work on a ledge.
void presses_for(const Player& moved, bool standing, uint8_t* out, int* count) {
    *count = 0;
    const bool right = moved.get_hanging_r();
    const bool left = moved.get_hanging_l();
    if (!right && !left) {
        if (standing) {
            out[(*count)++] = PRESS_W_HIGH;
            out[(*count)++] = PRESS_W_LOW;
        }
        return;
    }
    out[(*count)++] = PRESS_W_HIGH;
    out[(*count)++] = PRESS_S;
    if (right) {
        out[(*count)++] = PRESS_A;
        out[(*count)++] = PRESS_A_W_HIGH;
        out[(*count)++] = PRESS_A_W_HIGH + 1;
    }
    if (left) {
        out[(*count)++] = PRESS_D;
        out[(*count)++] = PRESS_D_W_HIGH;
        out[(*count)++] = PRESS_D_W_HIGH + 1;
    }
}

struct PlayerSearch {
    Graph* graph;
    HeldKeys held_keys;
    FrameHalves* halves;
    std::vector<Player> next;
    uint32_t successors[HELD_CHOICES * (1 + 8)];
    int successor_count = 0;

    // Only the run keys, for steering the frames worked out from halves.
    uint8_t held_key_state[HELD_CHOICES][KEY_D + 1] = {};

    // `how` is the state's HOW_ value, or -1 to be worked out.
    void add(uint32_t from, uint8_t input, int how) { add(from, input, how, player_key(myplayer)); }
    void add(uint32_t from, uint8_t input, int how, const Key& key) {
        const auto found = graph->table.insert(key);
        if (found.second) {
            graph->parent.push_back(from);
            graph->input.push_back(input);
            graph->how.push_back(how < 0 ? how_player_stands(myplayer) : static_cast<uint8_t>(how));
            graph->goal.push_back(exit_after_frame());
            next.push_back(myplayer);
        }
        for (int i = 0; i < successor_count; ++i) {
            if (successors[i] == found.first) {
                return;
            }
        }
        successors[successor_count++] = found.first;
    }

    // The held keys only ever set the speed, and not at all while hanging:
    // keys that give the same speed give the same frame.
    static void held_speeds(const Player& from, double speeds[HELD_CHOICES]) {
        for (int held = 0; held < HELD_CHOICES; ++held) {
            speeds[held] = from.get_hanging_l() || from.get_hanging_r()
                               ? from.get_hspeed()
                               : steer(from.get_hspeed(), held & 2, held & 1, PLAYER_ACCELERATION,
                                       PLAYER_FRICTION, PLAYER_MAX_SPEED);
        }
    }

    // States worked out together: their frames' memory reads overlap.
    static constexpr int GROUP = 8;
    static constexpr int GROUP_FRAMES = GROUP * HELD_CHOICES;
    static_assert(GROUP_FRAMES <= FrameHalves::MOST_FRAMES, "a group's frames fit one call");

    // The frames out of states first..first + count - 1, `from` their
    // players, then their moves in order, as if each were expanded in turn.
    void expand_group(uint32_t first, const Player* from, int count) {
        // For each frame: its state (within the group) and held keys.
        int state_of[GROUP_FRAMES];
        int held_of[GROUP_FRAMES];
        int frame_count = 0;
        int frames_start[GROUP + 1];
        for (int s = 0; s < count; ++s) {
            frames_start[s] = frame_count;
            if (graph->goal[first + s]) {
                // The room changes: nothing follows in this room.
                continue;
            }
            double speeds[HELD_CHOICES];
            held_speeds(from[s], speeds);
            for (int held = 0; held < HELD_CHOICES; ++held) {
                if (held_keys == HeldKeys::EveryCombination ||
                    std::find(speeds, speeds + held, speeds[held]) == speeds + held) {
                    state_of[frame_count] = s;
                    held_of[frame_count++] = held;
                }
            }
        }
        frames_start[count] = frame_count;

        bool done[GROUP_FRAMES] = {};
        // What each frame's budget has left once it and its ground test are
        // over: the other frames' walks are counted in between.
        uint64_t left[GROUP_FRAMES] = {};
        if (halves != nullptr) {
            const Player* free_from[GROUP_FRAMES];
            const uint8_t* keys[GROUP_FRAMES];
            int free_frame[GROUP_FRAMES];
            int free_count = 0;
            for (int f = 0; f < frame_count; ++f) {
                if (from[state_of[f]].moves_freely()) {
                    free_from[free_count] = &from[state_of[f]];
                    keys[free_count] = held_key_state[held_of[f]];
                    free_frame[free_count++] = f;
                }
            }
            Player* free_moved[GROUP_FRAMES];
            for (int i = 0; i < free_count; ++i) {
                free_moved[i] = &moved[free_frame[i]];
            }
            bool free_standing[GROUP_FRAMES];
            uint64_t free_left[GROUP_FRAMES];
            bool free_done[GROUP_FRAMES];
            halves->frames(free_from, keys, free_count, game->terrain, free_moved, free_standing,
                           free_left, free_done);
            for (int i = 0; i < free_count; ++i) {
                const int f = free_frame[i];
                done[f] = free_done[i];
                standing[f] = free_standing[i];
                left[f] = free_left[i];
            }
        }
        Key keys[GROUP_FRAMES];
        for (int f = 0; f < frame_count; ++f) {
            if (!done[f]) {
                hold_run_keys(held_of[f]);
                myplayer = from[state_of[f]];
                move_player(game);
                moved[f] = myplayer;
                standing[f] = !moved[f].get_hanging_l() && !moved[f].get_hanging_r() &&
                              moved[f].on_ground(game->terrain);
                left[f] = moved[f].budget_left();
            }
            keys[f] = player_key(moved[f]);
            graph->table.prefetch_slot(keys[f]);
        }
        for (int f = 0; f < frame_count; ++f) {
            graph->table.prefetch_key(keys[f]);
        }

        for (int s = 0; s < count; ++s) {
            const uint32_t state = first + static_cast<uint32_t>(s);
            successor_count = 0;
            for (int f = frames_start[s]; f < frames_start[s + 1]; ++f) {
                const int held = held_of[f];
                hold_run_keys(held);
                moved[f].leave_budget(left[f]);
                myplayer = moved[f];
                const bool hanging = moved[f].get_hanging_l() || moved[f].get_hanging_r();
                add(state, input_code(held, PRESS_NONE),
                    hanging       ? HOW_HANGING
                    : standing[f] ? HOW_STANDING
                                  : HOW_AIR,
                    keys[f]);
                uint8_t presses[8];
                int press_count = 0;
                presses_for(moved[f], standing[f], presses, &press_count);
                for (int p = 0; p < press_count; ++p) {
                    myplayer = moved[f];
                    press_keys(PRESSES[presses[p]]);
                    add(state, input_code(held, presses[p]), -1);
                }
            }
            graph->edges.insert(graph->edges.end(), successors, successors + successor_count);
            graph->edge_start.push_back(static_cast<uint32_t>(graph->edges.size()));
        }
    }

    Player moved[GROUP_FRAMES];
    bool standing[GROUP_FRAMES] = {};
};

// Breadth first, so a state's frame is the fewest frames it takes.
bool search_player(Graph* graph, const ReachProgress& progress, const SearchWay& way,
                   ReachResult* result) {
    FrameHalves halves;
    PlayerSearch search{graph, way.held_keys,
                        way.frames == Frames::InHalves ? &halves : nullptr, {}, {}, 0, {}, {}, {}};
    for (int held = 0; held < HELD_CHOICES; ++held) {
        search.held_key_state[held][KEY_A] = (held & 1) != 0;
        search.held_key_state[held][KEY_D] = (held & 2) != 0;
    }
    graph->table.insert(player_key(myplayer));
    graph->parent.push_back(0);
    graph->input.push_back(0);
    graph->how.push_back(how_player_stands(myplayer));
    graph->goal.push_back(exit_after_frame());
    std::vector<Player> current = {myplayer};
    uint32_t first = 0;
    bool complete = true;
    for (uint32_t frame = 0; complete && !current.empty(); ++frame) {
        if (frame >= way.frame_limit) {
            complete = false;
            break;
        }
        graph->frame_start.push_back(first);
        search.next.clear();
        for (size_t i = 0; i < current.size(); i += PlayerSearch::GROUP) {
            const uint32_t state = first + static_cast<uint32_t>(i);
            const int count =
                static_cast<int>(std::min<size_t>(PlayerSearch::GROUP, current.size() - i));
            search.expand_group(state, &current[i], count);
            if (graph->table.size() > REACH_STATE_LIMIT) {
                complete = false;
                break;
            }
            if (progress && (state & 0xFFFF) < PlayerSearch::GROUP) {
                progress(frame, graph->table.size());
            }
        }
        first += static_cast<uint32_t>(current.size());
        current.swap(search.next);
    }
    result->halves = halves.across_count() + halves.down_count();
    result->whole_for_budget = halves.too_long_count();
    // States found past the limit are never expanded: no moves out of them.
    while (graph->edge_start.size() <= graph->table.size()) {
        graph->edge_start.push_back(static_cast<uint32_t>(graph->edges.size()));
    }
    return complete;
}

uint64_t digest_of(const Graph& graph) {
    uint64_t digest = 0xCBF29CE484222325ull;
    auto mix = [&digest](uint64_t word) {
        digest = (digest ^ word) * 0x100000001B3ull;
        digest ^= digest >> 31;
    };
    for (uint32_t state = 0; state < graph.table.size(); ++state) {
        const Key& key = graph.table.key(state);
        mix(key.a);
        mix(key.b);
        mix(static_cast<uint64_t>(graph.parent[state]) << 32 | graph.input[state] << 16 |
            graph.how[state] << 8 | graph.goal[state]);
        for (uint32_t e = graph.edge_start[state]; e < graph.edge_start[state + 1]; ++e) {
            mix(graph.edges[e]);
        }
        mix(UINT64_MAX);
    }
    return digest;
}

// Marks every state from which some `target` state can be reached.
std::vector<uint8_t> reaching(const Graph& graph, const std::vector<uint8_t>& target) {
    const size_t count = graph.table.size();
    std::vector<uint32_t> into_start(count + 1, 0);
    for (size_t state = 0; state < count; ++state) {
        for (uint32_t e = graph.edge_start[state]; e < graph.edge_start[state + 1]; ++e) {
            ++into_start[graph.edges[e] + 1];
        }
    }
    for (size_t state = 0; state < count; ++state) {
        into_start[state + 1] += into_start[state];
    }
    std::vector<uint32_t> into(graph.edges.size());
    std::vector<uint32_t> fill(into_start.begin(), into_start.end() - 1);
    for (size_t state = 0; state < count; ++state) {
        for (uint32_t e = graph.edge_start[state]; e < graph.edge_start[state + 1]; ++e) {
            into[fill[graph.edges[e]]++] = static_cast<uint32_t>(state);
        }
    }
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
    const int32_t columns = static_cast<int32_t>(width) / REGION_CELL + 1;
    const int32_t rows = static_cast<int32_t>(height) / REGION_CELL + 1;
    std::vector<int64_t> first_in_cell(static_cast<size_t>(columns) * rows, -1);
    auto cell_of = [&](const Place& place) {
        const int32_t cx = std::min(std::max(place.x, 0) / REGION_CELL, columns - 1);
        const int32_t cy = std::min(std::max(place.y, 0) / REGION_CELL, rows - 1);
        return static_cast<size_t>(cy) * columns + cx;
    };
    for (size_t i = 0; i < places.size(); ++i) {
        int64_t& first = first_in_cell[cell_of(places[i])];
        if (first < 0) {
            first = static_cast<int64_t>(i);
        }
    }
    std::vector<int32_t> component(first_in_cell.size(), -1);
    std::vector<Region> regions;
    for (size_t cell = 0; cell < first_in_cell.size(); ++cell) {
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
            example = std::min(example, first_in_cell[at]);
            const int32_t cx = static_cast<int32_t>(at % columns);
            const int32_t cy = static_cast<int32_t>(at / columns);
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
        Region& region = regions[component[cell_of(place)]];
        if (region.size == 0) {
            region.left = region.right = place.x;
            region.top = region.bottom = place.y;
        }
        region.left = std::min(region.left, place.x);
        region.right = std::max(region.right, place.x);
        region.top = std::min(region.top, place.y);
        region.bottom = std::max(region.bottom, place.y);
        ++region.size;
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
    std::stable_sort(regions.begin(), regions.end(),
                     [](const Region& a, const Region& b) { return a.size > b.size; });
    return regions;
}

// The marked states by place, in the order found, so that each region's
// example is the first of its states the search met.
std::vector<Region> group_states(const Graph& graph, const std::vector<uint8_t>& marked,
                                 uint32_t width, uint32_t height) {
    std::vector<Place> places;
    for (size_t state = 0; state < marked.size(); ++state) {
        if (marked[state]) {
            const Key& key = graph.table.key(static_cast<uint32_t>(state));
            places.push_back(
                {key_x(key), key_y(key), graph.how.empty() ? HOW_AIR : graph.how[state]});
        }
    }
    return group_places(places, width, height, graph.how.empty() ? nullptr : HOW_TEXT);
}

Mask empty_mask() {
    Mask mask;
    mask.width = game->room_width;
    mask.height = game->room_height;
    mask.cells.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    return mask;
}

// The pixels that boxes of the given size centred on the marked states'
// positions cover, corners included.
Mask covered_by(const Graph& graph, const std::vector<uint8_t>* marked, int width, int height) {
    Mask centres = empty_mask();
    for (uint32_t state = 0; state < graph.table.size(); ++state) {
        if (marked == nullptr || (*marked)[state]) {
            const Key& key = graph.table.key(state);
            const int32_t x = key_x(key), y = key_y(key);
            if (x >= 0 && y >= 0 && static_cast<uint32_t>(x) < centres.width &&
                static_cast<uint32_t>(y) < centres.height) {
                centres.cells[static_cast<size_t>(y) * centres.width + x] = 1;
            }
        }
    }
    const int64_t w = centres.width, h = centres.height;
    const int64_t half_w = width / 2, half_h = height / 2;
    // A pixel x is covered when a centre lies in x - (width - half_w) ..
    // x + half_w, and likewise in y: two running counts.
    Mask across = empty_mask();
    for (int64_t y = 0; y < h; ++y) {
        int64_t inside = 0;
        const uint8_t* row = &centres.cells[y * w];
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

size_t count_of(const Mask& mask) {
    return static_cast<size_t>(std::count(mask.cells.begin(), mask.cells.end(), 1));
}

constexpr size_t LISTED_UNREACHED = 5;

// The largest pieces of open space no box covers, side-connected pixels
// forming one piece; the example is the piece's first pixel row by row.
std::vector<Region> unreached_regions(const Mask& open, const Mask& covered) {
    const size_t w = open.width;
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
    if (regions.size() > LISTED_UNREACHED) {
        regions.resize(LISTED_UNREACHED);
    }
    return regions;
}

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

// The inputs from the start to `goal`, then the frame in which the exit fires.
void write_route(const Graph& graph, uint32_t goal, ReachResult* result) {
    std::vector<uint32_t> path;
    for (uint32_t state = goal; state != 0; state = graph.parent[state]) {
        path.push_back(state);
    }
    path.push_back(0);
    std::reverse(path.begin(), path.end());
    for (uint32_t state : path) {
        const Key& key = graph.table.key(state);
        result->route_positions.emplace_back(key_x(key), key_y(key));
    }
    std::vector<playthrough::Step>& route = result->route;
    for (size_t i = 1; i <= path.size(); ++i) {
        // The firing frame keeps the keys of the frame before.
        const uint8_t input = i < path.size() ? graph.input[path[i]] : graph.input[path.back()] & 3;
        const Presses& presses = PRESSES[input >> 2];
        std::string held = held_text(input);
        if (presses.w_held) {
            held += 'w';
        }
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
    while (!current.empty() && graph.table.size() <= REACH_STATE_LIMIT) {
        next.clear();
        for (const EnemyDog& from : current) {
            int count = 0;
            for (int chase = 0; chase < 3; ++chase) {
                myenemydog = from;
                myenemydog.move_chasing(game->terrain, chase == 1, chase == 2);
                const auto found = graph.table.insert(dog_key(myenemydog));
                if (found.second) {
                    next.push_back(myenemydog);
                }
                if (std::find(successors, successors + count, found.first) == successors + count) {
                    successors[count++] = found.first;
                }
            }
            graph.edges.insert(graph.edges.end(), successors, successors + count);
            graph.edge_start.push_back(static_cast<uint32_t>(graph.edges.size()));
        }
        current.swap(next);
    }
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
        stranded[state] = !good[state];
    }
    result->dog_strandings = group_states(graph, stranded, game->room_width, game->room_height);
    result->dog_reached = covered_by(graph, nullptr, DOG_WIDTH, DOG_HEIGHT);
    size_t reached_open = 0;
    for (size_t i = 0; i < open.cells.size(); ++i) {
        reached_open += open.cells[i] && result->dog_reached.cells[i];
    }
    result->dog_reached_percent =
        result->open_pixels == 0 ? 0 : 100.0 * reached_open / result->open_pixels;
}

} // namespace

ReachResult search_reach(const uint8_t* data, size_t size, uint32_t level_index,
                         const ReachProgress& progress, const SearchWay& way) {
    ReachResult result;
    if (level_index >= LEVEL_COUNT || !load_room(data, size, level_index)) {
        return result;
    }
    result.loaded = true;
    const EnemyDog dog_at_start = myenemydog;
    Graph graph;
    result.complete = search_player(&graph, progress, way, &result);
    result.states = graph.table.size();
    result.graph_digest = digest_of(graph);
    graph.table.drop_index();

    for (uint32_t state = 0; state < graph.table.size(); ++state) {
        if (graph.goal[state]) {
            result.exit_reachable = true;
            const uint32_t frame = static_cast<uint32_t>(
                std::upper_bound(graph.frame_start.begin(), graph.frame_start.end(), state) -
                graph.frame_start.begin());
            result.exit_frames = frame;
            result.exit_level = graph.goal[state] - 1u;
            write_route(graph, state, &result);
            break;
        }
    }
    const std::vector<uint8_t> good = reaching(graph, graph.goal);
    std::vector<uint8_t> locked(good.size());
    for (size_t state = 0; state < good.size(); ++state) {
        locked[state] = !good[state];
    }
    result.soft_locks = group_states(graph, locked, game->room_width, game->room_height);
    result.reached = covered_by(graph, nullptr, PLAYER_WIDTH, PLAYER_HEIGHT);
    result.soft_locked = covered_by(graph, &locked, PLAYER_WIDTH, PLAYER_HEIGHT);
    const Mask open = open_space();
    result.open_pixels = count_of(open);
    size_t unreached = 0;
    for (size_t i = 0; i < open.cells.size(); ++i) {
        unreached += open.cells[i] && !result.reached.cells[i];
    }
    result.unreached_percent = result.open_pixels == 0 ? 0 : 100.0 * unreached / result.open_pixels;
    result.unreached = unreached_regions(open, result.reached);
    myenemydog = dog_at_start;
    search_dog(result.reached, open, &result);
    return result;
}

namespace {

std::string snag_text(const Snag& snag) {
    const SampledPath& path = snag.path;
    const std::string move =
        path.kind == PathKind::Probe
            ? "'s probe 4 down"
            : " moving by (" + std::to_string(path.dx) + ", " + std::to_string(path.dy) + ")";
    return "corner " + std::to_string(path.corner) + move + ", the box at (" +
           std::to_string(path.box_x) + ", " + std::to_string(path.box_y) + ")";
}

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
    std::vector<const Snag*> refused, through;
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
