/*
 * Checks how a species tree is built from text and how its in-order index answers lowest common
 * ancestor queries. The text tests compare node names in the order of tree->nodes, or the tree
 * written back by plainNewick. The index tests call buildLCAIndex once the shape is settled,
 * before they read an in-order number or call lca. Small trees are compared with numbers worked
 * out by hand, random ones with the plain upward walks defined first.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/RandomSequence.h"
#include "io/tree_text.h"

namespace {

std::vector<std::string> namesInNodesOrder(SpeciesTree& tree)
{
    std::vector<std::string> names;
    for (SpeciesNode* node : tree.nodes) names.push_back(nodeName(node));
    return names;
}

bool isAncestorOrSelf(SpeciesNode* a, SpeciesNode* b)
{
    for (SpeciesNode* v = b; v; v = v->parent())
        if (v == a) return true;
    return false;
}

// Collects a and its ancestors, then climbs from b to the first node among them. Both nodes must
// belong to one tree, since the shared root is what ends the climb at the latest. For a == b the
// answer is the node itself.
SpeciesNode* naiveLCA(SpeciesNode* a, SpeciesNode* b)
{
    std::set<SpeciesNode*> above;
    for (SpeciesNode* v = a; v; v = v->parent()) above.insert(v);
    SpeciesNode* v = b;
    while (!above.count(v)) v = v->parent();
    return v;
}

}  // namespace

// The number counts unnamed nodes only: in the second case x uses none up, so (c,d) becomes n2. A
// parent comes before its children, and an unnamed leaf takes a number just as an inner node does.
TEST(SpeciesTree, NamesUnnamedNodesInCreationOrder)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"(a,b);", {"n1", "a", "b"}},
        {"((a,b)x,(c,d));", {"n1", "x", "a", "b", "n2", "c", "d"}},
        {"((a[x],b)[y],c[z])[w];", {"n1", "n2", "a", "b", "c"}},
        {"(,a);", {"n1", "n2", "a"}},
        {"(a);", {"n1", "a"}},
        {"(a,b)r;", {"r", "a", "b"}},
        {"(r,'')'';", {"n1", "r", "n2"}},  // an empty name is a missing name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = speciesTree(c.text);
        EXPECT_EQ(namesInNodesOrder(*tree), c.names);
    }
}

TEST(SpeciesTree, CommentsChangeNothing)
{
    auto plain = speciesTree("((a,b),c);");
    auto commented = speciesTree("[&R] (([x]a[y],b:1[z])[w],c)[v];");
    EXPECT_EQ(plainNewick(*commented), plainNewick(*plain));
}

TEST(SpeciesTree, NodesAddedForMultifurcationsAreNamedLast)
{
    // The root's three children are joined by random choice, so the pair (a,b) in the expected
    // text depends on this seed.
    testRandom().seed(1);
    testing::internal::CaptureStderr();
    auto tree = speciesTree("(a,b,c);");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(plainNewick(*tree), "(c,(a,b)n2)n1");
}

TEST(SpeciesTree, GivenNameMayEqualAGeneratedOne)
{
    auto tree = speciesTree("((a,b)n2,(c,d));");
    EXPECT_EQ(plainNewick(*tree), "((a,b)n2,(c,d)n2)n1");
    // Index 4 is (c,d), after the root, n2, a and b. Two nodes can share a name, so a name does
    // not identify a node.
    EXPECT_EQ(nodeName(tree->nodes[1]), nodeName(tree->nodes[4]));
}

TEST(SpeciesTree, InorderIndexOfASmallTree)
{
    auto tree = speciesTree("((a,b),c);");
    // Child 0 comes first, then the node, then child 1: a 0, (a,b) 1, b 2, root 3, c 4. The array
    // lists these numbers by node index.
    tree->buildLCAIndex();
    // nodes: root, (a,b), a, b, c
    const unsigned int inorder[] = {3, 1, 0, 2, 4};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        SpeciesNode* node = tree->nodes[i];
        EXPECT_EQ(node->idx, i);
        EXPECT_EQ(node->inorderNo, inorder[i]);
        if (node->isLeaf()) {
            EXPECT_EQ(node->firstNo, node->inorderNo);
            EXPECT_EQ(node->lastNo, node->inorderNo);
        }
    }
    EXPECT_EQ(tree->nodes[1]->firstNo, 0u);
    EXPECT_EQ(tree->nodes[1]->lastNo, 2u);
    EXPECT_EQ(tree->root->firstNo, 0u);
    EXPECT_EQ(tree->root->lastNo, 4u);
    // Depths and node indices run by in-order position, inorderPosition by node index. From a at 0
    // to b at 2 the depths are 2, 1, 2; the least is at position 1, which holds node 1, their
    // common ancestor.
    EXPECT_EQ(tree->inorderDepth, (std::vector<unsigned int>{2, 1, 2, 0, 1}));
    EXPECT_EQ(tree->inorderNodeIdx, (std::vector<unsigned int>{2, 1, 3, 0, 4}));
    EXPECT_EQ(tree->inorderPosition, (std::vector<unsigned int>{3, 1, 0, 2, 4}));
    EXPECT_EQ(tree->rmq.values(), tree->inorderDepth);
}

TEST(SpeciesTree, RootWithOnlyChildZero)
{
    auto tree = speciesTree("(a);");
    tree->buildLCAIndex();
    SpeciesNode* root = tree->root;
    SpeciesNode* a = tree->nodes[1];
    EXPECT_EQ(root->child(0), a);
    EXPECT_EQ(root->child(1), nullptr);
    EXPECT_EQ(a->inorderNo, 0u);
    EXPECT_EQ(root->inorderNo, 1u);
    EXPECT_EQ(root->firstNo, 0u);
    EXPECT_EQ(root->lastNo, 1u);
    EXPECT_EQ(tree->inorderNodeIdx, (std::vector<unsigned int>{1, 0}));
    EXPECT_EQ(tree->inorderDepth, (std::vector<unsigned int>{1, 0}));
    EXPECT_EQ(tree->lca(a, root), root);
    EXPECT_EQ(tree->lca(a, a), a);
}

TEST(SpeciesTree, NodeWithOnlyAChildOne)
{
    auto tree = speciesTree("((a)x,b);");
    SpeciesNode* x = tree->nodes[1];
    // An only child is read into slot 0, so it is moved by hand to get the other shape. Slot 1
    // must be filled first, because its value comes from slot 0. Without a child 0, x is numbered
    // before a and opens its own range.
    x->setChild(1, x->child(0));
    x->setChild(0, nullptr);
    tree->buildLCAIndex();
    EXPECT_EQ(x->firstNo, 0u);
    EXPECT_EQ(x->inorderNo, x->firstNo);
    EXPECT_EQ(x->lastNo, 1u);
    EXPECT_EQ(tree->nodes[2]->inorderNo, 1u);
    EXPECT_EQ(tree->root->inorderNo, 2u);
    EXPECT_EQ(tree->nodes[3]->inorderNo, 3u);
    EXPECT_EQ(tree->inorderDepth, (std::vector<unsigned int>{1, 2, 0, 1}));
}

// The index answers every pair as a walk up the tree does, and the in-order
// numbers test ancestry; single-child nodes included.
TEST(SpeciesTree, LcaAgreesWithAWalkUpTheTree)
{
    std::mt19937 random(77);
    for (int leaves : {2, 3, 7, 33, 90}) {
        for (double singleChild : {0.0, 0.3}) {
            const std::string text = randomNewick(random, leaves, singleChild);
            SCOPED_TRACE(text);
            auto tree = speciesTree(text);
            tree->buildLCAIndex();
            tree->buildLCAIndex();  // building again gives the same index
            const size_t n = tree->nodes.size();
            for (size_t k = 0; k < n; ++k) {
                // The two arrays must be inverse to each other: position to node index and back
                // gives k again.
                EXPECT_EQ(tree->nodes[tree->inorderNodeIdx[k]]->inorderNo, k);
                EXPECT_EQ(tree->inorderPosition[tree->inorderNodeIdx[k]], k);
            }
            for (SpeciesNode* a : tree->nodes) {
                for (SpeciesNode* b : tree->nodes) {
                    ASSERT_EQ(tree->lca(a, b), naiveLCA(a, b))
                        << nodeName(a) << " " << nodeName(b);
                    // A subtree fills one unbroken run of in-order numbers, so b lies under a, or
                    // is a, exactly when its number falls within a's range.
                    const bool ordered = a->firstNo <= b->inorderNo && b->inorderNo <= a->lastNo;
                    ASSERT_EQ(ordered, isAncestorOrSelf(a, b)) << nodeName(a) << " " << nodeName(b);
                }
            }
        }
    }
}
