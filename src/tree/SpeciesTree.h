// The species tree of a run: every node named, numbered in in-order and
// indexed for lowest-common-ancestor queries.
#pragma once

#include <vector>

#include "io/ParsedTree.h"
#include "tree/RangeMinimumIndex.h"
#include "tree/SpeciesNode.h"
#include "tree/Tree.h"

class SpeciesTree : public Tree<SpeciesNode> {
public:
    // Names every node the text leaves unnamed "n1", "n2", ... in creation order.
    explicit SpeciesTree(ParsedTree&& parsed);

    // Numbers the nodes: idx by position in nodes, the in-order numbers, and
    // the in-order sequence with the range-minimum index over its depths.
    // May be called again after the links changed.
    void buildLCAIndex();
    // Lowest common ancestor of a and b through the index.
    SpeciesNode* lca(const SpeciesNode* a, const SpeciesNode* b) const
    {
        return nodes[inorderNodeIdx[rmq.query(inorderPosition[a->idx], inorderPosition[b->idx])]];
    }

    // Whether every leaf lies at one distance from the root, summing the
    // branch lengths as written (up to rounding in their last digits).
    bool leavesAtOneDistance() const;

    std::vector<unsigned int> inorderPosition;  // by idx: position in the in-order sequence
    std::vector<unsigned int> inorderNodeIdx;   // by position: idx of the in-order node
    std::vector<unsigned int> inorderDepth;     // by position: depth, the root at 0
    RangeMinimumIndex rmq;                      // over inorderDepth
};
