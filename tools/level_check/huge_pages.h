// An allocator for the search's large tables, which are read at random
// places: asks the kernel to back them with huge pages where it can, so that
// a read does not also miss the address translation.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace level_check {

template <typename T> struct HugePageAllocator {
    using value_type = T;
    static constexpr size_t HUGE_PAGE = size_t{2} << 20;

    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        const size_t bytes = count * sizeof(T);
        if (bytes < HUGE_PAGE) {
            return static_cast<T*>(::operator new(bytes));
        }
        const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        void* memory = std::aligned_alloc(HUGE_PAGE, rounded);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        // Only advice: without huge pages the table works all the same.
        madvise(memory, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t count) {
        if (count * sizeof(T) < HUGE_PAGE) {
            ::operator delete(memory);
        } else {
            std::free(memory);
        }
    }
    template <typename U> bool operator==(const HugePageAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const HugePageAllocator<U>&) const { return false; }
};

template <typename T> using HugeVector = std::vector<T, HugePageAllocator<T>>;

} // namespace level_check
