#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/tree_text.h"
#include "tree/Nodes.h"
#include "tree/Tree.h"

namespace {

// The live count of a name in the registry; 0 when it has no entry.
int registered(const std::string& name)
{
    auto entry = NodeID::namelist.find(name);
    return entry == NodeID::namelist.end() ? 0 : entry->second;
}

}  // namespace

TEST(NodeID, EqualNamesShareOneEntryUntilTheLastHolderGoes)
{
    const std::string name = "registry shared";
    auto gene = std::make_unique<NamedGeneNodeRooted>(name);
    auto species = std::make_unique<NamedSpeciesNode>(name, nullptr);
    EXPECT_EQ(registered(name), 2);
    EXPECT_EQ(gene->nameEntry, species->nameEntry);
    EXPECT_EQ(&gene->name(), &species->name());
    EXPECT_EQ(gene->name(), name);

    gene.reset();
    EXPECT_EQ(registered(name), 1);
    EXPECT_EQ(species->name(), name);
    species.reset();
    EXPECT_EQ(NodeID::namelist.count(name), 0u);
}

TEST(NodeID, NameRegisteredAgainGetsAFreshEntry)
{
    const std::string name = "registry again";
    delete new NamedGeneNodeRooted(name);
    EXPECT_EQ(NodeID::namelist.count(name), 0u);
    NamedGeneNodeRooted again(name);
    EXPECT_EQ(registered(name), 1);
}

TEST(NodeID, TreesHoldTheirLeafNamesUntilDeleted)
{
    auto first = geneTree("(registry_a,(registry_a,registry_b));");
    auto second = speciesTree("(registry_a,registry_c);");
    EXPECT_EQ(registered("registry_a"), 3);
    EXPECT_EQ(&first->leaves[0]->name(), &second->leaves[0]->name());
    first.reset();
    EXPECT_EQ(registered("registry_a"), 1);
    EXPECT_EQ(registered("registry_b"), 0);
    second.reset();
    EXPECT_EQ(registered("registry_a"), 0);
    EXPECT_EQ(registered("registry_c"), 0);
}

TEST(TreeNode, IsLeafTestsBothChildren)
{
    GeneNodeRooted node, other;
    EXPECT_TRUE(node.isLeaf());
    node.child(1) = &other;
    EXPECT_FALSE(node.isLeaf());
    node.child(1) = nullptr;
    node.child(0) = &other;
    EXPECT_FALSE(node.isLeaf());
}

TEST(TreeNode, LinksAreReferencesToTheFields)
{
    SpeciesNode parent;
    SpeciesNode child(&parent);
    EXPECT_EQ(child.parent(), &parent);
    parent.child(1) = &child;
    EXPECT_EQ(parent.childNodes[1], &child);
    EXPECT_EQ(parent.childNodes[0], nullptr);
    EXPECT_EQ(child.inorderNo, 0u);
    EXPECT_EQ(child.firstNo, 0u);
    EXPECT_EQ(child.lastNo, 0u);
    EXPECT_EQ(child.dupCount0 + child.dupCount1 + child.dupCount2 + child.dupCount3, 0u);

    GeneNodeRooted gene;
    EXPECT_EQ(gene.parent(), nullptr);
    EXPECT_EQ(gene.primaryMapping, nullptr);
    EXPECT_EQ(gene.secondaryMapping, nullptr);
}

TEST(Tree, DeletesEveryNodeAndSkipsNulls)
{
    const std::string name = "registry tree owner";
    auto* tree = new GeneTreeBase;
    tree->nodes = {new NamedGeneNodeRooted(name), nullptr, new GeneNodeRooted, new NamedGeneNodeRooted(name)};
    EXPECT_EQ(registered(name), 2);
    delete tree;
    EXPECT_EQ(registered(name), 0);
}

TEST(Tree, LeavesInNodesOrderRootFirst)
{
    auto tree = speciesTree("((a,b),c);");
    ASSERT_EQ(tree->leaves.size(), 3u);
    EXPECT_EQ(tree->leaves[0]->name(), "a");
    EXPECT_EQ(tree->leaves[1]->name(), "b");
    EXPECT_EQ(tree->leaves[2]->name(), "c");
    EXPECT_EQ(tree->nodes[0], tree->root);
}
