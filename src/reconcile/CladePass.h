// The reconciliation of a set of clades with the species tree: the cost of
// a clade at a species node is the cheapest candidate of the cell over all
// of the clade's splits, and a back-track from the cheapest cell of the
// whole tree chooses one split of each clade it reaches, which makes the
// binary resolution of least cost. Its tables are reused from one gene
// tree to the next.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "base/RandomSequence.h"
#include "base/RunSettings.h"
#include "recipients/RecipientCache.h"
#include "reconcile/CladeSet.h"
#include "reconcile/CostTables.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/SubtreeOrder.h"
#include "reconcile/candidates.h"
#include "tree/GeneTree.h"

class CladePass {
public:
    CladePass(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables);

    // Memory the tables of a set of `clades` clades take.
    static size_t tableBytes(size_t clades, size_t speciesNodes);

    // Links the nodes of tree number `number`, its leaves mapped, into the
    // resolution of its polytomies of least cost (for an unrooted tree, the
    // rooted binary tree of least cost over every resolution and rooting), ties drawn from the
    // tree's stretch of the sequence, which starts at treeStart. Leaves a
    // tree whose costs leave the range of the tables as it is, for the
    // reconciliation that follows to fail.
    void resolve(GeneTree& tree, int number, const RandomSequence& treeStart);
    // The pass alone over the clades of tree: the cheapest cost of any of
    // its resolutions (and rootings, when unrooted); nothing when a leaf's costs leave the range of the tables.
    std::optional<long long> cheapestCost(GeneTree& tree, int number);

private:
    // The rows of every clade, children first; false when a leaf's costs
    // leave the range of the tables.
    bool computeRows(int number);
    void computeClade(int c, int number);
    CostRows rowsOf(int c) const { return {tables.costRow(c), tables.subRow(c)}; }
    // The split each clade reached takes, down from the cheapest cell of the whole.
    std::vector<int> chooseSplits(const RandomSequence& treeStart);
    // The ties of the cell of clade c at s: its splits and candidates of the
    // cell's cost, in split order, then candidate order.
    struct Tie {
        int split;
        Candidate candidate;
    };
    std::vector<Tie> cheapestOf(int c, int s);
    int recipientOf(int c, int s);

    const SpeciesIndex& index;
    const SubtreeOrder order;
    const size_t memoryForTables;
    const EventCostsWide costs;
    CladeSet set;
    CostTables tables;  // a row per clade, then the scratch row
    RecipientCache recipients;
    std::vector<int> speciesRank;  // position of each species node in the species post-order
    std::vector<int> innerRank;    // of each clade with splits, its position among them; -1 for leaves
};
