// The links of every node of a gene tree, so that a reroot can be undone:
// saved before it and written back after. Rerooting moves links only.
#pragma once

#include <array>
#include <vector>

#include "tree/GeneTree.h"

class GeneTreeLinks {
public:
    void save(const GeneTree& tree)
    {
        links.clear();
        links.reserve(tree.nodes.size());
        for (const GeneNode* node : tree.nodes) links.push_back({node->parent(), node->child(0), node->child(1)});
    }

    void restore(GeneTree& tree) const
    {
        for (size_t i = 0; i < links.size(); ++i) {
            GeneNode* node = tree.nodes[i];
            node->setParent(links[i][0]);
            node->setChild(0, links[i][1]);
            node->setChild(1, links[i][2]);
        }
    }

    bool empty() const { return links.empty(); }

private:
    std::vector<std::array<GeneNode*, 3>> links;  // parent, child 0, child 1, in nodes order
};
