#include "recipients/list_sort.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "recipients/recipient_key.h"

void listByCostAndNode(const int* costRow, const int* nodes, int count, const std::vector<TransferSource>& sources,
                       RecipientList& list)
{
    list.resize(count);
    if (count == 0) return;
    // Scratch, one per thread, taken once: each use of a thread-local name
    // checks that it is made.
    thread_local std::vector<int> counterScratch, startScratch;
    thread_local std::vector<RecipientKey> dearestScratch;
    std::vector<int>& counterOf = counterScratch;  // by position in nodes
    std::vector<int>& start = startScratch;        // by counter: its next position in list
    std::vector<RecipientKey>& dearest = dearestScratch;  // the keys of the shared counter
    int low = INT_MAX, high = INT_MIN;
    for (int i = 0; i < count; ++i) {
        low = std::min(low, costRow[nodes[i]]);
        high = std::max(high, costRow[nodes[i]]);
    }
    // A few counters per candidate at most; the dearer costs share the last one.
    const int64_t range = static_cast<int64_t>(high) - low;
    const int counters = static_cast<int>(std::min<int64_t>(range + 1, 2 * static_cast<int64_t>(count) + 16));
    const bool shared = range + 1 > counters;
    counterOf.resize(static_cast<size_t>(count));
    start.assign(static_cast<size_t>(counters) + 1, 0);
    for (int i = 0; i < count; ++i) {
        const int64_t above = static_cast<int64_t>(costRow[nodes[i]]) - low;
        const int c = static_cast<int>(std::min<int64_t>(above, counters - 1));
        counterOf[static_cast<size_t>(i)] = c;
        ++start[static_cast<size_t>(c) + 1];
    }
    for (int c = 0; c < counters; ++c) start[static_cast<size_t>(c) + 1] += start[static_cast<size_t>(c)];
    const int sharedStart = start[static_cast<size_t>(counters) - 1];
    dearest.clear();
    for (int i = 0; i < count; ++i) {
        const int x = nodes[i], c = counterOf[static_cast<size_t>(i)];
        if (shared && c == counters - 1) dearest.push_back(recipientKey(costRow[x], x));
        else list.set(start[static_cast<size_t>(c)]++, sources[static_cast<size_t>(x)], costRow[x]);
    }
    std::sort(dearest.begin(), dearest.end());
    for (size_t j = 0; j < dearest.size(); ++j)
        list.set(sharedStart + static_cast<int>(j), sources[static_cast<size_t>(keyNode(dearest[j]))], keyValue(dearest[j]));
}
