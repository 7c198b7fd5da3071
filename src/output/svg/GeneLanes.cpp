/*
 * Assigns every gene lineage of a tree its lane on the species branches. A first pass flattens the
 * loss chains of all edges into step lists; the ends of lineages are then sorted by branch and
 * gene order and numbered. Duplications and transfers take no lane of their own: they borrow one
 * from a child in a later post-order pass, which also ranks them from left to right on their
 * branch.
 */
#include "output/svg/GeneLanes.h"

#include <algorithm>
#include <tuple>

#include "output/loss_chains.h"

namespace {

bool onBranch(EventKind event) { return event == DuplicationEvent || event == TransferEvent; }

// The end of a lineage on a branch, and where its lane is kept.
struct LaneEnd {
    int species;
    // For a loss step this is the child at the lower end of the edge, so a lost lineage is ordered
    // beside the one that survives.
    int key;  // post-order position of the gene node below: left-to-right order
    int* lane;
};

}  // namespace

GeneLanes::GeneLanes(const SvgGeneTree& tree, const PostOrderLayout& order, const OutputSpecies& species)
    : perSpecies(species.size(), 0), nodeLane(tree.nodes.size(), 0), slot(tree.nodes.size(), -1),
      slotsPerSpecies(species.size(), 0)
{
    const int n = static_cast<int>(tree.nodes.size());
    std::vector<LossStep> steps;
    // The steps of every edge first, so that the lanes' addresses stay put.
    std::vector<int> firstStep(2 * static_cast<size_t>(n), -1), stepSpecies, lostSpecies, stepKey;
    for (int i = 0; i < n; ++i) {
        const ReconciledNode& node = tree.nodes[i];
        if (node.event == LeafEvent) continue;
        for (int side = 0; side < 2; ++side) {
            lossChain(species, childEntry(species, node, side), childMapping(node, side), steps);
            // Index of the edge's first step in the flat lists; it stays -1 when the edge has no
            // losses.
            if (!steps.empty()) firstStep[2 * i + side] = static_cast<int>(stepSpecies.size());
            for (const LossStep& step : steps) {
                stepSpecies.push_back(step.species);
                lostSpecies.push_back(step.lost);
                stepKey.push_back(order.child(i, side));
            }
        }
    }
    // Sized once before any address is taken: growing these vectors later would leave the pointers
    // in ends dangling.
    stepLane.assign(stepSpecies.size(), 0);
    lostLane.assign(stepSpecies.size(), 0);
    std::vector<LaneEnd> ends;
    for (int i = 0; i < n; ++i)
        if (!onBranch(tree.nodes[i].event)) ends.push_back({tree.nodes[i].species, i, &nodeLane[i]});
    for (size_t k = 0; k < stepSpecies.size(); ++k) {
        ends.push_back({stepSpecies[k], stepKey[k], &stepLane[k]});
        ends.push_back({lostSpecies[k], stepKey[k], &lostLane[k]});
    }
    std::stable_sort(ends.begin(), ends.end(), [](const LaneEnd& a, const LaneEnd& b) {
        return std::tie(a.species, a.key) < std::tie(b.species, b.key);
    });
    // The counter hands out the next lane and ends as the branch's total: ends with keys 2, 5 and
    // 9 get lanes 0, 1 and 2, and perSpecies becomes 3.
    for (const LaneEnd& end : ends) *end.lane = perSpecies[end.species]++;

    // Children come before their parents in post-order.
    std::vector<int> height(n, 0);
    std::vector<std::vector<int>> branchNodes(species.size());
    for (int i = 0; i < n; ++i) {
        const ReconciledNode& node = tree.nodes[i];
        if (!onBranch(node.event)) continue;
        // The child that stays on the branch: for a transfer the one not transferred, for a
        // duplication child 0.
        const int kept = node.event == TransferEvent ? 1 - node.transferredChild : 0;
        const int first = firstStep[2 * i + kept];
        // If the kept edge has losses, its lineage runs on the lane of its first pass; otherwise
        // it runs on the child's lane, which is already final because children come first.
        nodeLane[i] = first >= 0 ? stepLane[first] : nodeLane[order.child(i, kept)];
        height[i] = 1;
        for (int side = 0; side < 2; ++side) {
            const int c = order.child(i, side);
            // Only children mapped to the same branch raise the height. A duplication directly
            // above another one there gets 2 and slot 0, the lower one gets 1 and slot 1.
            if (tree.nodes[c].species == node.species) height[i] = std::max(height[i], height[c] + 1);
        }
        branchNodes[node.species].push_back(i);
    }
    for (size_t s = 0; s < branchNodes.size(); ++s) {
        std::vector<int>& nodes = branchNodes[s];
        // The highest first: an ancestor lies left of its descendants.
        std::stable_sort(nodes.begin(), nodes.end(), [&](int a, int b) { return height[a] > height[b]; });
        for (size_t j = 0; j < nodes.size(); ++j) slot[nodes[j]] = static_cast<int>(j);
        slotsPerSpecies[s] = static_cast<int>(nodes.size());
    }
}
