// A growing array kept in fixed blocks: growing never copies what it holds
// or leaves a half-used doubling behind, so a search's tables take the memory
// their contents need and no more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace level_check {

template <typename T, int BLOCK_BITS = 18> class Chunked {
  public:
    static constexpr size_t BLOCK = size_t{1} << BLOCK_BITS;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](size_t i) { return blocks[i >> BLOCK_BITS][i & (BLOCK - 1)]; }
    const T& operator[](size_t i) const { return blocks[i >> BLOCK_BITS][i & (BLOCK - 1)]; }
    void push_back(const T& value) {
        if ((count & (BLOCK - 1)) == 0 && (count >> BLOCK_BITS) == blocks.size()) {
            blocks.emplace_back(new T[BLOCK]);
        }
        (*this)[count++] = value;
    }
    // Grows to `n` elements. New blocks are not cleared: whoever grows the
    // array writes every new element before anything reads it, on all its
    // threads, so that no one thread clears the pages first.
    void resize(size_t n) {
        while (blocks.size() * BLOCK < n) {
            blocks.emplace_back(new T[BLOCK]);
        }
        count = n;
    }
    // Lets go of every block wholly before element `n`: those elements are
    // never read or written again.
    void release_before(size_t n) {
        for (size_t b = 0; (b + 1) * BLOCK <= n && b < blocks.size(); ++b) {
            blocks[b].reset();
        }
    }
    void clear() {
        blocks.clear();
        blocks.shrink_to_fit();
        count = 0;
    }

  private:
    std::vector<std::unique_ptr<T[]>> blocks;
    size_t count = 0;
};

// Where each of a list's runs begins in another list that only grows (where
// each state's moves begin), in 16 bits an element beside one word for every
// block of 64: a block's runs may span at most 65535 places.
class BlockStarts {
  public:
    static constexpr int BLOCK_BITS = 6;
    static constexpr size_t BLOCK = size_t{1} << BLOCK_BITS;

    size_t size() const { return offsets.size(); }
    uint32_t operator[](size_t i) const { return bases[i >> BLOCK_BITS] + offsets[i]; }
    void push_back(uint32_t start) {
        if ((offsets.size() & (BLOCK - 1)) == 0) {
            bases.push_back(start);
        }
        offsets.push_back(offset_of(offsets.size(), start));
    }
    // Grows to `n`, for set_block and then set: every block begun here
    // needs its first element's start before the others can be set.
    void resize(size_t n) {
        offsets.resize(n);
        bases.resize((n + BLOCK - 1) >> BLOCK_BITS);
    }
    // For i at a block's first element; set(i, start) still follows.
    void set_block(size_t i, uint32_t start) { bases[i >> BLOCK_BITS] = start; }
    void set(size_t i, uint32_t start) { offsets[i] = offset_of(i, start); }
    void prefetch(size_t i) const {
        __builtin_prefetch(&bases[i >> BLOCK_BITS]);
        __builtin_prefetch(&offsets[i]);
    }
    // See Chunked::release_before.
    void release_before(size_t i) {
        offsets.release_before(i);
        bases.release_before(i >> BLOCK_BITS);
    }

  private:
    uint16_t offset_of(size_t i, uint32_t start) const {
        const uint32_t offset = start - bases[i >> BLOCK_BITS];
        if (offset > UINT16_MAX) {
            throw std::length_error("more than 65535 places in one block of runs");
        }
        return static_cast<uint16_t>(offset);
    }
    Chunked<uint16_t> offsets;
    Chunked<uint32_t, 14> bases;
};

} // namespace level_check
