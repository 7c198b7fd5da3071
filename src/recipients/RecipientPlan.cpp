/*
 * Works out once per species tree which cells of a row's table answer each transfer query, so that
 * a query on a cost row is a minimum over a few cells. Under the time rule, node times become
 * ranks and branches are grouped by the rank they start at. Each query is then split into single
 * cells and short lists, noted by region until the table's sizes are known, and finally packed
 * into fixed-size records. The steps run in the constructor's order, as each reads what the
 * earlier ones left. The bounds on the extra cost are set under every rule.
 */
#include "recipients/RecipientPlan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

#include "recipients/RecipientScan.h"

namespace {

// The level whose runs of 2^level entries cover a run of this length with two runs.
int levelFor(int length) { return std::bit_width(static_cast<unsigned int>(length)) - 1; }

// Regions of the row table, for positions noted before the table is laid out.
enum Region : int { Groups, Prefix, Suffix, RangeBlocks, Stabs };

// The low 28 bits hold the index and the bits above them the region, so an index has to stay below
// 2^28.
constexpr int regionShift = 28;

int noted(Region region, int index) { return (region << regionShift) | index; }

}  // namespace

RecipientPlan::RecipientPlan(const SpeciesIndex& species, RecipientRule rule, const TransferCostRule& transferCost)
    : species(species), rule(rule), transferCost(transferCost)
{
    // planQueries settles groupKeep, stabKeep and rangeLevels; placeSpans and layOutTable multiply
    // by them, so neither can run earlier.
    if (rule == RecipientRule::Time) {
        rankTimes();
        formGroups();
        planQueries();
        placeSpans();
        layOutTable();
        shapeQueries();
    }
    boundExtras();
}

// Root distances are sums of finite lengths, so they are never NaN and sort
// in a strict order; -0 and 0 compare equal and share a rank, as they do in
// the time test.
void RecipientPlan::rankTimes()
{
    // Bottom times 0, 2, 2, 5 get the ranks 0, 1, 1, 2, which makes ranks 3.
    const int n = species.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return species.bottom[a] < species.bottom[b]; });
    bottomRank.assign(n, 0);
    for (int i = 1; i < n; ++i)
        bottomRank[order[i]] = bottomRank[order[i - 1]] +
                               (species.bottom[order[i]] == species.bottom[order[i - 1]] ? 0 : 1);
    ranks = n > 0 ? bottomRank[order[n - 1]] + 1 : 0;
    blocks = (ranks + blockSize - 1) / blockSize;
    // A branch starts where its parent ends. The root has no parent and keeps -1, so the loops
    // over branches start at 1.
    topRank.assign(n, -1);
    for (int x = 1; x < n; ++x) topRank[x] = bottomRank[species.parent[x]];
    sources.resize(n);
    for (int x = 0; x < n; ++x) sources[x] = {x, species.parent[x], topRank[x], bottomRank[x]};
}

void RecipientPlan::formGroups()
{
    const int n = species.size();
    // A counting sort by start rank. With start ranks 0, 0, 1, 1 for nodes 1 to 4 and three ranks,
    // the counts 0, 2, 2, 0 sum to 0, 2, 4, 4: group 1 is entries 2 and 3, and group 2 is empty.
    groupStart.assign(ranks + 1, 0);
    for (int x = 1; x < n; ++x) ++groupStart[topRank[x] + 1];
    std::partial_sum(groupStart.begin(), groupStart.end(), groupStart.begin());
    groupNodes.resize(n > 0 ? n - 1 : 0);
    // The write positions are a copy because groupStart has to keep the group bounds for the later
    // steps.
    std::vector<int> next(groupStart.begin(), groupStart.end() - 1);
    for (int x = 1; x < n; ++x) groupNodes[next[topRank[x]]++] = x;
}

// The groups from `from` to before `to` as single entries.
void RecipientPlan::addRange(int from, int to)
{
    // No branch starts in these ranks, so the query needs no cell for them.
    if (groupStart[to] == groupStart[from]) return;
    const int last = to - 1;
    const int firstBlock = from / blockSize, lastBlock = last / blockSize;
    if (firstBlock == lastBlock) {
        // A run from the start of a block is one prefix cell, and one up to the end of a block, or
        // to the last rank, is one suffix cell. A run inside a block has neither and takes its
        // non-empty groups one by one.
        if (from % blockSize == 0) {
            singles.push_back(noted(Prefix, last));
        } else if (last % blockSize == blockSize - 1 || last == ranks - 1) {
            singles.push_back(noted(Suffix, from));
        } else {
            for (int g = from; g <= last; ++g)
                if (groupStart[g + 1] > groupStart[g]) singles.push_back(noted(Groups, g));
        }
        return;
    }
    // The tail of the first block and the head of the last; the whole blocks between them follow.
    singles.push_back(noted(Suffix, from));
    singles.push_back(noted(Prefix, last));
    if (lastBlock - firstBlock < 2) return;
    // Two runs of 2^level blocks cover the gap, and their overlap does no harm to a minimum.
    // Between blocks 2 and 8 lie the five blocks 3 to 7: level 2 gives runs of four from 3 and
    // from 8 - 4 = 4.
    const int level = levelFor(lastBlock - firstBlock - 1);
    rangeLevels = std::max(rangeLevels, level + 1);
    singles.push_back(noted(RangeBlocks, level * blocks + firstBlock + 1));
    singles.push_back(noted(RangeBlocks, level * blocks + lastBlock - (1 << level)));
}

void RecipientPlan::planQueries()
{
    const int n = species.size();
    // cover[r]: how many branches strictly contain rank r.
    std::vector<int> cover(ranks + 1, 0);
    for (int x = 1; x < n; ++x) {
        // Such a branch has no rank strictly between its ends.
        if (bottomRank[x] - topRank[x] < 2) continue;
        // Marks where cover rises and falls, to be summed below: a branch from rank 1 to 4 adds 1
        // at rank 2 and takes it off at 4, so it counts for ranks 2 and 3.
        ++cover[topRank[x] + 1];
        --cover[bottomRank[x]];
    }
    std::partial_sum(cover.begin(), cover.end(), cover.begin());

    singleStart.assign(n + 1, 0);
    listStart.assign(n + 1, 0);
    // A list that can hold `held` excluded nodes; a single entry when it holds none.
    auto addList = [&](Region region, int index, int held, int& keep) {
        if (held == 0) {
            singles.push_back(noted(region, index));
            return;
        }
        // With held excluded nodes among the candidates, the cheapest held + 1 still include one
        // that is allowed. For two excluded nodes that is three keys. The longest list asked for
        // sets the width of the region's cells.
        lists.push_back({noted(region, index), held + 1});
        keep = std::max(keep, held + 1);
    };
    for (int s = 1; s < n; ++s) {
        singleStart[s] = static_cast<int>(singles.size());
        listStart[s] = static_cast<int>(lists.size());
        const int p = species.parent[s];
        // s itself, its children and its parent can't receive from s. The root is in no group and
        // needs no exclusion, so entries of 0 or less are skipped.
        const int excludedNodes[4] = {s, species.child0[s], species.child1[s], p > 0 ? p : -1};
        const int a = topRank[s], b = bottomRank[s];
        // The candidates are the branches that start while s runs, found by group, and those
        // already running when s starts, found by the stab at a. The range holds at least rank a,
        // even where s has no length.
        const int from = a, to = b > a ? b : a + 1;

        // The groups of the range that hold excluded nodes, in rank order.
        int held[4];
        int heldCount = 0;
        for (const int e : excludedNodes) {
            if (e <= 0 || topRank[e] < from || topRank[e] >= to) continue;
            int j = heldCount++;
            for (; j > 0 && held[j - 1] > topRank[e]; --j) held[j] = held[j - 1];
            held[j] = topRank[e];
        }
        // cut is the first rank not yet covered. For ranks 2 to 7 with s in group 2, group 2
        // becomes a list and addRange gets 3 to 8, its end exclusive.
        int cut = from;
        for (int i = 0; i < heldCount;) {
            const int group = held[i];
            int count = 0;
            while (i < heldCount && held[i] == group) ++i, ++count;
            if (cut < group) addRange(cut, group);
            // A group made up of excluded nodes alone has no candidate and is left out.
            if (groupStart[group + 1] - groupStart[group] > count) addList(Groups, group, count, groupKeep);
            cut = group + 1;
        }
        if (cut < to) addRange(cut, to);

        auto addStab = [&](int rank) {
            int count = 0;
            for (const int e : excludedNodes)
                if (e > 0 && topRank[e] < rank && rank < bottomRank[e]) ++count;
            // cover counts the excluded branches too, so a candidate exists only where it exceeds
            // count.
            if (cover[rank] > count) addList(Stabs, rank, count, stabKeep);
        };
        addStab(a);
        if (b < a) addStab(b);
    }
    // The closing entries let the last node's range end at start[s + 1] like the others.
    if (n > 0) {
        singleStart[n] = static_cast<int>(singles.size());
        listStart[n] = static_cast<int>(lists.size());
    }
}

void RecipientPlan::placeSpans()
{
    // Where no query asks for a stab, spans stays empty and layOutTable gives that region no room.
    auto stabbing = [](int position) { return position >> regionShift == Stabs; };
    if (std::none_of(singles.begin(), singles.end(), stabbing) &&
        std::none_of(lists.begin(), lists.end(), [&](const List& l) { return stabbing(l.offset); }))
        return;
    const int n = species.size();
    for (int x = 1; x < n; ++x) {
        // The ranks strictly inside the branch, the same ones cover counts.
        const int from = topRank[x] + 1, to = bottomRank[x] - 1;
        if (from > to) continue;
        Span span{x, from, to, -1, -1};
        const int firstBlock = from / blockSize, lastBlock = to / blockSize;
        // The whole blocks between the two ends are covered by two overlapping runs as in
        // addRange, here in cells stabKeep wide. Without such blocks both places stay -1.
        if (lastBlock - firstBlock >= 2) {
            const int level = levelFor(lastBlock - firstBlock - 1);
            stabLevels = std::max(stabLevels, level + 1);
            span.blockFirst = (level * blocks + firstBlock + 1) * stabKeep;
            span.blockSecond = (level * blocks + lastBlock - (1 << level)) * stabKeep;
        }
        spans.push_back(span);
    }
}

void RecipientPlan::layOutTable()
{
    // The regions lie end to end, with one cell at emptyAt after them that belongs to none.
    groupsAt = 0;
    prefixAt = groupsAt + ranks * groupKeep;
    suffixAt = prefixAt + ranks;
    rangeBlocksAt = suffixAt + ranks;
    stabsAt = rangeBlocksAt + rangeLevels * blocks;
    emptyAt = stabsAt + (spans.empty() ? 0 : ranks * stabKeep);
    tableSize = emptyAt + 1;
    // Turns a noted position into a table position. With ranks 10 and groupKeep 2, prefixAt is 20
    // and suffixAt 30, so suffix 3 becomes 33.
    auto place = [&](int position) {
        const int index = position & ((1 << regionShift) - 1);
        switch (static_cast<Region>(position >> regionShift)) {
        case Groups: return groupsAt + index * groupKeep;
        case Prefix: return prefixAt + index;
        case Suffix: return suffixAt + index;
        case RangeBlocks: return rangeBlocksAt + index;
        case Stabs: return stabsAt + index * stabKeep;
        }
        return emptyAt;
    };
    for (int& position : singles) position = place(position);
    for (List& list : lists) list.offset = place(list.offset);
}

void RecipientPlan::shapeQueries()
{
    const int n = species.size();
    queries.assign(n, Query{});
    moreSingleStart.clear();
    moreListStart.clear();
    for (int s = 1; s < n; ++s) {
        Query& query = queries[s];
        const int* first = singles.data() + singleStart[s];
        const int singleCount = singleStart[s + 1] - singleStart[s];
        const List* firstList = lists.data() + listStart[s];
        const int listCount = listStart[s + 1] - listStart[s];
        // Unused places point to emptyAt, so each record has the same shape however few cells its
        // query needs.
        for (int i = 0; i < fixedSingles; ++i) query.single[i] = i < singleCount ? first[i] : emptyAt;
        query.list = listCount > 0 ? firstList[0] : List{emptyAt, 1};
        query.more = -1;
        // What doesn't fit goes to the more arrays, and more is the index of its bounds there; -1
        // says that the record is complete.
        if (singleCount <= fixedSingles && listCount <= 1) continue;
        query.more = static_cast<int>(moreSingleStart.size());
        moreSingleStart.push_back(static_cast<int>(moreSingles.size()));
        moreListStart.push_back(static_cast<int>(moreLists.size()));
        // Adds nothing when only the lists overflow, which leaves an empty range for the singles.
        for (int i = fixedSingles; i < singleCount; ++i) moreSingles.push_back(first[i]);
        for (int i = 1; i < listCount; ++i) moreLists.push_back(firstList[i]);
    }
    // Closes the range of the last overflowing query.
    moreSingleStart.push_back(static_cast<int>(moreSingles.size()));
    moreListStart.push_back(static_cast<int>(moreLists.size()));
    singleStart = {};
    singles = {};
    listStart = {};
    lists = {};
}

void RecipientPlan::boundExtras()
{
    if (!transferCost.varies() || (transferCost.type == 2 && transferCost.threshold < 1)) return;
    const int n = species.size();
    // The distance between two nodes is longest when the path climbs from one deepest node and
    // goes down to another.
    const int deepest = n > 0 ? *std::max_element(species.depth.begin(), species.depth.end()) : 1;
    // Every distance lies between 1 and 2 * deepest, and the extra cost is
    // monotone in the distance, so its bounds are at the two ends.
    const int near = transferCost.extra(1), far = transferCost.extra(2 * deepest);
    // The extra cost may rise or fall with the distance, so either end can be the lower one.
    extraLow = std::min(near, far);
    extraHigh = std::max(near, far);
    extrasBounded = true;
}

RecipientKey RecipientPlan::cheapestOutOfLine(const RecipientKey* table, int s) const
{
    // RecipientAnswers::bestOut comes here when its keys are a row's table and not one key per
    // node.
    return cheapestFor(table, s);
}
