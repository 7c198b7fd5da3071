/*
 * Makes one orthogroup of each passage of a gene tree edge through a species node: its genes are
 * the leaves verticalLeaves gathers for the edge's node.
 */
#include "output/orthogroups.h"

#include <algorithm>

#include "output/gene_lineages.h"

std::vector<Orthogroup> familyOrthogroups(const TreeReconciliation& tree, const PostOrderLayout& layout,
                                          const OutputSpecies& species)
{
    std::vector<Orthogroup> groups;
    std::vector<int> leaves;
    int lastNode = -1;
    forEachPassage(tree, lineageEdges(tree, layout, species), species, [&](int node, int s) {
        // Passages of one edge come together: its leaves are gathered once.
        if (node != lastNode) verticalLeaves(tree, layout, node, leaves);
        lastNode = node;
        groups.push_back({s, leaves});
    });
    // Passages come edge by edge, so groups of one species lie scattered until here; the group
    // numbers in OrthogroupsOutput rely on their standing together.
    std::sort(groups.begin(), groups.end(), [](const Orthogroup& a, const Orthogroup& b) {
        return a.species != b.species ? a.species < b.species : a.genes.front() < b.genes.front();
    });
    return groups;
}
