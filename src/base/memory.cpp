#include "base/memory.h"

#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// MemAvailable of /proc/meminfo, or the largest size when it cannot be read.
size_t machineAvailable()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    size_t kibibytes = 0;
    std::string unit;
    while (meminfo >> key >> kibibytes >> unit)
        if (key == "MemAvailable:") return kibibytes * 1024;
    return std::numeric_limits<size_t>::max();
}

// What the address-space limit leaves beside the current size of the process.
size_t limitAvailable()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<size_t>::max();
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const size_t used = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

size_t availableMemoryBytes()
{
    const size_t machine = machineAvailable(), limit = limitAvailable();
    return machine < limit ? machine : limit;
}

size_t mebibytes(size_t bytes) { return (bytes + (1u << 20) - 1) >> 20; }
