#include "player_search.h"

#include "crew.h"
#include "frame_halves.h"
#include "memory_use.h"

#include "game_loop.h"
#include "playthrough.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace level_check {

const PressText PRESS_TEXT[10] = {
    {"", false},  {"w", true},  {"w", false},  {"a", false}, {"d", false},
    {"s", false}, {"aw", true}, {"aw", false}, {"dw", true}, {"dw", false},
};

namespace {

constexpr uint8_t PRESS_NONE = 0;
constexpr uint8_t PRESS_W_HIGH = 1;
constexpr uint8_t PRESS_W_LOW = 2;
constexpr uint8_t PRESS_A = 3;
constexpr uint8_t PRESS_D = 4;
constexpr uint8_t PRESS_S = 5;
constexpr uint8_t PRESS_A_W_HIGH = 6;
constexpr uint8_t PRESS_D_W_HIGH = 8;
constexpr int HELD_CHOICES = 4;
// The most moves out of one state: every held choice, then each of its presses.
constexpr int MOST_MOVES = HELD_CHOICES * 9;

uint8_t input_code(int held, uint8_t press) {
    return static_cast<uint8_t>(held | press << 2);
}

constexpr StateId NO_ENTRY = UINT32_MAX;
// Entries are numbered below this, so that every state's number fits 32 bits.
constexpr size_t MOST_ENTRIES = size_t{1} << (32 - SPEED_BITS);

uint64_t hash_of(const EntryKey& key) {
    uint64_t h = 0x632BE59BD9B4E019ull;
    for (uint64_t word : key.words) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

// Speeds merged on a grid keep their multiple of it; exact speeds their bits.
// The grid's offset puts speeds -32..31 grid steps apart into one entry.
uint64_t speed_word(double speed, SpeedKey key) {
    if (key == SpeedKey::Exact) {
        uint64_t bits;
        std::memcpy(&bits, &speed, sizeof bits);
        return bits;
    }
    const double step = key == SpeedKey::Lattice ? REACH_SPEED_LATTICE : REACH_SPEED_GRID;
    return static_cast<uint64_t>(std::llround(speed / step) + (int64_t{1} << 40) + 32);
}

uint64_t packed_rows(const Player& player) {
    uint64_t packed = 0;
    for (int corner = 0; corner < BOX_CORNERS; ++corner) {
        packed |= static_cast<uint64_t>(static_cast<uint16_t>(player.get_my_triangle(corner)))
                  << (16 * corner);
    }
    return packed;
}

// Open addressing over entry numbers, in as many parts as the search has
// threads: while states are merged each thread owns the entries of one part.
class EntryIndex {
  public:
    void reset(int part_count) { parts.assign(static_cast<size_t>(part_count), {}); }
    // From the hash's top bits: the low bits a part's slots are found by
    // then take every value within each part, so that no slots go unused
    // and the probes stay short on any number of parts.
    int part_of(uint64_t h) const { return static_cast<int>((h >> 32) * parts.size() >> 32); }
    StateId find(const PlayerGraph& graph, const EntryKey& key, uint64_t h) const {
        const std::vector<uint64_t>& slots = parts[static_cast<size_t>(part_of(h))].slots;
        if (slots.empty()) {
            return NO_ENTRY;
        }
        const uint64_t mark = h >> 32;
        for (size_t slot = h & (slots.size() - 1);; slot = (slot + 1) & (slots.size() - 1)) {
            const uint64_t held = slots[slot];
            if (held == 0) {
                return NO_ENTRY;
            }
            if (held >> 32 == mark && graph.entry_keys[(held & 0xFFFFFFFF) - 1] == key) {
                return static_cast<StateId>((held & 0xFFFFFFFF) - 1);
            }
        }
    }
    // Only the part's owner calls this, and nobody finds meanwhile.
    void insert(const PlayerGraph& graph, StateId entry, uint64_t h) {
        Part& part = parts[static_cast<size_t>(part_of(h))];
        std::vector<uint64_t>& slots = part.slots;
        if ((part.count + 1) * 2 > slots.size()) {
            std::vector<uint64_t> grown(slots.empty() ? 1024 : slots.size() * 2, 0);
            for (uint64_t held : slots) {
                if (held != 0) {
                    place(grown, hash_of(graph.entry_keys[(held & 0xFFFFFFFF) - 1]), held);
                }
            }
            slots.swap(grown);
        }
        place(slots, h, (h >> 32) << 32 | (static_cast<uint64_t>(entry) + 1));
        ++part.count;
    }

  private:
    static void place(std::vector<uint64_t>& slots, uint64_t h, uint64_t held) {
        size_t slot = h & (slots.size() - 1);
        while (slots[slot] != 0) {
            slot = (slot + 1) & (slots.size() - 1);
        }
        slots[slot] = held;
    }
    // Each owner writes its own lines (see Worker).
    struct alignas(64) Part {
        std::vector<uint64_t> slots;
        size_t count = 0;
    };
    std::vector<Part> parts;
};

// A move out of a state to one not yet known when it was found: the index
// of the candidate in its chunk, marked by the top bit.
constexpr uint64_t TO_CANDIDATE = uint64_t{1} << 63;

// What the merge reads and writes of a candidate, apart from its player:
// the merge's threads each take the candidates of their own part of the
// index, while a frame's player is mostly listed, and then followed, by
// the thread that made it.
struct CandidateHead {
    EntryKey key;
    uint64_t hash;
    // The state it is: known when it is made if its entry was known as the
    // frame began (the frame adds none), else after the merge.
    StateId state;
    // While merging, if its entry is new in this frame: that entry among
    // its part's pending ones.
    uint32_t pending;
    uint8_t bit;
};

struct Candidate {
    Player player;
    uint8_t how_goal;
};

// A candidate as its part's owner takes it in the merge: most are new speeds
// of entries known as the frame began, and the owner then marks the speed
// without reading the candidate, which another core wrote.
struct PartItem {
    uint32_t candidate;
    // Its state, when its entry was known; else NO_ENTRY.
    StateId state;
};

// What one run of states of the frame yields, in their order. Neighbouring
// runs may be another thread's (see Worker).
struct alignas(64) ChunkOut {
    std::vector<CandidateHead> heads;
    std::vector<Candidate> candidates;
    // The candidates of each part of the entry index, in order.
    std::vector<std::vector<PartItem>> by_part;
    std::vector<uint64_t> moves;
    std::vector<uint8_t> move_counts;
    // The moves once every state has its number.
    PackedPiece packed;
};

// The order in which a frame's new states are listed and followed: by
// position (y, then x), then by number.
uint64_t listing_word(const CandidateHead& head) {
    return (head.key.words[0] & 0xFFFFFFFF) << 32 | head.state;
}

constexpr size_t CHUNK_STATES = 64;
// The frame halves all threads keep together.
constexpr size_t KEPT_HALVES_BYTES = size_t{192} << 20;

// The key-state arrays the frames are run with: the held run keys, with or
// without W, as SDL's array holds them.
struct KeyStates {
    uint8_t keys[HELD_CHOICES][2][SDLK_LAST] = {};
    KeyStates() {
        for (int held = 0; held < HELD_CHOICES; ++held) {
            for (int w = 0; w < 2; ++w) {
                keys[held][w][SDLK_a] = (held & 1) != 0;
                keys[held][w][SDLK_d] = (held & 2) != 0;
                keys[held][w][SDLK_w] = w != 0;
            }
        }
    }
};
const KeyStates KEY_STATES;

// The presses worth trying after a frame's move: W jumps only from the
// ground, the release keys only work on a ledge.
int presses_for(const Player& moved, bool standing, uint8_t* out) {
    int count = 0;
    const bool right = moved.get_hanging_r();
    const bool left = moved.get_hanging_l();
    if (!right && !left) {
        if (standing) {
            out[count++] = PRESS_W_HIGH;
            out[count++] = PRESS_W_LOW;
        }
        return count;
    }
    out[count++] = PRESS_W_HIGH;
    out[count++] = PRESS_S;
    if (right) {
        out[count++] = PRESS_A;
        out[count++] = PRESS_A_W_HIGH;
        out[count++] = PRESS_A_W_HIGH + 1;
    }
    if (left) {
        out[count++] = PRESS_D;
        out[count++] = PRESS_D_W_HIGH;
        out[count++] = PRESS_D_W_HIGH + 1;
    }
    return count;
}

// The game's handling of press `index` (see PRESS_TEXT) after a frame with
// the run keys `held`.
void press(Player* player, const Triangle* terrain, int held, uint8_t index,
           Player::Halves* halves = nullptr) {
    const PressText& text = PRESS_TEXT[index];
    for (const char* key = text.keys; *key != '\0'; ++key) {
        press_key(*player, terrain, KEY_STATES.keys[held][text.w_held], playthrough::key_code(*key),
                  halves);
    }
}

bool hanging(const Player& player) {
    return player.get_hanging_l() || player.get_hanging_r();
}

// Empties a table whose slots hold the mark they were filled under: mark 0
// is never used, so that a table filled with 0 marks is empty too.
template <typename Slot> void next_mark(uint32_t* mark, std::vector<Slot>* slots) {
    if (++*mark == 0) {
        std::fill(slots->begin(), slots->end(), Slot{});
        *mark = 1;
    }
}

// One thread's share of the work, with the frame halves it keeps. Each
// starts on its own cache lines: what one thread writes at its end must not
// share a line with what the next reads at its start, or every write sends
// the line from core to core.
struct alignas(64) Worker {
    const Triangle* terrain;
    uint32_t triangle_count;
    const GoToRoom* exit;
    const SearchWay* way;
    const PlayerGraph* graph;
    const EntryIndex* index;
    FrameHalves* halves = nullptr;
    size_t threads = 1;

    // The frame of one state under one held choice: the game's move and
    // animation, and whether the player then stands. A frame that starts
    // alike with one already run in this run of states makes the same
    // moves: it takes them from `made` instead.
    struct Frame {
        int state;
        int held;
        bool standing;
        // -1 when it runs; else the frame of this group whose moves it
        // takes, or GROUP_FRAMES when they are in `made` already, at
        // first_made.
        int like;
        uint32_t first_made;
        uint32_t made_count;
    };
    static constexpr int GROUP = 8;
    static constexpr int GROUP_FRAMES = GROUP * HELD_CHOICES;
    Frame frames[GROUP_FRAMES];
    Player moved[GROUP_FRAMES];

    // The entries this thread looked up in this frame, and their masks as
    // the frame began: the moves of neighbouring states lead to the same
    // few entries again and again. Direct-mapped; a slot of another frame
    // is empty.
    struct NearEntry {
        EntryKey key;
        StateId entry;
        uint32_t frame;
        uint64_t mask;
    };
    static constexpr size_t NEAR_ENTRIES = 1024;
    std::vector<NearEntry> near_entries = std::vector<NearEntry>(NEAR_ENTRIES);
    uint32_t frame_mark = 0;
    // The candidates this run of states has made so far: a state new in
    // this frame is often met from several of them, and is then one
    // candidate. The first stays, as the merge would keep it.
    struct NearCandidate {
        EntryKey key;
        uint32_t run;
        uint32_t index;
    };
    static constexpr size_t NEAR_CANDIDATES = 512;
    std::vector<NearCandidate> near_candidates = std::vector<NearCandidate>(NEAR_CANDIDATES);
    uint32_t run_mark = 0;

    // From now on the index and the masks are another frame's.
    void begin_frame() {
        next_mark(&frame_mark, &near_entries);
        begin_run();
    }
    // From now on candidates go to another run's list.
    void begin_run() {
        next_mark(&run_mark, &near_candidates);
        if (run_mark == 1) {
            std::fill(run_frames.begin(), run_frames.end(), RunFrame{});
        }
        made.clear();
    }

    // The moves of the state being expanded, to keep each once.
    EntryKey move_keys[MOST_MOVES];
    int move_bits[MOST_MOVES];
    uint64_t move_words[MOST_MOVES];
    int move_count = 0;

    // Everything of a player a frame reads once the held keys have set its
    // speed (the walk budget starts afresh): players that agree on it have
    // the same frame. The speed goes in first, by its bits, for each held
    // choice (see with_speed).
    using FrameStart = std::array<uint64_t, 6>;
    static FrameStart frame_start_of(const Player& player) {
        uint64_t down;
        uint64_t image;
        const double image_position = player.get_image_position();
        const double vspeed = player.get_vspeed();
        std::memcpy(&down, &vspeed, sizeof down);
        std::memcpy(&image, &image_position, sizeof image);
        return {0,
                static_cast<uint64_t>(static_cast<uint32_t>(player.get_x())) |
                    static_cast<uint64_t>(static_cast<uint32_t>(player.get_y())) << 32,
                packed_rows(player),
                down,
                image,
                static_cast<uint64_t>(player.get_image_number()) |
                    static_cast<uint64_t>(player.get_image_speed()) << 8 |
                    static_cast<uint64_t>(player.get_weapon()) << 16 |
                    static_cast<uint64_t>(static_cast<uint8_t>(player.get_sprite_index())) << 24 |
                    static_cast<uint64_t>(player.get_facing()) << 32 |
                    static_cast<uint64_t>(player.get_animated()) << 33 |
                    static_cast<uint64_t>(player.get_hanging_l()) << 34 |
                    static_cast<uint64_t>(player.get_hanging_r()) << 35 |
                    static_cast<uint64_t>(player.get_attacking()) << 36};
    }
    // The state's frame start with `speed`, and its slot in run_frames from
    // the hash of the rest.
    static size_t with_speed(FrameStart* start, uint64_t rest_hash, double speed) {
        std::memcpy(&(*start)[0], &speed, sizeof speed);
        const uint64_t h = (rest_hash ^ (*start)[0]) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 40) & (RUN_FRAMES - 1);
    }
    static bool same_start(const FrameStart& a, const FrameStart& b) {
        bool equal = true;
        for (size_t i = 0; i < a.size(); ++i) {
            equal &= a[i] == b[i];
        }
        return equal;
    }
    // A move a frame of this run made, to be made again by a frame alike.
    struct Made {
        EntryKey key;
        uint64_t word;
        int bit;
    };
    std::vector<Made> made;
    // The frames run in this run of states, by how they start; direct-mapped.
    struct RunFrame {
        FrameStart start;
        uint32_t run;
        uint32_t first_made;
        uint32_t made_count;
        // While its frame is in the group being run: that frame, else -1.
        int frame;
    };
    static constexpr size_t RUN_FRAMES = 256;
    std::vector<RunFrame> run_frames = std::vector<RunFrame>(RUN_FRAMES);

    uint8_t goal_of(const Player& player) const {
        if (exit->get_destroyed()) {
            return 0;
        }
        const int32_t level = exit->level_for(player.get_x(), player.get_y(), player.get_hspeed());
        return level == EXIT_STAY ? 0 : static_cast<uint8_t>(level + 1);
    }

    // Where the state being expanded has a move to this key, or -1.
    int move_index(const EntryKey& key, int bit) const {
        for (int i = 0; i < move_count; ++i) {
            if (move_bits[i] == bit && move_keys[i] == key) {
                return i;
            }
        }
        return -1;
    }
    void keep_move(const EntryKey& key, int bit, uint64_t word, ChunkOut* out) {
        move_keys[move_count] = key;
        move_bits[move_count] = bit;
        move_words[move_count++] = word;
        out->moves.push_back(word);
    }

    // Adds the move to `player` to the state being expanded, and to `made`
    // for the frames alike that follow.
    void add(const Player& player, int how, ChunkOut* out) {
        int bit;
        const EntryKey key = entry_key_of(player, way->key, &bit);
        const int known = move_index(key, bit);
        const uint64_t word =
            known >= 0 ? move_words[known] : move_word(player, key, bit, how, out);
        if (known < 0) {
            keep_move(key, bit, word, out);
        }
        made.push_back({key, word, bit});
    }

    // The move to `player`: its state if known, else its candidate, made
    // now if need be.
    uint64_t move_word(const Player& player, const EntryKey& key, int bit, int how, ChunkOut* out) {
        const uint64_t h = hash_of(key);
        NearEntry& near = near_entries[h & (NEAR_ENTRIES - 1)];
        if (near.frame != frame_mark || !(near.key == key)) {
            near.key = key;
            near.frame = frame_mark;
            near.entry = index->find(*graph, key, h);
            near.mask = near.entry != NO_ENTRY ? graph->entry_masks[near.entry] : 0;
        }
        const StateId entry = near.entry;
        if ((near.mask >> bit & 1) != 0) {
            return entry << SPEED_BITS | static_cast<StateId>(bit);
        }
        // The slot is the key's, moved by the bit: two speeds of one entry
        // never share one, so the key alone tells a slot's state.
        NearCandidate& candidate =
            near_candidates[((h >> 32) ^ static_cast<uint64_t>(bit)) & (NEAR_CANDIDATES - 1)];
        if (candidate.run == run_mark && candidate.key == key) {
            return TO_CANDIDATE | candidate.index;
        }
        candidate = {key, run_mark, static_cast<uint32_t>(out->candidates.size())};
        if (how < 0) {
            // The test's steps change nothing that follows: the state's
            // next frame starts its own budget.
            Player asked = player;
            how = hanging(player)                    ? HOW_HANGING
                  : asked.on_ground(terrain, halves) ? HOW_STANDING
                                                     : HOW_AIR;
        }
        const StateId state =
            entry != NO_ENTRY ? entry << SPEED_BITS | static_cast<StateId>(bit) : NO_ENTRY;
        out->by_part[static_cast<size_t>(index->part_of(h))].push_back(
            {static_cast<uint32_t>(out->candidates.size()), state});
        const uint64_t word = TO_CANDIDATE | out->candidates.size();
        out->heads.push_back({key, h, state, NO_ENTRY, static_cast<uint8_t>(bit)});
        out->candidates.push_back({player, static_cast<uint8_t>(how | goal_of(player) << 2)});
        return word;
    }

    void expand_group(const Player* from, const uint8_t* how_goal, int count, ChunkOut* out) {
        int frame_count = 0;
        int frames_start[GROUP + 1];
        int run_count = 0;
        int run_of[GROUP_FRAMES];
        int claimed_count = 0;
        size_t claimed[GROUP_FRAMES];
        for (int s = 0; s < count; ++s) {
            frames_start[s] = frame_count;
            if (how_goal[s] >> 2 != 0) {
                // The room changes: nothing follows in this room.
                continue;
            }
            if (way->held_keys == HeldKeys::EveryCombination) {
                for (int held = 0; held < HELD_CHOICES; ++held) {
                    run_of[run_count++] = frame_count;
                    frames[frame_count++] = {s, held, false, -1, 0, 0};
                }
                continue;
            }
            // The held keys only ever set the speed, and not at all while
            // hanging or swinging: keys that give the same speed give the
            // same frame.
            const bool steered = !hanging(from[s]) && !from[s].get_attacking();
            FrameStart start = frame_start_of(from[s]);
            const uint64_t rest_hash = Memo<6, int>::hash_of(start);
            double speeds[HELD_CHOICES];
            for (int held = 0; held < HELD_CHOICES; ++held) {
                speeds[held] = steered
                                   ? steer(from[s].get_hspeed(), held & 2, held & 1,
                                           PLAYER_ACCELERATION, PLAYER_FRICTION, PLAYER_MAX_SPEED)
                                   : from[s].get_hspeed();
                if (std::find(speeds, speeds + held, speeds[held]) != speeds + held) {
                    continue;
                }
                Frame& frame = frames[frame_count];
                frame = {s, held, false, -1, 0, 0};
                const size_t slot = with_speed(&start, rest_hash, speeds[held]);
                RunFrame& alike = run_frames[slot];
                if (alike.run == run_mark && same_start(alike.start, start)) {
                    if (alike.frame >= 0) {
                        frame.like = alike.frame;
                    } else {
                        frame.like = GROUP_FRAMES;
                        frame.first_made = alike.first_made;
                        frame.made_count = alike.made_count;
                    }
                } else {
                    alike = {start, run_mark, 0, 0, frame_count};
                    claimed[claimed_count++] = slot;
                    run_of[run_count++] = frame_count;
                }
                ++frame_count;
            }
        }
        frames_start[count] = frame_count;

        // The game's own frame, its free steps kept.
        for (int r = 0; r < run_count; ++r) {
            const int f = run_of[r];
            Frame& frame = frames[f];
            moved[f] = from[frame.state];
            moved[f].move(KEY_STATES.keys[frame.held][0], terrain, triangle_count, halves);
            moved[f].animate();
            if (hanging(moved[f])) {
                frame.standing = false;
            } else if (halves == nullptr || !halves->standing(moved[f], &frame.standing)) {
                frame.standing = moved[f].on_ground(terrain);
            }
        }
        for (int s = 0; s < count; ++s) {
            move_count = 0;
            const size_t moves_before = out->moves.size();
            for (int f = frames_start[s]; f < frames_start[s + 1]; ++f) {
                Frame& frame = frames[f];
                if (frame.like >= 0) {
                    const Frame& source = frame.like < GROUP_FRAMES ? frames[frame.like] : frame;
                    for (uint32_t m = 0; m < source.made_count; ++m) {
                        const Made& again = made[source.first_made + m];
                        if (move_index(again.key, again.bit) < 0) {
                            keep_move(again.key, again.bit, again.word, out);
                        }
                    }
                    continue;
                }
                frame.first_made = static_cast<uint32_t>(made.size());
                add(moved[f],
                    hanging(moved[f]) ? HOW_HANGING
                    : frame.standing  ? HOW_STANDING
                                      : HOW_AIR,
                    out);
                uint8_t presses[8];
                const int press_count = presses_for(moved[f], frame.standing, presses);
                for (int p = 0; p < press_count; ++p) {
                    Player pressed = moved[f];
                    press(&pressed, terrain, frame.held, presses[p], halves);
                    add(pressed, -1, out);
                }
                frame.made_count = static_cast<uint32_t>(made.size()) - frame.first_made;
            }
            out->move_counts.push_back(static_cast<uint8_t>(out->moves.size() - moves_before));
        }
        // The frames alike in later groups take their moves from `made`.
        for (int r = 0; r < claimed_count; ++r) {
            RunFrame& alike = run_frames[claimed[r]];
            if (alike.run == run_mark && alike.frame >= 0) {
                alike.first_made = frames[alike.frame].first_made;
                alike.made_count = frames[alike.frame].made_count;
                alike.frame = -1;
            }
        }
    }

    void expand(const Player* from, const uint8_t* how_goal, size_t count, ChunkOut* out) {
        begin_run();
        out->heads.clear();
        out->candidates.clear();
        out->moves.clear();
        out->move_counts.clear();
        out->by_part.resize(threads);
        for (std::vector<PartItem>& part : out->by_part) {
            part.clear();
        }
        for (size_t i = 0; i < count; i += GROUP) {
            expand_group(from + i, how_goal + i,
                         static_cast<int>(std::min<size_t>(GROUP, count - i)), out);
        }
    }
};

// An entry first met in this frame, kept by the part that owns it.
struct PendingEntry {
    EntryKey key;
    uint64_t hash;
    uint64_t mask;
};

// One thread's part of a frame's merge (see Worker).
struct alignas(64) PartMerge {
    std::vector<PendingEntry> pending;
    // Open addressing over `pending`, cleared each frame.
    std::vector<uint32_t> slots;
    // (chunk, candidate) of each state new in this frame.
    std::vector<std::pair<uint32_t, uint32_t>> fresh;

    uint32_t pending_of(const EntryKey& key, uint64_t h) {
        if ((pending.size() + 1) * 2 > slots.size()) {
            slots.assign(std::max<size_t>(1024, slots.size() * 2), 0);
            for (uint32_t i = 0; i < pending.size(); ++i) {
                place(pending[i].hash, i);
            }
        }
        for (size_t slot = h & (slots.size() - 1);; slot = (slot + 1) & (slots.size() - 1)) {
            if (slots[slot] == 0) {
                slots[slot] = static_cast<uint32_t>(pending.size()) + 1;
                pending.push_back({key, h, 0});
                return static_cast<uint32_t>(pending.size() - 1);
            }
            if (pending[slots[slot] - 1].key == key) {
                return slots[slot] - 1;
            }
        }
    }
    void place(uint64_t h, uint32_t i) {
        size_t slot = h & (slots.size() - 1);
        while (slots[slot] != 0) {
            slot = (slot + 1) & (slots.size() - 1);
        }
        slots[slot] = i + 1;
    }
    void clear() {
        pending.clear();
        std::fill(slots.begin(), slots.end(), 0);
        fresh.clear();
    }
};

} // namespace

EntryKey entry_key_of(const Player& player, SpeedKey key, int* bit) {
    // The player's future depends on its position, speeds, hanging flags,
    // the corner rows its walks start from, and, while the hang sprite
    // shows, the pull-up animation (its frame and whether it runs), which
    // decides when the climb-off fires. Facing only changes the drawing; the
    // other sprites' frames are reset or set before anything reads them.
    const bool hang_sprite = player.get_sprite_index() == SPRITE_HANG;
    const uint64_t tenths =
        hang_sprite ? static_cast<uint64_t>(std::lround(player.get_image_position() * 10)) : 0;
    const uint64_t flags = static_cast<uint64_t>(player.get_hanging_l()) |
                           static_cast<uint64_t>(player.get_hanging_r()) << 1 |
                           static_cast<uint64_t>(hang_sprite) << 2 |
                           static_cast<uint64_t>(hang_sprite && player.get_animated()) << 3;
    const uint64_t across = speed_word(player.get_hspeed(), key);
    *bit = static_cast<int>(across & ((1u << SPEED_BITS) - 1));
    return {{static_cast<uint64_t>(static_cast<uint16_t>(player.get_x())) |
                 static_cast<uint64_t>(static_cast<uint16_t>(player.get_y())) << 16 | flags << 32 |
                 (tenths & 0xFFF) << 36,
             packed_rows(player), speed_word(player.get_vspeed(), key), across >> SPEED_BITS}};
}

int32_t PlayerGraph::x(size_t state) const {
    return static_cast<int16_t>(entry_keys[id[state] >> SPEED_BITS].words[0] & 0xFFFF);
}

int32_t PlayerGraph::y(size_t state) const {
    return static_cast<int16_t>((entry_keys[id[state] >> SPEED_BITS].words[0] >> 16) & 0xFFFF);
}

uint32_t PlayerGraph::frame_of(size_t state) const {
    return static_cast<uint32_t>(std::upper_bound(frame_start.begin(), frame_start.end(), state) -
                                 frame_start.begin() - 1);
}

PlayerSearchOutcome search_player_states(const Triangle* terrain, uint32_t triangle_count,
                                         const GoToRoom& exit, const std::vector<Player>& starts,
                                         const SearchWay& way, const ReachProgress& progress,
                                         PlayerGraph* graph) {
    PlayerSearchOutcome outcome;
    Crew crew(crew_size(way.jobs));
    const int threads = crew.count();
    EntryIndex index;
    index.reset(threads);

    std::unique_ptr<KeptHalves> kept;
    std::vector<FrameHalves> halves;
    if (way.frames == Frames::InHalves) {
        kept.reset(new KeptHalves(KEPT_HALVES_BYTES, threads > 1));
        halves.reserve(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            halves.emplace_back(kept.get());
        }
    }
    std::vector<Worker> workers(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        Worker& worker = workers[static_cast<size_t>(t)];
        worker.terrain = terrain;
        worker.triangle_count = triangle_count;
        worker.exit = &exit;
        worker.way = &way;
        worker.graph = graph;
        worker.index = &index;
        worker.halves = halves.empty() ? nullptr : &halves[static_cast<size_t>(t)];
        worker.threads = static_cast<size_t>(threads);
    }

    // Frame 0: the starts, as if one state before them led to each.
    std::vector<ChunkOut> chunks(1);
    {
        Worker& worker = workers[0];
        worker.begin_frame();
        chunks[0].by_part.resize(static_cast<size_t>(threads));
        for (const Player& start : starts) {
            worker.move_count = 0;
            worker.add(start, -1, &chunks[0]);
        }
    }
    std::vector<PartMerge> parts(static_cast<size_t>(threads));
    std::vector<Player> current;
    std::vector<uint8_t> current_how_goal;
    std::vector<Player> next;
    std::vector<uint8_t> next_how_goal;
    // A listing word and its candidate.
    using Listed = std::pair<uint64_t, const Candidate*>;
    // Each part's new states, sorted; all of them in listing order.
    std::vector<Listed> sorted;
    std::vector<Listed> order;
    size_t chunk_count = 1;
    // The next chunk of each thread's run, each on its own line.
    struct alignas(64) RunCursor {
        std::atomic<size_t> next;
    };
    std::unique_ptr<RunCursor[]> next_chunk(new RunCursor[static_cast<size_t>(threads)]);
    bool first_frame = true;
    graph->frame_start.push_back(0);

    for (uint32_t frame = 0;; ++frame) {
        // Merge what the last frame found: the candidates of each part are
        // looked up, and the new entries numbered by their keys.
        crew.run([&](int t) {
            PartMerge& part = parts[static_cast<size_t>(t)];
            part.clear();
            for (uint32_t c = 0; c < chunk_count; ++c) {
                std::vector<CandidateHead>& heads = chunks[c].heads;
                for (const PartItem& item : chunks[c].by_part[static_cast<size_t>(t)]) {
                    uint64_t bit;
                    uint64_t* mask;
                    if (item.state != NO_ENTRY) {
                        bit = uint64_t{1} << (item.state & ((1u << SPEED_BITS) - 1));
                        mask = &graph->entry_masks[item.state >> SPEED_BITS];
                    } else {
                        CandidateHead& head = heads[item.candidate];
                        bit = uint64_t{1} << head.bit;
                        head.pending = part.pending_of(head.key, head.hash);
                        mask = &part.pending[head.pending].mask;
                    }
                    const bool first = (*mask & bit) == 0;
                    *mask |= bit;
                    if (first) {
                        part.fresh.emplace_back(c, item.candidate);
                    }
                }
            }
        });
        std::vector<std::pair<const PendingEntry*, int>> new_entries;
        for (int t = 0; t < threads; ++t) {
            for (const PendingEntry& entry : parts[static_cast<size_t>(t)].pending) {
                new_entries.emplace_back(&entry, t);
            }
        }
        std::sort(new_entries.begin(), new_entries.end(),
                  [](const auto& a, const auto& b) { return a.first->key < b.first->key; });
        const size_t first_new_entry = graph->entry_keys.size();
        if (first_new_entry + new_entries.size() > MOST_ENTRIES) {
            outcome.complete = false;
            outcome.limit = "the most entries its numbers hold";
            outcome.stopped_at_frame = frame;
            break;
        }
        for (const auto& entry : new_entries) {
            graph->entry_keys.push_back(entry.first->key);
            graph->entry_masks.push_back(entry.first->mask);
        }
        // Each part's pending entries in order of their new numbers.
        std::vector<std::vector<StateId>> numbers(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            numbers[static_cast<size_t>(t)].resize(parts[static_cast<size_t>(t)].pending.size());
        }
        for (size_t n = 0; n < new_entries.size(); ++n) {
            const PartMerge& part = parts[static_cast<size_t>(new_entries[n].second)];
            numbers[static_cast<size_t>(new_entries[n].second)]
                   [static_cast<size_t>(new_entries[n].first - part.pending.data())] =
                       static_cast<StateId>(first_new_entry + n);
        }
        crew.run([&](int t) {
            PartMerge& part = parts[static_cast<size_t>(t)];
            const std::vector<StateId>& number = numbers[static_cast<size_t>(t)];
            for (size_t p = 0; p < part.pending.size(); ++p) {
                index.insert(*graph, number[p], part.pending[p].hash);
            }
            for (uint32_t c = 0; c < chunk_count; ++c) {
                for (const PartItem& item : chunks[c].by_part[static_cast<size_t>(t)]) {
                    if (item.state == NO_ENTRY) {
                        CandidateHead& head = chunks[c].heads[item.candidate];
                        head.state = number[head.pending] << SPEED_BITS | head.bit;
                    }
                }
            }
        });
        // The moves of the frame's states, now that every state has its
        // number: each thread packs its chunks', then puts them in place.
        if (!first_frame) {
            const size_t first_state = graph->moves.states();
            crew.run([&](int t) {
                const auto [from, to] = crew.share(chunk_count, t);
                uint32_t targets[MOST_MOVES];
                for (size_t c = from; c < to; ++c) {
                    ChunkOut& chunk = chunks[c];
                    chunk.packed.clear();
                    size_t m = 0;
                    size_t state = first_state + c * CHUNK_STATES;
                    for (uint8_t move_count : chunk.move_counts) {
                        for (uint8_t i = 0; i < move_count; ++i, ++m) {
                            const uint64_t move = chunk.moves[m];
                            targets[i] = (move & TO_CANDIDATE) != 0
                                             ? chunk.heads[move & ~TO_CANDIDATE].state
                                             : static_cast<StateId>(move);
                        }
                        chunk.packed.add(targets, move_count, graph->id[state++]);
                    }
                }
            });
            place_pieces(
                crew, chunk_count, [&](size_t c) -> const PackedPiece& { return chunks[c].packed; },
                &graph->moves);
            graph->expanded = graph->moves.states();
        }
        // The states new in this frame, by place, become the next frame's:
        // each part sorts its own, then each thread merges one range of
        // places from every part's run and lists it.
        const size_t runs = static_cast<size_t>(threads);
        std::vector<size_t> run_at(runs + 1, 0);
        for (size_t r = 0; r < runs; ++r) {
            run_at[r + 1] = run_at[r] + parts[r].fresh.size();
        }
        sorted.resize(run_at.back());
        order.resize(run_at.back());
        const auto by_place = [](const Listed& a, const Listed& b) { return a.first < b.first; };
        crew.run([&](int t) {
            Listed* out = sorted.data() + run_at[static_cast<size_t>(t)];
            for (const auto& at : parts[static_cast<size_t>(t)].fresh) {
                *out++ = {listing_word(chunks[at.first].heads[at.second]),
                          &chunks[at.first].candidates[at.second]};
            }
            std::sort(sorted.data() + run_at[static_cast<size_t>(t)], out, by_place);
        });
        // The ranges' bounds from a few words of every run; words are
        // unique, so each word falls in exactly one range.
        std::vector<uint64_t> samples;
        for (size_t r = 0; r < runs; ++r) {
            const size_t size = run_at[r + 1] - run_at[r];
            for (size_t k = 1; k < runs && size > 0; ++k) {
                samples.push_back(sorted[run_at[r] + size * k / runs].first);
            }
        }
        std::sort(samples.begin(), samples.end());
        // cut[t * (runs + 1) + r]: where range t begins in run r; the last
        // column, where it begins in the merged list.
        std::vector<size_t> cut((runs + 1) * (runs + 1));
        for (size_t t = 0; t <= runs; ++t) {
            size_t at = 0;
            for (size_t r = 0; r < runs; ++r) {
                size_t c = run_at[r];
                if (t == runs) {
                    c = run_at[r + 1];
                } else if (t > 0 && !samples.empty()) {
                    const uint64_t bound = samples[(samples.size() * t) / runs];
                    c = static_cast<size_t>(
                        std::lower_bound(sorted.begin() + static_cast<ptrdiff_t>(run_at[r]),
                                         sorted.begin() + static_cast<ptrdiff_t>(run_at[r + 1]),
                                         Listed{bound, nullptr}, by_place) -
                        sorted.begin());
                }
                cut[t * (runs + 1) + r] = c;
                at += c - run_at[r];
            }
            cut[t * (runs + 1) + runs] = at;
        }
        const size_t listed = graph->id.size();
        graph->id.resize(listed + order.size());
        graph->how_goal.resize(listed + order.size());
        next.resize(order.size());
        next_how_goal.resize(order.size());
        crew.run([&](int t) {
            const size_t* begins = &cut[static_cast<size_t>(t) * (runs + 1)];
            const size_t* ends = begins + runs + 1;
            Listed* out = order.data() + begins[runs];
            std::vector<size_t> bounds = {0};
            for (size_t r = 0; r < runs; ++r) {
                out = std::copy(sorted.begin() + static_cast<ptrdiff_t>(begins[r]),
                                sorted.begin() + static_cast<ptrdiff_t>(ends[r]), out);
                bounds.push_back(static_cast<size_t>(out - order.data()) - begins[runs]);
            }
            Listed* first = order.data() + begins[runs];
            for (size_t width = 1; width < runs; width *= 2) {
                for (size_t r = 0; r + width < runs; r += 2 * width) {
                    std::inplace_merge(first + bounds[r], first + bounds[r + width],
                                       first + bounds[std::min(r + 2 * width, runs)], by_place);
                }
            }
            for (size_t i = begins[runs]; i < ends[runs]; ++i) {
                const Candidate& candidate = *order[i].second;
                graph->id[listed + i] = static_cast<StateId>(order[i].first);
                graph->how_goal[listed + i] = candidate.how_goal;
                next[i] = candidate.player;
                next_how_goal[i] = candidate.how_goal;
            }
        });
        for (size_t i = 0; i < order.size(); ++i) {
            if (next_how_goal[i] >> 2 != 0) {
                graph->leaving.push_back(next[i]);
            }
        }
        if (first_frame) {
            graph->starts = next;
            first_frame = false;
        }
        graph->frame_start.push_back(graph->id.size());
        if (progress) {
            progress(frame, graph->id.size());
        }
        current.swap(next);
        current_how_goal.swap(next_how_goal);
        if (current.empty()) {
            break;
        }
        if (frame >= way.frame_limit) {
            outcome.complete = false;
            outcome.limit = "the frame limit of " + std::to_string(way.frame_limit);
            outcome.stopped_at_frame = frame;
            break;
        }
        if (graph->id.size() > way.state_limit) {
            outcome.complete = false;
            outcome.limit = "the state limit of " + std::to_string(way.state_limit);
            outcome.stopped_at_frame = frame;
            break;
        }
        if (way.memory_limit != 0 && memory_in_use() > way.memory_limit) {
            outcome.complete = false;
            outcome.limit = "the memory limit of " + std::to_string(way.memory_limit >> 20) + " MB";
            outcome.stopped_at_frame = frame;
            break;
        }

        // Expand the frame's states: runs of them handed out in turn.
        chunk_count = (current.size() + CHUNK_STATES - 1) / CHUNK_STATES;
        // A smaller frame than the last lets the unused chunks' memory go:
        // held on to, each chunk would keep what its largest frame needed.
        chunks.resize(chunk_count);
        if (kept != nullptr) {
            kept->grow_if_crowded();
        }
        // Each thread takes a run of neighbouring places, so that the halves
        // it meets are often in its cache already; one that is done
        // helps with the others' runs, since the runs' costs differ and the
        // machine may be running other work. A chunk's findings are the same
        // whoever expands it.
        for (int t = 0; t < threads; ++t) {
            next_chunk[static_cast<size_t>(t)].next.store(crew.share(chunk_count, t).first);
        }
        crew.run([&](int t) {
            Worker& worker = workers[static_cast<size_t>(t)];
            worker.begin_frame();
            for (int k = 0; k < threads; ++k) {
                const int run = (t + k) % threads;
                const size_t to = crew.share(chunk_count, run).second;
                for (;;) {
                    const size_t c = next_chunk[static_cast<size_t>(run)].next.fetch_add(
                        1, std::memory_order_relaxed);
                    if (c >= to) {
                        break;
                    }
                    const size_t first = c * CHUNK_STATES;
                    worker.expand(&current[first], &current_how_goal[first],
                                  std::min(CHUNK_STATES, current.size() - first), &chunks[c]);
                }
            }
        });
    }
    // States listed but never followed have no moves.
    while (graph->moves.states() < graph->id.size()) {
        graph->moves.push_back({});
    }
    for (const FrameHalves& thread_halves : halves) {
        outcome.halves += thread_halves.worked_count();
        outcome.whole_for_budget += thread_halves.too_long_count();
    }
    // What only the frames needed goes before the moves are renumbered,
    // when the search would otherwise hold the most.
    halves = std::vector<FrameHalves>();
    kept.reset();
    chunks = std::vector<ChunkOut>();
    parts = std::vector<PartMerge>();
    index = EntryIndex();
    current = std::vector<Player>();
    next = std::vector<Player>();
    sorted = {};
    order = {};

    // Moves point at list positions: each state's number to its position,
    // through its rank among all numbers.
    const size_t entries = graph->entry_keys.size();
    std::vector<uint32_t> rank_base(entries + 1, 0);
    for (size_t e = 0; e < entries; ++e) {
        rank_base[e + 1] =
            rank_base[e] + static_cast<uint32_t>(__builtin_popcountll(graph->entry_masks[e]));
    }
    auto rank_of = [&](StateId state) {
        const StateId entry = state >> SPEED_BITS;
        const uint64_t below = (uint64_t{1} << (state & ((1u << SPEED_BITS) - 1))) - 1;
        return rank_base[entry] +
               static_cast<uint32_t>(__builtin_popcountll(graph->entry_masks[entry] & below));
    };
    {
        // Every state has its own rank, so the threads write apart.
        const size_t state_count = graph->id.size();
        std::vector<uint32_t> position_of(state_count);
        crew.run([&](int t) {
            const auto [from, to] = crew.share(state_count, t);
            for (size_t s = from; s < to; ++s) {
                position_of[rank_of(graph->id[s])] = static_cast<uint32_t>(s);
            }
        });
        // Range by range, so that the moves as numbers go as the moves as
        // positions come: each thread packs a share of the range's states.
        PackedMoves renumbered;
        constexpr size_t RANGE = size_t{1} << 20;
        std::vector<PackedPiece> shares(static_cast<size_t>(threads));
        for (size_t first = 0; first < state_count; first += RANGE) {
            const size_t range = std::min(RANGE, state_count - first);
            crew.run([&](int t) {
                PackedPiece& share = shares[static_cast<size_t>(t)];
                share.clear();
                const auto [from, to] = crew.share(range, t);
                // A batch of states' moves at once, each step's reads on
                // their way while the step before is still being taken.
                constexpr size_t BATCH = 256;
                std::vector<uint32_t> moves(BATCH * PackedMoves::MOST_MOVES);
                size_t counts[BATCH];
                for (size_t s = first + from; s < first + to; s += BATCH) {
                    const size_t batch = std::min(BATCH, first + to - s);
                    size_t n = 0;
                    for (size_t i = 0; i < batch; ++i) {
                        const size_t before = n;
                        for (PackedMoves::Cursor at = graph->moves.of(s + i, graph->id[s + i]);
                             graph->moves.next(&at, moves.data() + n);) {
                            ++n;
                        }
                        counts[i] = n - before;
                    }
                    constexpr size_t AHEAD = 16;
                    for (size_t m = 0; m < n; ++m) {
                        if (m + AHEAD < n) {
                            __builtin_prefetch(&rank_base[moves[m + AHEAD] >> SPEED_BITS]);
                            __builtin_prefetch(&graph->entry_masks[moves[m + AHEAD] >> SPEED_BITS]);
                        }
                        moves[m] = rank_of(moves[m]);
                    }
                    for (size_t m = 0; m < n; ++m) {
                        if (m + AHEAD < n) {
                            __builtin_prefetch(&position_of[moves[m + AHEAD]]);
                        }
                        moves[m] = position_of[moves[m]];
                    }
                    uint32_t* state_moves = moves.data();
                    for (size_t i = 0; i < batch; ++i) {
                        share.add(state_moves, counts[i], static_cast<uint32_t>(s + i));
                        state_moves += counts[i];
                    }
                }
            });
            place_pieces(
                crew, shares.size(), [&](size_t t) -> const PackedPiece& { return shares[t]; },
                &renumbered);
            graph->moves.release_before(first + range);
        }
        graph->moves = std::move(renumbered);
    }
    return outcome;
}

uint64_t digest_of(const PlayerGraph& graph) {
    uint64_t digest = 0xCBF29CE484222325ull;
    auto mix = [&digest](uint64_t word) {
        digest = (digest ^ word) * 0x100000001B3ull;
        digest ^= digest >> 31;
    };
    for (size_t start : graph.frame_start) {
        mix(start);
    }
    for (size_t state = 0; state < graph.states(); ++state) {
        const EntryKey& key = graph.entry_keys[graph.id[state] >> SPEED_BITS];
        for (uint64_t word : key.words) {
            mix(word);
        }
        mix(static_cast<uint64_t>(graph.id[state] & ((1u << SPEED_BITS) - 1)) << 8 |
            graph.how_goal[state]);
        uint32_t to;
        for (PackedMoves::Cursor at = graph.moves.of(state); graph.moves.next(&at, &to);) {
            mix(to);
        }
        mix(UINT64_MAX);
    }
    return digest;
}

FoundRoute route_to(const PlayerGraph& graph, size_t goal, const Triangle* terrain,
                    uint32_t triangle_count, const SearchWay& way) {
    // Back from the goal: in each frame before its own, the first state with
    // a move to it is the one whose move first met it. The threads look
    // through shares of the frame in order, and the first share's find counts.
    auto leads_to = [&graph](size_t from, uint32_t to) {
        // A state's moves are in ascending order.
        uint32_t move;
        for (PackedMoves::Cursor at = graph.moves.of(from);
             graph.moves.next(&at, &move) && move <= to;) {
            if (move == to) {
                return true;
            }
        }
        return false;
    };
    Crew crew(crew_size(way.jobs));
    std::vector<size_t> found(static_cast<size_t>(crew.count()));
    std::vector<size_t> path = {goal};
    for (uint32_t frame = graph.frame_of(goal); frame > 0; --frame) {
        const uint32_t to = static_cast<uint32_t>(path.back());
        const size_t first = graph.frame_start[frame - 1];
        crew.run([&](int t) {
            const auto [from, end] = crew.share(graph.frame_start[frame] - first, t);
            size_t& share_found = found[static_cast<size_t>(t)];
            share_found = SIZE_MAX;
            for (size_t state = first + from; state < first + end; ++state) {
                if (leads_to(state, to)) {
                    share_found = state;
                    break;
                }
            }
        });
        const auto met = std::find_if(found.begin(), found.end(),
                                      [](size_t state) { return state != SIZE_MAX; });
        if (met != found.end()) {
            path.push_back(*met);
        }
    }
    std::reverse(path.begin(), path.end());
    // Forward again on the game's frames: the first input that gives the
    // next state's key is the one that met it first.
    FoundRoute route;
    Player player = graph.starts[path[0] - graph.frame_start[0]];
    route.positions.emplace_back(player.get_x(), player.get_y());
    for (size_t step = 1; step < path.size(); ++step) {
        const EntryKey& want = graph.entry_keys[graph.id[path[step]] >> SPEED_BITS];
        const int want_bit = static_cast<int>(graph.id[path[step]] & ((1u << SPEED_BITS) - 1));
        bool found = false;
        for (int held = 0; held < HELD_CHOICES && !found; ++held) {
            Player moved = player;
            moved.move(KEY_STATES.keys[held][0], terrain, triangle_count);
            moved.animate();
            const bool standing = !hanging(moved) && moved.on_ground(terrain);
            uint8_t presses[9] = {PRESS_NONE};
            const int press_count = 1 + presses_for(moved, standing, presses + 1);
            for (int p = 0; p < press_count && !found; ++p) {
                Player pressed = moved;
                press(&pressed, terrain, held, presses[p]);
                int bit;
                if (entry_key_of(pressed, way.key, &bit) == want && bit == want_bit) {
                    found = true;
                    route.inputs.push_back(input_code(held, presses[p]));
                    player = pressed;
                }
            }
        }
        if (!found) {
            // The frames did not give what the search found: no route.
            return {};
        }
        route.positions.emplace_back(player.get_x(), player.get_y());
    }
    return route;
}

} // namespace level_check
