// Unrooted gene trees end to end: the tree is reported on its cheapest
// rooting, with the header of an unrooted tree, the inner-node labels it had
// when read, and its number in the input.
#include <gtest/gtest.h>

#include "e2e/e2e_case.h"
#include "output/report_text.h"

namespace {

const std::vector<std::string> kQuiet = {"-q", "--seed", "1"};
const std::string kABC = "((a,b),c);\n";
const std::string kABCPrinted = "((a,b)n2,c)n1;";

const TreeReport kTwoLeaves{1, false, kABCPrinted, "(b,a)m1;",
                            {"b: Leaf Node", "a: Leaf Node", "m1 = LCA[b, a]: Speciation, Mapping --> n2"},
                            "0 (Duplications: 0, Transfers: 0, Losses: 0)"};

const TreeReport kAsRead{1, false, kABCPrinted, "((a,b)m2,c)m1;",
                         {"a: Leaf Node", "b: Leaf Node", "m2 = LCA[a, b]: Speciation, Mapping --> n2",
                          "c: Leaf Node", "m1 = LCA[a, c]: Speciation, Mapping --> n1"},
                         "0 (Duplications: 0, Transfers: 0, Losses: 0)"};

// ((a,c),b) rerooted above c: the inner node above a and c keeps its label
// m2 and now joins b and a.
const TreeReport kRerootedAboveC{1, false, kABCPrinted, "((b,a)m2,c)m1;",
                                 {"b: Leaf Node", "a: Leaf Node", "m2 = LCA[b, a]: Speciation, Mapping --> n2",
                                  "c: Leaf Node", "m1 = LCA[b, c]: Speciation, Mapping --> n1"},
                                 "0 (Duplications: 0, Transfers: 0, Losses: 0)"};

TreeReport placed(TreeReport report, int number, bool rooted)
{
    report.number = number;
    report.rooted = rooted;
    return report;
}

class RootingCases : public EndToEndTest {};
TEST_P(RootingCases, Run) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Rootings, RootingCases,
    testing::Values(
        // Two leaves have a single rooting: the tree is written as read.
        EndToEndCase{"TwoLeaves", kQuiet, kABC + "[&U](b,a);\n", reportText(kTwoLeaves)},
        EndToEndCase{"InputRootingOptimal", kQuiet, kABC + "[&U]((a,b),c);\n", reportText(kAsRead)},
        EndToEndCase{"ThreeLeavesRerootedAboveLeaf", kQuiet, kABC + "[&U]((a,c),b);\n", reportText(kRerootedAboveC)},
        // Of the rootings above the first a (3), above b (2) and the input
        // one (3), the one above b keeps the two a copies together.
        EndToEndCase{"DuplicationOnBestRooting", kQuiet, "(a,b);\n[&U]((a,b),a);\n",
                     reportText({1, false, "(a,b)n1;", "((a,a)m2,b)m1;",
                                 {"a: Leaf Node", "a: Leaf Node", "m2 = LCA[a, a]: Duplication, Mapping --> a",
                                  "b: Leaf Node", "m1 = LCA[a, b]: Speciation, Mapping --> n1"},
                                 "2 (Duplications: 1, Transfers: 0, Losses: 0)"})},
        // The root moves two edges down to the edge above d.
        EndToEndCase{"RootMovedTwoEdgesDown", kQuiet, "(((a,b),c),d);\n[&U]((a,(c,d)),b);\n",
                     reportText({1, false, "(((a,b)n3,c)n2,d)n1;", "(((b,a)m2,c)m4,d)m1;",
                                 {"b: Leaf Node", "a: Leaf Node", "m2 = LCA[b, a]: Speciation, Mapping --> n3",
                                  "c: Leaf Node", "m4 = LCA[b, c]: Speciation, Mapping --> n2", "d: Leaf Node",
                                  "m1 = LCA[b, d]: Speciation, Mapping --> n1"},
                                 "0 (Duplications: 0, Transfers: 0, Losses: 0)"})},
        EndToEndCase{"NumberedInInputOrder", kQuiet, kABC + "[&U](b,a);\n((a,b),c);\n[&U]((a,c),b);\n",
                     reportText(kTwoLeaves) + reportText(placed(kAsRead, 2, true)) +
                         reportText(placed(kRerootedAboveC, 3, false))},
        // The unrooted tree counts at its best rooting (0), the rooted one as
        // read (one transfer).
        EndToEndCase{"SummaryAfterRerooting", {"-q", "--seed", "1", "-s"}, kABC + "[&U]((a,c),b);\n((a,c),b);\n",
                     totalText("3 (Duplications: 0, Transfers: 1, Losses: 0)")},
        EndToEndCase{"SummaryCountsBestRootingEvents", {"-q", "--seed", "1", "-s"}, "(a,b);\n[&U]((a,b),a);\n",
                     totalText("2 (Duplications: 1, Transfers: 0, Losses: 0)")}),
    caseName);

}  // namespace
