// Hostile or broken input ends with one error line and exit status 1 (or is
// read as the reader's rules say), never with a signal or a hang. These are
// also the seeds of the fuzzing corpus' worst cases.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_case.h"
#include "e2e/run_binary.h"

using namespace std::string_literals;

namespace {

std::vector<EndToEndCase> malformedCases()
{
    const std::vector<std::string> quiet{"-q", "--seed", "1"};
    const std::string huge(400, '9');  // beyond the largest double
    return {
        {"BinaryJunk", quiet, "\x01\x02\xff\xfe"s, "", "ERROR: problem in the tree expression line 1 column 2\n", 1},
        {"NulByteInAName", quiet, "((a,b),c);\n((a,\0b),c);\n"s, "",
         "ERROR: missing ')' in input tree expression line 2 column 5\n", 1},
        {"BytesAbove127", quiet, "((a,\xc3\xa9),c);\n((a,\xc3\xa9),c);\n"s, "",
         "ERROR: missing ')' in input tree expression line 1 column 5\n", 1},
        {"LoneOpeningBracket", quiet, "(", "", "ERROR: unexpected end in the tree expression line 1 column 2\n", 1},
        {"MillionOpeningBrackets", quiet, std::string(1000000, '('), "",
         "ERROR: unexpected end in the tree expression line 1 column 1000001\n", 1},
        {"HugeBranchLength", quiet, "((a,b),c);\n((a:" + huge + ",b),c);\n", "",
         "ERROR: cannot read numeric value at line 2 column 406\n", 1},
        {"CommentNeverCloses", quiet, "((a,b),c);\n((a,b),c)[never closes", "",
         "ERROR: unexpected end in the tree expression line 2 column 23\n", 1},
        {"MarkerGroupNeverCloses", quiet, "((a,b),c);\n[&U\n", "", "ERROR: missing input for gene trees line 2 column 4\n", 1},
        // After a gene tree, a group that never closes and holds a "(" has
        // swallowed the trees after it; one that holds none just ends the input.
        {"MarkerGroupSwallowsLaterTrees", quiet, "((a,b),c);\n((a,b),c);\n[&U\n((a,b),c);\n((a,c),b);\n", "",
         "ERROR: unexpected end in the tree expression line 6 column 1\n", 1},
        {"CommentGroupSwallowsLaterTrees", quiet, "((a,b),c);\n((a,b),c);\n[note ((a,b),c);", "",
         "ERROR: unexpected end in the tree expression line 3 column 17\n", 1},
        {"TrailingMarkerGroupEndsTheInput", {"-q", "-s", "--seed", "1"}, "((a,b),c);\n((a,b),c);\n[&U\n",
         "\n\nTotal reconciliation cost: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n"},
        {"EmptyNamesEverywhere", quiet, "(,);\n(,);\n", "", "ERROR: gene tree 1 has a leaf without a name\n", 1},
        {"OnlyWhiteSpace", quiet, " \t\r\n\f", "", "ERROR: missing input for species tree line 2 column 1\n", 1},
    };
}

class MalformedInputCases : public testing::TestWithParam<EndToEndCase> {};

TEST_P(MalformedInputCases, Run) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Reading, MalformedInputCases, testing::ValuesIn(malformedCases()), caseName);

// Line ends of another system are white space like any other.
TEST(MalformedInput, CarriageReturnLineEndsReadAsUsual)
{
    const RunResult plain = runDtlrec({"-q", "--seed", "1"}, "((a,b),c);\n[&U]((a,c),b);\n");
    const RunResult dos = runDtlrec({"-q", "--seed", "1"}, "((a,b),c);\r\n[&U]((a,c),b);\r\n");
    EXPECT_EQ(dos.status, 0);
    EXPECT_EQ(dos.out, plain.out);
}

}  // namespace
