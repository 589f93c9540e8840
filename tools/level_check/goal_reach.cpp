#include "goal_reach.h"

#include "crew.h"

#include <algorithm>

namespace level_check {

namespace {

// A state that can leave or was never followed.
bool finishes(const PlayerGraph& graph, size_t state) {
    return state >= graph.expanded || graph.goal(state) != 0;
}

// Sweeps that have looked at this many states for each state of the graph
// meet long chains of moves against the list's order both ways: the
// components finish the job in one more pass's time.
constexpr size_t SWEEP_VISITS_PER_STATE = 8;

} // namespace

std::vector<uint8_t> reaching_goal_by_components(const PlayerGraph& graph) {
    // Strongly connected components, one word per state (Pearce's way): a
    // component is finished only after every one it reaches, so whether it
    // reaches a goal is known when it is finished.
    const size_t count = graph.states();
    std::vector<uint8_t> good(count, 0);
    if (count == 0) {
        return good;
    }
    std::vector<uint32_t> rindex(count, 0);
    std::vector<uint8_t> component_good;
    component_good.resize(count, 0);
    uint32_t next_index = 1;
    uint32_t component = static_cast<uint32_t>(count - 1);
    struct Visit {
        uint32_t state;
        PackedMoves::Cursor moves;
        bool root;
    };
    std::vector<Visit> visits;
    std::vector<uint32_t> waiting;
    std::vector<uint32_t> members;
    // A state's successors are looked at one after another: read their
    // marks, and where their moves begin, while the first is looked at.
    auto prefetch_successors = [&](uint32_t state) {
        uint32_t to;
        for (PackedMoves::Cursor at = graph.moves.of(state); graph.moves.next(&at, &to);) {
            __builtin_prefetch(&rindex[to]);
            graph.moves.prefetch(to);
        }
    };
    for (uint32_t start = 0; start < count; ++start) {
        if (rindex[start] != 0) {
            continue;
        }
        rindex[start] = next_index++;
        visits.push_back({start, graph.moves.of(start), true});
        prefetch_successors(start);
        while (!visits.empty()) {
            Visit& visit = visits.back();
            const uint32_t v = visit.state;
            uint32_t w;
            if (graph.moves.next(&visit.moves, &w)) {
                if (rindex[w] == 0) {
                    // Its move is taken into account when it is done.
                    rindex[w] = next_index++;
                    visits.push_back({w, graph.moves.of(w), true});
                    prefetch_successors(w);
                    continue;
                }
                if (rindex[w] < rindex[v]) {
                    rindex[v] = rindex[w];
                    visit.root = false;
                }
                continue;
            }
            const bool root = visit.root;
            visits.pop_back();
            if (root) {
                members.clear();
                members.push_back(v);
                --next_index;
                while (!waiting.empty() && rindex[v] <= rindex[waiting.back()]) {
                    members.push_back(waiting.back());
                    waiting.pop_back();
                    --next_index;
                }
                for (uint32_t member : members) {
                    rindex[member] = component;
                }
                bool reaches = false;
                for (uint32_t member : members) {
                    reaches = reaches || finishes(graph, member);
                    uint32_t move;
                    for (PackedMoves::Cursor at = graph.moves.of(member);
                         !reaches && graph.moves.next(&at, &move);) {
                        const uint32_t to = rindex[move];
                        reaches = to != component && component_good[to] != 0;
                    }
                }
                component_good[component] = reaches;
                for (uint32_t member : members) {
                    good[member] = reaches;
                }
                --component;
            } else {
                waiting.push_back(v);
            }
            if (!visits.empty()) {
                Visit& parent = visits.back();
                if (rindex[v] < rindex[parent.state]) {
                    rindex[parent.state] = rindex[v];
                    parent.root = false;
                }
            }
        }
    }
    return good;
}

bool reaching_goal_by_sweeps(const PlayerGraph& graph, size_t most_visits, int threads,
                             std::vector<uint8_t>* good) {
    // A state reaches a goal when one of its moves leads to a state that
    // does. Each sweep looks at the states not yet known to, against the
    // list's order and then along it in turn, so that a path whose moves run
    // one way through the list is settled in one sweep: most moves lead to
    // the next frame's states, most of the rest back to states met before.
    // Marks only ever go from 0 to 1, so a sweep that marks nothing has left
    // exactly the marks of every state that reaches a goal, however the
    // threads' reads and writes fell. The threads take each frame's states
    // together and meet before the next frame's, so that a sweep settles a
    // path through the frames as one thread would; only moves within a frame
    // may wait for the next sweep. The marks themselves say which states are
    // left, so that no list of them takes memory beside the graph's.
    const size_t count = graph.states();
    good->assign(count, 0);
    uint8_t* marks = good->data();
    Crew crew(threads);
    std::vector<size_t> marked(static_cast<size_t>(crew.count()));
    crew.run([&](int t) {
        size_t found = 0;
        const auto [from, to] = crew.share(count, t);
        for (size_t state = from; state < to; ++state) {
            marks[state] = finishes(graph, state);
            found += marks[state];
        }
        marked[static_cast<size_t>(t)] = found;
    });
    size_t left = count;
    for (size_t found : marked) {
        left -= found;
    }
    const std::vector<size_t>& frame_at = graph.frame_start;
    const size_t frames = frame_at.empty() ? 0 : frame_at.size() - 1;
    Barrier barrier(crew.count());
    size_t visits = 0;
    for (int sweep = 0; visits + left <= most_visits; ++sweep) {
        visits += left;
        const bool forward = sweep % 2 == 1;
        crew.run([&](int t) {
            size_t found = 0;
            for (size_t f = 0; f < frames; ++f) {
                const size_t frame = forward ? f : frames - 1 - f;
                const size_t first = frame_at[frame];
                const auto [from, to] = crew.share(frame_at[frame + 1] - first, t);
                for (size_t i = from; i < to; ++i) {
                    const size_t state = first + (forward ? i : to - 1 - (i - from));
                    if (__atomic_load_n(&marks[state], __ATOMIC_RELAXED) != 0) {
                        continue;
                    }
                    uint32_t move;
                    for (PackedMoves::Cursor at = graph.moves.of(state);
                         graph.moves.next(&at, &move);) {
                        if (__atomic_load_n(&marks[move], __ATOMIC_RELAXED) != 0) {
                            __atomic_store_n(&marks[state], uint8_t{1}, __ATOMIC_RELAXED);
                            ++found;
                            break;
                        }
                    }
                }
                barrier.arrive_and_wait();
            }
            marked[static_cast<size_t>(t)] = found;
        });
        size_t found = 0;
        for (size_t n : marked) {
            found += n;
        }
        left -= found;
        if (found == 0) {
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> reaching_goal(const PlayerGraph& graph, int threads) {
    std::vector<uint8_t> good;
    if (reaching_goal_by_sweeps(graph, SWEEP_VISITS_PER_STATE * graph.states(), threads, &good)) {
        return good;
    }
    return reaching_goal_by_components(graph);
}

} // namespace level_check
