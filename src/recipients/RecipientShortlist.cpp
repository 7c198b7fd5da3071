#include "recipients/RecipientShortlist.h"

#include <algorithm>

namespace {

// Scratch of the list being made or sorted, one per thread.
std::vector<int>& scratchNodes()
{
    thread_local std::vector<int> nodes;
    return nodes;
}

std::vector<RecipientKey>& scratchKeys()
{
    thread_local std::vector<RecipientKey> keys;
    return keys;
}

}  // namespace

void RecipientShortlist::build(const RecipientPlan& plan, const int* costRow)
{
    this->plan = &plan;
    searches = groupSearchesInUse();
    const int n = plan.species.size();
    std::vector<int>& nodes = scratchNodes();
    if (nodes.size() < static_cast<size_t>(n)) nodes.resize(static_cast<size_t>(n));
    count = collectReachable(costRow, n, nodes.data());
    all.resize(count);
    for (int i = 0; i < count; ++i) {
        const int x = nodes[static_cast<size_t>(i)];
        all.set(i, plan.sources[static_cast<size_t>(x)], costRow[x]);
    }
    tierCount = -1;
    looked = 0;
}

bool RecipientShortlist::decidesPastTier(int s, RecipientKey& key)
{
    key = noRecipient;
    if (count == 0) return true;
    const TransferSource& source = plan->sources[static_cast<size_t>(s)];
    if (tierCount < 0) {
        if (looked < static_cast<long long>(looksBeforeTier) * count) {
            looked += count;
            key = searches.cheapestAdmitted(all.groups(), count, source);
            return true;
        }
        sortFirstTier();
        looked = 0;
        const int at = searches.firstAdmitted(first.groups(), tierCount, source);
        if (at >= 0) {
            key = first.key(at);
            return true;
        }
    }
    if (tierCount == count) return true;
    // The first tier holds none that s admits, so that looking at them all
    // again finds the cheapest of the others.
    if (looked >= static_cast<long long>(looksPerNode) * plan->species.size()) return false;
    looked += count;
    key = searches.cheapestAdmitted(all.groups(), count, source);
    return true;
}

void RecipientShortlist::sortFirstTier()
{
    std::vector<RecipientKey>& keys = scratchKeys();
    keys.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) keys[static_cast<size_t>(i)] = all.key(i);
    tierCount = std::min(count, firstLength);
    const auto begin = keys.begin();
    if (tierCount < count) std::nth_element(begin, begin + (tierCount - 1), keys.end());
    std::sort(begin, begin + tierCount);
    first.resize(tierCount);
    for (int i = 0; i < tierCount; ++i) {
        const RecipientKey key = keys[static_cast<size_t>(i)];
        first.set(i, plan->sources[static_cast<size_t>(keyNode(key))], keyValue(key));
    }
}
