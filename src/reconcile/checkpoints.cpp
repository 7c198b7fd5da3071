// The pass and the back-track of a rooted gene tree whose tables do not fit:
// the rows of checkpoints are kept, the others computed again, a region of
// them at a time, when the back-track reaches them. Every row comes out as
// the whole tables would hold it and the draws are found from the rows'
// places in the post-order, so the reconciliation is the same.
#include "reconcile/Reconciler.h"

#include <algorithm>

#include "base/memory.h"
#include "reconcile/tree_failures.h"

namespace {

// The rows take three quarters of the memory at most: the recipient searches,
// the trees and the results take the rest.
size_t memoryForRows(size_t memoryForTables) { return memoryForTables / 4 * 3; }

}  // namespace

std::optional<CheckpointPlan> Reconciler::checkpointsFor(GeneTree& tree, int number, size_t needed, size_t cellBytes)
{
    // The rooting search and the optimal reconciliations read every row.
    if (needed <= memoryForTables || !tree.rooted || settings.space.any()) return std::nullopt;
    rows.renumber(tree);  // the plan reads the nodes by idx
    const size_t rowBytes = 2 * cellBytes * static_cast<size_t>(index.size());
    const size_t leafBytes = CostTables::bytesFor(1, static_cast<size_t>(index.size()), cellBytes);
    auto planWithin = [&](size_t forRows) {
        const size_t rowsThatFit = forRows > leafBytes ? (forRows - leafBytes) / rowBytes : 0;
        return planCheckpoints(tree, static_cast<int>(std::min<size_t>(rowsThatFit, tree.nodes.size())));
    };
    // Rows over the species nodes they reach are cheap to compute again: a
    // sixteenth of the memory goes to their lists and packed cells, out of
    // the rows' share, unless the plan needs all of it.
    const size_t forLists = reachHolds ? memoryForTables / 16 : 0;
    std::optional<CheckpointPlan> plan;
    if (forLists > 0 && (plan = planWithin(memoryForRows(memoryForTables) - forLists)))
        plan->listedCells = forLists / (sizeof(int) + 2 * cellBytes);
    else
        plan = planWithin(memoryForRows(memoryForTables));
    // Small tables are tried whole, as every tree's were before.
    if (plan || needed < smallTableBytes) return plan;
    const size_t least = static_cast<size_t>(leastCheckpointRows(tree)) * rowBytes + leafBytes;
    tablesDoNotFit(number, least / 3 * 4, memoryForTables);
}

void Reconciler::computeKeeping(GeneTree& tree, CheckpointPlan& plan)
{
    passThreadsUsed = 1;
    for (GeneNode* node : heavyFirstPostOrder(tree)) {
        const int i = node->idx;
        rows.take(i);
        computeRow(node, node->child(0)->idx, node->child(1)->idx, own);
        for (int k = 0; k < 2; ++k) {
            const int c = node->child(k)->idx;
            if (!rows.isLeaf(c) && !plan.kept[c]) rows.forget(c);
        }
        if (!plan.kept[i] && plan.extraRows > 0) {
            plan.kept[i] = 1;
            --plan.extraRows;
        }
    }
}

void Reconciler::followRegions(GeneNode* root, const std::vector<char>& kept,
                               const std::function<void(GeneNode*)>& follow)
{
    std::vector<GeneNode*> keptNodes{root}, region, below;
    while (!keptNodes.empty()) {
        GeneNode* top = keptNodes.back();
        keptNodes.pop_back();
        region.clear();
        for (int k = 0; k < 2; ++k) {
            GeneNode* child = top->child(k);
            if (child->isLeaf()) continue;
            if (kept[child->idx]) keptNodes.push_back(child);
            else computeRegion(child, kept, region);
        }
        follow(top);
        rows.forget(top->idx);
        // Each region's nodes after their parents, the kept nodes below them for later.
        for (auto it = region.rbegin(); it != region.rend(); ++it) {
            GeneNode* node = *it;
            follow(node);
            for (int k = 0; k < 2; ++k) {
                GeneNode* child = node->child(k);
                if (!child->isLeaf() && kept[child->idx]) keptNodes.push_back(child);
            }
        }
        for (GeneNode* node : region) rows.forget(node->idx);
    }
}

void Reconciler::computeRegion(GeneNode* top, const std::vector<char>& kept, std::vector<GeneNode*>& region)
{
    const size_t first = region.size();
    std::vector<GeneNode*> stack{top};
    while (!stack.empty()) {
        GeneNode* node = stack.back();
        stack.pop_back();
        region.push_back(node);
        for (int k = 0; k < 2; ++k) {
            GeneNode* child = node->child(k);
            if (!child->isLeaf() && !kept[child->idx]) stack.push_back(child);
        }
    }
    // Pre-order reversed: children before their parents.
    std::reverse(region.begin() + static_cast<long>(first), region.end());
    for (auto it = region.begin() + static_cast<long>(first); it != region.end(); ++it) {
        GeneNode* node = *it;
        rows.take(node->idx);
        computeRow(node, node->child(0)->idx, node->child(1)->idx, own);
    }
}
