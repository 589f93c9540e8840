// The playability search: small rooms that break one rule each are reported
// for that reason at that place, and the routes it finds are real ones.
#include "fixtures/game/hostile_rooms.h"
#include "fixtures/game/player_harness.h"
#include "frame_halves.h"
#include "globals.h"
#include "level_fixture.h"
#include "playthrough.h"
#include "reach.h"
#include "room_builder.h"
#include "room_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using level_check::ReachResult;
using level_check::Region;

// Level 1's start (20, 180) drops into a pocket at the west end; from there a
// corridor too low to jump in (56 pixels) runs east. Low corridors keep the
// searches small.
const char* const POCKET = "size 640 480\ntileset cave\noutline\n  0 150   60 150   60 180";

// A shaft 30 wide under a chamber tall enough to jump it, with a ledge on its
// east wall 100 below the rim, and whatever objects are given beside the exit.
std::string shaft_room(const std::string& objects) {
    return std::string(POCKET) +
           "  260 180   260 120   370 120   370 180   640 180   640 236   330 236   330 340"
           "  326 340   327 350   330 350   330 440   300 440   300 236   0 236\nend\n" +
           objects + "exit 620 213\n";
}

// A chamber with a 120-pixel wall on its east side and the exit beyond it.
std::string high_wall_room() {
    return std::string(POCKET) + "  300 180   300 40   360 40   360 60   640 60   640 116   360 116"
                                 "  360 236   0 236\nend\nexit 620 93\n";
}

// A pit 60 wide and 150 deep under a chamber tall enough to jump it.
std::string pit_room() {
    return std::string(POCKET) +
           "  260 180   260 120   400 120   400 180   640 180   640 236"
           "  360 236   360 386   300 386   300 236   0 236\nend\nexit 620 213\n";
}

std::vector<uint8_t> built(const std::string& text) {
    static rooms::RoomSource source;
    static Room room;
    rooms::BuildReport report;
    std::string error;
    EXPECT_TRUE(rooms::parse_room_source(text, &source, &error)) << error;
    EXPECT_TRUE(rooms::build_room(source, &room, &report, &error)) << error;
    return fixture::encoded(room);
}

ReachResult reach_of(const std::string& text) {
    const std::vector<uint8_t> bytes = built(text);
    return level_check::search_reach(bytes.data(), bytes.size(), 1);
}

bool inside(const Region& region, int32_t x, int32_t y) {
    return region.left <= x && x <= region.right && region.top <= y && y <= region.bottom;
}

// The found route, replayed by the playthrough up to the frame before the
// one in which the exit fires: the exit then fires.
void expect_route_reaches_exit(const std::string& text, const ReachResult& reach) {
    const std::vector<uint8_t> bytes = built(text);
    static playthrough::Session session;
    ASSERT_TRUE(session.start_from(bytes.data(), bytes.size(), 1));
    std::vector<playthrough::Step> steps = reach.route;
    ASSERT_FALSE(steps.empty());
    if (--steps.back().frames == 0) {
        steps.pop_back();
    }
    uint32_t frames = 0;
    for (const playthrough::Step& step : steps) {
        EXPECT_EQ(mygotoroom.step(), EXIT_STAY) << "fired early, before frame " << frames + 1;
        session.run(step);
        frames += step.frames;
    }
    EXPECT_EQ(frames + 1, reach.exit_frames);
    EXPECT_NE(mygotoroom.step(), EXIT_STAY)
        << "at (" << session.snapshot().x << ", " << session.snapshot().y << ")";
}

TEST(Reach, AnOpenCorridorIsPlayableAndItsRouteReplays) {
    const std::string room =
        std::string(POCKET) + "  200 180   200 236   0 236\nend\nexit 70 213\n";
    const ReachResult reach = reach_of(room);
    ASSERT_TRUE(reach.loaded);
    EXPECT_TRUE(reach.complete);
    ASSERT_TRUE(reach.exit_reachable);
    EXPECT_TRUE(reach.soft_locks.empty());
    EXPECT_EQ(reach.exit_level, 0u) << "walking out at the west side";
    expect_route_reaches_exit(room, reach);
    // The corridor's far end is covered by the player's box; the space above
    // the pocket's start box is not all reachable.
    EXPECT_TRUE(reach.reached.at(190, 200));
    EXPECT_FALSE(reach.reached.at(150, 100)) << "rock";
}

// A room entered through another's exit keeps the speeds the player had
// there: the search starts from such arrivals, placed at the room's start,
// and hands on the players its own exit lets go, with where they go.
TEST(Reach, ArrivalsStartAtTheRoomsStartWithTheirOwnSpeeds) {
    const std::vector<uint8_t> bytes =
        built(std::string(POCKET) + "  200 180   200 236   0 236\nend\nexit 70 213\n");
    std::vector<std::pair<uint32_t, Player>> leaving;
    const ReachResult from_start = level_check::search_arrivals(bytes.data(), bytes.size(), 1, true,
                                                                {}, level_check::ReachProgress(),
                                                                level_check::SearchWay(), &leaving);
    ASSERT_TRUE(from_start.exit_reachable);
    ASSERT_FALSE(leaving.empty());
    for (const auto& exit : leaving) {
        EXPECT_EQ(exit.first, 0u) << "the west side leads to level 0";
        EXPECT_LT(exit.second.get_hspeed(), 0) << "walking out west";
    }
    Player arrival;
    arrival.set_xy(600, 300);
    PlayerTestAccess::set_speeds(&arrival, 3.0, 2.0);
    const ReachResult arrived = level_check::search_arrivals(
        bytes.data(), bytes.size(), 1, false, {arrival}, level_check::ReachProgress(),
        level_check::SearchWay(), nullptr);
    ASSERT_TRUE(arrived.exit_reachable);
    ASSERT_FALSE(arrived.route_positions.empty());
    EXPECT_EQ(arrived.route_positions[0], std::make_pair(20, 180)) << "placed at the start";
    EXPECT_NE(arrived.states, from_start.states) << "falling and running east from the start";
    EXPECT_NE(arrived.exit_frames, from_start.exit_frames);
}

TEST(Reach, AnExitBehindAWallTooHighToJumpIsUnreachable) {
    // A chamber with a 120-pixel wall on its east side: a high jump rises 72.
    const std::string room = high_wall_room();
    const ReachResult reach = reach_of(room);
    ASSERT_TRUE(reach.loaded);
    EXPECT_FALSE(reach.exit_reachable);
    ASSERT_FALSE(reach.unreached.empty());
    EXPECT_TRUE(inside(reach.unreached[0], 620, 93)) << "the platform beyond the wall";
    EXPECT_FALSE(reach.reached.at(500, 90));
}

TEST(Reach, APitWithoutALedgeIsASoftLock) {
    // A pit 60 wide and 150 deep under a chamber tall enough to jump it.
    const std::string room = pit_room();
    const ReachResult reach = reach_of(room);
    ASSERT_TRUE(reach.loaded);
    ASSERT_TRUE(reach.exit_reachable) << "jumping the pit";
    expect_route_reaches_exit(room, reach);
    ASSERT_EQ(reach.soft_locks.size(), 1u);
    const Region& pit = reach.soft_locks[0];
    EXPECT_TRUE(inside(pit, 330, 363)) << "standing on the pit's floor";
    EXPECT_GE(pit.x, 300 - 12);
    EXPECT_LE(pit.x, 360 + 12);
    EXPECT_TRUE(reach.soft_locked.at(330, 370));
    EXPECT_FALSE(reach.soft_locked.at(100, 210)) << "the corridor is not locked";
}

TEST(Reach, ALedgeThatLeadsNowhereIsASoftLockWhereThePlayerHangs) {
    // Hanging from the shaft's ledge, neither the pull-up's throw nor letting
    // go gets the player out.
    const ReachResult reach = reach_of(shaft_room(""));
    ASSERT_TRUE(reach.loaded);
    ASSERT_TRUE(reach.exit_reachable) << "jumping the shaft";
    ASSERT_EQ(reach.soft_locks.size(), 1u);
    const Region& shaft = reach.soft_locks[0];
    ASSERT_TRUE(shaft.hangs);
    EXPECT_GE(shaft.hanging_x - 12, 300) << "inside the shaft";
    EXPECT_LE(shaft.hanging_x + 12, 330);
    const int32_t top_corner_y = shaft.hanging_y - 23;
    EXPECT_GE(top_corner_y, 340 - 4) << "the top corner rests just above the ledge";
    EXPECT_LE(top_corner_y, 340);
}

TEST(Reach, ADogThatDropsWhereThePlayerCannotFollowCanBeStranded) {
    // East of x 400 the floor drops 10 pixels, one more than the dog climbs,
    // into a tunnel 40 high: room for the dog, not for the player.
    const std::string room = std::string(POCKET) +
                             "  400 180   400 206   640 206   640 246   400 246   400 236"
                             "  0 236\nend\ndog 300 223\nexit 70 213\n";
    const ReachResult reach = reach_of(room);
    ASSERT_TRUE(reach.loaded);
    ASSERT_TRUE(reach.has_dog);
    EXPECT_TRUE(reach.soft_locks.empty());
    ASSERT_EQ(reach.dog_strandings.size(), 1u);
    EXPECT_TRUE(inside(reach.dog_strandings[0], 500, 233)) << "in the tunnel";
    EXPECT_TRUE(reach.dog_reached.at(500, 233));
    EXPECT_FALSE(reach.reached.at(500, 233));
}

TEST(Reach, ADogOnThePlayersFloorCannotBeStranded) {
    const std::string room =
        std::string(POCKET) + "  400 180   400 236   0 236\nend\ndog 300 223\nexit 70 213\n";
    const ReachResult reach = reach_of(room);
    ASSERT_TRUE(reach.has_dog);
    EXPECT_TRUE(reach.dog_strandings.empty());
    EXPECT_GT(reach.dog_reached_percent, 35.0) << "its whole floor";
}

bool same_regions(const std::vector<Region>& a, const std::vector<Region>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Region& p, const Region& q) {
        return p.x == q.x && p.y == q.y && p.left == q.left && p.right == q.right &&
               p.top == q.top && p.bottom == q.bottom && p.size == q.size && p.how == q.how;
    });
}

void expect_same_findings(const ReachResult& quick, const ReachResult& reference) {
    EXPECT_EQ(quick.states, reference.states);
    EXPECT_EQ(quick.complete, reference.complete);
    EXPECT_EQ(quick.exit_reachable, reference.exit_reachable);
    EXPECT_EQ(quick.exit_frames, reference.exit_frames);
    EXPECT_EQ(playthrough::format_script(quick.route), playthrough::format_script(reference.route));
    EXPECT_TRUE(same_regions(quick.soft_locks, reference.soft_locks));
    EXPECT_TRUE(same_regions(quick.unreached, reference.unreached));
    EXPECT_EQ(quick.reached.cells, reference.reached.cells);
    EXPECT_EQ(quick.soft_locked.cells, reference.soft_locked.cells);
    EXPECT_TRUE(same_regions(quick.dog_strandings, reference.dog_strandings));
}

// The quick ways (only held keys that give a new speed; a free player's
// frame from its two halves, each shared; several threads; soft-locks found
// by sweeps) find exactly what trying every key combination with the game's
// whole frame on one thread, and the graph's components, find: the same
// graph, state by state and move by move, so the same route, soft-locks and
// reach.
TEST(Reach, TheQuickWaysFindExactlyWhatTheStraightforwardSearchFinds) {
    using level_check::Frames;
    using level_check::HeldKeys;
    level_check::SearchWay reference_way{HeldKeys::EveryCombination, Frames::Whole};
    reference_way.jobs = 1;
    reference_way.goal_reach = level_check::GoalReach::ByComponents;
    auto on = [](level_check::SearchWay way, int jobs) {
        way.jobs = jobs;
        return way;
    };
    // A shaft with a ledge, a soft-lock, a dog and an exit, and a ledge that
    // leads nowhere: every part of the search has something to find.
    const std::string rooms[] = {
        shaft_room("dog 100 223\n"),
        pit_room(),
        high_wall_room(),
    };
    for (const std::string& room : rooms) {
        const std::vector<uint8_t> bytes = built(room);
        const ReachResult reference = level_check::search_reach(
            bytes.data(), bytes.size(), 1, level_check::ReachProgress(), reference_way);
        ASSERT_TRUE(reference.loaded);
        EXPECT_EQ(reference.halves, 0u);
        for (const level_check::SearchWay way :
             {on({HeldKeys::NewSpeedsOnly, Frames::Whole}, 1),
              on({HeldKeys::EveryCombination, Frames::InHalves}, 1), on({}, 1), on({}, 2),
              on({}, 3), on({}, 8), on({HeldKeys::EveryCombination, Frames::Whole}, 5)}) {
            SCOPED_TRACE(way.jobs);
            const ReachResult quick = level_check::search_reach(bytes.data(), bytes.size(), 1,
                                                                level_check::ReachProgress(), way);
            EXPECT_EQ(quick.graph_digest, reference.graph_digest);
            expect_same_findings(quick, reference);
            if (way.frames == Frames::InHalves) {
                EXPECT_GT(quick.halves, 0u);
            }
        }
    }
}

// The first `frames` frames from `start` searched with frames from halves
// and with whole frames find the same; the former's result.
ReachResult expect_halves_find_what_whole_frames_find(const std::vector<uint8_t>& bytes,
                                                      uint32_t start, uint32_t frames) {
    level_check::SearchWay whole{level_check::HeldKeys::NewSpeedsOnly, level_check::Frames::Whole,
                                 frames};
    whole.jobs = 1;
    level_check::SearchWay halves = whole;
    halves.frames = level_check::Frames::InHalves;
    // On more threads than the first frames split into.
    halves.jobs = 16;
    const ReachResult reference = level_check::search_reach(bytes.data(), bytes.size(), start,
                                                            level_check::ReachProgress(), whole);
    EXPECT_TRUE(reference.loaded);
    const ReachResult quick = level_check::search_reach(bytes.data(), bytes.size(), start,
                                                        level_check::ReachProgress(), halves);
    EXPECT_EQ(quick.graph_digest, reference.graph_digest);
    expect_same_findings(quick, reference);
    return quick;
}

// Where a frame's walks run long (a floor two pixels thick under the box's
// top corners: every push off the ledge runs along the whole floor; a row
// inside another that shares its bottom edge), some kept steps would take a
// frame past its walk budget: those run in the frame, and the search still
// finds exactly the same.
TEST(Reach, FramesTooLongForHalvesAreRunWholeAndFindTheSame) {
    static Room room;
    const std::vector<uint8_t> rooms[] = {
        (fixture::thin_floor_room(&room), fixture::encoded(room)),
        (fixture::overlapping_rows_room(&room), fixture::encoded(room)),
    };
    size_t too_long = 0;
    for (const std::vector<uint8_t>& bytes : rooms) {
        const ReachResult quick = expect_halves_find_what_whole_frames_find(bytes, 1, 40);
        std::printf("%zu states, %zu steps run in their frames for the budget\n", quick.states,
                    quick.whole_for_budget);
        too_long += quick.whole_for_budget;
    }
    EXPECT_GT(too_long, 0u) << "some step ran in its frame for the walk budget";
}

// The same on the shipped rooms, from both starts, over the first frames:
// ledges, steps, pits and the dog's floor, at hundreds of thousands of states.
TEST(Reach, TheFrameHalvesFindExactlyWhatWholeFramesFindInTheShippedRooms) {
    for (const char* level : {"resources/level0", "resources/level1"}) {
        const std::vector<uint8_t> bytes = fixture::read_file(level);
        ASSERT_FALSE(bytes.empty()) << "run from the repository root";
        for (uint32_t start = 0; start < 2; ++start) {
            SCOPED_TRACE(level);
            const ReachResult quick = expect_halves_find_what_whole_frames_find(bytes, start, 60);
            EXPECT_FALSE(quick.complete);
            EXPECT_GT(quick.states, 100000u);
        }
    }
}

void set_row(Room* room, uint32_t row, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2,
             uint32_t x3, uint32_t y3) {
    fixture::set_vertices(room->terrain, row, x1, y1, x2, y2, x3, y3);
    room->triangle_count = std::max(room->triangle_count, row + 1);
}

// A corridor whose two halves meet at x 320, where the east half has a
// vertex in the middle of the shared line: no whole edge is shared, so the
// walk cannot cross what is open space.
TEST(Snags, AVertexInTheMiddleOfAnEdgeIsARefusedOpenPathThere) {
    static Room room;
    room = Room();
    room.room_width = 640;
    room.room_height = 480;
    set_row(&room, 1, 0, 100, 320, 100, 0, 236);
    set_row(&room, 2, 320, 100, 320, 236, 0, 236);
    set_row(&room, 3, 320, 100, 640, 100, 320, 168);
    set_row(&room, 4, 320, 168, 640, 100, 640, 236);
    set_row(&room, 5, 320, 168, 640, 236, 320, 236);
    const std::vector<uint8_t> bytes = fixture::encoded(room);
    const level_check::SnagPlaces snags = level_check::find_snag_places(bytes.data(), bytes.size());
    ASSERT_TRUE(snags.loaded);
    EXPECT_GT(snags.moves, 0u);
    EXPECT_GT(snags.refused_open, 0u);
    EXPECT_EQ(snags.through_solid, 0u);
    ASSERT_EQ(snags.refused.size(), 1u) << "one place";
    const Region& seam = snags.refused[0];
    EXPECT_GE(seam.left, 320 - 1);
    EXPECT_LE(seam.right, 320 + 1);
    EXPECT_GE(seam.top, 100);
    EXPECT_LE(seam.bottom, 236);
    EXPECT_NE(seam.how.find("corner"), std::string::npos) << seam.how;
}

TEST(Snags, AWellMadeRoomHasNone) {
    const std::vector<uint8_t> bytes =
        built(std::string(POCKET) + "  200 180   200 236   0 236\nend\nexit 70 213\n");
    const level_check::SnagPlaces snags = level_check::find_snag_places(bytes.data(), bytes.size());
    ASSERT_TRUE(snags.loaded);
    EXPECT_GT(snags.probes, 0u);
    EXPECT_EQ(snags.refused_open, 0u);
    EXPECT_EQ(snags.through_solid, 0u);
}

// Free players met in random play of a room from both starts, each as its
// frame's halves find it: steered, before the horizontal move.
std::vector<Player> free_players_in_play(playthrough::Session& session,
                                         const std::vector<uint8_t>& bytes) {
    std::vector<Player> players;
    std::mt19937 random(7);
    {
        for (uint32_t start = 0; start < 2; ++start) {
            session.start_from(bytes.data(), bytes.size(), start);
            for (int frame = 0; frame < 3000; ++frame) {
                const unsigned roll = random();
                session.hold('a', roll % 3 == 0);
                session.hold('d', roll % 3 == 1);
                session.hold('w', (roll >> 4) % 2 == 0);
                if ((roll >> 8) % 9 == 0) {
                    session.press("wsad"[(roll >> 12) % 4]);
                }
                Player steered = myplayer;
                const bool free = !steered.get_hanging_l() && !steered.get_hanging_r() &&
                                  !steered.get_attacking() &&
                                  steered.get_sprite_index() != SPRITE_HANG &&
                                  steered.get_my_triangle(0) != -1;
                session.frame();
                if (free) {
                    steered.set_hspeed(steer(steered.get_hspeed(), roll % 3 == 1, roll % 3 == 0,
                                             PLAYER_ACCELERATION, PLAYER_FRICTION,
                                             PLAYER_MAX_SPEED));
                    players.push_back(steered);
                }
            }
        }
    }
    return players;
}

struct HalfOutcome {
    int x, y;
    double hspeed, vspeed;
    int rows[4];
    bool hanging_l, hanging_r, attacking, stands;
    int sprite;
    uint64_t steps;
};

HalfOutcome outcome_of(const Player& player, const Triangle* terrain) {
    HalfOutcome o{player.get_x(),
                  player.get_y(),
                  player.get_hspeed(),
                  player.get_vspeed(),
                  {},
                  player.get_hanging_l(),
                  player.get_hanging_r(),
                  player.get_attacking(),
                  player.on_ground(terrain),
                  player.get_sprite_index(),
                  player.budget_taken()};
    for (int corner = 0; corner < 4; ++corner) {
        o.rows[corner] = player.get_my_triangle(corner);
    }
    return o;
}

void expect_same(const HalfOutcome& a, const HalfOutcome& b, bool whole_hspeed, const char* half) {
    EXPECT_EQ(a.x, b.x) << half;
    EXPECT_EQ(a.y, b.y) << half;
    EXPECT_EQ(whole_hspeed ? a.hspeed : a.hspeed == 0, whole_hspeed ? b.hspeed : b.hspeed == 0)
        << half;
    EXPECT_EQ(a.vspeed, b.vspeed) << half;
    EXPECT_EQ(std::vector<int>(a.rows, a.rows + 4), std::vector<int>(b.rows, b.rows + 4)) << half;
    EXPECT_EQ(a.hanging_l, b.hanging_l) << half;
    EXPECT_EQ(a.hanging_r, b.hanging_r) << half;
    EXPECT_EQ(a.attacking, b.attacking) << half;
    EXPECT_EQ(a.stands, b.stands) << half;
    EXPECT_EQ(a.sprite, b.sprite) << half;
    EXPECT_EQ(a.steps, b.steps) << half;
}

// The search keeps each step of a free player's frame under what the step
// reads (FrameHalves' keys): two players that agree on a step's key but on
// nothing else must come out of that step alike in everything the search's
// states tell apart. A step that starts reading something its key leaves
// out shows here.
TEST(Reach, AKeptHalfReadsNothingItsKeyLeavesOut) {
    static playthrough::Session session;
    size_t tried = 0;
    size_t grabs = 0;
    for (const char* level : {"resources/level0", "resources/level1"}) {
        const std::vector<uint8_t> bytes = fixture::read_file(level);
        ASSERT_FALSE(bytes.empty()) << "run from the repository root";
        const std::vector<Player> players = free_players_in_play(session, bytes);
        const Triangle* room = session.state().terrain;
        for (const Player& player : players) {
            ++tried;
            Player across = player;
            across.leave_budget(PLAYER_FRAME_WALK_STEPS);
            Player other = across;
            PlayerTestAccess::set_speeds(&other, -across.get_hspeed() + 2.6,
                                         across.get_vspeed() + 1.4);
            PlayerTestAccess::set_image_index(&other, 3);
            PlayerTestAccess::set_weapon(&other, 1 - across.get_weapon());
            PlayerTestAccess::set_facing(&other, !across.get_facing());
            other.set_animated(!across.get_animated());
            const int step = across.get_hspeed() < 0 ? -1 : 1;
            ASSERT_EQ(level_check::FrameHalves::pixel_key(across, step),
                      level_check::FrameHalves::pixel_key(other, step));
            const Player::AcrossPixel did = across.walk_across_pixel(room, step);
            const Player::AcrossPixel other_did = other.walk_across_pixel(room, step);
            EXPECT_EQ(did.refused, other_did.refused);
            EXPECT_EQ(did.rose, other_did.rose);
            HalfOutcome a = outcome_of(across, room), b = outcome_of(other, room);
            // A pixel keeps each player's vertical speed and sprite, and its
            // horizontal speed unless it grabs a ledge.
            EXPECT_EQ(b.vspeed, player.get_vspeed() + 1.4);
            b.vspeed = a.vspeed;
            b.sprite = a.sprite;
            const bool grabbed = across.get_hanging_l() || across.get_hanging_r();
            grabs += grabbed;
            EXPECT_EQ(a.hspeed, grabbed ? 0.0 : player.get_hspeed());
            b.hspeed = a.hspeed;
            expect_same(a, b, true, "a pixel across");
            if (grabbed) {
                EXPECT_EQ(across.get_facing(), other.get_facing());
                EXPECT_EQ(across.get_animated(), other.get_animated());
            }

            Player footing = across;
            footing.leave_budget(PLAYER_FRAME_WALK_STEPS);
            Player alike = footing;
            PlayerTestAccess::set_speeds(&alike, footing.get_hspeed() + 1.1,
                                         footing.get_vspeed() - 2.2);
            ASSERT_EQ(level_check::FrameHalves::footing_key(footing),
                      level_check::FrameHalves::footing_key(alike));
            EXPECT_EQ(footing.on_ground(room), alike.on_ground(room));
            EXPECT_EQ(footing.budget_taken(), alike.budget_taken());
            const int above = footing.get_y() - PLAYER_JUMP_CLEARANCE;
            ASSERT_EQ(level_check::FrameHalves::clearance_key(footing, footing.get_x(), above),
                      level_check::FrameHalves::clearance_key(alike, alike.get_x(), above));
            EXPECT_EQ(footing.pl_place_free(room, footing.get_x(), above),
                      alike.pl_place_free(room, alike.get_x(), above));
            EXPECT_EQ(footing.budget_taken(), alike.budget_taken());

            Player down = across;
            down.leave_budget(PLAYER_FRAME_WALK_STEPS);
            Player twin = down;
            const double h = down.get_hspeed();
            PlayerTestAccess::set_speeds(&twin, h == 0 ? 0 : h + (h > 0 ? 1.3 : -1.3),
                                         down.get_vspeed());
            PlayerTestAccess::set_facing(&twin, !down.get_facing());
            twin.set_animated(!down.get_animated());
            ASSERT_EQ(level_check::FrameHalves::down_key(down),
                      level_check::FrameHalves::down_key(twin));
            down.run_down(room);
            twin.run_down(room);
            expect_same(outcome_of(down, room), outcome_of(twin, room), false, "down");
            if (HasFailure()) {
                return;
            }
        }
    }
    EXPECT_GT(tried, 5000u);
    EXPECT_GT(grabs, 0u);
}

// The default grid merges speeds that differ; the lattice only those a
// double's rounding tells apart. On these rooms both come to the same
// verdicts. (The exact key, which merges nothing, takes the shaft room past
// forty million states: sums of 0.2 and 0.15 drift apart.)
TEST(Reach, TheGridAndTheLatticeGiveTheSameVerdictsHere) {
    using level_check::SpeedKey;
    const std::string rooms[] = {shaft_room("dog 100 223\n"), pit_room(), high_wall_room()};
    for (const std::string& room : rooms) {
        const std::vector<uint8_t> bytes = built(room);
        ReachResult found[2];
        for (const SpeedKey key : {SpeedKey::Grid, SpeedKey::Lattice}) {
            level_check::SearchWay way;
            way.key = key;
            found[static_cast<int>(key)] = level_check::search_reach(
                bytes.data(), bytes.size(), 1, level_check::ReachProgress(), way);
        }
        std::printf("states: grid %zu, lattice %zu\n", found[0].states, found[1].states);
        {
            const int key = 1;
            ASSERT_TRUE(found[key].complete);
            EXPECT_EQ(found[key].exit_reachable, found[0].exit_reachable);
            EXPECT_EQ(found[key].exit_frames, found[0].exit_frames);
            EXPECT_EQ(found[key].soft_locks.size(), found[0].soft_locks.size());
            EXPECT_EQ(found[key].dog_strandings.size(), found[0].dog_strandings.size());
            EXPECT_GE(found[key].states, found[0].states);
        }
    }
}

// A search that reaches a limit stops there, says which, and keeps what it
// found; the states it never followed count as neither soft-locked nor able
// to leave.
TEST(Reach, ASearchStopsAtItsLimitsAndSaysWhere) {
    const std::vector<uint8_t> bytes = built(shaft_room("dog 100 223\n"));
    const ReachResult whole = level_check::search_reach(bytes.data(), bytes.size(), 1);
    ASSERT_TRUE(whole.complete);
    ASSERT_GT(whole.states, 1000u);

    level_check::SearchWay few_states;
    few_states.state_limit = whole.states / 3;
    const ReachResult cut = level_check::search_reach(bytes.data(), bytes.size(), 1,
                                                      level_check::ReachProgress(), few_states);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.limit, "the state limit of " + std::to_string(few_states.state_limit));
    EXPECT_GT(cut.states, few_states.state_limit);
    EXPECT_LT(cut.states, whole.states);
    EXPECT_GT(cut.stopped_at_frame, 0u);
    EXPECT_TRUE(cut.soft_locks.empty()) << "unfollowed states are not locked";

    level_check::SearchWay little_memory;
    little_memory.memory_limit = 1;
    const ReachResult starved = level_check::search_reach(
        bytes.data(), bytes.size(), 1, level_check::ReachProgress(), little_memory);
    EXPECT_FALSE(starved.complete);
    EXPECT_EQ(starved.limit, "the memory limit of 0 MB");
    EXPECT_EQ(starved.stopped_at_frame, 0u);
    EXPECT_EQ(starved.states, 1u);
}

TEST(Reach, AFileTheGameRefusesReachesNothing) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_FALSE(level_check::search_reach(bytes.data(), bytes.size(), 1).loaded);
    const std::vector<uint8_t> room =
        built(std::string(POCKET) + "  200 180   200 236   0 236\nend\n");
    EXPECT_FALSE(level_check::search_reach(room.data(), room.size(), 2).loaded) << "no level 2";
}

} // namespace
