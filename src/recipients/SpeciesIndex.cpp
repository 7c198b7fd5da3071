#include "recipients/SpeciesIndex.h"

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
        parent[i] = node->parent() ? node->parent()->idx : -1;
        child0[i] = node->child(0) ? node->child(0)->idx : -1;
        child1[i] = node->child(1) ? node->child(1)->idx : -1;
        depth[i] = node->depth;
        inorderNo[i] = node->inorderNo;
        firstNo[i] = node->firstNo;
        lastNo[i] = node->lastNo;
        bottom[i] = node->rootDistance;
        top[i] = node->parent() ? node->parent()->rootDistance : 0;
        names[i] = &static_cast<SpeciesNode*>(node)->name();
    }

    postorder.reserve(n);
    std::vector<std::pair<int, bool>> stack{{0, false}};
    while (!stack.empty()) {
        auto& [s, expanded] = stack.back();
        if (expanded || isLeaf(s)) {
            postorder.push_back(s);
            stack.pop_back();
            continue;
        }
        expanded = true;
        const int c0 = child0[s], c1 = child1[s];
        if (c1 >= 0) stack.push_back({c1, false});
        if (c0 >= 0) stack.push_back({c0, false});
    }
}
