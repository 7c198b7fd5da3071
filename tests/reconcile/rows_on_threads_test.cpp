// The rows of a gene tree's inner nodes computed on several threads: each
// exactly once, after both children's, whatever the shape of the tree, and a
// failure on any thread ends the pass with that failure.
#include <atomic>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/traversal.h"
#include "io/tree_text.h"
#include "reconcile/rows_on_threads.h"

namespace {

// The two subtrees joined, as text (appended: g++ 12 warns wrongly about
// the concatenation of temporaries).
std::string joined(const std::string& left, const std::string& right)
{
    // Without a semicolon, so the result can itself be joined again: joined("a", "b") gives
    // "(a,b)".
    std::string text(1, '(');
    text.append(left).append(1, ',').append(right).append(1, ')');
    return text;
}

std::string leaf(int i) { return std::string(1, 'l').append(std::to_string(i)); }

// Each round puts the text so far on the left of one new leaf, so caterpillar(3) gives
// "((l0,l1),l2);". An inner node has at most one inner child here, so the rows form a single chain
// that leaves nothing to compute side by side.
std::string caterpillar(int leaves)
{
    std::string text = leaf(0);
    for (int i = 1; i < leaves; ++i) text = joined(text, leaf(i));
    return text.append(1, ';');
}

// next carries the leaf number through the recursion: from 0, depth 2 gives "((l0,l1),(l2,l3))"
// and leaves next at 4. The caller appends the semicolon.
std::string balanced(int depth, int& next)
{
    if (depth == 0) return leaf(next++);
    // Built in a statement of its own because the order in which function arguments are evaluated
    // is unspecified, and both halves advance next.
    const std::string left = balanced(depth - 1, next);
    return joined(left, balanced(depth - 1, next));
}

// Sets idx to the position in nodes, so that it can index the vectors the tests size by
// nodes.size().
std::unique_ptr<GeneTree> numbered(const std::string& text)
{
    std::unique_ptr<GeneTree> tree = geneTree(text);
    for (size_t i = 0; i < tree->nodes.size(); ++i) tree->nodes[i]->idx = static_cast<int>(i);
    return tree;
}

// What the calls saw: how often each node was computed, and whether any
// came before a child's or from a thread out of range.
struct Calls {
    // Atomics can be neither copied nor moved, so the vector gets its final size here.
    explicit Calls(size_t nodes) : count(nodes) {}

    std::vector<std::atomic<int>> count;
    std::atomic<bool> childMissing{false}, threadOutOfRange{false};

    // Runs on several threads at once, hence the atomics. The node must be an inner one, as both
    // children are dereferenced.
    void record(GeneNode* node, int thread, int threads)
    {
        for (int k = 0; k < 2; ++k) {
            GeneNode* child = node->child(k);
            // Leaves have no row to wait for. Comparing with 1 also catches a child computed
            // twice.
            if (!child->isLeaf() && count[static_cast<size_t>(child->idx)].load() != 1) childMissing = true;
        }
        if (thread < 0 || thread >= threads) threadOutOfRange = true;
        ++count[static_cast<size_t>(node->idx)];
    }
};

}  // namespace

TEST(RowsOnThreads, EveryInnerNodeOnceAfterItsChildren)
{
    std::mt19937 random(7);
    int next = 0;
    const std::pair<const char*, std::string> shapes[] = {
        {"one cherry", "(a,b);"},
        {"caterpillar", caterpillar(300)},
        {"balanced", balanced(9, next).append(1, ';')},
        {"random", randomNewick(random, 2000)},
    };
    for (const auto& [name, text] : shapes) {
        const std::unique_ptr<GeneTree> tree = numbered(text);
        for (int threads = 1; threads <= 8; ++threads) {
            SCOPED_TRACE(testing::Message() << name << ", " << threads << " threads");
            // Fresh for each number of threads, as the counts only grow.
            Calls calls(tree->nodes.size());
            const int used = computeRowsOnThreads(
                tree->root, threads, [&](GeneNode* node, int thread) { calls.record(node, thread, threads); });
            EXPECT_GE(used, 1);
            EXPECT_LE(used, threads);
            EXPECT_FALSE(calls.childMissing);
            EXPECT_FALSE(calls.threadOutOfRange);
            for (GeneNode* node : tree->nodes) EXPECT_EQ(calls.count[static_cast<size_t>(node->idx)], node->isLeaf() ? 0 : 1);
        }
    }
}

TEST(RowsOnThreads, OnlyTheSubtreeOfTheTopIsComputed)
{
    std::mt19937 random(3);
    const std::unique_ptr<GeneTree> tree = numbered(randomNewick(random, 500));
    // If one child of the root is a leaf the other is taken, which is an inner node in any tree of
    // more than two leaves.
    GeneNode* top = tree->root->child(0)->isLeaf() ? tree->root->child(1) : tree->root->child(0);
    std::vector<char> below(tree->nodes.size(), 0);
    forEachPostOrder(top, [&](GeneNode* node) { below[static_cast<size_t>(node->idx)] = 1; });
    Calls calls(tree->nodes.size());
    computeRowsOnThreads(top, 4, [&](GeneNode* node, int thread) { calls.record(node, thread, 4); });
    for (GeneNode* node : tree->nodes)
        EXPECT_EQ(calls.count[static_cast<size_t>(node->idx)], !node->isLeaf() && below[static_cast<size_t>(node->idx)]);
}

// The failing node's ancestors need its row, so none of them is computed.
TEST(RowsOnThreads, AFailureOnAnyThreadEndsThePass)
{
    std::mt19937 random(11);
    const std::unique_ptr<GeneTree> tree = numbered(randomNewick(random, 3000));
    std::vector<GeneNode*> inner;
    for (GeneNode* node : tree->nodes)
        if (!node->isLeaf()) inner.push_back(node);
    for (int threads : {1, 3, 8}) {
        for (GeneNode* failing : {inner.front(), inner[inner.size() / 2], inner.back()}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, node " << failing->idx);
            Calls calls(tree->nodes.size());
            auto compute = [&](GeneNode* node, int thread) {
                // Thrown before record, so the failing node's own count stays 0; the message names
                // the node, which lets the handler tell this failure from another.
                if (node == failing) throw std::runtime_error("row " + std::to_string(node->idx));
                calls.record(node, thread, threads);
            };
            try {
                computeRowsOnThreads(tree->root, threads, compute);
                ADD_FAILURE() << "no failure";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(error.what(), "row " + std::to_string(failing->idx));
            }
            // Only the path up to the root is checked: how many unrelated nodes were computed
            // before the pass ended depends on the timing of the threads.
            for (GeneNode* node = failing; node; node = node->parent())
                EXPECT_EQ(calls.count[static_cast<size_t>(node->idx)], 0);
        }
    }
}
