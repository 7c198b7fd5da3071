/*
 * Writes a leaf's two rows into a reusable slot. Outside the path from its leaf's species up to
 * the root a slot stays at kUnreachableCost, so a change of leaf clears and rewrites just those
 * paths instead of all n cells.
 */
#include "reconcile/LeafRows.h"

#include <algorithm>

#include "base/cost.h"

void LeafRows::reset(int n)
{
    for (Slot& s : slot) {
        s.leaf = s.mapped = -1;
        s.cost.assign(static_cast<size_t>(n), kUnreachableCost);
        s.sub.assign(static_cast<size_t>(n), kUnreachableCost);
    }
}

void LeafRows::release()
{
    for (Slot& s : slot) {
        s.leaf = s.mapped = -1;
        std::vector<int>().swap(s.cost);
        std::vector<int>().swap(s.sub);
    }
}

CostRows LeafRows::rows(int slotNo, int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost)
{
    Slot& s = slot[slotNo];
    // Only the leaf number is compared, so reset has to come between trees, whose numbers repeat.
    if (s.leaf != leaf) {
        if (s.mapped >= 0) {
            s.cost[static_cast<size_t>(s.mapped)] = kUnreachableCost;
            for (int x = s.mapped; x >= 0; x = speciesParent[x]) s.sub[static_cast<size_t>(x)] = kUnreachableCost;
        }
        s.leaf = leaf;
        s.mapped = mapped;
        s.cost[static_cast<size_t>(mapped)] = 0;
        long long losses = 0;
        // With lossCost 2 and a species two edges below the root, sub gets 0, 2 and 4 going up.
        for (int x = mapped; x >= 0; x = speciesParent[x], losses += lossCost)
            // Lost lineages that cost kUnreachableCost or more make the mapping unreachable.
            s.sub[static_cast<size_t>(x)] = static_cast<int>(std::min<long long>(losses, kUnreachableCost));
    }
    return {s.cost.data(), s.sub.data()};
}
