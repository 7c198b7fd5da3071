// Variable transfer costs end to end: a transfer between the two ends of a
// caterpillar species tree of k leaves spans k edges, and its additional
// cost appears in the reported minimum just below, at and beyond the
// threshold.
#include <gtest/gtest.h>

#include "e2e/e2e_case.h"
#include "output/report_text.h"

namespace {

// (((x1,x2),x3),...,xk); with the inner nodes printed as the reader names
// them, the root n1 outermost.
std::string caterpillar(int k, bool printed)
{
    std::string text = "x1";
    for (int i = 2; i <= k; ++i) {
        text = "(" + text + ",x" + std::to_string(i) + ")";
        if (printed) text.append("n").append(std::to_string(k - i + 1));
    }
    return text + ";";
}

// Losses cost 100 each, so the gene tree (x1,xk) is reconciled by one
// transfer from x1 to xk (x1 is the earlier of the two equally cheap
// mappings) and its cost is 3 plus the additional transfer cost.
EndToEndCase transferAcross(const std::string& name, std::vector<std::string> args, int k, int cost)
{
    std::vector<std::string> all = {"-q", "--seed", "1", "-L", "100"};
    all.insert(all.end(), args.begin(), args.end());
    const std::string last = std::string("x").append(std::to_string(k));
    const TreeReport report{1,
                            true,
                            caterpillar(k, true),
                            "(x1," + last + ")m1;",
                            {"x1: Leaf Node", last + ": Leaf Node",
                             "m1 = LCA[x1, " + last + "]: Transfer, Mapping --> x1, Recipient --> " + last},
                            std::to_string(cost) + " (Duplications: 0, Transfers: 1, Losses: 0)"};
    return {name, all, caterpillar(k, false) + "\n(x1," + last + ");\n", reportText(report)};
}

class TransferCostCases : public EndToEndTest {};
TEST_P(TransferCostCases, Run) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Thresholds, TransferCostCases,
    testing::Values(transferAcross("FixedCostIgnoresDistance", {}, 25, 3),
                    transferAcross("SimpleJustBelowThreshold", {"--type", "1", "--add", "1"}, 9, 3),
                    transferAcross("SimpleAtThreshold", {"--type", "1", "--add", "1"}, 10, 4),
                    transferAcross("SimpleFarBeyondThreshold", {"--type", "1", "--add", "1"}, 25, 4),
                    transferAcross("SimpleOwnThreshold", {"--type", "1", "--thr", "4", "--add", "7"}, 9, 10),
                    // Without --add the additional cost is half the transfer cost.
                    transferAcross("SimpleDefaultAdd", {"--type", "1", "-T", "5"}, 10, 7),
                    transferAcross("GeneralJustBelowThreshold", {"--type", "2", "--add", "1"}, 9, 3),
                    transferAcross("GeneralAtThreshold", {"--type", "2", "--add", "1"}, 10, 4),
                    transferAcross("GeneralJustBelowTwice", {"--type", "2", "--add", "1"}, 19, 4),
                    transferAcross("GeneralTwiceThreshold", {"--type", "2", "--add", "1"}, 25, 5),
                    transferAcross("GeneralPerThresholdStep", {"--type", "2", "--thr", "4", "--add", "3"}, 9, 9)),
    caseName);

}  // namespace
