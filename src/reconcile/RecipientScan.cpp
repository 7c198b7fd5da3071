#include "reconcile/RecipientScan.h"

#include "cli/settings.h"
#include "reconcile/CostTables.h"

int transferExtra(int distance)
{
    if (TYPE == 0 || distance < THRESHOLD) return 0;
    if (TYPE == 1) return ADD;
    return ADD * (distance / THRESHOLD);
}

bool RecipientScan::qualifies(int s, int x) const
{
    const double topS = species.top[s], bottomS = species.bottom[s];
    const double topX = species.top[x], bottomX = species.bottom[x];
    return (topS > topX && bottomX > topS) || (topX < bottomS && bottomS < bottomX) ||
           (topX > topS && bottomS > topX) || topX == topS;
}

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
        if (!qualifies(s, x)) continue;
        const int value = row[x] + (TYPE == 0 ? 0 : transferExtra(distance(s, x)));
        if (value < best) {
            best = value;
            recipient = x;
        }
    }
    return best;
}
