/*
 * Counts what happens to one gene family on each species branch. Events come straight from the
 * gene nodes, losses from the loss chain of each lineage edge, and copies in are derived last from
 * the copies out of the parent branch.
 */
#include "output/species_history.h"

#include "output/gene_lineages.h"
#include "output/loss_chains.h"

std::vector<BranchHistory> familyHistory(const TreeReconciliation& tree, const PostOrderLayout& layout,
                                         const OutputSpecies& species)
{
    std::vector<BranchHistory> history(static_cast<size_t>(species.size()));
    // An empty tree gives all zeros; the root lookup below needs at least one node.
    if (tree.nodes.empty()) return history;
    for (const ReconciledNode& node : tree.nodes) {
        BranchHistory& at = history[node.species];
        if (node.event == SpeciationEvent) ++at.speciations;
        if (node.event == DuplicationEvent) ++at.duplications;
        if (node.event == TransferEvent) {
            ++at.transfersOut;
            ++history[node.recipient].transfersIn;
        }
    }
    const std::vector<LineageEdge> edges = lineageEdges(tree, layout, species);
    std::vector<LossStep> steps;
    for (const LineageEdge& edge : edges) {
        lossChain(species, edge.entry, tree.nodes[edge.node].species, steps);
        for (const LossStep& step : steps) ++history[step.lost].losses;
    }
    forEachPassage(tree, edges, species, [&](int, int s) { ++history[s].copiesOut; });
    // In post-order the root is the last node.
    const int root = tree.nodes.back().species;
    history[root].originations = 1;
    history[root].copiesIn = 1;
    // Needs the finished copiesOut. A parent with 2 copies out adds 2 to each child branch, even
    // if one of them is then lost there.
    for (int s = 0; s < species.size(); ++s)
        if (species.parent[s] >= 0) history[s].copiesIn += history[species.parent[s]].copiesOut;
    return history;
}
