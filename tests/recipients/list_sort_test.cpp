// The list of candidates sorted by counting their costs, against a plain
// sort of their keys: costs all equal, few and many distinct, as many
// distinct costs as there are counters and one more (the dearest then
// share the last counter and are sorted by comparison), ties among the
// dearest, negative costs and costs at both ends of what a row holds.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "base/cost.h"
#include "recipients/list_sort.h"
#include "recipients/recipient_key.h"

namespace {

// Costs of count candidates, drawn in [low, low + spread], with every
// candidate tied to another where ties is set.
struct CostShape {
    const char* name;
    int count;
    int low;
    long long spread;
    bool ties;
};

// 2 * count + 16 counters: a spread of 2 * count + 15 fills them exactly.
const CostShape kShapes[] = {
    {"one candidate", 1, 5, 0, false},
    {"all equal", 40, 7, 0, false},
    {"two costs", 40, 0, 1, true},
    {"few costs, negative", 200, -20, 9, true},
    {"a counter each", 24, 3, 2 * 24 + 15, false},
    {"one cost too many", 24, 3, 2 * 24 + 16, false},
    {"wide, ties among the dearest", 60, 0, 1000000, true},
    {"both ends of a row", 50, -kUnreachableCost + 1, 2LL * kUnreachableCost - 2, true},
};

void PrintTo(const CostShape& shape, std::ostream* os) { *os << shape.name; }

class ListSortTest : public testing::TestWithParam<CostShape> {};

TEST_P(ListSortTest, SortsAsTheKeys)
{
    const CostShape& shape = GetParam();
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        const int n = 3 * shape.count + 5;
        std::vector<int> nodes(n);
        for (int x = 0; x < n; ++x) nodes[x] = x;
        std::shuffle(nodes.begin(), nodes.end(), rng);
        nodes.resize(shape.count);
        std::sort(nodes.begin(), nodes.end());
        std::vector<int> row(n, kUnreachableCost);
        std::uniform_int_distribution<long long> cost(shape.low, shape.low + shape.spread);
        for (const int x : nodes) row[x] = static_cast<int>(cost(rng));
        // With ties each cost is met twice, the copy at a node before or
        // after. The lowest cost is there, and the dearest at the first
        // node, the one below it at the last.
        if (shape.ties)
            for (size_t i = 0; i + 1 < nodes.size(); i += 2) row[nodes[i + (seed % 2)]] = row[nodes[i + 1 - seed % 2]];
        const long long dearest = shape.low + shape.spread;
        row[nodes.front()] = static_cast<int>(dearest);
        if (shape.count > 2) {
            row[nodes[1]] = shape.low;
            row[nodes.back()] = static_cast<int>(std::max<long long>(shape.low, dearest - 1));
        }
        std::vector<TransferSource> sources(n);
        for (int x = 0; x < n; ++x) sources[x] = {x, 1000 + x, 2000 + x, 3000 + x};
        std::vector<RecipientKey> expected;
        for (const int x : nodes) expected.push_back(recipientKey(row[x], x));
        std::sort(expected.begin(), expected.end());
        RecipientList list;
        listByCostAndNode(row.data(), nodes.data(), shape.count, sources, list);
        for (int i = 0; i < shape.count; ++i) {
            ASSERT_EQ(list.key(i), expected[i]) << "seed " << seed << ", position " << i;
            const RecipientGroup& group = list.groups()[i / RecipientGroup::size];
            const int k = i % RecipientGroup::size, x = keyNode(expected[i]);
            ASSERT_EQ(group.parent[k], 1000 + x);
            ASSERT_EQ(group.top[k], 2000 + x);
            ASSERT_EQ(group.bottom[k], 3000 + x);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ListSortTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<CostShape>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
