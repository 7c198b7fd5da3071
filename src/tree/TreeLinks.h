// The links of every node of a gene tree, so that a reroot can be undone:
// saved before it and written back after. Rerooting moves links only.
#pragma once

#include <array>
#include <vector>

#include "tree/Tree.h"

class GeneTreeLinks {
public:
    void save(GeneTreeBase& tree)
    {
        links.clear();
        links.reserve(tree.nodes.size());
        for (GeneNodeRooted* node : tree.nodes) links.push_back({node->parent(), node->child(0), node->child(1)});
    }

    void restore(GeneTreeBase& tree) const
    {
        for (size_t i = 0; i < links.size(); ++i) {
            GeneNodeRooted* node = tree.nodes[i];
            node->parent() = links[i][0];
            node->child(0) = links[i][1];
            node->child(1) = links[i][2];
        }
    }

    bool empty() const { return links.empty(); }

private:
    std::vector<std::array<GeneNodeRooted*, 3>> links;  // parent, child 0, child 1, in nodes order
};
