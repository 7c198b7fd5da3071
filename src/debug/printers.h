// Stream-output operators that dump nodes, trees and the tree set for
// debugging. None of them writes a line end of its own except the tree dumps,
// which write one node per line, indented by two blanks per level.
#pragma once

#include <ostream>

#include "tree/Tree.h"
#include "tree/TreeSet.h"

std::ostream& operator<<(std::ostream& os, NodeID& id);
std::ostream& operator<<(std::ostream& os, Order& order);
std::ostream& operator<<(std::ostream& os, GeneDuplication& dup);
std::ostream& operator<<(std::ostream& os, PrimaryMappingRooted<SpeciesNode>& mapping);
std::ostream& operator<<(std::ostream& os, PrimaryMappingUnrooted<SpeciesNode>& mapping);
std::ostream& operator<<(std::ostream& os, SecondaryMapping<SpeciesNode>& mapping);

std::ostream& operator<<(std::ostream& os, SpeciesNode& node);
std::ostream& operator<<(std::ostream& os, NamedSpeciesNode& node);
std::ostream& operator<<(std::ostream& os, GeneNodeRooted& node);
std::ostream& operator<<(std::ostream& os, NamedGeneNodeRooted& node);
std::ostream& operator<<(std::ostream& os, GeneNodeUnrooted& node);
std::ostream& operator<<(std::ostream& os, NamedGeneNodeUnrooted& node);

namespace printers_detail {
// The own address is taken as N*, so it reads the same as the parent and
// child links that the neighbouring lines of a dump print.
template <class N>
std::ostream& writeLinks(std::ostream& os, TreeNode<N>& node)
{
    return os << "addr:" << static_cast<const void*>(static_cast<N*>(&node))
              << ", parent:" << static_cast<const void*>(node.parent())
              << ", children:{" << static_cast<const void*>(node.child(0)) << ", "
              << static_cast<const void*>(node.child(1)) << "}";
}
}  // namespace printers_detail

template <class N>
std::ostream& operator<<(std::ostream& os, TreeNodeRooted<N>& node)
{
    return printers_detail::writeLinks(os, node);
}

template <class N>
std::ostream& operator<<(std::ostream& os, TreeNodeUnrooted<N>& node)
{
    return printers_detail::writeLinks(os, node);
}

// The whole tree from its root; the root must not be null.
template <class N, class NN>
std::ostream& operator<<(std::ostream& os, Tree<N, NN>& tree)
{
    Tree<N, NN>::outputSubtree(os, tree.root, 0);
    return os;
}

std::ostream& operator<<(std::ostream& os, TreeSet& trees);
