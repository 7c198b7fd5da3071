// Container of the nodes of one tree; owns them through nodes.
#pragma once

#include <ostream>
#include <vector>

#include "tree/Nodes.h"

template <class N, class NN>
class Tree {
public:
    using Node = N;
    using NamedNode = NN;

    Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    virtual ~Tree()
    {
        for (N* node : nodes) delete node;
    }

    // Moves the root onto the edge above x (gene trees only).
    void reroot(N* x);

    // Diagnostic dump of the subtree below node, indented by depth.
    static void outputSubtree(std::ostream& out, N*& node, int depth);

    N* root = nullptr;
    std::vector<N*> nodes;    // every node in creation order, root first
    std::vector<NN*> leaves;  // the nodes without children, in nodes order
};

using SpeciesTreeBase = Tree<SpeciesNode, NamedSpeciesNode>;
using GeneTreeBase = Tree<GeneNodeRooted, NamedGeneNodeRooted>;
using UnrootedGeneTreeBase = Tree<GeneNodeUnrooted, NamedGeneNodeUnrooted>;

template <>
void GeneTreeBase::reroot(GeneNodeRooted* x);
