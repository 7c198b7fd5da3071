// A list of candidate recipients laid out as the time test reads them, and
// the searches over it that test a group of candidates at once, compiled
// once per instruction set (base/row_kernels.h).
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "base/cost.h"
#include "recipients/recipient_key.h"

// What the time test reads of a species node, in one place.
struct TransferSource {
    int node, parent, top, bottom;  // top and bottom ranks
};

// Eight candidates, column by column, so that a group is read in a few
// cache lines.
struct RecipientGroup {
    static constexpr int size = 8;
    int node[size], parent[size], top[size], bottom[size], cost[size];
};

// A list in groups, the last one padded with entries that no node admits.
class RecipientList {
public:
    void resize(int count)
    {
        const int groups = (count + RecipientGroup::size - 1) / RecipientGroup::size;
        store.resize(static_cast<size_t>(groups));
        for (int i = count; i < groups * RecipientGroup::size; ++i)
            set(i, {-1, -1, INT_MIN, INT_MIN}, kUnreachableCost);
    }
    void set(int i, const TransferSource& x, int cost)
    {
        RecipientGroup& group = store[groupOf(i)];
        const unsigned int k = laneOf(i);
        group.node[k] = x.node;
        group.parent[k] = x.parent;
        group.top[k] = x.top;
        group.bottom[k] = x.bottom;
        group.cost[k] = cost;
    }
    RecipientKey key(int i) const
    {
        const RecipientGroup& group = store[groupOf(i)];
        const unsigned int k = laneOf(i);
        return recipientKey(group.cost[k], group.node[k]);
    }
    const RecipientGroup* groups() const { return store.data(); }

private:
    // Positions are not negative: unsigned, they are split by shifts.
    static size_t groupOf(int i) { return static_cast<unsigned int>(i) / RecipientGroup::size; }
    static unsigned int laneOf(int i) { return static_cast<unsigned int>(i) % RecipientGroup::size; }

    std::vector<RecipientGroup> store;
};

// The searches of a list in the version of the kernel in use, taken once
// per list: a row's searches are many and short.
struct GroupSearches {
    // The first position before end whose candidate source admits, or -1.
    int (*firstAdmitted)(const RecipientGroup* groups, int end, const TransferSource& source);
    // The key of the cheapest candidate by cost and index before end that
    // source admits, or noRecipient; the candidates in node order, their
    // costs below kUnreachableCost.
    RecipientKey (*cheapestAdmitted)(const RecipientGroup* groups, int end, const TransferSource& source);
};
GroupSearches groupSearchesInUse();
// Writes to nodes, ascending, the nodes 1 to n - 1 whose cost in row is
// below kUnreachableCost, and returns their number; nodes has room for n.
int collectReachable(const int* row, int n, int* nodes);

// The versions of those searches for the processors that run them.
int firstAdmittedSse4(const RecipientGroup* groups, int end, const TransferSource& source);
int firstAdmittedAvx2(const RecipientGroup* groups, int end, const TransferSource& source);
RecipientKey cheapestAdmittedSse4(const RecipientGroup* groups, int end, const TransferSource& source);
RecipientKey cheapestAdmittedAvx2(const RecipientGroup* groups, int end, const TransferSource& source);
int collectReachableSse4(const int* row, int n, int* nodes);
int collectReachableAvx2(const int* row, int n, int* nodes);
