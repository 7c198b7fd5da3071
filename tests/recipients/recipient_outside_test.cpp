// The incomparable rule's preparation of a row, key by key, against the
// cheapest incomparable node found by looking at every pair: on random and
// caterpillar species trees, for rows whose 32-bit keys hold (ties, negative
// costs, unreachable entries, a row of one reachable entry) and rows that
// need 64-bit keys (wide spans, costs above kUnreachableCost), in every
// version of the row loops this processor runs, by species node and as
// the answers a cache keeps.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/row_kernels.h"
#include "recipients/RecipientOutside.h"
#include "recipients/recipient_trees.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/in_process.h"

namespace {

constexpr RowKernel kKernels[] = {RowKernel::Plain, RowKernel::Sse4, RowKernel::Avx2};

// A species tree numbered as a run numbers it.
struct OutsideSpecies {
    explicit OutsideSpecies(const std::string& newick)
    {
        RandomSequence random;
        readInto(trees, newick + "\n(x,y);\n", random);
        prepared = std::make_unique<PreparedSpecies>(*trees.speciesTree, RunSettings{});
    }
    const SpeciesIndex& index() const { return prepared->index(); }
    TreeSet trees;
    std::unique_ptr<PreparedSpecies> prepared;
};

std::string caterpillar(int leaves)
{
    std::string newick = "L0";
    for (int i = 1; i < leaves; ++i) newick = "(" + newick + ",L" + std::to_string(i) + ")";
    return newick + ";";
}

std::vector<int> outsideRow(std::mt19937& rng, int n, int kind)
{
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::vector<int> row(n);
    for (int& value : row) {
        switch (kind) {
        case 0: value = uniform(0, 5) == 0 ? kUnreachableCost : uniform(0, 3); break;
        case 1: value = uniform(-4, 4); break;
        case 2: value = kUnreachableCost; break;
        case 3: value = uniform(0, 1) ? kUnreachableCost - uniform(0, 2) : kUnreachableCost; break;
        case 4: value = uniform(-kUnreachableCost / 2, kUnreachableCost - 1); break;  // too wide for 32 bits
        default: value = uniform(0, 3) == 0 ? kUnreachableCost + uniform(1, 5) : uniform(0, 9); break;
        }
    }
    if (kind == 2) row[uniform(0, n - 1)] = 0;
    return row;
}

// The cheapest key of the nodes neither above nor below s.
RecipientKey cheapestIncomparable(const SpeciesIndex& index, const std::vector<int>& row, int s)
{
    RecipientKey best = noRecipient;
    for (int x = 0; x < index.size(); ++x)
        if (index.incomparable(s, x)) best = std::min(best, recipientKey(row[x], x));
    return best;
}

void compareKeys(const std::string& newick, std::mt19937& rng)
{
    SCOPED_TRACE(newick);
    const OutsideSpecies species(newick);
    const SpeciesIndex& index = species.index();
    const int n = index.size();
    const RowKernel widest = rowKernelInUse();
    RecipientOutside outside(index);
    std::vector<RecipientKey> answers(n);
    RecipientAnswers kept;  // one for every row, as a cache keeps them
    // Back to 32-bit keys after rows that need 64 bits.
    for (const int kind : {0, 1, 2, 3, 4, 5, 0}) {
        const std::vector<int> row = outsideRow(rng, n, kind);
        std::vector<RecipientKey> expected(n, noRecipient);
        for (int s = 1; s < n; ++s) expected[s] = cheapestIncomparable(index, row, s);
        for (const RowKernel kernel : kKernels) {
            if (!rowKernelRuns(kernel)) continue;
            SCOPED_TRACE(testing::Message() << "row kind " << kind << ", kernel " << static_cast<int>(kernel));
            useRowKernel(kernel);
            outside.answerRow(row.data(), answers);
            outside.answerRow(row.data(), kept);
            for (int s = 0; s < n; ++s) {
                ASSERT_EQ(answers[s], expected[s]) << "s = " << s;
                ASSERT_EQ(kept.keyOf(s), expected[s]) << "kept, s = " << s;
            }
        }
    }
    useRowKernel(widest);
}

TEST(RecipientOutside, KeysAsTheCheapestIncomparableNode)
{
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const int leaves = std::uniform_int_distribution<int>(2, 80)(rng);
        compareKeys(randomTimedSpeciesTree(rng, leaves, Lengths::None).newick(true), rng);
    }
    std::mt19937 rng(99);
    for (const int leaves : {2, 3, 40}) compareKeys(caterpillar(leaves), rng);
}

// Enough species nodes that a 32-bit key keeps 13 bits for the node.
TEST(RecipientOutside, KeysOnALargeTree)
{
    std::mt19937 rng(5);
    compareKeys(randomTimedSpeciesTree(rng, 2100, Lengths::None).newick(true), rng);
}

}  // namespace
