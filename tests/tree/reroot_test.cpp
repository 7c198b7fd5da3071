#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "io/tree_text.h"
#include "tree/GeneTreeLinks.h"

namespace {

// The leaves below node, as a set of names.
std::set<std::string> leavesBelow(GeneNode* node)
{
    std::set<std::string> names;
    std::vector<GeneNode*> stack{node};
    while (!stack.empty()) {
        GeneNode* current = stack.back();
        stack.pop_back();
        if (current->isLeaf()) names.insert(nodeName(current));
        for (int i = 0; i < 2; ++i)
            if (current->child(i)) stack.push_back(current->child(i));
    }
    return names;
}

// The bipartitions of the leaves made by the edges, each written as the
// side without the leaf t0, so that both ends of an edge give the same one.
std::set<std::set<std::string>> splits(GeneTree& tree)
{
    const std::set<std::string> all = leavesBelow(tree.root);
    std::set<std::set<std::string>> result;
    for (GeneNode* node : tree.nodes) {
        if (node == tree.root) continue;
        std::set<std::string> side = leavesBelow(node);
        if (side.count("t0")) {
            std::set<std::string> other;
            for (const std::string& name : all)
                if (!side.count(name)) other.insert(name);
            side = other;
        }
        result.insert(side);
    }
    return result;
}

// Every node is reached once from the root and its links agree both ways.
void expectConsistentLinks(GeneTree& tree)
{
    EXPECT_EQ(tree.root->parent(), nullptr);
    size_t reached = 0;
    std::vector<GeneNode*> stack{tree.root};
    while (!stack.empty()) {
        GeneNode* node = stack.back();
        stack.pop_back();
        ++reached;
        for (int i = 0; i < 2; ++i) {
            if (!node->child(i)) continue;
            ASSERT_EQ(node->child(i)->parent(), node);
            stack.push_back(node->child(i));
        }
    }
    EXPECT_EQ(reached, tree.nodes.size());
}

}  // namespace

TEST(Reroot, MovesTheRootDownThePath)
{
    struct Case {
        const char* text;
        const char* target;
        const char* rerooted;
    };
    const Case cases[] = {
        {"((x,s)P,q)R;", "x", "(x,(s,q)P)R"},
        {"((s,x)P,q)R;", "x", "((q,s)P,x)R"},
        {"(q,(x,s)P)R;", "x", "(x,(s,q)P)R"},
        {"(q,(s,x)P)R;", "x", "((q,s)P,x)R"},
        {"(((x,a)Q,b)P,c)R;", "x", "(x,(a,(b,c)P)Q)R"},
        {"(((x,a)Q,b)P,c)R;", "Q", "((x,a)Q,(b,c)P)R"},
        {"(((a,b)Q,(c,d)S)P,e)R;", "S", "((e,(a,b)Q)P,(c,d)S)R"},
        // Single children on the path: missing siblings stay missing.
        {"((a)x,b)R;", "a", "(a,(,b)x)R"},
        {"(((a)y,c)x,b)R;", "a", "(a,(,(c,b)x)y)R"},
        {"((a,b)x)R;", "a", "(a,(b)x)R"},
        // The root and its children stay where they are.
        {"((x,s)P,q)R;", "R", "((x,s)P,q)R"},
        {"((x,s)P,q)R;", "P", "((x,s)P,q)R"},
        {"((x,s)P,q)R;", "q", "((x,s)P,q)R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + c.target);
        auto tree = geneTree(c.text);
        GeneNode* root = tree->root;
        GeneNode* target = nodeNamed(*tree, c.target);
        ASSERT_NE(target, nullptr);
        tree->reroot(target);
        EXPECT_EQ(plainNewick(*tree), c.rerooted);
        EXPECT_EQ(tree->root, root);
        EXPECT_EQ(tree->nodes[0], root);
        expectConsistentLinks(*tree);
        tree->reroot(target);
        EXPECT_EQ(plainNewick(*tree), c.rerooted) << "a second reroot changes nothing";
    }
}

// Every edge keeps its length; the root's edge is held by the new root's
// first child whole, and the old root edge, split over the root's two
// children, becomes one edge.
TEST(Reroot, KeepsTheLengthOfEveryEdge)
{
    auto tree = geneTree("(((x:1,a:2)Q:3,b:4)P:5,c:6)R;");
    tree->reroot(nodeNamed(*tree, "x"));
    ASSERT_EQ(plainNewick(*tree), "(x,(a,(b,c)P)Q)R");
    const std::pair<const char*, double> lengths[] = {{"x", 1}, {"Q", 0}, {"a", 2}, {"P", 3}, {"b", 4}, {"c", 11}};
    for (const auto& [name, length] : lengths) EXPECT_EQ(nodeNamed(*tree, name)->branchLength, length) << name;
    tree->reroot(nodeNamed(*tree, "c"));
    const std::pair<const char*, double> back[] = {{"x", 1}, {"Q", 3}, {"a", 2}, {"P", 0}, {"b", 4}, {"c", 11}};
    for (const auto& [name, length] : back) EXPECT_EQ(nodeNamed(*tree, name)->branchLength, length) << name;
}

TEST(Reroot, KeepsNodesLeavesAndSplitsOfRandomTrees)
{
    std::mt19937 random(5);
    for (int leaves : {3, 4, 9, 40}) {
        const std::string text = randomNewick(random, leaves);
        SCOPED_TRACE(text);
        auto tree = geneTree(text);
        const std::vector<GeneNode*> nodes = tree->nodes;
        const std::vector<GeneNode*> leafList = tree->leaves;
        const auto before = splits(*tree);
        std::uniform_int_distribution<size_t> pick(0, nodes.size() - 1);
        for (int step = 0; step < 30; ++step) {
            GeneNode* target = nodes[pick(random)];
            tree->reroot(target);
            ASSERT_TRUE(target == tree->root || target->parent() == tree->root);
            EXPECT_EQ(tree->nodes, nodes);
            EXPECT_EQ(tree->leaves, leafList);
            for (GeneNode* leaf : leafList) EXPECT_TRUE(leaf->isLeaf());
            expectConsistentLinks(*tree);
            ASSERT_EQ(splits(*tree), before) << plainNewick(*tree);
        }
    }
}

TEST(Reroot, KeepsTheSideOfTheTarget)
{
    for (const char* text : {"(((a,b),c),d);", "(d,(c,(a,b)));", "((c,(b,a)),d);"}) {
        SCOPED_TRACE(text);
        auto tree = geneTree(text);
        GeneNode* a = nodeNamed(*tree, "a");
        GeneNode* aboveA = a->parent();
        const int side = aboveA->child(0) == a ? 0 : 1;
        tree->reroot(a);
        EXPECT_EQ(tree->root->child(side), a);
    }
}

// Saved links undo any sequence of reroots: the tree reads as before, with
// every node where it was.
TEST(GeneTreeLinks, RestoreUndoesReroots)
{
    std::mt19937 random(7);
    for (int leaves : {2, 3, 5, 20}) {
        std::unique_ptr<GeneTree> tree = geneTree(randomNewick(random, leaves));
        const std::string before = numberedNewick(*tree);
        GeneTreeLinks links;
        links.save(*tree);
        for (GeneNode* target : {tree->nodes.back(), tree->nodes[tree->nodes.size() / 2]}) tree->reroot(target);
        links.restore(*tree);
        EXPECT_EQ(numberedNewick(*tree), before) << leaves << " leaves";
        expectConsistentLinks(*tree);
    }
}

namespace {

// A post-order of the nodes links them into the tree it describes; one
// that is not a post-order of every node once, with the root last and
// leaves as leaves, changes nothing.
TEST(LinkInPostOrder, LinksTheTreeTheOrderDescribes)
{
    // Nodes in reading order: R 0, P 1, a 2, b 3, Q 4, c 5, d 6.
    const struct {
        std::vector<int> order;
        const char* linked;  // "" when refused
    } cases[] = {
        {{2, 3, 1, 5, 6, 4, 0}, "((a,b)P,(c,d)Q)R"},
        {{2, 5, 1, 3, 6, 4, 0}, "((a,c)P,(b,d)Q)R"},
        {{2, 3, 5, 1, 6, 4, 0}, "(a,((b,c)P,d)Q)R"},
        {{2, 3, 1, 5, 6, 4}, ""},        // a node missing
        {{2, 3, 1, 5, 5, 4, 0}, ""},     // a node twice
        {{2, 3, 1, 5, 6, 0, 4}, ""},     // the root not last
        {{1, 2, 3, 5, 6, 4, 0}, ""},     // P before any subtree
        {{2, 1, 3, 5, 6, 4, 0}, ""},     // P over a single subtree
        {{2, 3, 1, 5, 6, 4, 9}, ""},     // no such node
    };
    for (const auto& c : cases) {
        auto tree = geneTree("((a,b)P,(c,d)Q)R;");
        const bool linked = tree->linkInPostOrder(c.order);
        EXPECT_EQ(linked, *c.linked != '\0');
        EXPECT_EQ(plainNewick(*tree), linked ? c.linked : "((a,b)P,(c,d)Q)R");
    }
}

}  // namespace
