// Cost of answering every transfer-recipient query about one cost row, with
// the fast search and with the reference scan, on generated species trees
// of K leaves with and without branch lengths, for transfer-cost types 0
// and 1, on random rows whose costs lie between 0 and a top value (30 gives
// flat rows full of ties, the slow case of type 1, whose walks then cross
// every tie; rows of real runs are closer to 3000). Arguments of each
// benchmark: K, lengths (0/1), type, top value. FastSearch and Scan take
// the time rule, Outside the incomparable rule (the preparation of rows).
// Shortlist makes a row's shortlist and asks it about every 16th species
// node, as a pass asks a row about few of its nodes (the time rule, type 0);
// its counter `decided` is the share of those searches the list decides.
//
//   recipient_rows [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "base/RandomSequence.h"
#include "family_generator.h"
#include "io/Input.h"
#include "recipients/RecipientCache.h"
#include "recipients/RecipientPlan.h"
#include "recipients/RecipientScan.h"
#include "recipients/RecipientSearch.h"
#include "recipients/RecipientShortlist.h"
#include "reconcile/PreparedSpecies.h"
#include "tree/TreeSet.h"

namespace {

// A species tree prepared as a run prepares it, with cost rows that are
// sometimes unreachable.
struct Setting {
    Setting(const benchmark::State& state) : transferCost{static_cast<int>(state.range(2)), 10, 1}
    {
        FamilyGenerator generator(static_cast<int>(state.range(0)), 1);
        std::istringstream text(generator.speciesNewick(state.range(1) != 0) + "\n(S1,S2);\n");
        Input in(text);
        RandomSequence random;
        trees.readTrees(in, random, nullptr);
        prepared = std::make_unique<PreparedSpecies>(*trees.speciesTree, RunSettings{});
        species = &prepared->index();
        std::mt19937 rng(7);
        const int top = static_cast<int>(state.range(3));
        for (auto& row : rows) {
            row.resize(species->size());
            for (int& value : row) {
                const bool unreachable = std::bernoulli_distribution(0.1)(rng);
                value = unreachable ? kUnreachableCost : std::uniform_int_distribution<int>(0, top)(rng);
            }
        }
    }
    TransferCostRule transferCost;
    TreeSet trees;
    std::unique_ptr<PreparedSpecies> prepared;
    const SpeciesIndex* species;
    std::vector<int> rows[8];
};

// Times answer(preparer, row, answers, n) on the setting's rows (n species
// nodes) in turn, the preparer made from the plan of rule.
template <class Preparer, class Answer>
void answerRows(benchmark::State& state, RecipientRule rule, Answer&& answer)
{
    Setting setting(state);
    RecipientPlan plan(*setting.species, rule, setting.transferCost);
    Preparer preparer(plan);
    RecipientAnswers answers;
    size_t r = 0;
    const int n = setting.species->size();
    for (auto _ : state) answer(preparer, setting.rows[r++ % 8].data(), answers, n);
    state.SetItemsProcessed(state.iterations() * setting.species->size());
}

// With every query of the row.
void FastSearch(benchmark::State& state)
{
    answerRows<RecipientSearch>(state, RecipientRule::Time,
                                [](RecipientSearch& search, const int* row, RecipientAnswers& answers, int n) {
                                    search.answerRow(row, answers);
                                    int recipient = -1, total = 0;
                                    for (int s = 1; s < n; ++s) total += answers.bestOut(s, recipient);
                                    benchmark::DoNotOptimize(total);
                                });
}

// The preparation alone, as a run's cache makes it: a pass asks a row
// about few species nodes.
void Outside(benchmark::State& state)
{
    answerRows<RecipientCache>(state, RecipientRule::Incomparable,
                               [](RecipientCache& cache, const int* row, RecipientAnswers& answers, int) {
                                   cache.answerRow(row, answers);
                                   benchmark::ClobberMemory();
                               });
}

// A row's shortlist, asked about every 16th species node.
void Shortlist(benchmark::State& state)
{
    Setting setting(state);
    RecipientPlan plan(*setting.species, RecipientRule::Time, setting.transferCost);
    RecipientShortlist shortlist;
    size_t r = 0;
    long long asked = 0, decided = 0;
    for (auto _ : state) {
        shortlist.build(plan, setting.rows[r++ % 8].data());
        RecipientKey total = 0, key;
        for (int s = 1; s < setting.species->size(); s += 16, ++asked) {
            if (!shortlist.decides(s, key)) continue;
            ++decided;
            total += key;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["decided"] = asked ? static_cast<double>(decided) / static_cast<double>(asked) : 0;
}

void Scan(benchmark::State& state)
{
    Setting setting(state);
    RecipientScan scan(*setting.species, RecipientRule::Time, setting.transferCost);
    size_t r = 0;
    for (auto _ : state) {
        scan.prepareRow(setting.rows[r++ % 8].data());
        int recipient = -1, total = 0;
        for (int s = 1; s < setting.species->size(); ++s) total += scan.bestOut(s, recipient);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * setting.species->size());
}

}  // namespace

BENCHMARK(FastSearch)->ArgsProduct({{250, 1000, 4000}, {0, 1}, {0, 1}, {30, 3000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(Outside)->ArgsProduct({{250, 1000, 4000}, {0}, {0, 1}, {30, 3000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(Shortlist)->ArgsProduct({{250, 1000, 4000}, {0, 1}, {0}, {30, 3000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(Scan)->ArgsProduct({{250, 1000}, {0, 1}, {0, 1}, {3000}})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
