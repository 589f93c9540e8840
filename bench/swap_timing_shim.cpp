// Measures a real program's frame pacing from outside: preloaded with
// LD_PRELOAD, it wraps SDL_GL_SwapBuffers and writes one line per swap to the
// file named by SWAP_LOG: the monotonic clock in nanoseconds, and how many
// heap allocations (malloc, calloc, realloc and the aligned forms, from any
// thread and any library) the process has made so far. The programs swap
// once per frame, so the gaps between lines are the frame times.
//
//   SWAP_LOG=swaps.txt LD_PRELOAD=libswap_timing_shim.so build/game/game
//
// Lines are gathered in a small static buffer and written with write(2), so
// the shim allocates nothing and adds no memory to the program it measures.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The C library's allocator under its own names.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

using SwapBuffers = void (*)();

constexpr size_t BUFFER_BYTES = 4096;
// Room left for one more line: two numbers of 20 digits, a space, a newline.
constexpr size_t LINE_BYTES = 48;

std::atomic<unsigned long long> allocations{0};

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
    buffered += static_cast<size_t>(std::snprintf(buffer + buffered, BUFFER_BYTES - buffered,
                                                  "%llu %llu\n", nanoseconds,
                                                  allocations.load(std::memory_order_relaxed)));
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

extern "C" {

void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *out = pointer;
    return 0;
}

void SDL_GL_SwapBuffers() {
    static const SwapBuffers real_swap =
        reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    if (real_swap != nullptr) {
        real_swap();
    }
    record_swap();
}

} // extern "C"
