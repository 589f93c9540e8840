/*
 * Replaces the global allocation functions and two stdio open calls with versions that bump a
 * tally and then pass the request to the C library. The tallies move only on a thread whose flag
 * is set, which start does after zeroing them and stop undoes before returning a copy. Operator
 * new and delete go straight to the C library's allocator, not through the malloc and free below,
 * so one new adds to news alone and leaves mallocs unchanged.
 */
#include "test_no_allocation_counter.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <new>

// The C library's allocator under its own names, so the wrappers below can
// hand every request on without calling themselves.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Static TLS of the executable itself: reading it never allocates.
thread_local bool counting = false;
// One set of tallies serves the whole program although the flag is per thread, and the increments
// are not atomic, so only one thread may count at a time.
allocation_count::Counts counts;

using FileOpen = FILE* (*)(const char*, const char*);
FileOpen real_fopen = nullptr;
// A stream on a descriptor opened first (to check what the file is).
using DescriptorOpen = FILE* (*)(int, const char*);
DescriptorOpen real_fdopen = nullptr;

// Turns a null result into the exception a throwing operator new must raise; the nothrow forms
// below catch it again.
void* checked(void* pointer) {
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void* counted_new(size_t size) {
    if (counting) {
        ++counts.news;
    }
    // A request for 0 bytes becomes 1, because malloc(0) may return null, which would be taken
    // here for a failure.
    return checked(__libc_malloc(size == 0 ? 1 : size));
}

void* counted_aligned_new(size_t size, std::align_val_t alignment) {
    if (counting) {
        ++counts.news;
    }
    return checked(__libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size));
}

void counted_delete(void* pointer) {
    if (pointer != nullptr && counting) {
        ++counts.deletes;
    }
    __libc_free(pointer);
}

// Runs before the request is made, so a failed request counts too.
void note_malloc() {
    if (counting) {
        ++counts.mallocs;
    }
}

} // namespace

namespace allocation_count {

void start() {
    // Looked up before counting starts: dlsym may allocate.
    if (real_fopen == nullptr) {
        real_fopen = reinterpret_cast<FileOpen>(dlsym(RTLD_NEXT, "fopen"));
    }
    if (real_fdopen == nullptr) {
        real_fdopen = reinterpret_cast<DescriptorOpen>(dlsym(RTLD_NEXT, "fdopen"));
    }
    // The flag goes up last, so nothing done while preparing is tallied.
    counts = {};
    counting = true;
}

Counts stop() {
    counting = false;
    return counts;
}

} // namespace allocation_count

extern "C" {

void* malloc(size_t size) {
    note_malloc();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    note_malloc();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
    // Counts as one malloc and no free, even when the block moves: malloc, realloc, free gives 2
    // mallocs and 1 free.
    note_malloc();
    return __libc_realloc(pointer, size);
}

void* memalign(size_t alignment, size_t size) {
    note_malloc();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    note_malloc();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    note_malloc();
    void* pointer = __libc_memalign(alignment, size);
    // Failure is told by the return value alone; *out keeps what it held.
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *out = pointer;
    return 0;
}

void free(void* pointer) {
    // Freeing null is not counted, as no allocation matches it. A block taken before start still
    // counts when freed.
    if (pointer != nullptr && counting) {
        ++counts.frees;
    }
    __libc_free(pointer);
}

FILE* fopen(const char* path, const char* mode) {
    if (counting) {
        ++counts.file_opens;
    }
    // Code may open a file before start has ever run, so the lookup is repeated here.
    if (real_fopen == nullptr) {
        real_fopen = reinterpret_cast<FileOpen>(dlsym(RTLD_NEXT, "fopen"));
    }
    return real_fopen(path, mode);
}

FILE* fdopen(int descriptor, const char* mode) {
    if (counting) {
        ++counts.file_opens;
    }
    if (real_fdopen == nullptr) {
        real_fdopen = reinterpret_cast<DescriptorOpen>(dlsym(RTLD_NEXT, "fdopen"));
    }
    return real_fdopen(descriptor, mode);
}

} // extern "C"

void* operator new(size_t size) {
    return counted_new(size);
}
void* operator new[](size_t size) {
    return counted_new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t alignment) {
    return counted_aligned_new(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return counted_aligned_new(size, alignment);
}
void operator delete(void* pointer) noexcept {
    counted_delete(pointer);
}
void operator delete[](void* pointer) noexcept {
    counted_delete(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    counted_delete(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    counted_delete(pointer);
}
// Memory from the aligned forms is released by the same C library free, so the alignment can be
// ignored, as can the size in the sized forms.
void operator delete(void* pointer, std::align_val_t) noexcept {
    counted_delete(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    counted_delete(pointer);
}
void operator delete(void* pointer, size_t, std::align_val_t) noexcept {
    counted_delete(pointer);
}
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept {
    counted_delete(pointer);
}
