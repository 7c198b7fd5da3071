// The run's use of the shared random sequence: one draw per computed cell,
// cells in post-order of the species tree, and for an unrooted tree the
// draws of the tour between those of the first and the final pass. A seed
// reproduces a run only if this holds exactly.
#include <gtest/gtest.h>

#include "base/RandomSequence.h"
#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"

namespace {

class RandomDraws : public EngineTest {};

int innerNodes(const ModelTree& tree)
{
    int count = 0;
    for (int v = 0; v < tree.size(); ++v) count += !tree.isLeaf(v);
    return count;
}

// Rows computed for one gene tree: the first pass; for an unrooted tree two
// rows per rooting other than the input one, four per inner node below the
// root, and the final pass.
uint64_t rowsComputed(const ModelTree& gene, bool rooted)
{
    const int inner = innerNodes(gene);
    if (rooted) return inner;
    const int evaluated = gene.size() - 3;
    return inner + 2 * evaluated + 4 * (inner - 1) + inner;
}

TEST_F(RandomDraws, OneDrawPerCellOfEveryComputedRow)
{
    for (unsigned int seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        const ModelTree species = randomSpeciesTree(rng, std::uniform_int_distribution<int>(2, 6)(rng), seed % 2);
        std::string input = species.newick(true) + "\n";
        uint64_t rows = 0;
        for (int t = 0; t < 3; ++t) {
            const ModelTree gene = randomGeneTree(rng, std::uniform_int_distribution<int>(2, 7)(rng), species);
            const bool rooted = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
            input += (rooted ? "" : "[&U]") + gene.newick(false) + "\n";
            rows += rowsComputed(gene, rooted);
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        for (bool summary : {false, true}) {
            apply(ModelCosts{}, seed);
            runEngine(input, summary);
            RandomSequence expected(seed);
            expected.skip(rows * static_cast<uint64_t>(species.size()));
            ASSERT_EQ(random.currentState(), expected.currentState()) << (summary ? "summary" : "report");
        }
    }
}

// With free losses and free duplications the cherry (a,b) over the species
// tree (a,b) has two equally cheap events at the root: the speciation and the
// duplication into both children. The root's cell is the third computed,
// after the cells of a and b, so the third draw of the run decides.
TEST_F(RandomDraws, TieAtTheRootCellTakesTheThirdDraw)
{
    for (const char* marker : {"", "[&U]"}) {
        for (unsigned int seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " marker " << marker);
            apply(ModelCosts{0, 3, 0}, seed);
            const std::vector<ReportedTree> reported = parseReport(runEngine("(a,b);\n" + std::string(marker) + "(a,b);\n"));
            ASSERT_EQ(reported.size(), 1u);
            ASSERT_EQ(reported[0].lines.size(), 3u);
            // An unrooted tree is computed twice (no other rooting exists):
            // the final pass draws the fourth to sixth values.
            RandomSequence draws(seed);
            if (*marker) draws.skip(3);
            draws.skip(2);
            const bool speciation = draws.next() % 2 == 0;
            EXPECT_EQ(reported[0].lines[2], speciation ? "m1 = LCA[a, b]: Speciation, Mapping --> n1"
                                                       : "m1 = LCA[a, b]: Duplication, Mapping --> n1");
        }
    }
}

}  // namespace
