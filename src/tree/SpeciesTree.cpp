/*
 * Names the nodes and turns ancestor queries into range minima: from one node to another in the
 * in-order sequence, the shallowest node is their lowest common ancestor. buildLCAIndex has to run
 * before lca, and again once links change, because the arrays and node numbers are set only there.
 */
#include "tree/SpeciesTree.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>
#include <utility>

#include "base/traversal.h"

SpeciesTree::SpeciesTree(ParsedTree&& parsed) : Tree(std::move(parsed))
{
    int unnamed = 0;
    for (SpeciesNode* node : nodes)
        if (node->name().empty()) node->setName(std::string(1, 'n').append(std::to_string(++unnamed)));
}

void SpeciesTree::buildLCAIndex()
{
    const size_t n = nodes.size();
    for (size_t i = 0; i < n; ++i) nodes[i]->idx = static_cast<int>(i);
    inorderPosition.assign(n, 0);
    inorderNodeIdx.clear();
    inorderDepth.clear();
    inorderNodeIdx.reserve(n);
    inorderDepth.reserve(n);

    // The in-order number of a node is its position in the in-order sequence.
    unsigned int depth = 0;
    // A root with leaves A and B gives the sequence A, root, B with depths 1, 0, 1; the minimum
    // from A to B is at position 1, the root, whose firstNo is 0 and lastNo 2.
    walkTree(
        root,
        [&](SpeciesNode* node) {
            node->firstNo = static_cast<uint32_t>(inorderNodeIdx.size());
            ++depth;
        },
        [&](SpeciesNode* node) {
            const auto position = static_cast<unsigned int>(inorderNodeIdx.size());
            node->inorderNo = position;
            inorderPosition[static_cast<size_t>(node->idx)] = position;
            inorderNodeIdx.push_back(static_cast<unsigned int>(node->idx));
            inorderDepth.push_back(depth - 1);
        },
        [&](SpeciesNode* node) {
            node->lastNo = static_cast<uint32_t>(inorderNodeIdx.size() - 1);
            --depth;
        });
    rmq.build(inorderDepth);
}

bool SpeciesTree::leavesAtOneDistance() const
{
    double nearest = INFINITY, farthest = 0;
    // The two stacks are pushed and popped in step. Distances start at 0, leaving out the root's
    // own branchLength.
    std::vector<const SpeciesNode*> stack{root};
    std::vector<double> distances{0};
    while (!stack.empty()) {
        const SpeciesNode* node = stack.back();
        const double distance = distances.back();
        stack.pop_back();
        distances.pop_back();
        if (node->isLeaf()) {
            nearest = std::min(nearest, distance);
            farthest = std::max(farthest, distance);
        }
        for (int k = 0; k < 2; ++k)
            if (const SpeciesNode* child = node->child(k)) {
                stack.push_back(child);
                distances.push_back(distance + child->branchLength);
            }
    }
    // The tolerance is relative: with the farthest leaf at 10, a spread up to 0.001 passes. A lone
    // root compares 0 with 0 and passes.
    return farthest - nearest <= 1e-4 * farthest;
}
