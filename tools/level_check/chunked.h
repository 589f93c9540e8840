// A growing array kept in fixed blocks: growing never copies what it holds
// or leaves a half-used doubling behind, so a search's tables take the memory
// their contents need and no more.
#pragma once

#include <cstddef>
#include <memory>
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
    // Grows to `n` elements; the new ones are left as T's default leaves them.
    void resize(size_t n) {
        while (blocks.size() * BLOCK < n) {
            blocks.emplace_back(new T[BLOCK]());
        }
        count = n;
    }
    void clear() {
        blocks.clear();
        blocks.shrink_to_fit();
        count = 0;
    }
    size_t bytes() const { return blocks.size() * BLOCK * sizeof(T); }

  private:
    std::vector<std::unique_ptr<T[]>> blocks;
    size_t count = 0;
};

} // namespace level_check
