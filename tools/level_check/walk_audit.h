// Measures the collision walk against the exact geometry, before the mend
// (walk_before) and after it (the game's walk), on the shipped rooms and on
// random meshes. The walk_audit tool prints the figures; tests use the same
// pieces on smaller samples.
#pragma once

#include "room.h"

#include <cstdint>
#include <random>
#include <string>

namespace walk_audit {

// Tallies of one set of paths, answered by the old and the new walk.
struct Tally {
    uint64_t paths = 0;
    uint64_t wrong_not_free_before = 0;
    uint64_t wrong_free_before = 0;
    uint64_t wrong_not_free_after = 0;
    uint64_t wrong_free_after = 0;
    uint64_t changed = 0;
    uint64_t changed_that_were_right = 0;
    // Wrong "not free" answers left after the mend whose path is open only
    // through triangles that no neighbour word links (they meet at a point).
    uint64_t wrong_not_free_after_unlinked = 0;

    void add(bool before, bool after, bool open, bool linked);
    Tally& operator+=(const Tally& other);
};

std::string describe(const char* name, const Tally& tally);

enum class Variant { Probe, Moving, Sight };

// The answer of one variant of the old (before = true) or new walk.
bool ask(Variant variant, bool before, const Triangle* terrain, uint32_t x0, uint32_t y0,
         uint32_t x1, uint32_t y1, uint32_t start_row);

// A random conforming mesh with the writer's neighbour words: a grid of
// points, some spacings of 1 to 3 pixels (slivers), some rows and columns
// jittered and some left straight (long straight edges, vertices shared by
// up to eight triangles), each cell cut along a random diagonal, and about a
// quarter of the triangles left out as rock (walls, and cells that meet at
// a single vertex).
struct RandomMesh {
    Triangle terrain[TERRAIN_ROWS];
    uint32_t triangle_count;
};
void build_random_mesh(std::mt19937* random, RandomMesh* mesh);

// One path on a random mesh: from a vertex, a point on an edge or a pixel
// inside, towards a vertex, along an edge or through a vertex and on, or a
// few pixels in any direction; the start row is any row holding the start.
struct RandomPath {
    uint32_t x0, y0, x1, y1;
    uint32_t start_row;
};
bool random_path(std::mt19937* random, const RandomMesh& mesh, RandomPath* path);

// Every path the player's box asks about in a room (see snags.h), as the
// old and the new walk answer it.
Tally audit_room(const Triangle* terrain, uint32_t triangle_count, uint32_t room_width,
                 uint32_t room_height);

// `paths` random paths on fresh random meshes, per variant.
void audit_random_meshes(uint32_t seed, uint64_t paths, Tally tallies[3]);

} // namespace walk_audit
