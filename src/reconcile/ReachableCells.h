// The species nodes a gene node can be mapped to at less than
// kUnreachableCost when no cost is negative: the ancestors of its leaves'
// species and those species themselves. A cell elsewhere reads only
// unreachable cells of its children's rows (the children of an unreachable
// species node are unreachable too) plus costs that are not negative, so
// it is kUnreachableCost; a row of a gene node that reaches few species
// nodes is computed over those alone (row_pass.h), and a narrow row is
// stored packed over its set (CostRows.h), which is kept as long as that
// row: until the next build, or the release. The sets of the nodes that
// reach more are not kept, nor those of their ancestors, nor more than a
// share of the tables.
#pragma once

#include <cstdint>
#include <vector>

#include "recipients/SpeciesIndex.h"
#include "tree/GeneTree.h"

// Species nodes by their position in the species post-order, children
// first; none for a row computed over every species node. A list that is
// not closed holds the cells where a row's cost may be finite, in any
// order, and not all their ancestors: the row's subtree cells are then
// worked out over every species node.
struct ReachList {
    const int* cells = nullptr;
    int count = -1;
    bool closed = true;

    bool sparse() const { return count >= 0; }
};

class ReachableCells {
public:
    // Which rows are computed over their reachable cells: those that reach
    // less than a share of the species nodes, every row, or none.
    enum class Use { Measured, Always, Never };
    // A row that reaches fewer than one species node in sparseShare is
    // computed over those: beyond that, the sweep over the whole row costs less.
    static constexpr int sparseShare = 4;

    ReachableCells(const SpeciesIndex& index, const std::vector<int>& speciesRank)
        : index(index), speciesRank(speciesRank)
    {
    }

    // The sets of every node of tree, by idx, in use; none when use is
    // Never. No set is kept that would take the sets past maxCells in all.
    void build(GeneTree& tree, Use chosen, size_t maxCells = SIZE_MAX);
    // As build with the same use, for tree in a new rooting that changed
    // the subtrees of the nodes marked changed (by idx) alone: the sets of
    // the others stay as they are, for rows packed over them (CostRows.h).
    void rebuild(GeneTree& tree, const std::vector<char>& changed);
    // Gives the memory of the sets back; none is kept until the next build.
    void release();
    // The set of gene node g, by idx.
    ReachList of(int g) const
    {
        if (first.empty()) return {};
        const int count = counts[static_cast<size_t>(g)];
        return count < 0 ? ReachList{} : ReachList{pool.data() + first[static_cast<size_t>(g)], count};
    }
    // The union of a and b, written into out: none when either is none or
    // the union reaches too many species nodes.
    ReachList join(ReachList a, ReachList b, std::vector<int>& out) const;
    // Whether rows are computed over lists of species nodes at all.
    bool inUse() const { return use != Use::Never; }
    // A capped row is computed over the list of the cells that may lie
    // within its cap when it holds fewer species nodes than this.
    int cappedLimit() const { return use == Use::Always ? index.size() + 1 : index.size() / cappedShare; }
    static constexpr int cappedShare = 2;
    // Where the set of gene node g, when kept, begins among the species
    // nodes of every kept set, and how many these are.
    size_t placeOf(int g) const { return first[static_cast<size_t>(g)]; }
    size_t keptCells() const { return pool.size(); }
    // The place of each species node in the post-order, which orders the sets.
    const int* ranks() const { return speciesRank.data(); }

private:
    // Keeps the set of node, its children's kept already, if it is small
    // and the budget allows it.
    void keep(GeneNode* node);

    const SpeciesIndex& index;
    const std::vector<int>& speciesRank;  // position of each species node in the post-order
    Use use = Use::Never;                 // by the last build
    int limit = 0;                        // a set of this size or more is not kept
    size_t budget = 0;                    // the cells the sets may take
    std::vector<int> pool;                // the kept sets one after the other
    std::vector<size_t> first;            // by idx: where a node's set begins in pool
    std::vector<int> counts;              // by idx: its size, -1 when not kept
    std::vector<int> joined;              // scratch of build
};
