/*
 * Runs the tree walks on small trees read from Newick text and compares the order of visits with
 * strings worked out by hand. Further tests cover a node with only child 1, a null top and a tree
 * 100000 levels deep.
 */
#include "base/traversal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/tree_text.h"

namespace {

// Names of the nodes in the order a walk visits them; inner nodes as labelled.
template <class Walk>
std::string visited(const std::string& newick, Walk walk)
{
    // The tree must stay alive through the walk, which gets only a bare pointer to its root.
    auto tree = geneTree(newick);
    std::string names;
    walk(tree->root, [&](const GeneNode* node) { names += node->name().empty() ? "-" : node->name(); });
    return names;
}

}  // namespace

TEST(Traversal, OrdersOfTheSimpleWalks)
{
    struct Case {
        const char* newick;
        const char* pre;
        const char* post;
        const char* in;
    };
    const Case cases[] = {
        {"(a,b)r;", "rab", "abr", "arb"},
        {"((a,b)x,c)r;", "rxabc", "abxcr", "axbrc"},
        {"(a,(b,c)y)r;", "raybc", "abcyr", "arbyc"},
        {"(((a,b)x,c)y,(d,e)z)r;", "ryxabczde", "abxcydezr", "axbycrdze"},
        {"((a)x,b)r;", "rxab", "axbr", "axrb"},  // a single child 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newick);
        // The walks are templates and cannot be passed as arguments themselves, so generic lambdas
        // wrap them.
        EXPECT_EQ(visited(c.newick, [](auto* top, auto visit) { forEachPreOrder(top, visit); }), c.pre);
        EXPECT_EQ(visited(c.newick, [](auto* top, auto visit) { forEachPostOrder(top, visit); }), c.post);
        EXPECT_EQ(visited(c.newick, [](auto* top, auto visit) { forEachInOrder(top, visit); }), c.in);
    }
}

// enter before the subtree, between after child 0's, leave after child 1's;
// a missing child 0 puts between right after enter.
TEST(Traversal, WalkCallsEveryNodeThreeTimes)
{
    auto tree = geneTree("((a,b)x,(c)y)r;");
    // Index 4 has to be y, since the expected text below depends on which node is changed.
    GeneNode* y = tree->nodes[4];
    // A single child is read in as child 0. It is copied to place 1 before place 0 is cleared, or
    // its pointer would be lost.
    y->setChild(1, y->child(0));
    y->setChild(0, nullptr);
    std::string calls;
    auto record = [&](char kind) {
        // kind is captured by value because the returned function outlives the parameter; calls is
        // shared by all three functions.
        return [&calls, kind](GeneNode* node) { calls.append(1, kind).append(node->name()).append(" "); };
    };
    walkTree(tree->root, record('+'), record('|'), record('-'));
    EXPECT_EQ(calls, "+r +x +a |a -a |x +b |b -b -x |r +y |y +c |c -c -y -r ");
}

TEST(Traversal, NullTopVisitsNothing)
{
    // A typed pointer is needed, as the templates could not deduce a node type from a plain
    // nullptr.
    GeneNode* none = nullptr;
    int calls = 0;
    auto count = [&](GeneNode*) { ++calls; };
    forEachPreOrder(none, count);
    forEachPostOrder(none, count);
    forEachInOrder(none, count);
    walkTree(none, count, count, count);
    EXPECT_EQ(calls, 0);
}

TEST(Traversal, DeepTreesNeedNoCallStack)
{
    // (((s0,s1),s2),...) with the inner nodes 100000 levels deep.
    const int leaves = 100001;
    // Opens 100000 brackets; each turn of the loop adds one leaf and closes one of them. Only s0
    // needs a name of its own.
    std::string newick(leaves - 1, '(');
    newick += "s0";
    for (int i = 1; i < leaves; ++i) newick += ",s)";
    auto tree = geneTree(newick + ";");
    const GeneNode* s0 = tree->leaves[0];

    std::vector<const GeneNode*> pre, post, in;
    forEachPreOrder(tree->root, [&](const GeneNode* node) { pre.push_back(node); });
    forEachPostOrder(tree->root, [&](const GeneNode* node) { post.push_back(node); });
    forEachInOrder(tree->root, [&](const GeneNode* node) { in.push_back(node); });
    ASSERT_EQ(pre.size(), tree->nodes.size());
    ASSERT_EQ(post.size(), tree->nodes.size());
    ASSERT_EQ(in.size(), tree->nodes.size());
    EXPECT_EQ(pre.front(), tree->root);
    // The 100000 inner nodes fill positions 0 to 99999 in pre-order, as each is child 0 of the one
    // before, so s0 comes at 100000.
    EXPECT_EQ(pre[leaves - 1], s0);
    EXPECT_EQ(post.front(), s0);
    EXPECT_EQ(post.back(), tree->root);
    EXPECT_EQ(in.front(), s0);
    EXPECT_EQ(in.back(), tree->leaves.back());
}
