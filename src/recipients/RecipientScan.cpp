/*
 * Answers one query by testing each non-root node with the recipient rule and adding the
 * distance-dependent extra cost, if there is one, to its row cost, with no state besides the row
 * last prepared.
 */
#include "recipients/RecipientScan.h"


int RecipientScan::distance(int s, int x) const
{
    const unsigned int xNo = species.inorderNo[x];
    // The climb starts at the parent of s, so a descendant of s is measured through that parent
    // too. Siblings at depth 3 give 3 + 3 - 2 * 2 = 2.
    int y = species.parent[s];
    while (species.parent[y] >= 0 && !(species.firstNo[y] <= xNo && species.lastNo[y] >= xNo))
        y = species.parent[y];
    return species.depth[s] + species.depth[x] - 2 * species.depth[y];
}

bool RecipientScan::admits(int s, int x) const
{
    // The root is an ancestor of every node.
    if (rule == RecipientRule::Incomparable) return species.incomparable(s, x);
    if (x == 0 || x == s || species.parent[x] == s || x == species.parent[s]) return false;
    return transferTimesMeet(species.top[s], species.bottom[s], species.top[x], species.bottom[x]);
}

int RecipientScan::bestOut(int s, int& recipient) const
{
    int best = kUnreachableCost;
    const int n = species.size();
    for (int x = 1; x < n; ++x) {
        if (!admits(s, x)) continue;
        const int value = row[x] + (transferCost.varies() ? transferCost.extra(distance(s, x)) : 0);
        if (value < best) {
            best = value;
            recipient = x;
        }
    }
    return best;
}
