// F5: the room in memory played in the game. The room goes to a scratch
// folder of its own (never to "output"), with a copy of resources/ beside
// it; the checker and then the game run there as child processes, started
// with argument vectors and reaped without waiting, so no frame of the
// editor waits for either.
#pragma once

#include "editor_state.h"
#include "level_file.h"

#include <climits>
#include <cstdint>
#include <sys/types.h>

// How the last try goes; the caption words each one.
enum TrialOutcome : uint16_t {
    TRIAL_COPYING,
    TRIAL_CHECKING,
    TRIAL_STARTED,
    TRIAL_CHECK_FAILED,
    TRIAL_NO_PROGRAMS,
    TRIAL_NOT_WRITTEN,
    TRIAL_NOT_STARTED,
    TRIAL_BUSY,
};

enum class TrialStage : uint8_t { Idle, Copying, Checking };

constexpr size_t TRIAL_REPORT_CAPACITY = 64;

struct RoomTrial {
    // The editor's own folder, and the programs found from it beside the
    // editor (the install) or in the build tree; "" while missing, looked
    // for again on each F5 (scripts/edit.sh builds them after the editor).
    char editor_folder[PATH_MAX] = {};
    char game[PATH_MAX] = {};
    char checker[PATH_MAX] = {};
    char copier[PATH_MAX] = {};
    // The resources/ the editor reads, and where scratch folders go.
    char resources[PATH_MAX] = {};
    char scratch_base[PATH_MAX] = {};
    // This run's scratch folder, "" until the first try, and in it the room
    // as written by the last F5 and the checker's report.
    char folder[PATH_MAX] = {};
    char room[PATH_MAX] = {};
    char level[PATH_MAX] = {};
    char report[PATH_MAX] = {};
    bool resources_copied = false;
    TrialStage stage = TrialStage::Idle;
    pid_t child = -1;
    pid_t game_child = -1;
    // The first line of a failed check, for the caption.
    char first_report_line[TRIAL_REPORT_CAPACITY] = {};
    uint8_t encoded[MAX_ENCODED_LEVEL] = {};
};

// Notes the editor's folder, the working folder's resources/ and the folder
// for scratch files ($TMPDIR or /tmp), and finds the game, the checker and
// cp. Called once at start-up, before the frame loop.
void prepare_trial(RoomTrial* trial, const char* editor_path);

// F5: writes the room and starts copying resources/ or checking; the
// outcome goes to the state's last action.
void start_trial(RoomTrial* trial, EditorState* state);

// Once per frame: reaps whatever child has ended and starts the next stage.
void poll_trial(RoomTrial* trial, EditorState* state);
