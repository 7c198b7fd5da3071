// Stream-output operators that dump nodes, trees and the tree set for
// debugging. None of them writes a line end of its own except the tree dumps,
// which write one node per line, indented by two blanks per level.
#pragma once

#include <ostream>

#include "tree/GeneNode.h"
#include "tree/SpeciesNode.h"
#include "tree/Tree.h"
#include "tree/TreeNode.h"
#include "tree/TreeSet.h"

// The node's own address and its links. The own address is taken as N*, so
// it reads the same as the parent and child links that the neighbouring lines
// of a dump print.
template <class N>
std::ostream& operator<<(std::ostream& os, const TreeNode<N>& node)
{
    return os << "addr:" << static_cast<const void*>(static_cast<const N*>(&node))
              << ", parent:" << static_cast<const void*>(node.parent())
              << ", children:{" << static_cast<const void*>(node.child(0)) << ", "
              << static_cast<const void*>(node.child(1)) << "}";
}

// A named node's lines begin with "name:" and the name.
std::ostream& operator<<(std::ostream& os, const SpeciesNode& node);
std::ostream& operator<<(std::ostream& os, const GeneNode& node);

// The subtree below node, its first line indented by depth levels. For
// species and gene nodes.
template <class N>
void outputSubtree(std::ostream& out, const N* node, int depth);

// The whole tree from its root; the root must not be null.
template <class N>
std::ostream& operator<<(std::ostream& os, const Tree<N>& tree)
{
    outputSubtree(os, tree.root, 0);
    return os;
}

std::ostream& operator<<(std::ostream& os, const TreeSet& trees);
