// Measures a real program's frame pacing from outside: preloaded with
// LD_PRELOAD, it wraps SDL_GL_SwapBuffers and writes one line per swap, the
// monotonic clock in nanoseconds, to the file named by SWAP_LOG. The programs
// swap once per frame, so the gaps between lines are the frame times.
//
//   SWAP_LOG=swaps.txt LD_PRELOAD=libswap_timing_shim.so build/game/game
//
// Lines are gathered in a small static buffer and written with write(2), so
// the shim allocates nothing and adds no memory to the program it measures.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using SwapBuffers = void (*)();

constexpr size_t BUFFER_BYTES = 4096;
// Room left for one more line: 20 digits and a newline.
constexpr size_t LINE_BYTES = 24;

char buffer[BUFFER_BYTES];
size_t buffered = 0;
int log_fd = -1;
bool log_tried = false;

void flush_buffer() {
    size_t written = 0;
    while (log_fd >= 0 && written < buffered) {
        const ssize_t result = write(log_fd, buffer + written, buffered - written);
        if (result <= 0) {
            break;
        }
        written += static_cast<size_t>(result);
    }
    buffered = 0;
}

void open_log() {
    log_tried = true;
    const char* path = std::getenv("SWAP_LOG");
    if (path != nullptr) {
        log_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
}

void record_swap() {
    if (!log_tried) {
        open_log();
    }
    if (log_fd < 0) {
        return;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(now.tv_sec) * 1000000000ull +
        static_cast<unsigned long long>(now.tv_nsec);
    buffered += static_cast<size_t>(
        std::snprintf(buffer + buffered, BUFFER_BYTES - buffered, "%llu\n", nanoseconds));
    if (BUFFER_BYTES - buffered < LINE_BYTES) {
        flush_buffer();
    }
}

// The program ends through exit (SDL turns SIGTERM into its quit event), so
// the last lines are written here.
__attribute__((destructor)) void flush_at_exit() {
    flush_buffer();
    if (log_fd >= 0) {
        close(log_fd);
        log_fd = -1;
    }
}

} // namespace

extern "C" void SDL_GL_SwapBuffers() {
    static const SwapBuffers real_swap =
        reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    if (real_swap != nullptr) {
        real_swap();
    }
    record_swap();
}
