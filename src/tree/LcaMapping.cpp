/*
 * Fills in results bottom-up over a gene tree: the species node each unmapped inner node maps to,
 * and the outermost leaves of each subtree. Both walks keep an explicit stack whose flag tells
 * whether a node's children were already pushed, so a deep tree does not use up the call stack.
 */
#include "tree/LcaMapping.h"

#include <vector>

void mapByLowestCommonAncestors(GeneTree& tree, const SpeciesTree& species)
{
    // Post-order over the unmapped part of the tree; a node is mapped once
    // both of its children are.
    std::vector<std::pair<GeneNode*, bool>> stack{{tree.root, false}};
    while (!stack.empty()) {
        auto [current, childrenDone] = stack.back();
        // A mapping already present ends the descent here, so nothing below such a node is
        // visited.
        if (current->primaryMapping) {
            stack.pop_back();
            continue;
        }
        GeneNode* c0 = current->child(0);
        GeneNode* c1 = current->child(1);
        if (!childrenDone) {
            stack.back().second = true;
            if (c1) stack.push_back({c1, false});
            if (c0) stack.push_back({c0, false});
            continue;
        }
        stack.pop_back();
        if (c0 && c1) current->primaryMapping = species.lca(c0->primaryMapping, c1->primaryMapping);
        else if (c0 || c1) current->primaryMapping = (c0 ? c0 : c1)->primaryMapping;
    }
}

void markOuterLeaves(GeneNode* root)
{
    std::vector<std::pair<GeneNode*, bool>> stack{{root, false}};
    while (!stack.empty()) {
        auto& [node, expanded] = stack.back();
        if (!expanded && !node->isLeaf()) {
            expanded = true;
            GeneNode* c0 = node->child(0);
            GeneNode* c1 = node->child(1);
            if (c1) stack.push_back({c1, false});
            if (c0) stack.push_back({c0, false});
            continue;
        }
        // node refers into the stack's top element, so it is copied before the pop ends that
        // element's life.
        GeneNode* current = node;
        stack.pop_back();
        if (current->isLeaf()) {
            current->leftLeaf = current->rightLeaf = current;
        } else {
            current->leftLeaf = current->child(0) ? current->child(0)->leftLeaf : nullptr;
            current->rightLeaf = current->child(1) ? current->child(1)->rightLeaf : nullptr;
        }
    }
}
