/*
 * Corrects answers found by row cost alone for an extra cost that depends on distance. Each given
 * answer is the start of a walk: its total is a first bound, and the nodes after it in cost order
 * are tried until even the least extra cost cannot beat the best total. Nodes before the start
 * need no look, as the start is the cheapest one admitted. The sorted row and the LCA depths of
 * much-used starts are shared by the queries of a row and renewed for the next.
 */
#include "recipients/RecipientWalk.h"

#include <algorithm>
#include <climits>
#include <cstdint>

RecipientWalk::RecipientWalk(const RecipientPlan& plan)
    : plan(plan),
      scan(plan.species, plan.rule, plan.transferCost),
      topDown(plan.species.postorder.rbegin(), plan.species.postorder.rend()),
      uses(plan.species.size(), 0),
      shared(plan.species.size(), -1),
      lcaDepthWith(static_cast<size_t>(sharedStarts) * plan.species.size()),
      sorted(std::max(plan.species.size() - 1, 0)),
      sortedPosition(plan.species.size()),
      bucketStart(4 * sorted.size() + 2)
{
}

void RecipientWalk::addExtraCosts(const int* costRow, std::vector<RecipientKey>& answers)
{
    row = costRow;
    const int n = plan.species.size();
    if (n < 2) return;
    // The walk adds extras to costs in int, so the extremes of the row, unreachable cells
    // included, are tested first in 64 bits. If a sum could leave int, or no bounds are known, the
    // scan answers instead.
    const auto [low, high] = std::minmax_element(row + 1, row + n);
    if (!plan.extrasBounded || static_cast<int64_t>(*low) + plan.extraLow < INT_MIN ||
        static_cast<int64_t>(*high) + plan.extraHigh > INT_MAX) {
        answerByScan(answers);
        return;
    }
    measureFromSharedStarts(answers);
    // The order still held belongs to an earlier row; sorting waits until a query has to walk.
    rowSorted = false;
    const TransferCostRule cost = plan.transferCost;
    for (int s = 1; s < n; ++s) {
        if (answers[s] == noRecipient) continue;
        // Only costs below kUnreachableCost count, so the walk stops there too.
        const int start = keyNode(answers[s]);
        const int startCost = row[start] + startExtra(s, start, cost);
        // With bestNode at -1 no index is lower, so a total equal to kUnreachableCost is never
        // taken.
        int best = kUnreachableCost, bestNode = -1;
        if (startCost < kUnreachableCost) {
            best = startCost;
            bestNode = start;
        }
        auto beats = [&](int64_t cost, int x) { return cost < best || (cost == best && x < bestNode); };
        // A start that already pays the least extra is final: later nodes cost more, or as much
        // with a higher index.
        if (startCost - row[start] > plan.extraLow) {
            if (!rowSorted) sortRow();
            for (size_t i = sortedPosition[start] + 1; i < sorted.size(); ++i) {
                const int value = keyValue(sorted[i]), x = keyNode(sorted[i]);
                // Say the start costs 3 with extra 4 and extraLow is 1, so best is 7. A node
                // costing 5 could reach 6 and is tried; one costing 6 could only tie and needs a
                // lower index. Stopping is right because all later keys are larger.
                if (!beats(static_cast<int64_t>(value) + plan.extraLow, x)) break;
                if (!plan.admits(s, x)) continue;
                const auto [shortExtra, longExtra] = plan.extraRange(s, x, cost);
                // The bounds from the depths come before the exact distance, which needs an LCA
                // lookup.
                if (!beats(value + std::min(shortExtra, longExtra), x)) continue;
                const int total = value + (shortExtra == longExtra ? shortExtra : cost.extra(plan.distance(s, x)));
                if (beats(total, x)) {
                    best = total;
                    bestNode = x;
                }
            }
        }
        answers[s] = bestNode >= 0 ? recipientKey(best, bestNode) : noRecipient;
    }
}

void RecipientWalk::answerByScan(std::vector<RecipientKey>& answers)
{
    scan.prepareRow(row);
    const int n = plan.species.size();
    for (int s = 1; s < n; ++s) {
        int recipient = -1;
        const int value = scan.bestOut(s, recipient);
        answers[s] = value < kUnreachableCost ? recipientKey(value, recipient) : noRecipient;
    }
}

// A start used by many queries gets the depth of its LCA with every node:
// the nodes on its path to the root are their own LCA with it, any other
// node shares its parent's.
void RecipientWalk::measureFromSharedStarts(const std::vector<RecipientKey>& answers)
{
    const int n = plan.species.size();
    // Only the entries set for the last row are reset.
    for (const int x : sharedNodes) shared[x] = -1;
    sharedNodes.clear();
    std::fill(uses.begin(), uses.end(), 0);
    for (int s = 1; s < n; ++s)
        if (answers[s] != noRecipient) ++uses[keyNode(answers[s])];
    // A table costs one pass over the tree, as many lookups cost as n / 8 queries.
    for (int x = 1; x < n && static_cast<int>(sharedNodes.size()) < sharedStarts; ++x) {
        if (uses[x] < n / 8) continue;
        const int t = static_cast<int>(sharedNodes.size());
        shared[x] = t;
        sharedNodes.push_back(x);
        int* depthWith = lcaDepthWith.data() + static_cast<size_t>(t) * n;
        // The -1 marks the path from x to the root; the pass below replaces every mark with a
        // depth.
        for (int y = x; y >= 0; y = plan.species.parent[y]) depthWith[y] = -1;
        // Parents come before children here, so a node off the path finds its parent's value
        // ready: below a path node of depth 2 the whole side branch gets 2.
        for (const int v : topDown) {
            if (depthWith[v] == -1) depthWith[v] = plan.species.depth[v];
            else depthWith[v] = v == 0 ? 1 : depthWith[plan.species.parent[v]];
        }
    }
}

int RecipientWalk::startExtra(int s, int x, const TransferCostRule& cost) const
{
    const auto [shortExtra, longExtra] = plan.extraRange(s, x, cost);
    if (shortExtra == longExtra) return shortExtra;
    const int t = shared[x];
    if (t < 0) return cost.extra(plan.distance(s, x));
    const int n = plan.species.size();
    // The table belongs to x and is read at the parent of s, where the path of the transfer starts
    // to climb. With depths 4 and 6 and an LCA at depth 2 the distance is 4 + 6 - 4 = 6.
    const int lcaDepth = lcaDepthWith[static_cast<size_t>(t) * n + plan.species.parent[s]];
    return cost.extra(plan.species.depth[s] + plan.species.depth[x] - 2 * lcaDepth);
}

// The row's costs usually span a small range besides kUnreachableCost, which a
// counting sort orders in linear time; the nodes are counted in index order,
// so equal costs stay in index order.
void RecipientWalk::sortRow()
{
    const int n = plan.species.size();
    int low = INT_MAX, high = INT_MIN;
    for (int x = 1; x < n; ++x) {
        // Counted in, the unreachable cells would stretch the range and rule out the counting
        // sort.
        if (row[x] == kUnreachableCost) continue;
        low = std::min(low, row[x]);
        high = std::max(high, row[x]);
    }
    const int64_t span = low > high ? 0 : static_cast<int64_t>(high) - low + 1;
    // The counting sort needs span + 2 entries, and costs above kUnreachableCost would break the
    // order of its last bucket.
    if (high > kUnreachableCost || span + 1 >= static_cast<int64_t>(bucketStart.size())) {
        for (int x = 1; x < n; ++x) sorted[x - 1] = key(x);
        std::sort(sorted.begin(), sorted.end());
    } else {
        // Bucket span holds kUnreachableCost, after every other cost.
        auto bucket = [&](int value) { return value == kUnreachableCost ? span : value - low; };
        std::fill(bucketStart.begin(), bucketStart.begin() + span + 2, 0);
        // Counting one place up makes the sums below the start of each bucket. Costs 7, 5, 7 of
        // nodes 1 to 3 give buckets 2, 0, 2 and starts 0 and 1 for buckets 0 and 2, hence the
        // order 2, 1, 3.
        for (int x = 1; x < n; ++x) ++bucketStart[bucket(row[x]) + 1];
        for (int64_t b = 1; b <= span + 1; ++b) bucketStart[b] += bucketStart[b - 1];
        for (int x = 1; x < n; ++x) sorted[bucketStart[bucket(row[x])]++] = key(x);
    }
    for (size_t i = 0; i < sorted.size(); ++i) sortedPosition[keyNode(sorted[i])] = static_cast<int>(i);
    rowSorted = true;
}
