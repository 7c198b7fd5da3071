// Rows packed over a list of species nodes against the same rows stored
// whole: what is widened and what is read cell by cell must be the same,
// cells at the cap of narrow cells included, and the narrow cells beyond
// the packed ones are never written.
#include <algorithm>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "reconcile/CostRows.h"
#include "reconcile/WideRows.h"

namespace {

constexpr int kNodes = 12;
constexpr NarrowCell kUntouched = 0xabcd;

struct Row {
    std::vector<int> listed;  // in the order of rank
    std::vector<int> cells;   // by species node; kUnreachableCost off the list
};

// Lists at the ends of the row and inside, of one node and of all but one.
std::vector<Row> rows()
{
    std::vector<Row> all;
    for (const std::vector<int>& listed : std::vector<std::vector<int>>{{0}, {11}, {3, 4, 9}, {0, 1, 2, 5, 6, 7, 8, 10, 11}}) {
        Row row{listed, std::vector<int>(kNodes, kUnreachableCost)};
        for (size_t k = 0; k < listed.size(); ++k) {
            // Cheap cells, a cell just below the cap, at it and beyond it.
            const int values[] = {0, 7, narrowCap - 1, narrowCap, narrowCap + 10, kUnreachableCost};
            row.cells[listed[k]] = values[k % 6];
        }
        all.push_back(row);
    }
    return all;
}

std::vector<int> asWidened(std::vector<int> cells)
{
    for (int& cell : cells)
        if (cell >= narrowCap) cell = kUnreachableCost;
    return cells;
}

TEST(PackedRows, WidenAndReadAsRowsStoredWhole)
{
    std::vector<int> rank(kNodes);
    std::iota(rank.begin(), rank.end(), 0);
    for (const Row& row : rows()) {
        SCOPED_TRACE(testing::Message() << row.listed.size() << " listed from " << row.listed[0]);
        const ReachList list{row.listed.data(), static_cast<int>(row.listed.size())};
        const std::vector<int> expected = asWidened(row.cells);
        WideRows packedRows, wholeRows;
        packedRows.reset(kNodes);
        wholeRows.reset(kNodes);
        std::vector<NarrowCell> packedCost(kNodes, kUntouched), packedSub(kNodes, kUntouched);
        std::vector<NarrowCell> wholeCost(kNodes), wholeSub(kNodes);
        std::copy(row.cells.begin(), row.cells.end(), packedRows.outCost());
        std::copy(row.cells.begin(), row.cells.end(), packedRows.outSub());
        std::copy(row.cells.begin(), row.cells.end(), wholeRows.outCost());
        std::copy(row.cells.begin(), row.cells.end(), wholeRows.outSub());
        packedRows.store(1, packedCost.data(), packedSub.data(), list);
        wholeRows.store(1, wholeCost.data(), wholeSub.data());
        for (size_t k = row.listed.size(); k < kNodes; ++k) ASSERT_EQ(packedCost[k], kUntouched) << k;

        // The row at hand, then the row read back from the tables.
        for (const int g : {1, 2}) {
            const CostRows packed = packedRows.widen(0, g, packedCost.data(), packedSub.data(), list);
            const CostRows whole = wholeRows.widen(0, g, wholeCost.data(), wholeSub.data());
            ASSERT_EQ(std::vector<int>(packed.cost, packed.cost + kNodes), expected) << "gene row " << g;
            ASSERT_EQ(std::vector<int>(packed.sub, packed.sub + kNodes), expected) << "gene row " << g;
            ASSERT_EQ(std::vector<int>(whole.cost, whole.cost + kNodes), expected) << "gene row " << g;
        }
        const RowCells cells{nullptr, nullptr, {packedCost.data(), list.cells, list.count, rank.data()}};
        for (int s = 0; s < kNodes; ++s) {
            ASSERT_EQ(cells[s], expected[s]) << "species node " << s;
            const auto at = std::find(row.listed.begin(), row.listed.end(), s);
            ASSERT_EQ(cells.packed.positionOf(s), at == row.listed.end() ? -1 : static_cast<int>(at - row.listed.begin()));
        }
    }
}

// One slot widening packed rows, whole rows and the listed costs of a
// search one after the other: each row as if widened into a fresh slot.
TEST(PackedRows, ASlotWidensEachRowAsIfFresh)
{
    const std::vector<Row> all = rows();
    WideRows slotRows;
    slotRows.reset(kNodes);
    std::vector<std::vector<NarrowCell>> costs, subs;
    for (size_t r = 0; r < all.size(); ++r) {
        costs.emplace_back(kNodes);
        subs.emplace_back(kNodes);
        const ReachList list{all[r].listed.data(), static_cast<int>(all[r].listed.size())};
        std::copy(all[r].cells.begin(), all[r].cells.end(), slotRows.outCost());
        std::copy(all[r].cells.begin(), all[r].cells.end(), slotRows.outSub());
        slotRows.store(static_cast<int>(r), costs[r].data(), subs[r].data(), list);
    }
    std::vector<NarrowCell> whole(kNodes, 5);
    // Gene rows past those stored, so that none is read from the row at hand.
    const size_t order[] = {1, 2, 0, 3, 3, 1, 0, 2};
    for (size_t step = 0; step < std::size(order); ++step) {
        const size_t r = order[step];
        SCOPED_TRACE(testing::Message() << "step " << step << ", row " << r);
        const ReachList list{all[r].listed.data(), static_cast<int>(all[r].listed.size())};
        const CostRows widened = slotRows.widen(0, 10 + static_cast<int>(step), costs[r].data(), subs[r].data(), list);
        ASSERT_EQ(std::vector<int>(widened.cost, widened.cost + kNodes), asWidened(all[r].cells));
        ASSERT_EQ(std::vector<int>(widened.sub, widened.sub + kNodes), asWidened(all[r].cells));
        if (step % 3 == 1) slotRows.widen(0, 20, whole.data(), whole.data());
        const size_t other = (r + 1) % all.size();
        const ReachList otherList{all[other].listed.data(), static_cast<int>(all[other].listed.size())};
        if (step % 3 == 2) slotRows.widenListedCosts(0, 20, costs[other].data(), otherList);
    }
}

// The list follows the species post-order, not the numbers of the nodes.
TEST(PackedRows, CellsAreFoundByTheirPlaceInThePostOrder)
{
    const std::vector<int> rank = {3, 0, 4, 1, 2};  // post-order 1, 3, 4, 0, 2
    const std::vector<int> listed = {1, 4, 0, 2};
    const std::vector<NarrowCell> packed = {10, 40, 0, 20};
    const RowCells cells{nullptr, nullptr, {packed.data(), listed.data(), 4, rank.data()}};
    const int expected[] = {0, 10, 20, kUnreachableCost, 40};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(cells[s], expected[s]) << "species node " << s;
}

}  // namespace
