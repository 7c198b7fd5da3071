// The gene lineages of a reconciliation on the species branches: the edge
// above each gene node runs from where its parent's event leaves it (the
// root's edge starts on the root's own branch) down to the node's mapping,
// passing the lower end of every branch on the way by a speciation. Copies
// present at the lower end of a branch are these passages.
#pragma once

#include <vector>

#include "output/loss_chains.h"
#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "reconcile/TreeReconciliation.h"

// Where the edge above the node at position i starts: the entry its parent's
// event gives it, or the root's own mapping.
struct LineageEdge {
    int node;   // position in tree.nodes
    int entry;  // species node at the top of the edge's way
    int parent; // position of the parent, -1 for the root
};

// The edges of tree, one per node, in the post-order of tree.nodes.
std::vector<LineageEdge> lineageEdges(const TreeReconciliation& tree, const PostOrderLayout& layout,
                                      const OutputSpecies& species);

// Calls passage(nodePosition, s) for every lower end of a species branch s
// that the edge above a node passes: each speciation of its loss chain, and
// its own mapping when the node is a speciation or a leaf there. Edges in
// post-order, each top-down.
template <class Passage>
void forEachPassage(const TreeReconciliation& tree, const std::vector<LineageEdge>& edges,
                    const OutputSpecies& species, Passage passage);

// The positions of the leaves below the node at position i reached without
// crossing a transfer (the transferred child's subtree left out), in the gene
// tree's order.
void verticalLeaves(const TreeReconciliation& tree, const PostOrderLayout& layout, int i, std::vector<int>& leaves);

template <class Passage>
void forEachPassage(const TreeReconciliation& tree, const std::vector<LineageEdge>& edges,
                    const OutputSpecies& species, Passage passage)
{
    std::vector<LossStep> steps;
    for (const LineageEdge& edge : edges) {
        const ReconciledNode& node = tree.nodes[edge.node];
        lossChain(species, edge.entry, node.species, steps);
        for (const LossStep& step : steps) passage(edge.node, step.species);
        if (node.event == SpeciationEvent || node.event == LeafEvent) passage(edge.node, node.species);
    }
}
