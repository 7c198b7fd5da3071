// Inputs found by fuzz/command_line_fuzzer, minimized, each with every output
// file: the run ends with one error line and exit status 1 or succeeds, and
// never with a signal. Under the sanitizer build a leak or a sanitizer report
// changes the exit status, so these rows also guard what only shows there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_case.h"

namespace {

// Every output file of the command line in the case's folder; the report
// goes to @DIR@/out.txt, which a failed run leaves empty.
std::vector<std::string> withEveryOutput(std::vector<std::string> extra)
{
    std::vector<std::string> args{"-q", "--seed", "1", "-o", "@DIR@/out.txt",
                                  "--events", "@DIR@/events.tsv", "--transfers", "@DIR@/transfers.tsv",
                                  "--species-counts", "@DIR@/counts.tsv", "--recphyloxml", "@DIR@/trees.xml",
                                  "--svg", "@DIR@/picture.svg"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::vector<EndToEndCase> fuzzCases()
{
    return {
        // A gene tree that fails to read after the species tree: the tree
        // begun for it was not released (a leak under the sanitizer build).
        // Found as "();*"; the second row fails the same way while earlier
        // trees are already on the workers.
        {"GeneTreeThatFailsToRead", withEveryOutput({}), "((a,b),c);\n*", "",
         "ERROR: problem in the tree expression line 2 column 2\n", 1, std::string()},
        {"GeneTreeThatFailsToReadOnTwoThreads", withEveryOutput({"--threads", "2"}), "((a,b),c);\n((a,b),c);\n(a,",
         "", "ERROR: unexpected end in the tree expression line 3 column 4\n", 1, std::string()},
    };
}

class FuzzRegressionCases : public testing::TestWithParam<EndToEndCase> {};

TEST_P(FuzzRegressionCases, Run) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(CommandLine, FuzzRegressionCases, testing::ValuesIn(fuzzCases()), caseName);

}  // namespace
