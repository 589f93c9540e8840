#include "try_room.h"

#include "safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit status of a child whose program could not be started.
constexpr int NOT_EXECUTED = 127;
// Descriptors a child closes before exec, so the game gets none of the
// editor's (its X connection among them).
constexpr int CLOSED_DESCRIPTORS = 1024;
constexpr const char* SCRATCH_PATTERN = "/ledgefall-try-XXXXXX";
// The checker writes its errors first, each on a line of its own.
constexpr const char* ERROR_LINE = "\nerror: ";
constexpr size_t REPORT_READ_BYTES = 4096;

bool compose(char* out, const char* first, const char* second) {
    const int length = std::snprintf(out, PATH_MAX, "%s%s", first, second);
    return length >= 0 && length < PATH_MAX;
}

bool executable(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

// The first of `names` (relative to `folder`) that is an executable file,
// into found[PATH_MAX]; "" when none is.
void find_program(const char* folder, const char* const* names, size_t count, char* found) {
    found[0] = '\0';
    for (size_t index = 0; index < count; ++index) {
        char path[PATH_MAX];
        if (compose(path, folder, names[index]) && executable(path)) {
            std::memcpy(found, path, std::strlen(path) + 1);
            return;
        }
    }
}

// Starts arguments[0] with `arguments` in `folder` (nullptr: here), its
// output to the file `output` (nullptr: the editor's own). Between fork and
// exec the child makes only system calls that are safe there.
pid_t spawn(const char* const* arguments, const char* folder, const char* output) {
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    if (output != nullptr) {
        const int descriptor = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (descriptor < 0 || dup2(descriptor, STDOUT_FILENO) < 0 ||
            dup2(descriptor, STDERR_FILENO) < 0) {
            _exit(NOT_EXECUTED);
        }
    }
    if (folder != nullptr && chdir(folder) != 0) {
        _exit(NOT_EXECUTED);
    }
    for (int descriptor = STDERR_FILENO + 1; descriptor < CLOSED_DESCRIPTORS; ++descriptor) {
        close(descriptor);
    }
    execv(arguments[0], const_cast<char* const*>(arguments));
    _exit(NOT_EXECUTED);
}

void report(EditorState* state, TrialOutcome outcome) {
    state->last_action = ACTION_TRY;
    state->last_outcome = outcome;
}

// The scratch folder, made on the first try and kept for the run: a game
// started earlier may still be reading it.
bool make_folder(RoomTrial* trial) {
    if (trial->folder[0] != '\0') {
        return true;
    }
    char folder[PATH_MAX];
    if (!compose(folder, trial->scratch_base, SCRATCH_PATTERN) || mkdtemp(folder) == nullptr) {
        return false;
    }
    char resources[PATH_MAX];
    if (!compose(trial->room, folder, "/room") || !compose(resources, folder, "/resources") ||
        !compose(trial->level, resources, "/level1") ||
        !compose(trial->report, folder, "/check.txt")) {
        return false;
    }
    std::memcpy(trial->folder, folder, sizeof folder);
    return true;
}

bool write_room(RoomTrial* trial, const EditorState& state) {
    const size_t length = encode_level(state.terrain, state.triangle_count, state.room_width,
                                       state.room_height, state.tiles, state.tileset, state.objects,
                                       OBJECT_SLOTS, trial->encoded, sizeof trial->encoded);
    return length != 0 && replace_file(trial->room, trial->encoded, length) == FILE_DONE;
}

void start_stage(RoomTrial* trial, EditorState* state, TrialStage stage,
                 const char* const* arguments, const char* output) {
    trial->child = spawn(arguments, nullptr, output);
    trial->stage = trial->child > 0 ? stage : TrialStage::Idle;
    report(state, trial->child <= 0              ? TRIAL_NOT_STARTED
                  : stage == TrialStage::Copying ? TRIAL_COPYING
                                                 : TRIAL_CHECKING);
}

void start_copy(RoomTrial* trial, EditorState* state) {
    char source[PATH_MAX];
    char target[PATH_MAX];
    if (!compose(source, trial->resources, "/.") || !compose(target, trial->folder, "/resources")) {
        report(state, TRIAL_NOT_WRITTEN);
        return;
    }
    // -L copies the pictures a linked resources/ points to, not the links.
    const char* const arguments[] = {trial->copier, "-R", "-L", source, target, nullptr};
    start_stage(trial, state, TrialStage::Copying, arguments, nullptr);
}

void start_check(RoomTrial* trial, EditorState* state) {
    const char* const arguments[] = {trial->checker, trial->room, "--level", "1", nullptr};
    start_stage(trial, state, TrialStage::Checking, arguments, trial->report);
}

void start_game(RoomTrial* trial, EditorState* state) {
    if (rename(trial->room, trial->level) != 0) {
        report(state, TRIAL_NOT_WRITTEN);
        return;
    }
    const char* const arguments[] = {trial->game, nullptr};
    trial->game_child = spawn(arguments, trial->folder, nullptr);
    report(state, trial->game_child > 0 ? TRIAL_STARTED : TRIAL_NOT_STARTED);
}

// The report's first error line (else its first line), printable
// characters only, for the caption.
void read_first_report_line(RoomTrial* trial) {
    char text[REPORT_READ_BYTES];
    trial->first_report_line[0] = '\0';
    const int descriptor = open(trial->report, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    const ssize_t count = read(descriptor, text, sizeof text - 1);
    close(descriptor);
    text[count > 0 ? count : 0] = '\0';
    const char* line = text;
    if (std::strncmp(text, ERROR_LINE + 1, std::strlen(ERROR_LINE + 1)) != 0) {
        const char* error = std::strstr(text, ERROR_LINE);
        line = error != nullptr ? error + 1 : text;
    }
    size_t end = 0;
    for (; end + 1 < TRIAL_REPORT_CAPACITY && line[end] != '\0' && line[end] != '\n'; ++end) {
        const unsigned char letter = static_cast<unsigned char>(line[end]);
        trial->first_report_line[end] = letter >= ' ' && letter < 0x7f ? line[end] : ' ';
    }
    trial->first_report_line[end] = '\0';
}

void stage_ended(RoomTrial* trial, EditorState* state, int status) {
    const TrialStage stage = trial->stage;
    trial->stage = TrialStage::Idle;
    trial->child = -1;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (stage == TrialStage::Copying) {
        trial->resources_copied = code == 0;
        if (code == 0) {
            start_check(trial, state);
        } else {
            report(state, TRIAL_NOT_WRITTEN);
        }
    } else if (code == 0) {
        start_game(trial, state);
    } else if (code == 1) {
        // The checker's own verdict; anything else means it could not run.
        read_first_report_line(trial);
        report(state, TRIAL_CHECK_FAILED);
    } else {
        report(state, TRIAL_NOT_STARTED);
    }
}

} // namespace

// Beside the editor in the install; in the build tree each program has its
// own folder.
static void find_programs(RoomTrial* trial) {
    const char* const games[] = {"/game", "/../game/game"};
    const char* const checkers[] = {"/level_check", "/../tools/level_check"};
    const char* const copiers[] = {"/bin/cp", "/usr/bin/cp"};
    if (trial->game[0] == '\0') {
        find_program(trial->editor_folder, games, 2, trial->game);
    }
    if (trial->checker[0] == '\0') {
        find_program(trial->editor_folder, checkers, 2, trial->checker);
    }
    if (trial->copier[0] == '\0') {
        find_program("", copiers, 2, trial->copier);
    }
}

void prepare_trial(RoomTrial* trial, const char* editor_path) {
    *trial = RoomTrial{};
    char* slash = realpath(editor_path, trial->editor_folder) != nullptr
                      ? std::strrchr(trial->editor_folder, '/')
                      : nullptr;
    if (slash != nullptr) {
        *slash = '\0';
    } else {
        compose(trial->editor_folder, ".", "");
    }
    find_programs(trial);
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr || !compose(trial->resources, here, "/resources")) {
        trial->resources[0] = '\0';
    }
    const char* temporary = std::getenv("TMPDIR");
    const bool usable = temporary != nullptr && temporary[0] == '/' &&
                        std::strlen(temporary) + std::strlen(SCRATCH_PATTERN) < PATH_MAX;
    compose(trial->scratch_base, usable ? temporary : "/tmp", "");
}

void start_trial(RoomTrial* trial, EditorState* state) {
    if (trial->stage != TrialStage::Idle) {
        report(state, TRIAL_BUSY);
        return;
    }
    find_programs(trial);
    if (trial->game[0] == '\0' || trial->checker[0] == '\0' || trial->copier[0] == '\0' ||
        trial->resources[0] == '\0') {
        report(state, TRIAL_NO_PROGRAMS);
        return;
    }
    if (!make_folder(trial) || !write_room(trial, *state)) {
        report(state, TRIAL_NOT_WRITTEN);
        return;
    }
    if (trial->resources_copied) {
        start_check(trial, state);
    } else {
        start_copy(trial, state);
    }
}

void poll_trial(RoomTrial* trial, EditorState* state) {
    int status = 0;
    pid_t ended = 0;
    // Every child is the editor's own: stages and games alike are reaped.
    while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
        if (ended == trial->child && trial->stage != TrialStage::Idle) {
            stage_ended(trial, state, status);
        } else if (ended == trial->game_child) {
            trial->game_child = -1;
            if (WIFEXITED(status) && WEXITSTATUS(status) == NOT_EXECUTED) {
                report(state, TRIAL_NOT_STARTED);
            }
        }
    }
}
