// Cost settings at the ends of the int range: no sum wraps around, a
// reconciliation whose every cost reaches the unreachable mark and costs below
// its negative are errors, and usual negative costs keep their results.
#include <gtest/gtest.h>

#include "e2e/e2e_case.h"

namespace {

// The gene tree (a,a) needs a duplication: a transfer from a's parent would
// have to land on a (its child) and the root gives no transfers.
const char* const twoOnOne = "((a,b),c);\n(a,a);\n";
// Here a transfer from a to b (siblings) beside a speciation is possible.
const char* const transferable = "((a,b),(c,d));\n((a,c),(b,d));\n";

std::string total(const std::string& figures) { return "\n\nTotal reconciliation cost: " + figures + "\n"; }

const std::string unreachable = "ERROR: gene tree 1 has no reconciliation cheaper than 214748364\n";
const std::string belowRange =
    "ERROR: costs of gene tree 1 fall below -214748364, out of the range of the cost tables\n";

std::vector<EndToEndCase> extremeCases()
{
    const std::vector<std::string> quiet{"-q", "-s", "--seed", "1"};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), quiet.begin(), quiet.end());
        return extra;
    };
    return {
        {"HugeDuplicationIsUnreachable", with({"-D=2000000000"}), twoOnOne, "", unreachable, 1},
        {"HugeDuplicationAndTransfer", with({"-D=2000000000", "-T=2000000000"}), twoOnOne, "", unreachable, 1},
        {"HugeLossIsAvoided", with({"-L=2000000000"}), twoOnOne,
         total("2 (Duplications: 1, Transfers: 0, Losses: 0)")},
        {"HugeLossWithoutZeroLossSolution", with({"-L=2147483647", "-T=2147483647"}), transferable, "", unreachable, 1},
        {"HugeAdditionalCostType1", with({"--type=1", "--thr=1", "--add=2147483647"}), twoOnOne,
         total("2 (Duplications: 1, Transfers: 0, Losses: 0)")},
        {"HugeAdditionalCostType2", with({"--type=2", "--thr=1", "--add=2147483647"}), transferable,
         total("6 (Duplications: 1, Transfers: 0, Losses: 4)")},
        {"VeryNegativeLoss", with({"-L=-2000000000"}), twoOnOne, "", belowRange, 1},
        {"VeryNegativeDuplication", with({"-D=-2000000000"}), twoOnOne, "", belowRange, 1},
        {"VeryNegativeTransfer", with({"-T=-2147483648"}), transferable, "", belowRange, 1},
        // A negative transfer cost pulls a transfer whose other child cannot
        // be placed below the unreachable mark; the back-track has nothing to follow.
        {"NegativeTransferBesideAnUnreachableChild", with({"-T=-1", "-D=2147483647"}), twoOnOne, "", unreachable, 1},
        {"UsualNegativeDuplication", with({"-D=-5"}), twoOnOne, total("-5 (Duplications: 1, Transfers: 0, Losses: 0)")},
    };
}

class ExtremeCostCases : public testing::TestWithParam<EndToEndCase> {};

TEST_P(ExtremeCostCases, Run) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Settings, ExtremeCostCases, testing::ValuesIn(extremeCases()), caseName);

}  // namespace
