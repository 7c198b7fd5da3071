// The node classes of species trees and gene trees.
#pragma once

#include <string>

#include "tree/NodeID.h"
#include "tree/TreeNode.h"

class SpeciesNode : public TreeNodeRooted<SpeciesNode>, public Order, public GeneDuplication {
public:
    explicit SpeciesNode(SpeciesNode* parent = nullptr) { parentNode = parent; }

    int idx = 0;              // position in the tree's nodes
    int depth = 0;            // 1 at the root
    double rootDistance = 0;  // branch lengths summed from the top of the root's edge
};

class NamedSpeciesNode : public SpeciesNode, public NodeID {
public:
    NamedSpeciesNode(const std::string& name, SpeciesNode* parent = nullptr)
        : SpeciesNode(parent), NodeID(name)
    {
    }
};

class GeneNodeRooted : public TreeNodeRooted<GeneNodeRooted>,
                       public PrimaryMappingRooted<SpeciesNode>,
                       public SecondaryMapping<SpeciesNode> {
public:
    GeneNodeRooted() = default;

    int idx = 0;                         // position in the tree's nodes
    GeneNodeRooted* leftLeaf = nullptr;  // leftmost leaf below the node
    GeneNodeRooted* rightLeaf = nullptr;
};

class NamedGeneNodeRooted : public GeneNodeRooted, public NodeID {
public:
    explicit NamedGeneNodeRooted(const std::string& name) : NodeID(name) {}
};

class GeneNodeUnrooted : public TreeNodeUnrooted<GeneNodeUnrooted>,
                         public PrimaryMappingUnrooted<SpeciesNode>,
                         public SecondaryMapping<SpeciesNode> {
};

class NamedGeneNodeUnrooted : public GeneNodeUnrooted, public NodeID {
public:
    explicit NamedGeneNodeUnrooted(const std::string& name) : NodeID(name) {}
};

// The name of a node that may or may not be named; "" for an unnamed one.
template <class N>
const std::string& nodeName(N* node)
{
    static const std::string none;
    const NodeID* id = dynamic_cast<const NodeID*>(node);
    return id ? id->name() : none;
}
