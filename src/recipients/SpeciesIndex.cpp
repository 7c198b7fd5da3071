/*
 * Flattens the species tree into parallel arrays in one pass over its nodes, then records the
 * postorder. Node objects, names, the LCA index and the in-order depths stay pointers into the
 * tree, so the tree must outlive this index and not reallocate them.
 */
#include "recipients/SpeciesIndex.h"

#include "base/traversal.h"

SpeciesIndex::SpeciesIndex(SpeciesTree& tree) : lcaIndex(&tree.rmq), inorderDepth(tree.inorderDepth.data())
{
    const size_t n = tree.nodes.size();
    parent.resize(n);
    child0.resize(n);
    child1.resize(n);
    depth.resize(n);
    inorderNo.resize(n);
    firstNo.resize(n);
    lastNo.resize(n);
    top.resize(n);
    bottom.resize(n);
    names.resize(n);
    nodes.assign(tree.nodes.begin(), tree.nodes.end());
    for (size_t i = 0; i < n; ++i) {
        SpeciesNode* node = tree.nodes[i];
        // A missing link becomes -1; isLeaf tests child 0 for exactly that.
        parent[i] = node->parent() ? node->parent()->idx : -1;
        child0[i] = node->child(0) ? node->child(0)->idx : -1;
        child1[i] = node->child(1) ? node->child(1)->idx : -1;
        depth[i] = node->depth;
        inorderNo[i] = node->inorderNo;
        firstNo[i] = node->firstNo;
        lastNo[i] = node->lastNo;
        bottom[i] = node->rootDistance;
        top[i] = node->parent() ? node->parent()->rootDistance : 0;
        names[i] = &node->name();
    }

    postorder.reserve(n);
    forEachPostOrder(tree.root, [&](const SpeciesNode* node) { postorder.push_back(node->idx); });
}
