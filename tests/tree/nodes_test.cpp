/*
 * Pins down the basic behaviour of tree nodes and of the trees that hold them. Single nodes are
 * linked by hand to check the leaf test and the empty starting state, while whole trees are read
 * from text to check the order of their nodes and leaves. Moving a tree must leave its nodes at
 * their addresses, as pointers to them are kept elsewhere.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/tree_text.h"
#include "tree/GeneNode.h"
#include "tree/SpeciesNode.h"
#include "tree/Tree.h"

TEST(TreeNode, IsLeafTestsBothChildren)
{
    GeneNode node, other;
    EXPECT_TRUE(node.isLeaf());
    // Only the second slot is filled, so a test that looked at child 0 alone would still call this
    // node a leaf.
    node.setChild(1, &other);
    EXPECT_FALSE(node.isLeaf());
    node.setChild(1, nullptr);
    node.setChild(0, &other);
    EXPECT_FALSE(node.isLeaf());
}

TEST(TreeNode, LinksAndFieldsStartEmpty)
{
    SpeciesNode parent, child;
    EXPECT_EQ(child.parent(), nullptr);
    child.setParent(&parent);
    EXPECT_EQ(child.parent(), &parent);
    // The link down is set by a call of its own, and the slot not named stays null.
    parent.setChild(1, &child);
    EXPECT_EQ(parent.child(1), &child);
    EXPECT_EQ(parent.child(0), nullptr);
    EXPECT_EQ(child.inorderNo, 0u);
    EXPECT_EQ(child.firstNo, 0u);
    EXPECT_EQ(child.lastNo, 0u);
    EXPECT_EQ(child.name(), "");

    GeneNode gene;
    EXPECT_EQ(gene.parent(), nullptr);
    EXPECT_EQ(gene.primaryMapping, nullptr);
    EXPECT_EQ(nodeName(&gene), "");
    gene.setName("g1");
    EXPECT_EQ(nodeName(&gene), "g1");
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

// The leaf index of the species views the names in the nodes, and the
// reconciliation holds node pointers: a tree moved elsewhere keeps them.
TEST(Tree, MovedTreeKeepsItsNodesWhereTheyAre)
{
    GeneTree tree(parsedTree("((a_name_longer_than_the_small_string_buffer,b),c);"));
    const std::vector<GeneNode*> nodes = tree.nodes;
    const std::string* longName = &tree.leaves[0]->name();
    // A short name is usually stored inside the string object itself, so a view of it would dangle
    // if the node were moved. The long name has its characters on the heap.
    const std::string* shortName = &tree.leaves[1]->name();

    GeneTree moved(std::move(tree));
    EXPECT_EQ(moved.nodes, nodes);
    EXPECT_EQ(moved.root, nodes[0]);
    EXPECT_EQ(&moved.leaves[0]->name(), longName);
    EXPECT_EQ(&moved.leaves[1]->name(), shortName);
    std::vector<GeneTree> many;
    many.push_back(std::move(moved));
    // Growing the vector relocates its elements several times, so the first tree is moved again
    // and again.
    for (int i = 0; i < 100; ++i) many.push_back(GeneTree(parsedTree("(x,y);")));
    EXPECT_EQ(many[0].nodes, nodes);
    EXPECT_EQ(plainNewick(many[0]), "((a_name_longer_than_the_small_string_buffer,b),c)");
}

TEST(Tree, EmptyTreeHasNoRoot)
{
    GeneTree tree;
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_TRUE(tree.nodes.empty());
    // Writing a tree without a root gives empty text, without even a semicolon.
    EXPECT_EQ(plainNewick(tree), "");
}
