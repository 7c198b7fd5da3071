// What the fast recipient search knows about the species tree before it sees
// any cost: the recipient set of every species node s, cut into a few pieces
// whose cheapest members one cost row gives in constant time each.
//
// Times are ranked once: rank r is the r-th smallest distinct rootDistance,
// and the time test compares ranks as it would compare the doubles. A
// non-root node x has a top rank and a bottom rank. With a and b the top and
// bottom ranks of s, the nodes that pass the time test are
//  - those whose top rank lies in [a, b), or equals a when b <= a: a range
//    of top ranks, where the nodes of one top rank form a group;
//  - those whose branch strictly contains rank a, and those strictly
//    containing rank b: stabbing queries (the second adds nothing when
//    b >= a, because every such node already overlaps the branch of s).
// The excluded nodes (s, its children and its parent) are handled by cutting
// the range around the groups that hold them, and by keeping, for such
// groups and for the stabbing queries, as many cheapest nodes as one more
// than the excluded nodes they can hold.
//
// Ranks are cut into blocks. A range of groups is answered by the minima of
// a block suffix, a block prefix and two power-of-two runs of whole blocks;
// a stabbing query by what the branches containing the rank entered at the
// same four kinds of places. Everything a row fills lives in one table of
// keys, and a query is a list of positions in it.
//
// Under the incomparable rule none of this is planned: the recipient set of
// s is every node that is neither on the path from s to the root nor below
// s, which RecipientOutside answers from the tree alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/RunSettings.h"
#include "recipients/RecipientScan.h"
#include "recipients/recipient_groups.h"
#include "recipients/recipient_key.h"
#include "recipients/SpeciesIndex.h"

class RecipientPlan {
public:
    // Reads the transfer-cost settings and the recipient rule; they must not
    // change while the plan lives.
    RecipientPlan(const SpeciesIndex& species, RecipientRule rule, const TransferCostRule& transferCost);

    static constexpr int blockSize = 16;

    // count entries of the table from offset on, cheapest first, of which
    // all but the last may be excluded nodes.
    struct List {
        int offset;
        int count;
    };
    // A branch strictly containing ranks from to to (inclusive). Within one
    // block it enters every rank; across blocks it enters the suffix from
    // `from`, the prefix up to `to` and, when whole blocks lie between, two
    // entries (or -1) of the block table of the stabbing queries.
    struct Span {
        int node;
        int from, to;
        int blockFirst, blockSecond;
    };

    // Whether a row's table answers every query (the time rule with a fixed
    // transfer cost), so that a row asked about few nodes can keep it and
    // answer each query when asked.
    bool answersByTable() const { return rule == RecipientRule::Time && !transferCost.varies(); }

    // The cheapest recipient of s by cost and index that a row's table,
    // filled as RecipientSearch fills it, gives; noRecipient for none. s is
    // not the root.
    RecipientKey cheapestFor(const RecipientKey* table, int s) const
    {
        const Query& query = queries[s];
        RecipientKey best = firstAllowed(table, query.list, s);
        for (int i = 0; i < fixedSingles; ++i) best = std::min(best, table[query.single[i]]);
        if (query.more >= 0) {
            const int more = query.more;
            for (int i = moreSingleStart[more]; i < moreSingleStart[more + 1]; ++i)
                best = std::min(best, table[moreSingles[i]]);
            for (int i = moreListStart[more]; i < moreListStart[more + 1]; ++i)
                best = std::min(best, firstAllowed(table, moreLists[i], s));
        }
        return best;
    }
    // As cheapestFor, out of line, for a caller whose own loop is hot.
    RecipientKey cheapestOutOfLine(const RecipientKey* table, int s) const;

    // Whether x is s, a child of s or the parent of s.
    bool excluded(int s, int x) const { return x == s || species.parent[x] == s || x == species.parent[s]; }
    bool timesMeet(int s, int x) const
    {
        return transferTimesMeet(topRank[s], bottomRank[s], topRank[x], bottomRank[x]);
    }
    // Whether x may receive a transfer out of the branch above s, by the rule.
    bool admits(int s, int x) const
    {
        return rule == RecipientRule::Time ? timesMeet(s, x) && !excluded(s, x) : species.incomparable(s, x);
    }
    // Edges from s to x as the transfer cost counts them, in constant time.
    int distance(int s, int x) const
    {
        return species.depth[s] + species.depth[x] - 2 * species.lcaDepth(species.parent[s], x);
    }
    // The extra costs of the shortest and the longest distance from s to x
    // that the two depths allow, in either order; they bound the extra cost
    // of the actual distance, which equals both when they are equal. The
    // hot loops pass a copy of the rule they hold in registers.
    std::pair<int, int> extraRange(int s, int x, const TransferCostRule& cost) const
    {
        const int ds = species.depth[s], dx = species.depth[x];
        return {cost.extra(ds + dx - 2 * std::min(ds - 1, dx)), cost.extra(ds + dx - 2)};
    }

    const SpeciesIndex& species;
    const RecipientRule rule;
    const TransferCostRule transferCost;
    int ranks = 0, blocks = 0;
    std::vector<int> topRank, bottomRank;  // by node; topRank is -1 at the root
    std::vector<TransferSource> sources;   // by node: what the time test reads of it
    std::vector<int> groupNodes;           // the non-root nodes by top rank, then index
    std::vector<int> groupStart;           // by rank: first position of its group; ranks + 1 entries

    // The table a row fills, region by region.
    int groupKeep = 1;       // list length of a group
    int rangeLevels = 0;     // levels of the block table of the ranges (level l: runs of 2^l blocks)
    int stabKeep = 1;        // list length of a stabbing answer
    int stabLevels = 0;      // levels of the block table of the stabbing queries
    int groupsAt = 0;        // by rank: the groupKeep cheapest of its group
    int prefixAt = 0;        // by rank: the cheapest group from its block's start to it
    int suffixAt = 0;        // by rank: the cheapest group from it to its block's end
    int rangeBlocksAt = 0;   // level l, block j: the cheapest group of blocks j .. j + 2^l - 1
    int stabsAt = 0;         // by rank: the stabKeep cheapest branches strictly containing it
    int emptyAt = 0;         // one entry that stays empty
    int tableSize = 0;
    std::vector<Span> spans;  // empty when no query stabs

    // The query of s: the cheapest of its single entries (no excluded node
    // can be among them) and of the first allowed entry of each of its lists.
    // Most queries have the fixed shape (unused places point at the empty
    // entry); the others continue in the overflow lists.
    static constexpr int fixedSingles = 6;
    struct Query {
        int single[fixedSingles];
        List list;
        int more;  // index into moreStart, or -1
    };
    std::vector<Query> queries;  // by node
    std::vector<int> moreSingleStart, moreListStart;  // by overflow, one more entry at the end
    std::vector<int> moreSingles;
    std::vector<List> moreLists;

    // Transfer-cost types 1 and 2: the smallest and largest extra cost a
    // transfer can get. Valid only when extrasBounded; otherwise (a threshold
    // below 1 with type 2, or extras beyond int) the search reasons without them.
    int extraLow = 0, extraHigh = 0;
    bool extrasBounded = false;

private:
    // The first entry of a list that s may receive from; the last entry is
    // never an excluded node.
    RecipientKey firstAllowed(const RecipientKey* table, List list, int s) const
    {
        const RecipientKey* entry = table + list.offset;
        for (int i = 0; i + 1 < list.count; ++i)
            if (entry[i] == noRecipient || !excluded(s, keyNode(entry[i]))) return entry[i];
        return entry[list.count - 1];
    }

    // Planning state: the singles and lists of every node in turn.
    std::vector<int> singleStart, singles, listStart;
    std::vector<List> lists;

    void rankTimes();
    void formGroups();
    void planQueries();
    void addRange(int from, int to);
    void placeSpans();
    void layOutTable();
    void shapeQueries();
    void boundExtras();
};
