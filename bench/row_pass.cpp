// Cost of the pass over one gene node's row, per cell, on the rows of a real
// pass: one generated species tree of K leaves and one gene tree of K leaves
// grown along it (2K - 1 cells a row), the incomparable rule, default costs.
// The cells offered their candidates one by one through the model of a cell,
// as every row was computed before the sweep, against the sweep in each
// version the processor runs. The transfer answers of the children's rows
// are prepared beforehand, so the figures leave out their preparation.
// Sampled rows rotate over more memory than the caches hold, as in a pass
// over a large tree.
//
//   row_pass [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "base/RandomSequence.h"
#include "base/traversal.h"
#include "family_generator.h"
#include "io/Input.h"
#include "recipients/RecipientSearch.h"
#include "reconcile/GeneRows.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/row_pass.h"
#include "reconcile/row_sweep.h"
#include "tree/TreeSet.h"

namespace {

constexpr EventCostsWide kCosts{2, 3, 1};

// Copies of the rows of a sampled gene node's children and their answers.
struct ChildRows {
    std::vector<int> cost, sub;
    RecipientAnswers answers;
    long long low;
};

struct SampledRows {
    explicit SampledRows(int leaves)
    {
        FamilyGenerator generator(leaves, 1);
        std::istringstream text(generator.speciesNewick(false) + "\n" + generator.geneNewick(leaves) + "\n");
        Input in(text);
        RandomSequence random;
        trees.readTrees(in, random, nullptr);
        RunSettings settings;
        settings.recipients = RecipientRule::Incomparable;
        trees.createLeafMapping(settings.leafMapping);
        species = std::make_unique<PreparedSpecies>(*trees.speciesTree, settings);
        const SpeciesIndex& index = species->index();
        GeneTree& tree = *trees.geneTrees[0];
        order = std::make_unique<SubtreeOrder>(index);
        GeneRows rows(*species, static_cast<int>(kCosts.loss));
        rows.prepare(tree, 1);
        RecipientSearch search(species->recipientPlan());
        // The pass, with every row's answers prepared as the row is read.
        auto child = [&](int g, int slot) {
            ChildRows copy;
            const CostRows row = rows.rowsOf(g, slot);
            copy.cost.assign(row.cost, row.cost + index.size());
            copy.sub.assign(row.sub, row.sub + index.size());
            search.answerRow(row.cost, copy.answers);
            copy.low = rows.rowMin[g];
            return copy;
        };
        std::mt19937 rng(7);
        forEachPostOrder(tree.root, [&](GeneNode* node) {
            if (node->isLeaf()) return;
            const ChildRows left = child(node->child(0)->idx, 0), right = child(node->child(1)->idx, 1);
            const int g = node->idx;
            rows.rowMin[g] = fillCheapestRow(index, *order, kCosts, left.answers, right.answers,
                                             {left.cost.data(), left.sub.data()}, {right.cost.data(), right.sub.data()},
                                             left.low, right.low, rows.tables.costRow(rows.rowOf[g]), rows.tables.subRow(rows.rowOf[g]), [] {});
            if (samples.size() < sampleCount && std::bernoulli_distribution(0.1)(rng))
                samples.push_back({left, right});
        });
        out.resize(2 * samples.size() * static_cast<size_t>(index.size()));
    }
    static constexpr size_t sampleCount = 48;
    TreeSet trees;
    std::unique_ptr<PreparedSpecies> species;
    std::unique_ptr<SubtreeOrder> order;
    std::vector<std::pair<ChildRows, ChildRows>> samples;
    std::vector<int> out;
};

// The sampled rows of the state's size, made once.
SampledRows& rowsOf(int leaves)
{
    static std::map<int, std::unique_ptr<SampledRows>> made;
    std::unique_ptr<SampledRows>& rows = made[leaves];
    if (!rows) rows = std::make_unique<SampledRows>(leaves);
    return *rows;
}

template <class Pass>
void timeRows(benchmark::State& state, Pass pass)
{
    SampledRows& rows = rowsOf(static_cast<int>(state.range(0)));
    const SpeciesIndex& index = rows.species->index();
    const size_t n = static_cast<size_t>(index.size());
    size_t r = 0;
    for (auto _ : state) {
        const size_t k = r++ % rows.samples.size();
        const auto& [left, right] = rows.samples[k];
        int* cost = rows.out.data() + 2 * k * n;
        benchmark::DoNotOptimize(pass(index, left, right, cost, cost + n));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n));
}

void Model(benchmark::State& state)
{
    timeRows(state, [](const SpeciesIndex& index, const ChildRows& left, const ChildRows& right, int* cost, int* sub) {
        const JoinedCells<RecipientAnswers, RecipientAnswers> cells{
            left.answers, right.answers, {left.cost.data(), left.sub.data()}, {right.cost.data(), right.sub.data()},
            left.low, right.low, kCosts};
        auto cellCost = [&](int s, int s1, int s2) {
            const long long min = cells.below(s, s1, s2, kUnreachableCost);
            return min >= kUnreachableCost ? kUnreachableCost : min;
        };
        return fillCostRow(index, kCosts.loss, cost, sub, cellCost, [] {});
    });
}

void Sweep(benchmark::State& state)
{
    const RowKernel kernel = static_cast<RowKernel>(state.range(1));
    if (!rowKernelRuns(kernel)) {
        state.SkipWithError("the processor does not run this version");
        return;
    }
    const RowKernel before = rowKernelInUse();
    useRowKernel(kernel);
    const SubtreeOrder& order = *rowsOf(static_cast<int>(state.range(0))).order;
    timeRows(state, [&](const SpeciesIndex& index, const ChildRows& left, const ChildRows& right, int* cost, int* sub) {
        return fillCheapestRow(index, order, kCosts, left.answers, right.answers, {left.cost.data(), left.sub.data()},
                               {right.cost.data(), right.sub.data()}, left.low, right.low, cost, sub, [] {});
    });
    useRowKernel(before);
}

}  // namespace

// Sweep's second argument: 0 plain, 1 SSE4.2, 2 AVX2.
BENCHMARK(Model)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sweep)->ArgsProduct({{1000, 4000}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
