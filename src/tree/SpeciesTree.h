// The species tree of a run: every node named, numbered in in-order and
// indexed for lowest-common-ancestor queries.
#pragma once

#include "io/TreeIO.h"
#include "tree/Tree.h"
#include "tree/rmq.h"

class SpeciesTree : public TreeIO<SpeciesTreeBase> {
public:
    explicit SpeciesTree(Input& in);
    ~SpeciesTree() override;

    // Names every node the text leaves unnamed "n1", "n2", ... in creation order.
    void createNode(TempNode& t) override;

    void establishOrderDFS(SpeciesNode* node, int& counter);
    void createInorderSequence(SpeciesNode*& node, unsigned int*& idxOut, unsigned int*& depthOut,
                               int depth);
    // In-order numbers, idx, in-order sequence and the range-minimum index
    // over its depths.
    void buildLCAIndex();
    // Lowest common ancestor of a and b through the index.
    SpeciesNode* lca(const SpeciesNode* a, const SpeciesNode* b) const;

    int nextUnnamedNo = 1;
    unsigned int* inorderPosition = nullptr;  // by idx: position in the in-order sequence
    unsigned int* inorderNodeIdx = nullptr;   // by position: idx of the in-order node
    unsigned int* inorderDepth = nullptr;     // by position: depth, the root at 0
    rmqinfo* rmq = nullptr;
};
