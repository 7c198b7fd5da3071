/*
 * Finds for each species node the cheapest key outside its own line of ancestors and descendants.
 * The constructor lays the tree out in breadth-first order once; answerRow then loads a row's
 * costs by position, runs one pass up and one down, and puts the results back in species order. It
 * tries 32-bit keys first and falls back to answerWide. The work arrays are members, so one object
 * can prepare only one row at a time.
 */
#include "recipients/RecipientOutside.h"

#include <algorithm>
#include <bit>

#include "base/row_kernels.h"
#include "recipients/outside_keys_loop.h"

RecipientOutside::RecipientOutside(const SpeciesIndex& species)
    : n(species.size()),
      indexBits(std::bit_width(static_cast<unsigned int>(std::max(n - 1, 1)))),
      position(n),
      narrowBelow(n),
      narrowOutside(n),
      wideBelow(n),
      wideOutside(n)
{
    order.reserve(n);
    if (n > 0) order.push_back(0);
    // order grows while it is read, which makes it the queue of the breadth-first walk. The root
    // takes position 0 and each inner node appends two children, so those of inner node 0 land at
    // 1 and 2, those of inner node 1 at 3 and 4.
    for (size_t p = 0; p < order.size(); ++p) {
        const int v = order[p];
        position[v] = static_cast<int>(p);
        if (species.isLeaf(v)) continue;
        if (levelStart.size() < static_cast<size_t>(species.depth[v]))
            levelStart.push_back(static_cast<int>(innerPosition.size()));
        innerPosition.push_back(static_cast<int>(p));
        order.push_back(species.child0[v]);
        order.push_back(species.child1[v]);
    }
    // The closing entry gives the last level an end; narrowPasses takes it off when it counts the
    // levels.
    levelStart.push_back(static_cast<int>(innerPosition.size()));
}

void RecipientOutside::narrowPasses(uint32_t* below, uint32_t* outside) const
{
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    if (rowKernelInUse() == RowKernel::Avx2) {
        const OutsideLevels levels{innerPosition.data(), levelStart.data(), static_cast<int>(levelStart.size()) - 1};
        narrowPassesAvx2(levels, below, outside);
        return;
    }
#endif
    passes(below, outside, noNarrowKey);
}

template <class Key>
void RecipientOutside::passes(Key* below, Key* outside, Key none) const
{
    const int* inner = innerPosition.data();
    // Children lie after their parent.
    for (int i = static_cast<int>(innerPosition.size()) - 1; i >= 0; --i)
        below[inner[i]] = std::min({below[inner[i]], below[2 * i + 1], below[2 * i + 2]});
    // Nothing lies outside the root's subtree.
    outside[0] = none;
    for (int i = 0, count = static_cast<int>(innerPosition.size()); i < count; ++i) {
        // Ascending order has the parent's answer ready here. With two leaves of keys 5 and 3
        // under the root, the first gets 3 and the second 5. The parent's own key is in neither
        // value, which keeps ancestors out.
        const Key above = outside[inner[i]];
        const Key left = below[2 * i + 1], right = below[2 * i + 2];
        outside[2 * i + 1] = std::min(above, right);
        outside[2 * i + 2] = std::min(above, left);
    }
}

void RecipientOutside::answerRow(const int* costRow, std::vector<RecipientKey>& answers)
{
    NarrowRow row{indexBits, 0, 0};
    // A false result means the costs don't fit 32-bit keys; the wide path starts again from
    // costRow.
    if (inKernel(DTLREC_ROW_VERSIONS(narrowKeys), costRow, order.data(), n, narrowBelow.data(), row)) {
        narrowPasses(narrowBelow.data(), narrowOutside.data());
        inKernel(DTLREC_ROW_VERSIONS(wideKeys), narrowOutside.data(), position.data(), n, row, answers.data());
        return;
    }
    answerWide(costRow, answers.data());
}

void RecipientOutside::answerRow(const int* costRow, RecipientAnswers& answers)
{
    // bestOut looks at plan before the keys, so a plan left from earlier use would hide these
    // answers.
    answers.plan = nullptr;
    answers.narrowKeys.resize(n);
    answers.narrow = NarrowRow{indexBits, 0, 0};
    if (inKernel(DTLREC_ROW_VERSIONS(narrowKeys), costRow, order.data(), n, narrowBelow.data(), answers.narrow)) {
        narrowPasses(narrowBelow.data(), narrowOutside.data());
        inKernel(DTLREC_ROW_VERSIONS(byNodeKeys), narrowOutside.data(), position.data(), n, answers.narrowKeys.data());
        answers.narrowSet = true;
        return;
    }
    answers.narrowSet = false;
    answers.keys.resize(n);
    answerWide(costRow, answers.keys.data());
}

void RecipientOutside::answerWide(const int* costRow, RecipientKey* answers)
{
    // The key holds cost and node together, so a plain minimum also carries the recipient along.
    for (int p = 0; p < n; ++p) wideBelow[p] = recipientKey(costRow[order[p]], order[p]);
    passes(wideBelow.data(), wideOutside.data(), noRecipient);
    for (int v = 0; v < n; ++v) answers[v] = wideOutside[position[v]];
}
