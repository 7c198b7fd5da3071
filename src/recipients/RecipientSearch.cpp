/*
 * Turns one cost row into the cheapest recipient of each species node. The row goes either through
 * the tree passes or through a table of keys, which is filled in a fixed order: the groups, the
 * ranges built from them, then the stabbing lists. The table is then handed over as it is or read
 * out for every node, and the walk, when there is one, corrects the finished keys for distance.
 * Table, row pointer and buffers are reused, so one object serves one row at a time.
 */
#include "recipients/RecipientSearch.h"

#include <algorithm>

RecipientSearch::RecipientSearch(const RecipientPlan& plan)
    : plan(plan)
{
    if (plan.rule == RecipientRule::Incomparable) outside = std::make_unique<RecipientOutside>(plan.species);
    if (plan.transferCost.varies()) walk = std::make_unique<RecipientWalk>(plan);
    if (!plan.spans.empty()) {
        fromHere.resize(static_cast<size_t>(plan.ranks) * plan.stabKeep);
        upToHere.resize(fromHere.size());
        stabBlocks.resize(static_cast<size_t>(plan.stabLevels) * plan.blocks * plan.stabKeep);
    }
}

void RecipientSearch::answerRow(const int* costRow, RecipientAnswers& answers, bool fewQueries)
{
    row = costRow;
    // A plan left from an earlier row would mark keys as a table; it is set again only when keys
    // does hold one.
    answers.plan = nullptr;
    if (outside) {
        answers.keys.resize(plan.species.size());
        outside->answerRow(row, answers.keys);
    } else {
        // With a fixed transfer cost the table is the answer, and a query
        // can read it when asked; the walk of extra costs needs every answer.
        const bool byTable = fewQueries && plan.answersByTable();
        std::vector<RecipientKey>& target = byTable ? answers.keys : ownTable;
        // A table of the right size keeps the values of the row before, so each fill below has to
        // rewrite the whole region that queries read.
        if (target.size() != static_cast<size_t>(plan.tableSize)) target.assign(plan.tableSize, noRecipient);
        table = target.data();
        // The list length becomes a template argument here, so the inner loops run with a constant
        // count. The groups come first because fillRanges reads their cheapest entries.
        withKeep(plan.groupKeep, [&](auto keep) { listGroups<keep>(); });
        fillRanges();
        if (!plan.spans.empty()) withKeep(plan.stabKeep, [&](auto keep) { fillStabs<keep>(); });
        if (byTable) {
            answers.plan = &plan;
            return;
        }
        answers.keys.resize(plan.species.size());
        answerFixedCost(answers.keys);
    }
    if (walk) walk->addExtraCosts(row, answers.keys);
}

template <int Keep>
void RecipientSearch::listGroups()
{
    RecipientKey* list = table + plan.groupsAt;
    std::fill(list, list + static_cast<size_t>(plan.ranks) * Keep, noRecipient);
    for (int g = 0; g < plan.ranks; ++g, list += Keep)
        for (int i = plan.groupStart[g]; i < plan.groupStart[g + 1]; ++i)
            keepCheapest<Keep>(list, key(plan.groupNodes[i]));
}

// Only the first entry of each group list is read, since a range never has to skip an excluded
// node. With 40 ranks the blocks are 0..15, 16..31 and the short 32..39; the range 5..37 is then
// the minimum of suffix[5], prefix[37] and the run of block 1.
void RecipientSearch::fillRanges()
{
    const int ranks = plan.ranks, blocks = plan.blocks, size = RecipientPlan::blockSize;
    const int keep = plan.groupKeep;
    const RecipientKey* groups = table + plan.groupsAt;
    RecipientKey* prefix = table + plan.prefixAt;
    RecipientKey* suffix = table + plan.suffixAt;
    RecipientKey* runs = table + plan.rangeBlocksAt;
    for (int j = 0; j < blocks; ++j) {
        const int first = j * size, last = std::min(first + size, ranks) - 1;
        RecipientKey cheapest = noRecipient;
        for (int g = first; g <= last; ++g) prefix[g] = cheapest = std::min(cheapest, groups[g * keep]);
        cheapest = noRecipient;
        for (int g = last; g >= first; --g) suffix[g] = cheapest = std::min(cheapest, groups[g * keep]);
        // The backward sweep has just passed the whole block, so cheapest is the block's minimum.
        if (plan.rangeLevels > 0) runs[j] = cheapest;
    }
    for (int level = 1; level < plan.rangeLevels; ++level) {
        const RecipientKey* below = runs + static_cast<size_t>(level - 1) * blocks;
        RecipientKey* here = runs + static_cast<size_t>(level) * blocks;
        const int half = 1 << (level - 1);
        // With 5 blocks, level 2 fills only j = 0 and 1, and here[1] joins below[1] and below[3]
        // to cover blocks 1 to 4. Later entries of the level are not written and must not be read.
        for (int j = 0; j + (1 << level) <= blocks; ++j) here[j] = std::min(below[j], below[j + half]);
    }
}

// Every branch enters the places that cover its span; the block table is
// pushed down to single blocks, and one sweep each way through every block
// collects, for each rank, what covers it.
template <int Keep>
void RecipientSearch::fillStabs()
{
    const int ranks = plan.ranks, blocks = plan.blocks, size = RecipientPlan::blockSize;
    RecipientKey* point = table + plan.stabsAt;
    std::fill(point, point + static_cast<size_t>(ranks) * Keep, noRecipient);
    std::fill(fromHere.begin(), fromHere.end(), noRecipient);
    std::fill(upToHere.begin(), upToHere.end(), noRecipient);
    std::fill(stabBlocks.begin(), stabBlocks.end(), noRecipient);
    for (const RecipientPlan::Span& span : plan.spans) {
        const RecipientKey k = key(span.node);
        // A span inside one block is entered rank by rank, because the sweeps below would carry it
        // on to the block's ends, past its own.
        if (span.from / size == span.to / size) {
            for (int r = span.from; r <= span.to; ++r) keepCheapest<Keep>(point + r * Keep, k);
            continue;
        }
        // A span from 5 to 37 reaches ranks 5..15 through fromHere, 32..37 through upToHere and
        // block 1 through the block table.
        keepCheapest<Keep>(fromHere.data() + span.from * Keep, k);
        keepCheapest<Keep>(upToHere.data() + span.to * Keep, k);
        if (span.blockFirst < 0) continue;
        // These positions already count in keys, list length included, so they are not multiplied
        // by Keep. Where the two runs share a block, the same key arrives there twice, and a
        // repeat must not take a second place in a list.
        keepCheapest<Keep>(stabBlocks.data() + span.blockFirst, k);
        keepCheapest<Keep>(stabBlocks.data() + span.blockSecond, k);
    }
    // Going from the longest runs down, each level has received everything from above before it
    // passes its own lists on to both halves.
    for (int level = plan.stabLevels - 1; level > 0; --level) {
        const RecipientKey* here = stabBlocks.data() + static_cast<size_t>(level) * blocks * Keep;
        RecipientKey* below = stabBlocks.data() + static_cast<size_t>(level - 1) * blocks * Keep;
        const int half = 1 << (level - 1);
        for (int j = 0; j + (1 << level) <= blocks; ++j) {
            keepCheapestOf<Keep>(below + j * Keep, here + j * Keep);
            keepCheapestOf<Keep>(below + (j + half) * Keep, here + j * Keep);
        }
    }
    for (int j = 0; j < blocks; ++j) {
        const int first = j * size, last = std::min(first + size, ranks) - 1;
        RecipientKey running[Keep];
        // What covers the whole block is put in before the forward sweep and so reaches every rank
        // of it; the backward sweep can start empty.
        if (plan.stabLevels > 0) std::copy_n(stabBlocks.data() + j * Keep, Keep, running);
        else std::fill_n(running, Keep, noRecipient);
        for (int r = first; r <= last; ++r) {
            keepCheapestOf<Keep>(running, fromHere.data() + r * Keep);
            keepCheapestOf<Keep>(point + r * Keep, running);
        }
        std::fill_n(running, Keep, noRecipient);
        for (int r = last; r >= first; --r) {
            keepCheapestOf<Keep>(running, upToHere.data() + r * Keep);
            keepCheapestOf<Keep>(point + r * Keep, running);
        }
    }
}

void RecipientSearch::answerFixedCost(std::vector<RecipientKey>& answers) const
{
    answers[0] = noRecipient;
    for (int s = 1, n = plan.species.size(); s < n; ++s) answers[s] = plan.cheapestFor(table, s);
}
