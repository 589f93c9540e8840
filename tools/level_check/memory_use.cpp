/*
 * Reads the process's memory use and limits from Linux's proc and cgroup files and from system
 * calls; a source that cannot be read drops out rather than failing the caller.
 */
#include "memory_use.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace level_check {

uint64_t memory_in_use() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        // A search comparing this with its limit then simply carries on.
        return 0;
    }
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    if (read != 2) {
        return 0;
    }
    rlimit space{};
    const bool limited = getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY;
    // Both counts are in pages: 1200 resident pages of 4096 bytes make 4915200.
    return (limited ? std::max(size, resident) : resident) *
           static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

namespace {

// The memory.max of the process's own cgroup (v2), or UINT64_MAX.
uint64_t cgroup_limit() {
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    while (std::getline(groups, line)) {
        if (line.rfind("0::", 0) != 0) {
            continue;
        }
        // A line "0::/a/b" leads to /sys/fs/cgroup/a/b/memory.max.
        std::ifstream max("/sys/fs/cgroup" + line.substr(3) + "/memory.max");
        std::string value;
        if (max >> value && value != "max") {
            try {
                return std::stoull(value);
            } catch (...) {
                return UINT64_MAX;
            }
        }
    }
    return UINT64_MAX;
}

} // namespace

uint64_t default_memory_limit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, which the cast would turn into a huge count.
    uint64_t least = pages > 0 && page > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page)
                                           : UINT64_MAX;
    least = std::min(least, cgroup_limit());
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        least = std::min<uint64_t>(least, space.rlim_cur);
    }
    // With no bound found, 0 tells the search to skip its memory check; 16 GB of memory under a 4
    // GB cgroup limit gives 2 GB.
    return least == UINT64_MAX ? 0 : least / 2;
}

} // namespace level_check
