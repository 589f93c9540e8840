// How much memory the process holds and may hold, for searches that must
// stop themselves before the machine stops them.
#pragma once

#include <cstdint>

namespace level_check {

// Resident bytes now, or 0 where that cannot be read; under an address-space
// limit the address space taken, when larger, since that limit bites first.
uint64_t memory_in_use();

// Half of the least of the machine's memory, the process's cgroup memory
// limit and its address-space limit.
uint64_t default_memory_limit();

} // namespace level_check
