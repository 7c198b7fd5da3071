// --recipients end to end: the two rules on a species tree where they part
// (a transfer from a leaf to its grandparent, which only the time test
// allows without branch lengths; a transfer between branches that do not meet
// in time, which only the incomparable rule allows), and the option's errors
// in the order the driver checks them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_case.h"
#include "output/report_text.h"

namespace {

const std::string kSpecies = "(((a,b),c),d);\n";
// c lives from time 1 to 1.5, a from 2 to 3: the branches never meet.
const std::string kDatedSpecies = "(((a:1,b:1):1,c:0.5):1,d:3);\n";
const std::string kSpeciesNewick = "(((a,b)n3,c)n2,d)n1;";
const std::string kGene = "((a,(a,c)),b);\n";
const std::string kGeneNewick = "((a,(a,c)m4)m2,b)m1;";

std::string report(const std::vector<std::string>& events, const std::string& counts)
{
    return reportText({1, true, kSpeciesNewick, kGeneNewick,
                       {"a: Leaf Node", "a: Leaf Node", "c: Leaf Node", events[0], events[1], "b: Leaf Node",
                        events[2]},
                       counts});
}

// The time test without lengths: (a,c) goes from a to n2, above a's parent.
const std::string kToGrandparent =
    report({"m4 = LCA[a, c]: Speciation, Mapping --> n2", "m2 = LCA[a, c]: Transfer, Mapping --> a, Recipient --> n2",
            "m1 = LCA[a, b]: Speciation, Mapping --> n3"},
           "4 (Duplications: 0, Transfers: 1, Losses: 1)");
// The incomparable rule: c alone goes from a to c, and a duplicates.
const std::string kToCousin =
    report({"m4 = LCA[a, c]: Transfer, Mapping --> a, Recipient --> c", "m2 = LCA[a, c]: Duplication, Mapping --> a",
            "m1 = LCA[a, b]: Speciation, Mapping --> n3"},
           "5 (Duplications: 1, Transfers: 1, Losses: 0)");
// The time test with lengths: no useful transfer is left.
const std::string kNoTransfer =
    report({"m4 = LCA[a, c]: Speciation, Mapping --> n2", "m2 = LCA[a, c]: Duplication, Mapping --> n2",
            "m1 = LCA[a, b]: Duplication, Mapping --> n2"},
           "9 (Duplications: 2, Transfers: 0, Losses: 5)");

std::string invalidValue(const std::string& value)
{
    return "ERROR: invalid value of argument --recipients " + value + "\n";
}

std::vector<std::string> quietRun(std::vector<std::string> more)
{
    std::vector<std::string> args{"-q", "--seed", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class RecipientsCases : public EndToEndTest {};

TEST_P(RecipientsCases, Run) { expectCase(GetParam()); }

std::vector<EndToEndCase> ruleCases()
{
    return {
        {.name = "TimeByDefault", .args = quietRun({}), .input = kSpecies + kGene, .out = kToGrandparent},
        {.name = "TimeNamed", .args = quietRun({"--recipients", "time"}), .input = kSpecies + kGene,
         .out = kToGrandparent},
        {.name = "IncomparableSkipsTheAncestor", .args = quietRun({"--recipients", "incomparable"}),
         .input = kSpecies + kGene, .out = kToCousin},
        {.name = "AttachedValue", .args = quietRun({"--recipients=incomparable"}), .input = kSpecies + kGene,
         .out = kToCousin},
        {.name = "TimeWithLengths", .args = quietRun({"--recipients", "time"}), .input = kDatedSpecies + kGene,
         .out = kNoTransfer},
        {.name = "IncomparableIgnoresLengths", .args = quietRun({"--recipients", "incomparable"}),
         .input = kDatedSpecies + kGene, .out = kToCousin},
    };
}

std::vector<EndToEndCase> errorCases()
{
    return {
        {.name = "UnknownRule", .args = quietRun({"--recipients", "dated"}), .input = kSpecies + kGene,
         .err = invalidValue("dated"), .status = 1},
        {.name = "RuleCaseMatters", .args = quietRun({"--recipients", "Incomparable"}), .input = kSpecies + kGene,
         .err = invalidValue("Incomparable"), .status = 1},
        {.name = "NoValue", .args = quietRun({"--recipients"}), .input = kSpecies + kGene, .err = invalidValue(""),
         .status = 1},
        // Checked before anything is printed or opened.
        {.name = "BeforeTheSettingsLines", .args = {"--recipients", "x", "-i", "@DIR@/missing.txt"},
         .err = invalidValue("x"), .status = 1},
        {.name = "AfterTheThreads", .args = {"--threads", "0", "--recipients", "x"},
         .err = "ERROR: invalid value of argument --threads 0\n", .status = 1},
        {.name = "BeforeTheLeafMapping", .args = {"--recipients", "x", "--map", "m.txt", "--sep", "_"},
         .err = invalidValue("x"), .status = 1},
        {.name = "BeforeTheUnknownArguments", .args = {"--recipients", "x", "--bogus"}, .err = invalidValue("x"),
         .status = 1},
        {.name = "BeforeTheUsage", .args = {"-h", "--recipients", "x"}, .err = invalidValue("x"), .status = 1},
    };
}

INSTANTIATE_TEST_SUITE_P(Rules, RecipientsCases, testing::ValuesIn(ruleCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Errors, RecipientsCases, testing::ValuesIn(errorCases()), caseName);

}  // namespace
