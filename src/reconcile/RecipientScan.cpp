/*
 * Scans the species nodes in index order, adding to each admissible node's row cost an extra for
 * its distance from s. prepareRow must have set the row first.
 */
#include "reconcile/RecipientScan.h"

#include "reconcile/CostTables.h"

// The climb starts at the parent of s, even for x below s: with s at depth 3 and x two edges below
// it, y has depth 2 and the result is 3 + 5 - 4 = 4, not 2.
int RecipientScan::distance(int s, int x) const
{
    const unsigned int xNo = species.inorderNo[x];
    int y = species.parent[s];
    while (species.parent[y] >= 0 && !(species.firstNo[y] <= xNo && species.lastNo[y] >= xNo))
        y = species.parent[y];
    return species.depth[s] + species.depth[x] - 2 * species.depth[y];
}

int RecipientScan::bestOut(int s, int& recipient) const
{
    int best = INFCOST;
    const int n = species.size();
    const int parentOfS = species.parent[s];
    for (int x = 1; x < n; ++x) {
        if (x == s || species.parent[x] == s || x == parentOfS) continue;
        if (!transferTimesMeet(species.top[s], species.bottom[s], species.top[x], species.bottom[x])) continue;
        const int value = row[x] + (TYPE == 0 ? 0 : transferExtra(distance(s, x)));
        if (value < best) {
            best = value;
            recipient = x;
        }
    }
    return best;
}
