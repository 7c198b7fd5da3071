// The report of reconciled gene trees, end to end: the header, one line per
// gene node, the cost line with its loss figure, and the summary total line.
// Every expectation below was worked out by hand from the cost model.
#include <gtest/gtest.h>

#include "e2e/e2e_case.h"
#include "output/report_text.h"

namespace {

const std::vector<std::string> kQuiet = {"-q", "--seed", "1"};

std::vector<std::string> quietWith(std::vector<std::string> args)
{
    args.insert(args.begin(), kQuiet.begin(), kQuiet.end());
    return args;
}

TEST(ReconciliationReport, ExampleOfOneRootedTreeIsWrittenExactly)
{
    EndToEndCase example;
    example.args = kQuiet;
    example.input = "((a,b),c);\n((a,b),c);\n";
    example.out =
        "\n"
        "\n"
        " ------------ Reconciliation for Gene Tree 1 (rooted) -------------\n"
        "Species Tree: \n"
        "((a,b)n2,c)n1;\n"
        "\n"
        "Gene Tree: \n"
        "((a,b)m2,c)m1;\n"
        "\n"
        "Reconciliation:\n"
        "a: Leaf Node\n"
        "b: Leaf Node\n"
        "m2 = LCA[a, b]: Speciation, Mapping --> n2\n"
        "c: Leaf Node\n"
        "m1 = LCA[a, c]: Speciation, Mapping --> n1\n"
        "\n"
        "The minimum reconciliation cost is: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n";
    expectCase(example);
}

EndToEndCase oneTree(const std::string& name, const std::vector<std::string>& args, const std::string& species,
                     const std::string& gene, const TreeReport& report)
{
    return {name, quietWith(args), species + "\n" + gene + "\n", reportText(report)};
}

const std::string kABC = "((a,b),c);";
const std::string kABCPrinted = "((a,b)n2,c)n1;";
const std::string kABCD = "(((a,b),c),d);";
const std::string kABCDPrinted = "(((a,b)n3,c)n2,d)n1;";

class ReportCases : public EndToEndTest {};
TEST_P(ReportCases, Run) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Events, ReportCases,
    testing::Values(
        oneTree("CherryUnderInnerSpecies", {}, kABC, "(a,b);",
                {1, true, kABCPrinted, "(a,b)m1;",
                 {"a: Leaf Node", "b: Leaf Node", "m1 = LCA[a, b]: Speciation, Mapping --> n2"},
                 "0 (Duplications: 0, Transfers: 0, Losses: 0)"}),
        oneTree("CherryInReverseOrder", {}, kABC, "(b,a);",
                {1, true, kABCPrinted, "(b,a)m1;",
                 {"b: Leaf Node", "a: Leaf Node", "m1 = LCA[b, a]: Speciation, Mapping --> n2"},
                 "0 (Duplications: 0, Transfers: 0, Losses: 0)"}),
        // Only a duplication at the species leaf keeps both copies there.
        oneTree("TwoLeavesOnOneSpecies", {}, "(a,b);", "(a,a);",
                {1, true, "(a,b)n1;", "(a,a)m1;",
                 {"a: Leaf Node", "a: Leaf Node", "m1 = LCA[a, a]: Duplication, Mapping --> a"},
                 "2 (Duplications: 1, Transfers: 0, Losses: 0)"}),
        oneTree("SpeciationWithOneLoss", {}, kABC, "(a,c);",
                {1, true, kABCPrinted, "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Speciation, Mapping --> n1"},
                 "1 (Duplications: 0, Transfers: 0, Losses: 1)"}),
        // The gene leaf x maps to the species leaf x, one edge below the
        // inner node of the same name, hence the loss.
        oneTree("LeafNamedLikeAnInnerSpecies", {}, "((a,x)x,b);", "(x,b);",
                {1, true, "((a,x)x,b)n1;", "(x,b)m1;",
                 {"x: Leaf Node", "b: Leaf Node", "m1 = LCA[x, b]: Speciation, Mapping --> n1"},
                 "1 (Duplications: 0, Transfers: 0, Losses: 1)"}),
        // The trees quote names with other characters; the lines do not.
        oneTree("QuotedNamesPlainInLines", {}, "(('A. thaliana',b)'x y',c);", "(('A. thaliana',b),c);",
                {1, true, "(('A. thaliana',b)'x y',c)n1;", "(('A. thaliana',b)m2,c)m1;",
                 {"A. thaliana: Leaf Node", "b: Leaf Node", "m2 = LCA[A. thaliana, b]: Speciation, Mapping --> x y",
                  "c: Leaf Node", "m1 = LCA[A. thaliana, c]: Speciation, Mapping --> n1"},
                 "0 (Duplications: 0, Transfers: 0, Losses: 0)"}),
        // Free transfers make a and c equally cheap mappings of the root;
        // the one earlier among the species nodes is taken.
        oneTree("FreeTransferTakesEarlierSpecies", {"-T", "0"}, kABC, "(a,c);",
                {1, true, kABCPrinted, "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Transfer, Mapping --> a, Recipient --> c"},
                 "0 (Duplications: 0, Transfers: 1, Losses: 0)"}),
        oneTree("FreeTransferTakesEarlierSpeciesReversed", {"-T", "0"}, "(c,(a,b));", "(a,c);",
                {1, true, "(c,(a,b)n2)n1;", "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Transfer, Mapping --> c, Recipient --> a"},
                 "0 (Duplications: 0, Transfers: 1, Losses: 0)"}),
        // Zero lengths start every branch at the same time, like no lengths.
        oneTree("ZeroLengthsAdmitTheTransfer", {"-T", "0"}, "((a:0,b:0):0,c:0);", "(a,c);",
                {1, true, kABCPrinted, "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Transfer, Mapping --> a, Recipient --> c"},
                 "0 (Duplications: 0, Transfers: 1, Losses: 0)"}),
        // The branch above a spans 5..6 and the one above c 0..1.
        oneTree("DisjointBranchesForbidTheTransfer", {"-T", "0"}, "((a:1,b:1):5,c:1);", "(a,c);",
                {1, true, kABCPrinted, "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Speciation, Mapping --> n1"},
                 "1 (Duplications: 0, Transfers: 0, Losses: 1)"}),
        // a spans -1..0 and c 0..1: touching ends are no overlap.
        oneTree("NegativeLengthSeparatesBranches", {"-T", "0"}, "((a:1,b:1):-1,c:1);", "(a,c);",
                {1, true, kABCPrinted, "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Speciation, Mapping --> n1"},
                 "1 (Duplications: 0, Transfers: 0, Losses: 1)"}),
        // a spans -1..1 and ends while c (0..3) lives.
        oneTree("NegativeLengthStillOverlaps", {"-T", "0"}, "((a:2,b:1):-1,c:3);", "(a,c);",
                {1, true, kABCPrinted, "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Transfer, Mapping --> a, Recipient --> c"},
                 "0 (Duplications: 0, Transfers: 1, Losses: 0)"})),
    caseName);

// With a loss cost of 0 the loss figure counts the lost lineages of the
// chosen events: speciation (d1-d-1)+(d2-d-1), duplication (d1-d)+(d2-d),
// transfer d-d(s) of the child that stays.
INSTANTIATE_TEST_SUITE_P(
    LossFigure, ReportCases,
    testing::Values(
        oneTree("FreeLossesSpeciation", {"-L", "0"}, kABC, "(a,c);",
                {1, true, kABCPrinted, "(a,c)m1;",
                 {"a: Leaf Node", "c: Leaf Node", "m1 = LCA[a, c]: Speciation, Mapping --> n1"},
                 "0 (Duplications: 0, Transfers: 0, Losses: 1)"}),
        // The duplication at the root keeps a at depth 3 and the copy at n2.
        oneTree("FreeLossesDuplication", {"-L", "0"}, kABC, "(a,(a,b));",
                {1, true, kABCPrinted, "(a,(a,b)m3)m1;",
                 {"a: Leaf Node", "a: Leaf Node", "b: Leaf Node", "m3 = LCA[a, b]: Speciation, Mapping --> n2",
                  "m1 = LCA[a, b]: Duplication, Mapping --> n1"},
                 "2 (Duplications: 1, Transfers: 0, Losses: 3)"}),
        // n2 and n3 are equally cheap for the root; n2 comes first. The
        // child that stays sits at n3, one edge below n2.
        oneTree("FreeLossesTransfer", {"-D", "5", "-T", "1", "-L", "0"}, kABCD, "((a,b),a);",
                {1, true, kABCDPrinted, "((a,b)m2,a)m1;",
                 {"a: Leaf Node", "b: Leaf Node", "m2 = LCA[a, b]: Speciation, Mapping --> n3", "a: Leaf Node",
                  "m1 = LCA[a, a]: Transfer, Mapping --> n2, Recipient --> a"},
                 "1 (Duplications: 0, Transfers: 1, Losses: 1)"}),
        // 5 - 2 = 3 left for losses at 2 each: truncated to 1.
        oneTree("LossFigureTruncated", {"-T", "2", "-L", "2", "--type", "1", "--thr", "1", "--add", "1"}, kABCD,
                "((a,d),c);",
                {1, true, kABCDPrinted, "((a,d)m2,c)m1;",
                 {"a: Leaf Node", "d: Leaf Node", "m2 = LCA[a, d]: Transfer, Mapping --> d, Recipient --> a",
                  "c: Leaf Node", "m1 = LCA[a, c]: Speciation, Mapping --> n1"},
                 "5 (Duplications: 0, Transfers: 1, Losses: 1)"}),
        // The additional cost of a transfer four edges away counts as a loss.
        oneTree("AdditionalTransferCostCountsAsLoss", {"-T", "0", "--type", "1", "--thr", "3", "--add", "1"},
                "(((x1,x2),x3),x4);", "(x1,x4);",
                {1, true, "(((x1,x2)n3,x3)n2,x4)n1;", "(x1,x4)m1;",
                 {"x1: Leaf Node", "x4: Leaf Node", "m1 = LCA[x1, x4]: Transfer, Mapping --> x1, Recipient --> x4"},
                 "1 (Duplications: 0, Transfers: 1, Losses: 1)"})),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Summary, ReportCases,
    testing::Values(
        EndToEndCase{"SumsOverAllTrees", quietWith({"-s"}), kABC + "\n((a,b),c);\n(a,a);\n(a,c);\n",
                     totalText("3 (Duplications: 1, Transfers: 0, Losses: 1)")},
        // Each tree alone would show 1 loss; the sums give (10 - 2 * 2) / 2.
        EndToEndCase{"LossFigureFromTheSums",
                     quietWith({"-s", "-T", "2", "-L", "2", "--type", "1", "--thr", "1", "--add", "1"}),
                     kABCD + "\n((a,d),c);\n((a,d),c);\n",
                     totalText("10 (Duplications: 0, Transfers: 2, Losses: 3)")},
        EndToEndCase{"FreeLossesAreCounted", quietWith({"-s", "-L", "0"}), kABC + "\n(a,(a,b));\n(a,c);\n",
                     totalText("2 (Duplications: 1, Transfers: 0, Losses: 4)")}),
    caseName);

}  // namespace
