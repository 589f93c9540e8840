// level_check FILE [--level 0|1] [--preview OUT.png] [--resources DIR]
//             [--reach [--script OUT.play] [--jobs N] [--max-memory MB]
//              [--max-states N] [--lattice | --exact]] [--snags]
// Reports what in a level file would break the game or the editor. Exits 0
// when every check passed, 1 when one failed, 2 when the file cannot be read
// or the command is wrong (one line on standard error says which file or
// option, and why), 3 when a search stopped at a limit before it could tell.
// The file is opened as the programs open theirs: a FIFO, folder or device
// is refused at once, and a file longer than any the editor writes is
// refused unread. The preview samples the room's tileset from DIR (default
// "resources") and falls back to coloured cells without it. --reach also
// searches every state the player can get into from the level's start, on N
// threads (default: every core), and fails when the exit cannot be reached
// or a soft-lock exists; it stops at MB megabytes of resident memory
// (default: half of what the machine, the cgroup and the address space
// allow) or N states. --lattice and --exact merge fewer speeds than the
// default grid (see the README). --snags compares the collision walk with
// the exact geometry on every move and probe of the player's box corners and
// fails when it refuses an open path (status 3 when nothing failed but the
// sampling stopped at its work limit). The basic checks' verdict is out
// before a search starts.
#include "level_check.h"
#include "level_file.h"
#include "level_reader.h"
#include "player_search.h"
#include "reach.h"
#include "reach_preview.h"
#include "route_summary.h"
#include "tga_image.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// The search runs the game's own code, whose sound bank opens the audio
// device while the program starts; a checker has nothing to play, so it asks
// SDL for its silent driver before any of the game's objects exist.
__attribute__((constructor(101))) static void keep_the_checker_silent() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

namespace {

// Enough lines of one rule to find the fault; the count tells the rest.
constexpr size_t SHOWN_PER_RULE = 12;
const char* const TILESET_FILES[2] = {"cave_tiles.tga", "jungle_tiles.tga"};
// Regions listed in full; the count tells the rest.
constexpr size_t SHOWN_REGIONS = 8;

enum Status {
    STATUS_PASSED = 0,
    STATUS_CHECK_FAILED = 1,
    STATUS_UNREADABLE = 2,
    STATUS_SEARCH_STOPPED = 3,
};

// A decimal number within [least, most], and nothing else.
bool whole_number(const std::string& text, long least, long most, long* out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < least || value > most) {
        return false;
    }
    *out = value;
    return true;
}

// One line: what is wrong with the command, then how it goes.
int usage(const std::string& reason) {
    std::fprintf(stderr,
                 "level_check: %s; usage: level_check FILE [--level 0|1] [--preview OUT.png] "
                 "[--resources DIR] [--reach [--script OUT.play] [--jobs N] [--max-memory MB] "
                 "[--max-states N] [--lattice | --exact]] [--snags] | --world FOLDER\n",
                 reason.c_str());
    return STATUS_UNREADABLE;
}

// One line naming the file that could not be read or written, and why.
int file_failure(const std::string& path, const char* what, FileOutcome outcome) {
    std::fprintf(stderr, "%s: cannot be %s: %s\n", path.c_str(), what,
                 file_outcome_reason(outcome));
    return STATUS_UNREADABLE;
}

struct Options {
    std::string file_path;
    std::string preview_path;
    std::string script_path;
    std::string resources = "resources";
    bool reach_wanted = false;
    bool snags_wanted = false;
    uint32_t level_index = level_check::LEVEL_UNKNOWN;
    level_check::SearchWay way;
    // --world: the folder holding level0 and level1.
    std::string world;
};

// The command line into *options; a status other than STATUS_PASSED (its line
// printed) when it is wrong.
int parse_options(int argc, char** argv, Options* options) {
    // Nothing here prints the graph's digest.
    options->way.digest = false;
    bool level_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takes_value = argument == "--level" || argument == "--preview" ||
                                 argument == "--resources" || argument == "--script" ||
                                 argument == "--jobs" || argument == "--max-memory" ||
                                 argument == "--max-states" || argument == "--world";
        if (takes_value && i + 1 >= argc) {
            return usage(argument + " needs a value");
        }
        if (argument == "--level") {
            const std::string value = argv[++i];
            if (value != "0" && value != "1") {
                return usage("--level is 0 or 1, not " + value);
            }
            options->level_index = value == "0" ? 0 : 1;
            level_given = true;
        } else if (argument == "--preview") {
            options->preview_path = argv[++i];
        } else if (argument == "--resources") {
            options->resources = argv[++i];
        } else if (argument == "--script") {
            options->script_path = argv[++i];
        } else if (argument == "--jobs" || argument == "--max-memory" ||
                   argument == "--max-states") {
            long value = 0;
            if (!whole_number(argv[++i], 1, argument == "--jobs" ? 4096 : INT32_MAX, &value)) {
                return usage(argument + " takes a whole number above 0, not " + argv[i]);
            }
            if (argument == "--jobs") {
                options->way.jobs = static_cast<int>(value);
            } else if (argument == "--max-memory") {
                options->way.memory_limit = static_cast<uint64_t>(value) << 20;
            } else {
                options->way.state_limit = static_cast<size_t>(value);
            }
        } else if (argument == "--world") {
            options->world = argv[++i];
        } else if (argument == "--lattice") {
            options->way.key = level_check::SpeedKey::Lattice;
        } else if (argument == "--exact") {
            options->way.key = level_check::SpeedKey::Exact;
        } else if (argument == "--reach") {
            options->reach_wanted = true;
        } else if (argument == "--snags") {
            options->snags_wanted = true;
        } else if (argument.rfind("--", 0) == 0) {
            return usage("unknown option " + argument);
        } else if (options->file_path.empty()) {
            options->file_path = argument;
        } else {
            return usage("one level file at a time, not also " + argument);
        }
    }
    if (!options->world.empty()) {
        if (!options->file_path.empty() || options->reach_wanted || options->snags_wanted ||
            !options->preview_path.empty() || !options->script_path.empty()) {
            return usage("--world checks the folder's two levels and takes no other file or check");
        }
        return STATUS_PASSED;
    }
    if (options->file_path.empty()) {
        return usage("no level file given");
    }
    if (!options->script_path.empty() && !options->reach_wanted) {
        return usage("--script writes the route --reach finds, so it needs --reach");
    }
    if (!level_given) {
        options->level_index = level_check::level_from_path(options->file_path);
    }
    if (options->reach_wanted && options->level_index == level_check::LEVEL_UNKNOWN) {
        return usage("--reach needs the level (--level 0 or --level 1): it starts from that "
                     "level's start position");
    }
    return STATUS_PASSED;
}

std::string region_text(const level_check::Region& region) {
    return "x " + std::to_string(region.left) + ".." + std::to_string(region.right) + ", y " +
           std::to_string(region.top) + ".." + std::to_string(region.bottom);
}

void print_regions(const std::vector<level_check::Region>& regions, const char* what) {
    for (size_t i = 0; i < regions.size() && i < SHOWN_REGIONS; ++i) {
        const level_check::Region& r = regions[i];
        std::printf("  at (%d, %d)%s%s: %zu %s over %s", r.x, r.y, r.how.empty() ? "" : ", ",
                    r.how.c_str(), r.size, what, region_text(r).c_str());
        if (r.hangs) {
            std::printf("; hangs at (%d, %d)", r.hanging_x, r.hanging_y);
        }
        std::printf("\n");
    }
    if (regions.size() > SHOWN_REGIONS) {
        std::printf("  (%zu more)\n", regions.size() - SHOWN_REGIONS);
    }
}

// A line that rewrites itself, on a terminal only, at most five times a second.
class ProgressLine {
  public:
    ProgressLine() : shown(isatty(STDERR_FILENO) != 0) {}
    void update(const char* what, uint32_t frame, size_t states) {
        const auto now = std::chrono::steady_clock::now();
        if (!shown || now - last < std::chrono::milliseconds(200)) {
            return;
        }
        last = now;
        std::fprintf(stderr, "\r%s: frame %u, %zu states", what, frame, states);
        drawn = true;
    }
    void clear() {
        if (drawn) {
            std::fprintf(stderr, "\r\033[K");
            drawn = false;
        }
    }

  private:
    bool shown;
    bool drawn = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

// What the checks found: every check passed, a check failed, or a search
// stopped at a limit before it could tell.
enum class Verdict { Passed, Failed, Unknown };

// Prints the search's findings.
Verdict print_reach(const level_check::ReachResult& reach) {
    if (!reach.loaded) {
        std::printf("error: the game refuses this file, so nothing in it can be reached\n");
        return Verdict::Failed;
    }
    const std::string stopped = "search stopped at frame " +
                                std::to_string(reach.stopped_at_frame) + " after " +
                                std::to_string(reach.states) + " states: " + reach.limit;
    if (reach.exit_reachable) {
        std::printf("exit: reachable in %u frames\n", reach.exit_frames);
        std::printf("route: %s\n", level_check::describe(level_check::summarise_route(
                                                             reach.route, reach.route_positions))
                                       .c_str());
    } else if (!reach.complete) {
        std::printf("exit: unknown (%s)\n", stopped.c_str());
    } else {
        std::printf("exit: unreachable\n");
    }
    if (!reach.complete) {
        std::printf("warning: the %s; what follows is what it had found\n", stopped.c_str());
    }
    std::printf("soft-locks: %zu\n", reach.soft_locks.size());
    print_regions(reach.soft_locks, "states");
    std::printf("unreached: %.1f %% of the open space\n", reach.unreached_percent);
    print_regions(reach.unreached, "pixels");
    if (reach.has_dog) {
        std::printf("dog: reaches %.1f %% of the open space\n", reach.dog_reached_percent);
        if (!reach.complete) {
            std::printf("dog: whether it can be stranded is unknown\n");
        } else if (reach.dog_strandings.empty()) {
            std::printf("dog: cannot be stranded\n");
        } else {
            std::printf("warning: the dog can be stranded where it never gets back to the "
                        "player's side: %zu\n",
                        reach.dog_strandings.size());
            print_regions(reach.dog_strandings, "states");
        }
    }
    if (!reach.complete) {
        return Verdict::Unknown;
    }
    std::printf("search: %zu states\n", reach.states);
    return reach.exit_reachable && reach.soft_locks.empty() ? Verdict::Passed : Verdict::Failed;
}

// Prints the snags; true when the walk refuses no open path.
bool print_snags(const level_check::SnagPlaces& snags) {
    if (!snags.loaded) {
        std::printf("error: the game refuses this file, so its walk cannot be sampled\n");
        return false;
    }
    std::printf("snags: %llu refused open paths, %llu paths through solid, of %llu moves and "
                "%llu probes from %llu box positions\n",
                static_cast<unsigned long long>(snags.refused_open),
                static_cast<unsigned long long>(snags.through_solid),
                static_cast<unsigned long long>(snags.moves),
                static_cast<unsigned long long>(snags.probes),
                static_cast<unsigned long long>(snags.positions));
    if (!snags.complete) {
        std::printf("snags: incomplete: the sampling stopped at its limit of work or of snags "
                    "after %d lines of corner points; the counts cover only those\n",
                    snags.lines_sampled);
    }
    if (!snags.refused.empty()) {
        std::printf("  refused although open (the player snags on nothing or hangs in mid-air):\n");
        print_regions(snags.refused, "paths");
    }
    if (!snags.through.empty()) {
        std::printf("  let through rock:\n");
        print_regions(snags.through, "paths");
    }
    return snags.refused_open == 0;
}

FileOutcome write_script(const std::string& path, const level_check::ReachResult& reach,
                         uint32_t level_index) {
    const std::string text = "# The shortest way from level " + std::to_string(level_index) +
                             "'s start to its exit, found by\n# level_check --reach: the exit "
                             "fires in frame " +
                             std::to_string(reach.exit_frames) +
                             ".\n# Replay: build/tools/playthrough " + std::to_string(level_index) +
                             " " + path + "\n" + playthrough::format_script(reach.route);
    return replace_file(path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void print_findings(const level_check::Report& report) {
    std::map<level_check::Rule, size_t> shown;
    for (const level_check::Finding& finding : report.findings) {
        const size_t count = ++shown[finding.rule];
        if (count <= SHOWN_PER_RULE) {
            std::printf("%s: %s\n",
                        finding.severity == level_check::Severity::Error ? "error" : "warning",
                        finding.message.c_str());
        } else if (count == SHOWN_PER_RULE + 1) {
            std::printf("   (more of the same not shown)\n");
        }
    }
}

FileOutcome write_preview(const level_check::Report& report, uint32_t level_index,
                          const level_check::ReachResult* reach,
                          const level_check::SnagPlaces* snags, const std::string& resources,
                          const std::string& path) {
    static TGAImg image;
    level_check::Tileset tileset;
    const uint32_t index = report.level.tileset;
    if (index < 2) {
        const std::string tga = resources + "/" + TILESET_FILES[index];
        if (image.Load(tga.c_str()) == TGA_OK && (image.GetBPP() == 24 || image.GetBPP() == 32)) {
            tileset = {image.GetImg(), image.GetWidth(), image.GetHeight(), image.GetBPP() / 8};
        } else {
            std::printf("note: %s not loaded; tiles shown as coloured cells\n", tga.c_str());
        }
    }
    level_check::Picture picture = level_check::draw_preview(report.level, level_index, tileset);
    if (reach != nullptr && reach->loaded) {
        level_check::draw_reach(&picture, *reach);
        level_check::draw_dog_reach(&picture, *reach);
    }
    if (snags != nullptr && snags->loaded) {
        level_check::draw_snags(&picture, *snags);
    }
    return level_check::write_png(path, picture);
}

// Reads, checks and searches as the options ask; the status to exit with.
int check_file(const Options& options) {
    std::vector<uint8_t> bytes;
    uint64_t file_size = 0;
    const FileOutcome read = level_check::read_level_file(options.file_path, &bytes, &file_size);
    if (read != FILE_DONE) {
        return file_failure(options.file_path, "read", read);
    }
    const uint32_t level_index = options.level_index;
    const level_check::Report report =
        file_size > MAX_LEVEL_FILE_BYTES
            ? level_check::check_oversized_level(file_size)
            : level_check::check_level(bytes.data(), bytes.size(), level_index);
    print_findings(report);
    std::printf("%s: %zu errors, %zu warnings\n", options.file_path.c_str(), report.errors(),
                report.warnings());
    // A search may take minutes; whoever reads the output gets the verdict first.
    std::fflush(stdout);
    bool playable = true;
    bool known = true;
    level_check::ReachResult reach;
    if (options.reach_wanted) {
        ProgressLine progress;
        reach = level_check::search_reach(
            bytes.data(), bytes.size(), level_index,
            [&](uint32_t frame, size_t states) { progress.update("reach", frame, states); },
            options.way);
        progress.clear();
        const Verdict verdict = print_reach(reach);
        playable = verdict != Verdict::Failed;
        known = verdict != Verdict::Unknown;
        if (!options.script_path.empty() && reach.exit_reachable) {
            const FileOutcome written = write_script(options.script_path, reach, level_index);
            if (written != FILE_DONE) {
                return file_failure(options.script_path, "written", written);
            }
        }
    }
    level_check::SnagPlaces snags;
    if (options.snags_wanted) {
        snags = level_check::find_snag_places(bytes.data(), bytes.size());
        playable = print_snags(snags) && playable;
        known = known && snags.complete;
    }
    if (!options.preview_path.empty() && report.level.body_complete) {
        const FileOutcome written = write_preview(
            report, level_index, options.reach_wanted ? &reach : nullptr,
            options.snags_wanted ? &snags : nullptr, options.resources, options.preview_path);
        if (written != FILE_DONE) {
            return file_failure(options.preview_path, "written", written);
        }
    }
    // A failed check is certain; a search cut short only leaves it open.
    if (report.errors() != 0 || !playable) {
        return STATUS_CHECK_FAILED;
    }
    return known ? STATUS_PASSED : STATUS_SEARCH_STOPPED;
}

} // namespace

// The arrival's state, but for what its new room sets afresh: its place and
// the corner rows found there.
std::array<uint64_t, 5> arrival_key(const Player& player, level_check::SpeedKey key) {
    int bit = 0;
    const level_check::EntryKey entry = level_check::entry_key_of(player, key, &bit);
    return {entry.words[0] >> 32, entry.words[2], entry.words[3], static_cast<uint64_t>(bit), 0};
}

// Both rooms of a folder, each searched from every arrival the other's exit
// can produce (level 1 from the game's start as well), until no new arrival
// appears.
int check_world(const Options& options) {
    std::vector<uint8_t> rooms[LEVEL_COUNT];
    bool broken = false;
    for (uint32_t level = 0; level < LEVEL_COUNT; ++level) {
        const std::string path = options.world + "/level" + std::to_string(level);
        uint64_t file_size = 0;
        const FileOutcome read = level_check::read_level_file(path, &rooms[level], &file_size);
        if (read != FILE_DONE) {
            return file_failure(path, "read", read);
        }
        const level_check::Report report =
            file_size > MAX_LEVEL_FILE_BYTES
                ? level_check::check_oversized_level(file_size)
                : level_check::check_level(rooms[level].data(), rooms[level].size(), level);
        print_findings(report);
        std::printf("%s: %zu errors, %zu warnings\n", path.c_str(), report.errors(),
                    report.warnings());
        broken = broken || report.errors() != 0;
    }
    std::fflush(stdout);
    if (broken) {
        return STATUS_CHECK_FAILED;
    }
    std::vector<Player> arrivals[LEVEL_COUNT];
    std::set<std::array<uint64_t, 5>> seen[LEVEL_COUNT];
    bool waiting[LEVEL_COUNT] = {false, true};
    level_check::ReachResult found[LEVEL_COUNT];
    bool searched[LEVEL_COUNT] = {};
    std::vector<std::pair<uint32_t, Player>> leaving;
    for (bool more = true; more;) {
        more = false;
        for (const uint32_t level : {1u, 0u}) {
            if (!waiting[level]) {
                continue;
            }
            waiting[level] = false;
            more = true;
            ProgressLine progress;
            found[level] = level_check::search_arrivals(
                rooms[level].data(), rooms[level].size(), level, level == 1, arrivals[level],
                [&](uint32_t frame, size_t states) {
                    progress.update(level == 0 ? "level 0" : "level 1", frame, states);
                },
                options.way, &leaving);
            progress.clear();
            searched[level] = true;
            if (!found[level].complete) {
                more = false;
                break;
            }
            for (const auto& exit : leaving) {
                if (exit.first < LEVEL_COUNT &&
                    seen[exit.first].insert(arrival_key(exit.second, options.way.key)).second) {
                    arrivals[exit.first].push_back(exit.second);
                    waiting[exit.first] = true;
                }
            }
        }
    }
    bool playable = true;
    bool known = true;
    for (uint32_t level = 0; level < LEVEL_COUNT; ++level) {
        std::printf("level %u: %s%zu arrivals\n", level, level == 1 ? "the start and " : "",
                    arrivals[level].size());
        if (!searched[level]) {
            std::printf("error: nothing arrives in level %u\n", level);
            playable = false;
            continue;
        }
        const Verdict verdict = print_reach(found[level]);
        playable = playable && verdict != Verdict::Failed;
        known = known && verdict != Verdict::Unknown;
    }
    if (!playable) {
        return STATUS_CHECK_FAILED;
    }
    return known ? STATUS_PASSED : STATUS_SEARCH_STOPPED;
}

// Nothing escapes as an exception: running out of memory, or any other
// failure, is one line naming the file.
int main(int argc, char** argv) {
#ifdef __GLIBC__
    // The search lets go of each frame's large working arrays; mapped on
    // their own, they go back at once instead of staying in the heap and in
    // the peak.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Options options;
    try {
        const int wrong = parse_options(argc, argv, &options);
        if (wrong != STATUS_PASSED) {
            return wrong;
        }
        return options.world.empty() ? check_file(options) : check_world(options);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: cannot be checked: out of memory\n",
                     options.file_path.empty() ? "level_check" : options.file_path.c_str());
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: cannot be checked: %s\n",
                     options.file_path.empty() ? "level_check" : options.file_path.c_str(),
                     error.what());
    }
    return STATUS_UNREADABLE;
}
