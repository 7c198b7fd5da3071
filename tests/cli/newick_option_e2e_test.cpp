// --newick: the notation of the trees read through -i or standard input. The
// standard notation reads what phylogenetics programs write; without the
// option the input keeps dtlrec's own notation and its rejections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_case.h"

namespace {

class NewickOptionCases : public EndToEndTest {};

TEST_P(NewickOptionCases, Run) { expectCase(GetParam()); }

const std::string kSummaryZero = "\n\nTotal reconciliation cost: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n";

// A species tree and a gene tree as IQ-TREE writes them: support values,
// exponent lengths, names with "." and "|", NHX comments, a root of three.
const std::string kProgramTrees =
    "\xEF\xBB\xBF((HUMAN:1e-05,MOUSE.1:2E-3)95/100:0.1,CHICK:0.3)0.95;\n"
    "(g1|HUMAN:0.1[&&NHX:S=HUMAN],g2|MOUSE.1:1.5e-2,g3|CHICK:0.3)[x][y];\n";

std::vector<EndToEndCase> cases()
{
    return {
        {.name = "StandardReadsProgramOutput",
         .args = {"-q", "-s", "--seed", "1", "--newick", "standard", "--sep-end", "|"}, .input = kProgramTrees,
         .out = kSummaryZero},
        {.name = "StandardRootOfThreeIsUnrooted", .args = {"--seed", "1", "--newick=standard", "-s"},
         .input = "((a,b),c);\n(a,b,c);\n",
         .out = "Duplication cost: 2, Transfer cost: 3, Loss cost: 1\n"
                "Random seed: 1\n"
                "input species tree of 3 taxa\n"
                "unrooted input gene tree of 3 taxa\n"
                "1 input gene trees total\n"
                "Computing...\n" +
                kSummaryZero + "\ntime: 0s\n"},
        {.name = "DtlrecNotationIsTheDefault", .args = {"-q", "-s", "--seed", "1", "--newick", "dtlrec"},
         .input = "((a,b),c);\n((a,b),c);\n", .out = kSummaryZero},
        // The default notation keeps its rejections.
        {.name = "DefaultRejectsExponents", .args = {"-q", "-s", "--seed", "1"},
         .input = "((a:1e-5,b),c);\n((a,b),c);\n",
         .err = "ERROR: missing ')' in input tree expression line 1 column 6\n", .status = 1},
        {.name = "DefaultRejectsNamesWithBars", .args = {"-q", "-s", "--seed", "1", "--sep-end", "|"},
         .input = kProgramTrees, .err = "ERROR: problem in the tree expression line 1 column 2\n", .status = 1},
        {.name = "UnknownNotation", .args = {"-q", "--newick", "nhx"},
         .err = "ERROR: invalid value of argument --newick nhx\n", .status = 1},
    };
}

INSTANTIATE_TEST_SUITE_P(Newick, NewickOptionCases, testing::ValuesIn(cases()), caseName);

}  // namespace
