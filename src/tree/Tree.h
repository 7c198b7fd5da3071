// The nodes of one tree, built from the records the Newick reader gives and
// owned in one block: a node keeps its address for the tree's lifetime, and
// a tree may be moved without its nodes moving.
#pragma once

#include <ostream>
#include <utility>
#include <vector>

#include "io/ParsedTree.h"
#include "io/newick_writer.h"

template <class N>
class Tree {
public:
    using Node = N;

    Tree() = default;
    // One node per record, in record order, with the record's name and branch length.
    explicit Tree(ParsedTree&& parsed);
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    Tree(Tree&&) = default;
    Tree& operator=(Tree&&) = default;

    // The subtree of top in Newick notation with the nodes' names, without
    // the closing ";".
    void writeNamedNewick(std::ostream& os, const N* top) const
    {
        writeNewick(os, top, [](std::ostream& out, const N* node) { writeNewickName(out, node->name()); });
    }

    N* root = nullptr;
    std::vector<N*> nodes;   // every node in creation order, root first
    std::vector<N*> leaves;  // the nodes without children, in nodes order

private:
    std::vector<N> storage;
};

template <class N>
Tree<N>::Tree(ParsedTree&& parsed) : storage(parsed.nodes.size())
{
    const size_t n = storage.size();
    nodes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        N& node = storage[i];
        node.setName(std::move(parsed.nodes[i].name));
        node.branchLength = parsed.nodes[i].branchLength;
        node.support = std::move(parsed.nodes[i].support);
        nodes.push_back(&node);
    }
    // Children in record order: the first record naming a parent is its child 0.
    for (size_t i = 0; i < n; ++i) {
        const int parent = parsed.nodes[i].parent;
        if (parent == -1) {
            root = nodes[i];
            continue;
        }
        N* above = nodes[static_cast<size_t>(parent)];
        nodes[i]->setParent(above);
        above->setChild(above->child(0) ? 1 : 0, nodes[i]);
    }
    for (N* node : nodes)
        if (node->isLeaf()) leaves.push_back(node);
}
