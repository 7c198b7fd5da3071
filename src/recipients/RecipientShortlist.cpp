#include "recipients/RecipientShortlist.h"

#include <algorithm>
#include <vector>

#include "recipients/list_sort.h"

void RecipientShortlist::build(const RecipientPlan& plan, const int* costRow)
{
    this->plan = &plan;
    searches = groupSearchesInUse();
    const int n = plan.species.size();
    // The reachable nodes, one list per thread.
    thread_local std::vector<int> nodeScratch;
    std::vector<int>& nodes = nodeScratch;
    if (nodes.size() < static_cast<size_t>(n)) nodes.resize(static_cast<size_t>(n));
    count = collectReachable(costRow, n, nodes.data());
    listByCostAndNode(costRow, nodes.data(), count, plan.sources, list);
    firstEnd = std::min(count, firstLength);
    looked = 0;
}

bool RecipientShortlist::decidesPastFirst(int s, RecipientKey& key)
{
    key = noRecipient;
    if (firstEnd == count) return true;
    // The search goes on past the first candidates, each group of the list
    // as dear as any before it.
    if (looked >= static_cast<long long>(looksPerNode) * plan->species.size()) return false;
    constexpr int firstGroups = firstLength / RecipientGroup::size;
    static_assert(firstLength % RecipientGroup::size == 0);
    const int at = searches.firstAdmitted(list.groups() + firstGroups, count - firstLength,
                                          plan->sources[static_cast<size_t>(s)]);
    looked += at >= 0 ? at + 1 : count - firstLength;
    if (at >= 0) key = list.key(firstLength + at);
    return true;
}
