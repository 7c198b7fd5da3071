// The engine against exhaustive search on tiny trees: the reported minimum
// must be the cheapest of all mappings, and the reported events must form a
// legal reconciliation of exactly that cost.
#include <functional>
#include <regex>

#include <gtest/gtest.h>

#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"

namespace {

// Post-order of the gene tree, as the report lists its nodes.
std::vector<int> postOrder(const ModelTree& tree)
{
    std::vector<int> order;
    // A std::function, because a plain lambda cannot call itself by name. The root is node 0.
    std::function<void(int)> visit = [&](int v) {
        if (!tree.isLeaf(v)) {
            visit(tree.child0[v]);
            visit(tree.child1[v]);
        }
        order.push_back(v);
    };
    visit(0);
    return order;
}

// Follows first children down; a leaf gives itself. With rightmostLeaf it yields the two names by
// which a report line identifies an inner node.
int leftmostLeaf(const ModelTree& tree, int v)
{
    while (!tree.isLeaf(v)) v = tree.child0[v];
    return v;
}

int rightmostLeaf(const ModelTree& tree, int v)
{
    while (!tree.isLeaf(v)) v = tree.child1[v];
    return v;
}

// Rebuilds the reconciliation from the report lines, checks each event
// against the model and that the whole adds up to the reported figures.
void checkReportedReconciliation(const DtlModel& model, const ModelTree& gene, const ReportedTree& reported)
{
    // Groups: 1 node number, 2 and 3 the outermost leaves, 4 the event, 5 the species, 7 the
    // recipient. Group 6 is the whole optional recipient part, so whether it matched tells if a
    // recipient was given.
    static const std::regex eventLine(
        R"(m(\d+) = LCA\[(\w+), (\w+)\]: (Speciation|Duplication|Transfer), Mapping --> (\w+)(, Recipient --> (\w+))?)");
    const std::vector<int> order = postOrder(gene);
    ASSERT_EQ(reported.lines.size(), order.size());
    // Species of each gene node, filled in post-order so that both children are mapped before
    // their parent's event is checked.
    std::vector<int> mapping(gene.size(), -1);
    int total = 0, duplications = 0, transfers = 0, losses = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const int v = order[i];
        const std::string& line = reported.lines[i];
        SCOPED_TRACE(line);
        if (gene.isLeaf(v)) {
            ASSERT_EQ(line, gene.names[v] + ": Leaf Node");
            // A gene leaf carries the name of its species, so its mapping is fixed and adds no
            // cost.
            mapping[v] = model.speciesByName(gene.names[v]);
            continue;
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, eventLine));
        // The report numbers nodes from 1, the model from 0.
        ASSERT_EQ(std::stoi(m[1]), v + 1);
        EXPECT_EQ(m[2], gene.names[leftmostLeaf(gene, v)]);
        EXPECT_EQ(m[3], gene.names[rightmostLeaf(gene, v)]);
        const int kind = m[4] == "Speciation" ? 0 : m[4] == "Duplication" ? 1 : 2;
        const int s = model.speciesByName(m[5]);
        ASSERT_GE(s, 0);
        // A recipient must be present for a transfer and absent otherwise.
        ASSERT_EQ(m[6].matched, kind == 2);
        const int recipient = kind == 2 ? model.speciesByName(m[7]) : -1;
        const int x1 = mapping[gene.child0[v]], x2 = mapping[gene.child1[v]];
        const int cost = model.eventCost(kind, s, x1, x2, recipient);
        // Stops before a forbidden event's cost can enter the total.
        ASSERT_LT(cost, DtlModel::Impossible) << "event not allowed with the children at "
                                              << model.species.names[x1] << " and " << model.species.names[x2];
        total += cost;
        losses += model.eventLosses(kind, s, x1, x2, recipient);
        duplications += kind == 1;
        transfers += kind == 2;
        mapping[v] = s;
    }
    EXPECT_EQ(total, reported.cost);
    EXPECT_EQ(duplications, reported.duplications);
    EXPECT_EQ(transfers, reported.transfers);
    const ModelCosts& c = model.costs;
    // With a loss cost, the expected figure is what remains of the total after duplications and
    // transfers, divided by that cost: total 7 with one duplication at 2, one transfer at 3 and
    // losses at 1 gives 2. With a zero loss cost nothing can be divided, so the losses counted
    // event by event are used.
    const int lossFigure =
        c.loss == 0 ? losses : (total - duplications * c.duplication - transfers * c.transfer) / c.loss;
    EXPECT_EQ(lossFigure, reported.losses);
}

class BruteForce : public EngineTest, public testing::WithParamInterface<CostCase> {};

// For each seed, draws a species tree and two gene trees, small enough to try every mapping, and
// runs the engine on them with both recipient searches, in full and in summary mode. Costs are
// compared with the exhaustive minimum, and the reported events are replayed separately, since a
// right cost could still come with wrong events.
TEST_P(BruteForce, MinimumAndEventsMatchExhaustiveSearch)
{
    const ModelCosts& costs = GetParam().costs;
    for (unsigned int seed = 1; seed <= 1000; ++seed) {
        std::mt19937 rng(seed);
        const int speciesLeaves = std::uniform_int_distribution<int>(2, 4)(rng);
        const ModelTree species = randomSpeciesTree(rng, speciesLeaves, seed % 2 == 0);
        const DtlModel model(species, costs);
        std::vector<ModelTree> genes;
        std::string input = species.newick(true) + "\n";
        for (int t = 0; t < 2; ++t) {
            genes.push_back(randomGeneTree(rng, std::uniform_int_distribution<int>(2, 5)(rng), species));
            input += genes.back().newick(false) + "\n";
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);

        // Both searches for transfer recipients must give the same report,
        // tie-breaks included.
        std::string fastReport;
        // The fast search goes first, so its report is there to compare when the scan runs.
        for (bool scan : {false, true}) {
            SCOPED_TRACE(scan ? "reference scan" : "fast search");
            // Set again before each run, so that the runs start from the same seed and tie-breaks
            // can be compared.
            apply(costs, seed);
            const std::string text = runEngine(input, false, scan);
            if (scan) {
                EXPECT_EQ(text, fastReport);
            }
            fastReport = text;
            const std::vector<ReportedTree> reported = parseReport(text);
            ASSERT_EQ(reported.size(), genes.size());
            for (size_t t = 0; t < genes.size(); ++t) {
                SCOPED_TRACE(testing::Message() << "gene tree " << t + 1);
                EXPECT_EQ(reported[t].cost, model.bruteForceCost(genes[t]));
                checkReportedReconciliation(model, genes[t], reported[t]);
            }

            // The same draws in summary mode give the sums of the per-tree figures.
            apply(costs, seed);
            const ReportedTotal total = parseTotal(runEngine(input, true, scan));
            int cost = 0, duplications = 0, transfers = 0, losses = 0;
            for (const ReportedTree& tree : reported) {
                cost += tree.cost;
                duplications += tree.duplications;
                transfers += tree.transfers;
                losses += tree.losses;
            }
            EXPECT_EQ(total.cost, cost);
            EXPECT_EQ(total.duplications, duplications);
            EXPECT_EQ(total.transfers, transfers);
            // Divided once from the summed costs, not added up per tree, because integer division
            // may drop remainders: leftovers of 3 and 3 at loss cost 2 give 1 + 1 per tree but 3
            // for the sum.
            EXPECT_EQ(total.losses, costs.loss == 0 ? losses
                                                    : (cost - duplications * costs.duplication -
                                                       transfers * costs.transfer) / costs.loss);
        }
        // A failed ASSERT in the helper leaves only the helper, so this check ends the test at the
        // first failing seed.
        if (HasFailure()) return;
    }
}

// Names each instance after its cost case, so a failure shows which costs were in use.
INSTANTIATE_TEST_SUITE_P(CostSettings, BruteForce, testing::ValuesIn(kCostCases),
                         [](const testing::TestParamInfo<CostCase>& info) { return info.param.name; });

}  // namespace
