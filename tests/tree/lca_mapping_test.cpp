/*
 * Checks that mapByLca gives the inner nodes of a gene tree the lowest common ancestor of the
 * species below them. Random trees are compared with a slow reference that uses parent and child
 * links alone, and small fixed trees cover nodes mapped beforehand and calls on a subtree. In each
 * test the species tree gets its LCA index and the gene leaves get their species before mapByLca
 * runs.
 */
#include "tree/lca_mapping.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "io/tree_text.h"
#include "tree/leaf_mapping.h"

namespace {

SpeciesNode* naiveLca(SpeciesNode* a, SpeciesNode* b)
{
    // Holds a and its ancestors up to the root. The climb from b stops at the first node in the
    // set, which exists only if both nodes are in the same tree.
    std::set<SpeciesNode*> above;
    for (SpeciesNode* v = a; v; v = v->parent()) above.insert(v);
    SpeciesNode* v = b;
    while (!above.count(v)) v = v->parent();
    return v;
}

// The species below a gene node, by a walk of its own.
SpeciesNode* expectedMapping(GeneNode* node)
{
    if (node->isLeaf()) return node->primaryMapping;
    SpeciesNode* m = nullptr;
    for (int i = 0; i < 2; ++i) {
        // A node with one child takes over the mapping of that child, because m is still null when
        // the child is reached.
        if (!node->child(i)) continue;
        SpeciesNode* below = expectedMapping(node->child(i));
        m = m ? naiveLca(m, below) : below;
    }
    return m;
}

void mapLeavesByName(GeneTree& gene, const SpeciesTree& species)
{
    const SpeciesLeafIndex index = indexSpeciesLeaves(species.leaves);
    for (GeneNode* leaf : gene.leaves) leaf->primaryMapping = speciesNamed(index, leaf->name());
}

}  // namespace

TEST(LcaMapping, InnerNodesGetTheLcaOfTheirLeaves)
{
    std::mt19937 random(13);
    for (int leaves : {2, 3, 8, 30}) {
        const std::string speciesText = randomNewick(random, leaves);
        SCOPED_TRACE(speciesText);
        auto species = speciesTree(speciesText);
        species->buildLCAIndex();
        for (double singleChild : {0.0, 0.3}) {
            auto gene = geneTree(randomNewick(random, leaves, singleChild));
            mapLeavesByName(*gene, *species);
            mapByLca(gene->root, *species);
            for (GeneNode* node : gene->nodes) ASSERT_EQ(node->primaryMapping, expectedMapping(node));
        }
    }
}

TEST(LcaMapping, MappedNodesKeepTheirMapping)
{
    auto species = speciesTree("((a,b)x,(c,d)y)r;");
    species->buildLCAIndex();
    auto gene = geneTree("(((a,b),c),d);");
    mapLeavesByName(*gene, *species);
    // Nodes are numbered in reading order from the root: here 0 is the root, 1 is ((a,b),c) and 2
    // is (a,b). In the species tree r is 0, x is 1 and y is 4.
    GeneNode* ab = gene->nodes[2];
    SpeciesNode* y = species->nodes[4];
    ab->primaryMapping = y;  // not what its leaves give
    mapByLca(gene->root, *species);
    // A recomputed node would hold x, and its parent the LCA of x and c, which is r. Both checks
    // therefore tell a kept mapping from a new one.
    EXPECT_EQ(ab->primaryMapping, y);
    EXPECT_EQ(gene->nodes[1]->primaryMapping, y);  // the LCA of y and c
    EXPECT_EQ(gene->root->primaryMapping, y);

    // Only the subtree asked for is mapped.
    auto other = geneTree("((a,b),(c,d));");
    mapLeavesByName(*other, *species);
    mapByLca(other->nodes[1], *species);
    EXPECT_EQ(other->nodes[1]->primaryMapping, species->nodes[1]);
    EXPECT_EQ(other->nodes[4]->primaryMapping, nullptr);
    EXPECT_EQ(other->root->primaryMapping, nullptr);
}
