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
#include "reconcile/ReconciliationSpace.h"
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
    // Links the nodes of tree number `number`, which has a sample of several
    // trees, into the tree of least cost made of the sample's clades and
    // splits (for an unrooted sample, rooted), ties drawn as resolve draws
    // them; every node of the tree is then an input node. Leaves the tree as
    // it is when a leaf's costs leave the range of the tables.
    void amalgamate(GeneTree& tree, int number, const RandomSequence& treeStart);
    // The pass alone over the clades of tree: the cheapest cost of any of
    // its resolutions (and rootings, when unrooted); nothing when a leaf's costs leave the range of the tables.
    std::optional<long long> cheapestCost(GeneTree& tree, int number);
    // The optimal reconciliations over every binary tree of the clades that
    // resolve, amalgamate or cheapestCost last weighed, for the rooted tree number
    // `number`: a clade of the tree, as it was since linked and reconciled
    // (its outer leaves marked), is written for its node. The tables are
    // those the resolution was chosen by.
    ReconciliationSpace exploreSpace(const GeneTree& tree, int number);

private:
    // The cheapest cost of the whole of set; nothing when a leaf's costs leave the range of the tables.
    std::optional<long long> cheapestOfSet(int number);
    // The rows of every clade, children first; false when a leaf's costs
    // leave the range of the tables.
    bool computeRows(int number);
    void computeClade(int c, int number);
    CostRows rowsOf(int c) const { return {tables.costRow(c), tables.subRow(c)}; }
    // Calls use with the transfer search of clade c's row and returns what it returns.
    template <class Use>
    int withSearch(int c, Use&& use);
    // A lower bound of every transfer search of a row whose cheapest cell is rowMinimum.
    long long searchLow(int rowMinimum) const;
    // With bounds, the whole's row is needed only where it is cheapest: the
    // splits of the whole whose cheapest cell is the least, found by their
    // cheapest cells alone (a split above the least has no cell there). Its
    // row is the cheapest of their rows at every cell that can be its least.
    std::vector<int> cheapestWholeSplits();
    // The answers of the clades whose every split that reads them is done go back to the pool.
    void releaseAnswersAfter(int c);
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

    const RunSettings& settings;
    const SpeciesIndex& index;
    const SubtreeOrder order;
    const size_t memoryForTables;
    const EventCostsWide costs;
    CladeSet set;
    CostTables tables;  // a row per clade, then the scratch row
    RecipientCache recipients;
    std::vector<int> speciesRank;  // position of each species node in the species post-order
    std::vector<int> innerRank;    // of each clade with splits, its position among them; -1 for leaves
    std::vector<int> rowMin;       // the cheapest cell of each clade's row
    // The answers of each clade's transfer searches, prepared at the first
    // search and kept until the last clade whose splits read the row is
    // done: a clade is a part of many splits, far apart in the order.
    std::vector<KeptAnswers> answers;
    std::vector<int> lastReader;  // of each clade, the last clade with a split of it
    std::vector<RecipientAnswers> pool;
    std::vector<bool> seated;  // of each clade, whether it holds answers of its own (counted in liveAnswers)
    size_t liveAnswers = 0, answerLimit = 0;
    // A bound of the extra transfer costs is known: a search whose bound
    // cannot beat a cell is not made, and a leaf's is answered from its species.
    bool extrasBounded = false;
    long long extraLow = 0;
    const RecipientPlan& plan;
};
