/*
 * Takes the processor count from the affinity mask and lowers it to the CPU quota of the cgroup,
 * where one is found. The quota is sought in the process's own v2 folder, then at the top of that
 * hierarchy, then in the v1 files. Whatever text turns up goes through quotaProcessors, where 0
 * means no limit.
 */
#include "base/processors.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The folder of this process's cgroup in the unified (v2) hierarchy; "" when
// it is in none.
std::string unifiedCgroupFolder()
{
    std::ifstream in("/proc/self/cgroup");
    // A line "0::/a/b" gives "/sys/fs/cgroup/a/b".
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 3, "0::") == 0) return "/sys/fs/cgroup" + line.substr(3);
    return "";
}

// The quota of this process's cgroup, or of the hierarchy's top where its
// own folder is not mounted; 0 without one.
unsigned int cgroupProcessors()
{
    const std::string own = unifiedCgroupFolder();
    for (const std::string& folder : {own, std::string("/sys/fs/cgroup")}) {
        if (folder.empty()) continue;
        const std::string text = firstLine(folder + "/cpu.max");
        const size_t blank = text.find(' ');
        if (blank == std::string::npos) continue;
        // The first cpu.max holding a blank decides, even when its quota is "max"; later places
        // are not tried.
        return quotaProcessors(text.substr(0, blank).c_str(), text.substr(blank + 1).c_str());
    }
    return quotaProcessors(firstLine("/sys/fs/cgroup/cpu/cpu.cfs_quota_us").c_str(),
                           firstLine("/sys/fs/cgroup/cpu/cpu.cfs_period_us").c_str());
}

}  // namespace

unsigned int quotaProcessors(const char* quota, const char* period)
{
    char* end = nullptr;
    const long long quotaMicros = std::strtoll(quota, &end, 10);
    if (end == quota || *end != '\0' || quotaMicros <= 0) return 0;
    const long long periodMicros = std::strtoll(period, &end, 10);
    if (end == period || *end != '\0' || periodMicros <= 0) return 0;
    // Adding the period less one rounds up: 150000 over 100000 gives 249999 / 100000 = 2. The cap
    // keeps the result within unsigned int.
    return static_cast<unsigned int>(std::min<long long>((quotaMicros + periodMicros - 1) / periodMicros, 1 << 20));
}

unsigned int availableProcessors()
{
    unsigned int processors = std::thread::hardware_concurrency();
    cpu_set_t mask;
    // If the mask cannot be read, the hardware count stays; it may be 0, which the last line
    // raises to 1.
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) processors = static_cast<unsigned int>(CPU_COUNT(&mask));
    if (const unsigned int quota = cgroupProcessors(); quota > 0) processors = std::min(processors, quota);
    return std::max(1u, processors);
}
