// Counts heap allocations made by the calling thread between start and stop:
// the global operator new and delete are replaced, and malloc, calloc,
// realloc, free and the aligned forms are wrapped around the C library's own
// allocator. File opens (fopen, and fdopen on a descriptor opened first)
// are counted too, since stdio takes a buffer for each open file. Other threads (an audio thread,
// say) are never counted.
#pragma once

namespace allocation_count {

struct Counts {
    long news;
    long deletes;
    long mallocs;
    long frees;
    long file_opens;
};

void start();
Counts stop();

} // namespace allocation_count
