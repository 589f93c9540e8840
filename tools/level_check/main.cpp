// level_check FILE [--level 0|1] [--preview OUT.png] [--resources DIR]
//             [--reach [--script OUT.play]] [--snags]
// Reports what in a level file would break the game or the editor; exits 1
// when there are errors, 2 when the file cannot be read or the command is
// wrong. The preview samples the room's tileset from DIR (default
// "resources") and falls back to coloured cells without it. --reach also
// searches every state the player can get into from the level's start and
// exits 1 when the exit cannot be reached or a soft-lock exists. --snags
// compares the collision walk with the exact geometry on every move and
// probe of the player's box corners and exits 1 when it refuses an open path.
#include "level_check.h"
#include "reach.h"
#include "reach_preview.h"
#include "route_summary.h"
#include "tga_image.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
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

int usage() {
    std::fprintf(stderr, "usage: level_check FILE [--level 0|1] [--preview OUT.png] "
                         "[--resources DIR] [--reach [--script OUT.play]] [--snags]\n");
    return 2;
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

// Prints the search's findings; true when they allow the room.
bool print_reach(const level_check::ReachResult& reach) {
    if (!reach.loaded) {
        std::printf("error: the game refuses this file, so nothing in it can be reached\n");
        return false;
    }
    if (!reach.complete) {
        std::printf("warning: the search stopped after %zu states; what follows is partial\n",
                    reach.states);
    }
    if (reach.exit_reachable) {
        std::printf("exit: reachable in %u frames\n", reach.exit_frames);
        std::printf("route: %s\n", level_check::describe(level_check::summarise_route(
                                        reach.route, reach.route_positions))
                                        .c_str());
    } else {
        std::printf("exit: unreachable\n");
    }
    std::printf("soft-locks: %zu\n", reach.soft_locks.size());
    print_regions(reach.soft_locks, "states");
    std::printf("unreached: %.1f %% of the open space\n", reach.unreached_percent);
    print_regions(reach.unreached, "pixels");
    if (reach.has_dog) {
        std::printf("dog: reaches %.1f %% of the open space\n", reach.dog_reached_percent);
        if (reach.dog_strandings.empty()) {
            std::printf("dog: cannot be stranded\n");
        } else {
            std::printf("warning: the dog can be stranded where it never gets back to the "
                        "player's side: %zu\n",
                        reach.dog_strandings.size());
            print_regions(reach.dog_strandings, "states");
        }
    }
    return reach.exit_reachable && reach.soft_locks.empty();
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

bool write_script(const std::string& path, const level_check::ReachResult& reach,
                  uint32_t level_index) {
    std::ofstream out(path);
    out << "# The shortest way from level " << level_index << "'s start to its exit, found by\n"
        << "# level_check --reach: the exit fires in frame " << reach.exit_frames << ".\n"
        << "# Replay: build/tools/playthrough " << level_index << " " << path << "\n"
        << playthrough::format_script(reach.route);
    out.close();
    return static_cast<bool>(out);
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

bool write_preview(const level_check::Report& report, uint32_t level_index,
                   const level_check::ReachResult* reach, const level_check::SnagPlaces* snags,
                   const std::string& resources, const std::string& path) {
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
    if (!level_check::write_png(path, picture)) {
        std::fprintf(stderr, "cannot write the preview %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string file_path;
    std::string preview_path;
    std::string script_path;
    bool reach_wanted = false;
    bool snags_wanted = false;
    std::string resources = "resources";
    uint32_t level_index = level_check::LEVEL_UNKNOWN;
    bool level_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--level" && has_value) {
            const std::string value = argv[++i];
            if (value != "0" && value != "1") {
                return usage();
            }
            level_index = value == "0" ? 0 : 1;
            level_given = true;
        } else if (argument == "--preview" && has_value) {
            preview_path = argv[++i];
        } else if (argument == "--resources" && has_value) {
            resources = argv[++i];
        } else if (argument == "--script" && has_value) {
            script_path = argv[++i];
        } else if (argument == "--reach") {
            reach_wanted = true;
        } else if (argument == "--snags") {
            snags_wanted = true;
        } else if (file_path.empty() && argument.rfind("--", 0) != 0) {
            file_path = argument;
        } else {
            return usage();
        }
    }
    if (file_path.empty() || (!script_path.empty() && !reach_wanted)) {
        return usage();
    }
    std::ifstream file(file_path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", file_path.c_str());
        return 2;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (!level_given) {
        level_index = level_check::level_from_path(file_path);
    }
    const level_check::Report report =
        level_check::check_level(bytes.data(), bytes.size(), level_index);
    print_findings(report);
    std::printf("%s: %zu errors, %zu warnings\n", file_path.c_str(), report.errors(),
                report.warnings());
    bool playable = true;
    level_check::ReachResult reach;
    if (reach_wanted) {
        if (level_index == level_check::LEVEL_UNKNOWN) {
            std::fprintf(stderr, "--reach needs the level (--level 0 or --level 1): it starts "
                                 "from that level's start position\n");
            return 2;
        }
        ProgressLine progress;
        reach = level_check::search_reach(
            bytes.data(), bytes.size(), level_index,
            [&](uint32_t frame, size_t states) { progress.update("reach", frame, states); });
        progress.clear();
        playable = print_reach(reach);
        if (!script_path.empty() && reach.exit_reachable &&
            !write_script(script_path, reach, level_index)) {
            std::fprintf(stderr, "cannot write the script %s\n", script_path.c_str());
            return 2;
        }
    }
    level_check::SnagPlaces snags;
    if (snags_wanted) {
        snags = level_check::find_snag_places(bytes.data(), bytes.size());
        playable = print_snags(snags) && playable;
    }
    if (!preview_path.empty() && report.level.body_complete &&
        !write_preview(report, level_index, reach_wanted ? &reach : nullptr,
                       snags_wanted ? &snags : nullptr, resources, preview_path)) {
        return 2;
    }
    return report.errors() == 0 && playable ? 0 : 1;
}
