/*
 * Puts the same question to the old and the new walk, compares both with the exact open-space
 * test, and counts the outcomes in a Tally. Paths come from two sources: the sampler in snags.h,
 * through audit_room, and random meshes, through audit_random_meshes. The latter builds a mesh,
 * draws paths on it with random_path, and goes on to a fresh mesh after a fixed number of tries.
 * Both end in ask, which picks the walk, and in Tally::add, which sorts the answers. All random
 * choices come from one seeded generator, so adding, dropping or reordering a draw changes every
 * later mesh and path.
 */
#include "walk_audit.h"

#include "exact_geometry.h"
#include "level_file.h"
#include "snags.h"
#include "terrain_functions.h"
#include "walk_before.h"

#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace walk_audit {

// Each condition adds 0 or 1, with `open` as the truth. A path counts in changed_that_were_right
// when the old walk agreed with it and the new one does not: before = true, after = false, open =
// true also raises wrong_not_free_after. `linked` matters only when the new walk refuses an open
// path, so callers may pass true otherwise.
void Tally::add(bool before, bool after, bool open, bool linked) {
    ++paths;
    wrong_not_free_before += !before && open;
    wrong_free_before += before && !open;
    wrong_not_free_after += !after && open;
    wrong_free_after += after && !open;
    changed += before != after;
    changed_that_were_right += before != after && before == open;
    wrong_not_free_after_unlinked += !after && open && !linked;
}

// A counter added to Tally needs a line here too, or the totals over rooms and variants leave it
// out.
Tally& Tally::operator+=(const Tally& other) {
    paths += other.paths;
    wrong_not_free_before += other.wrong_not_free_before;
    wrong_free_before += other.wrong_free_before;
    wrong_not_free_after += other.wrong_not_free_after;
    wrong_free_after += other.wrong_free_after;
    changed += other.changed;
    changed_that_were_right += other.changed_that_were_right;
    wrong_not_free_after_unlinked += other.wrong_not_free_after_unlinked;
    return *this;
}

std::string describe(const char* name, const Tally& t) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "%-34s %10llu paths | before: %7llu wrong not free %7llu wrong free | after: "
                  "%7llu wrong not free (%llu unlinked) %7llu wrong free | changed %llu, of them "
                  "right before %llu",
                  name, static_cast<unsigned long long>(t.paths),
                  static_cast<unsigned long long>(t.wrong_not_free_before),
                  static_cast<unsigned long long>(t.wrong_free_before),
                  static_cast<unsigned long long>(t.wrong_not_free_after),
                  static_cast<unsigned long long>(t.wrong_not_free_after_unlinked),
                  static_cast<unsigned long long>(t.wrong_free_after),
                  static_cast<unsigned long long>(t.changed),
                  static_cast<unsigned long long>(t.changed_that_were_right));
    return line;
}

bool ask(Variant variant, bool before, const Triangle* terrain, uint32_t x0, uint32_t y0,
         uint32_t x1, uint32_t y1, uint32_t start_row) {
    // The moving walk takes a pointer to its cached rows, so it gets a one-entry local array.
    // Whatever it stores there ends with the call, and the old and new walks both begin in
    // start_row.
    const int32_t row = static_cast<int32_t>(start_row);
    int32_t rows[1] = {row};
    switch (variant) {
    case Variant::Probe:
        return before ? walk_before::place_free(terrain, x0, y0, x1, y1, row)
                      : place_free(terrain, x0, y0, x1, y1, row);
    case Variant::Moving:
        return before ? walk_before::place_free(terrain, x0, y0, x1, y1, rows, 0)
                      : place_free(terrain, x0, y0, x1, y1, rows, 0);
    case Variant::Sight:
        return before ? walk_before::line_free(terrain, x0, y0, x1, y1, start_row)
                      : line_free(terrain, x0, y0, x1, y1, start_row);
    }
    return false;
}

namespace {

constexpr uint32_t MESH_LEFT = 8;
constexpr uint32_t MESH_TOP = 8;

// Returns `count` strictly rising coordinates. About one gap in six is 1 to 3 wide, the others 8
// to 77.
std::vector<uint32_t> random_lines(std::mt19937* random, int count, uint32_t start) {
    std::vector<uint32_t> lines;
    uint32_t at = start;
    for (int k = 0; k < count; ++k) {
        lines.push_back(at);
        const uint32_t kind = (*random)() % 6;
        at += kind == 0 ? 1 + (*random)() % 3 : 8 + (*random)() % 70;
    }
    return lines;
}

void set_triangle_row(Triangle* terrain, uint32_t row, const uint32_t* a, const uint32_t* b,
                      const uint32_t* c) {
    // The last three words stay zero until link_neighbours replaces the table.
    const uint32_t words[TRIANGLE_WORDS] = {a[0], a[1], b[0], b[1], c[0], c[1], 0, 0, 0};
    std::memcpy(terrain[row], words, sizeof words);
}

bool flat(const uint32_t* a, const uint32_t* b, const uint32_t* c) {
    // Compares the two halves of the cross product of b - a and c - a; equal halves mean zero
    // area. Widening to int64_t first keeps differences negative where they should be, instead of
    // wrapping as uint32_t.
    return (int64_t{b[0]} - a[0]) * (int64_t{c[1]} - a[1]) ==
           (int64_t{c[0]} - a[0]) * (int64_t{b[1]} - a[1]);
}

// Gets the neighbour words by encoding the mesh as a level without tiles or objects and reading it
// back, so they are the ones a level file would carry. If either step fails, the mesh keeps its
// zero words. The static buffers make this unfit for concurrent calls.
void link_neighbours(RandomMesh* mesh) {
    static Room room;
    std::memcpy(room.terrain, mesh->terrain, sizeof room.terrain);
    room.triangle_count = mesh->triangle_count;
    static uint8_t bytes[MAX_ENCODED_LEVEL];
    const size_t length =
        encode_level(room.terrain, room.triangle_count, MAX_ROOM_WIDTH, MAX_ROOM_HEIGHT, room.tiles,
                     0, room.objects, 0, bytes, sizeof bytes);
    ByteSource source;
    source.data = bytes;
    source.size = length;
    static LevelBody body;
    if (length > 0 && read_level_body(&source, &body)) {
        std::memcpy(mesh->terrain, body.terrain, sizeof mesh->terrain);
    }
}

// Gives a value from 0 to below - 1. For below = 0 it returns 0 without drawing from the
// generator.
uint32_t pick(std::mt19937* random, uint32_t below) {
    return below == 0 ? 0 : (*random)() % below;
}

int64_t gcd(int64_t a, int64_t b) {
    return std::gcd(a < 0 ? -a : a, b < 0 ? -b : b);
}

} // namespace

void build_random_mesh(std::mt19937* random, RandomMesh* mesh) {
    std::memset(mesh->terrain, 0, sizeof mesh->terrain);
    // Row 0 holds no triangle but is counted, so the triangles are rows 1 to triangle_count - 1
    // and a count of 1 means an empty mesh.
    mesh->triangle_count = 1;
    const int columns = 3 + static_cast<int>(pick(random, 12));
    const int lines = 3 + static_cast<int>(pick(random, 10));
    const std::vector<uint32_t> xs = random_lines(random, columns, MESH_LEFT + pick(random, 4));
    const std::vector<uint32_t> ys = random_lines(random, lines, MESH_TOP);
    // Each point moves by less than a quarter of its smallest gap, so every
    // cell stays convex and the triangles never overlap.
    std::vector<uint32_t> points(2 * columns * lines);
    const bool jitter = pick(random, 2) == 0;
    for (int c = 0; c < columns; ++c) {
        for (int l = 0; l < lines; ++l) {
            uint32_t* p = &points[2 * (c * lines + l)];
            p[0] = xs[c];
            p[1] = ys[l];
            if (!jitter) {
                continue;
            }
            // The 99 stands in for a missing neighbour at the border. It exceeds the widest gap of
            // 77, so the real gap on the other side wins.
            const uint32_t gap_x =
                std::min(c > 0 ? xs[c] - xs[c - 1] : 99, c + 1 < columns ? xs[c + 1] - xs[c] : 99);
            const uint32_t gap_y =
                std::min(l > 0 ? ys[l] - ys[l - 1] : 99, l + 1 < lines ? ys[l + 1] - ys[l] : 99);
            // A gap of 10 gives (10 - 1) / 4 = 2, a shift of -2 to +2. Gaps of 1 to 3 give 0, so
            // slivers keep their width.
            const uint32_t room_x = (gap_x - 1) / 4;
            const uint32_t room_y = (gap_y - 1) / 4;
            // The first column keeps its x, and below the first line keeps its y, so the mesh
            // never reaches left of or above its starting lines.
            if (room_x > 0 && c > 0) {
                p[0] = p[0] - room_x + pick(random, 2 * room_x + 1);
            }
            if (room_y > 0 && l > 0) {
                p[1] = p[1] - room_y + pick(random, 2 * room_y + 1);
            }
        }
    }
    const uint32_t keep_percent = 65 + pick(random, 30);
    for (int c = 0; c + 1 < columns; ++c) {
        for (int l = 0; l + 1 < lines; ++l) {
            const uint32_t* a = &points[2 * (c * lines + l)];
            const uint32_t* b = &points[2 * ((c + 1) * lines + l)];
            const uint32_t* d = &points[2 * (c * lines + l + 1)];
            const uint32_t* e = &points[2 * ((c + 1) * lines + l + 1)];
            const bool falling = pick(random, 2) == 0;
            // A falling cut gives a-b-e and a-e-d, a rising one a-b-d and b-e-d. In all four the
            // corners run the same way round; keep that when reordering them.
            const uint32_t* halves[2][3] = {{a, b, falling ? e : d}, {falling ? a : b, e, d}};
            for (const auto& half : halves) {
                // The room check comes first, so a full table is never written past its end.
                if (mesh->triangle_count < TERRAIN_ROWS && pick(random, 100) < keep_percent &&
                    !flat(half[0], half[1], half[2])) {
                    set_triangle_row(mesh->terrain, mesh->triangle_count++, half[0], half[1],
                                     half[2]);
                }
            }
        }
    }
    // Must come after the last row is placed, since neighbours depend on which triangles were
    // kept.
    link_neighbours(mesh);
}

// Returns false, leaving *path untouched, when the mesh is empty, an end is out of range or no
// triangle holds the start. The caller then simply draws again.
bool random_path(std::mt19937* random, const RandomMesh& mesh, RandomPath* path) {
    if (mesh.triangle_count < 2) {
        return false;
    }
    const uint32_t* t = mesh.terrain[1 + pick(random, mesh.triangle_count - 1)];
    const int v = static_cast<int>(pick(random, 3));
    // Picks one of the other two corners: v = 2 gives 3 % 3 = 0 or 4 % 3 = 1.
    const int w = (v + 1 + static_cast<int>(pick(random, 2))) % 3;
    const int64_t ax = t[2 * v], ay = t[2 * v + 1], bx = t[2 * w], by = t[2 * w + 1];
    int64_t x0 = ax, y0 = ay;
    switch (pick(random, 3)) {
    case 0: // a vertex
        break;
    case 1: { // a lattice point on an edge
        // The gcd is the number of whole-pixel steps along the edge. From (10, 10) to (22, 16) it
        // is 6, each step is (2, 1), and k = 3 gives (16, 13); k = 0 and k = 6 give the ends.
        const int64_t g = gcd(bx - ax, by - ay);
        const int64_t k = g == 0 ? 0 : pick(random, static_cast<uint32_t>(g) + 1);
        if (g != 0) {
            x0 = ax + (bx - ax) / g * k;
            y0 = ay + (by - ay) / g * k;
        }
        break;
    }
    default: // a pixel near the triangle
        x0 = std::min({t[0], t[2], t[4]}) + pick(random, 80);
        y0 = std::min({t[1], t[3], t[5]}) + pick(random, 80);
        break;
    }
    const uint32_t* u = mesh.terrain[1 + pick(random, mesh.triangle_count - 1)];
    const int z = static_cast<int>(pick(random, 3));
    int64_t x1 = u[2 * z], y1 = u[2 * z + 1];
    switch (pick(random, 4)) {
    case 0:   // towards a vertex, and perhaps on past it
    case 1: { // along an edge of the start's own triangle
        const int64_t dx = pick(random, 2) ? x1 - x0 : bx - ax;
        const int64_t dy = pick(random, 2) ? y1 - y0 : by - ay;
        const int64_t g = gcd(dx, dy);
        if (g != 0) {
            // With (dx, dy) = (12, 6), g is 6 and k runs from 1 to 12: k = 6 covers the whole
            // vector, larger values go past it. The 400 caps the number of steps.
            const int64_t k =
                1 + pick(random, static_cast<uint32_t>(std::min<int64_t>(2 * g, 400)));
            x1 = x0 + dx / g * k;
            y1 = y0 + dy / g * k;
        }
        break;
    }
    case 2: // to the vertex itself
        break;
    default: // a few pixels, as the player's corners move
        x1 = x0 + static_cast<int64_t>(pick(random, 13)) - 6;
        y1 = y0 + static_cast<int64_t>(pick(random, 13)) - 6;
        break;
    }
    // Negative values must go before the casts to uint32_t below, where they would wrap to huge
    // coordinates. The start needs no upper bound here, as it must lie in a triangle of the mesh.
    if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0 || x1 > 2000 || y1 > 2000) {
        return false;
    }
    // Any row that holds the start may be the cached one.
    uint32_t holding[TERRAIN_ROWS];
    uint32_t found = 0;
    for (uint32_t row = 1; row < mesh.triangle_count; ++row) {
        if (in_triangle(mesh.terrain, row, static_cast<uint32_t>(x0), static_cast<uint32_t>(y0))) {
            holding[found++] = row;
        }
    }
    if (found == 0) {
        return false;
    }
    *path = {static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1),
             static_cast<uint32_t>(y1), holding[pick(random, found)]};
    return true;
}

Tally audit_room(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                 uint32_t room_height) {
    Tally tally;
    level_check::sample_player_paths(
        terrain, triangle_count, room_width, room_height,
        [&](const level_check::SampledPath& path) {
            const Variant variant =
                path.kind == level_check::PathKind::Move ? Variant::Moving : Variant::Probe;
            const uint32_t x = static_cast<uint32_t>(path.x);
            const uint32_t y = static_cast<uint32_t>(path.y);
            const uint32_t tx = static_cast<uint32_t>(path.x + path.dx);
            const uint32_t ty = static_cast<uint32_t>(path.y + path.dy);
            const bool before = ask(variant, true, terrain, x, y, tx, ty, path.start_row);
            const bool after = ask(variant, false, terrain, x, y, tx, ty, path.start_row);
            // The linked-space test runs only for an open path that the new walk refuses, the one
            // case where Tally::add reads the result.
            const bool linked =
                after || !path.open ||
                segment_in_linked_space(terrain, triangle_count, x, y, tx, ty, path.start_row);
            tally.add(before, after, path.open, linked);
        });
    return tally;
}

// Adds to the tallies as they are passed in, without clearing them; the index is the numeric value
// of Variant.
void audit_random_meshes(uint32_t seed, uint64_t paths, Tally tallies[3]) {
    std::mt19937 random(seed);
    static RandomMesh mesh;
    constexpr uint64_t PATHS_PER_MESH = 2000;
    uint64_t done = 0;
    while (done < paths) {
        build_random_mesh(&random, &mesh);
        // Rejected draws use up tries as well, so a mesh with no usable path is left after 2000 of
        // them instead of holding the loop forever.
        for (uint64_t k = 0; k < PATHS_PER_MESH && done < paths; ++k) {
            RandomPath path;
            if (!random_path(&random, mesh, &path)) {
                continue;
            }
            ++done;
            const bool open = segment_in_open_space(mesh.terrain, mesh.triangle_count, path.x0,
                                                    path.y0, path.x1, path.y1);
            for (int v = 0; v < 3; ++v) {
                const Variant variant = static_cast<Variant>(v);
                // Probes and moves to x of 3 or less are left out, as in sample_player_paths,
                // because the walk's left margin refuses them by design. Sight lines still count,
                // so the three tallies can differ in their number of paths.
                if (variant != Variant::Sight && path.x1 <= 3) {
                    continue;
                }
                const bool before = ask(variant, true, mesh.terrain, path.x0, path.y0, path.x1,
                                        path.y1, path.start_row);
                const bool after = ask(variant, false, mesh.terrain, path.x0, path.y0, path.x1,
                                       path.y1, path.start_row);
                const bool linked =
                    after || !open ||
                    segment_in_linked_space(mesh.terrain, mesh.triangle_count, path.x0, path.y0,
                                            path.x1, path.y1, path.start_row);
                tallies[v].add(before, after, open, linked);
            }
        }
    }
}

} // namespace walk_audit
