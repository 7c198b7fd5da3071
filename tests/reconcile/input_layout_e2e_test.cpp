// The input file end to end: the order of the trees, the rooted and
// unrooted markers with the progress lines they produce, and the errors of
// reading the trees and of tying gene leaves to species leaves.
#include <gtest/gtest.h>

#include "e2e/e2e_case.h"
#include "e2e/run_binary.h"

namespace {

// What a run that is not quiet prints first: the default costs, then the seed, which is 1 because
// these cases pass --seed 1.
const std::string kSettings = "Duplication cost: 2, Transfer cost: 3, Loss cost: 1\nRandom seed: 1\n";

// One input text and the progress lines it must produce. The texts before and after those lines
// are the same for each case, so the test adds them.
struct LayoutCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its instantiation.
    const char* name;
    std::string input;
    std::string progress;  // the lines between the settings and "Computing..."
};

// Lets GoogleTest show a case by its name instead of dumping the bytes of the struct. It is found
// by argument lookup, so it has to stay in the namespace of LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class InputLayout : public testing::TestWithParam<LayoutCase> {};

// Runs without -q, since quiet runs print no progress. Only the start of the output is compared,
// up to and including "Computing...", so a missing, extra or misplaced progress line fails while
// the report that follows is left to other tests.
TEST_P(InputLayout, ProgressLinesShowHowEachTreeWasRead)
{
    const RunResult result = runDtlrec({"--seed", "1"}, GetParam().input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string expected = kSettings + GetParam().progress + "Computing...\n";
    // If the output is shorter than expected, substr returns all of it and the comparison fails
    // without throwing. The difference is described from the whole output, which also shows what
    // came after.
    EXPECT_EQ(result.out.substr(0, expected.size()), expected) << describeDifference(expected, result.out);
}

// The species line comes first, then one line for each gene tree in input order, then the total.
// Taxa are counted as leaves, not as distinct names: ((a,c),(b,a)) has 4 although a occurs twice.
const std::string kSpecies3 = "input species tree of 3 taxa\n";
const std::string kRooted3 = "rooted input gene tree of 3 taxa\n";
const std::string kUnrooted3 = "unrooted input gene tree of 3 taxa\n";
// Counts gene trees only, without the species tree, and keeps the plural for 1.
std::string total(int n) { return std::to_string(n) + " input gene trees total\n"; }

// A gene tree is rooted unless the last exact [&R] or [&U] before it says otherwise; other groups
// between or around the markers change nothing, and the choice ends with that tree. In
// TreesWithoutLineBreaks the first expression is the species tree, the second has no marker and is
// rooted, and the third follows [&U] and is unrooted, so the total is 2.
INSTANTIATE_TEST_SUITE_P(
    Markers, InputLayout,
    testing::Values(
        LayoutCase{"ExampleInput", "((a,b),c);\n[&R] ((a,b),c);\n[&U] ((a,c),(b,a));\n",
                   kSpecies3 + kRooted3 + "unrooted input gene tree of 4 taxa\n" + total(2)},
        LayoutCase{"NoMarkerIsRooted", "((a,b),c);\n((a,b),c);\n", kSpecies3 + kRooted3 + total(1)},
        LayoutCase{"LastMarkerDecidesRooted", "((a,b),c);\n[&U][&R]((a,b),c);\n", kSpecies3 + kRooted3 + total(1)},
        LayoutCase{"LastMarkerDecidesUnrooted", "((a,b),c);\n[&R] [&U] ((a,b),c);\n",
                   kSpecies3 + kUnrooted3 + total(1)},
        LayoutCase{"LowerCaseMarkerIgnored", "((a,b),c);\n[&u]((a,b),c);\n", kSpecies3 + kRooted3 + total(1)},
        LayoutCase{"BlankInMarkerIgnored", "((a,b),c);\n[ &U]((a,b),c);\n", kSpecies3 + kRooted3 + total(1)},
        LayoutCase{"OtherGroupAfterMarker", "((a,b),c);\n[&U][note]((a,b),c);\n",
                   kSpecies3 + kUnrooted3 + total(1)},
        LayoutCase{"OtherGroupBeforeMarker", "((a,b),c);\n[note] [&U]((a,b),c);\n",
                   kSpecies3 + kUnrooted3 + total(1)},
        LayoutCase{"WhiteSpaceAroundMarkers", "((a,b),c);\n\t[&U]\r\n [x]\f((a,b),c);\n",
                   kSpecies3 + kUnrooted3 + total(1)},
        LayoutCase{"MarkerHoldsForOneTreeOnly", "((a,b),c);\n[&U]((a,b),c);\n((a,b),c);\n",
                   kSpecies3 + kUnrooted3 + kRooted3 + total(2)},
        LayoutCase{"TreesWithoutLineBreaks", "((a,b),c);((a,b),c);[&U]((a,b),c);",
                   kSpecies3 + kRooted3 + kUnrooted3 + total(2)},
        LayoutCase{"MarkerBeforeSpeciesTreeIsAComment", "[&U]((a,b),c);\n((a,b),c);\n",
                   kSpecies3 + kRooted3 + total(1)},
        LayoutCase{"MarkerInsideGeneTreeIsAComment", "((a,b),c);\n[&U]((a[&R],b),c);\n",
                   kSpecies3 + kUnrooted3 + total(1)},
        LayoutCase{"GroupsAfterLastTree", "((a,b),c);\n((a,b),c);\n[x] [&U]\n  \n", kSpecies3 + kRooted3 + total(1)},
        LayoutCase{"UnclosedMarkerAtEnd", "((a,b),c);\n((a,b),c);\n[&U", kSpecies3 + kRooted3 + total(1)},
        LayoutCase{"LeafCounts", "(((a,b),c),(d,e));\n(a,b);\n[&U](((a,b),c),(d,(e,a)));\n",
                   "input species tree of 5 taxa\nrooted input gene tree of 2 taxa\n"
                   "unrooted input gene tree of 6 taxa\n" +
                       total(2)}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// One test body shared by several instantiations, whose prefixes (Reading, LeafMapping, Shape,
// NotQuiet) keep their test names apart.
class InputErrors : public EndToEndTest {};
TEST_P(InputErrors, Run) { expectCase(GetParam()); }

// A quiet run that must fail: nothing on standard output, one error line on standard error and
// exit status 1. Pass the message without "ERROR: " and without the line end, as both are added
// here.
EndToEndCase failing(const std::string& name, const std::string& input, const std::string& message)
{
    return {name, {"-q", "--seed", "1"}, input, "", "ERROR: " + message + "\n", 1};
}

INSTANTIATE_TEST_SUITE_P(
    Reading, InputErrors,
    testing::Values(failing("EmptyInput", "", "missing input for species tree line 1 column 1"),
                    failing("OnlyWhiteSpace", "  \n\n", "missing input for species tree line 2 column 1"),
                    failing("OnlyAComment", "[&U]\n", "missing input for species tree line 1 column 5"),
                    failing("SpeciesTreeWithoutParenthesis", "a;\n", "problem in the tree expression line 1 column 2"),
                    failing("SpeciesTreeNotEndedBySemicolon", "((a,b),c),((a,b),c);\n",
                            "missing ';' in tree expression line 1 column 11"),
                    failing("NoGeneTree", "((a,b),c);\n", "missing input for gene trees line 1 column 11"),
                    failing("NoGeneTreeNoLineEnd", "((a,b),c);", "missing input for gene trees line 1 column 10"),
                    failing("OnlyGroupsAfterSpeciesTree", "((a,b),c);\n[&U]\n[x]",
                            "missing input for gene trees line 3 column 3"),
                    failing("GeneTreeWithoutParenthesis", "((a,b),c);\n[&U] x;\n",
                            "problem in the tree expression line 2 column 7"),
                    failing("UnclosedMarkerWithoutGeneTree", "((a,b),c);\n[&U",
                            "missing input for gene trees line 2 column 3")),
    caseName);

// Fixes the order of the checks as well as their messages, since a run reports only the first
// error. Repeated species leaves come first, then the gene leaves tree by tree from left to right.
// Missing names and uncovered species are found in the same pass: (A,) complains about A, but (,A)
// about the unnamed leaf. Names are case-sensitive, and a name on an inner species node does not
// cover a gene leaf.
INSTANTIATE_TEST_SUITE_P(
    LeafMapping, InputErrors,
    testing::Values(
        failing("SpeciesLeafTwice", "((a,b),a);\n(a,b);\n", "\"a\" is not a unique species"),
        failing("UniquenessBeforeGeneLeaves", "((a,a),c);\n(,B);\n", "\"a\" is not a unique species"),
        failing("GeneLeafNotInSpeciesTree", "((a,b),c);\n(A,b);\n", "species \"A\" is not covered in the species tree"),
        failing("InnerSpeciesNameCoversNoLeaf", "((a,b)x,c);\n(x,a);\n",
                "species \"x\" is not covered in the species tree"),
        failing("GeneratedSpeciesNameCoversNoLeaf", "((a,b),c);\n(n2,a);\n",
                "species \"n2\" is not covered in the species tree"),
        failing("FirstUncoveredLeafInLeafOrder", "((a,b),c);\n(a,b);\n((C,a),B);\n",
                "species \"C\" is not covered in the species tree"),
        failing("UnnamedGeneLeaf", "((a,b),c);\n(,a);\n", "gene tree 1 has a leaf without a name"),
        failing("UnnamedLeafInLaterTree", "((a,b),c);\n(a,b);\n[&U](a,(b,));\n", "gene tree 2 has a leaf without a name"),
        failing("UncoveredLeafBeforeUnnamedLeaf", "((a,b),c);\n(A,);\n", "species \"A\" is not covered in the species tree"),
        failing("UnnamedLeafBeforeUncoveredLeaf", "((a,b),c);\n(,A);\n", "gene tree 1 has a leaf without a name")),
    caseName);

// Single children are looked for only after the leaves of all gene trees have been mapped, and in
// the species tree before the gene trees. In AllLeavesBeforeAnyShape gene tree 1 has a root with a
// single child, yet the unnamed leaf of gene tree 2 is what gets reported. Gene trees are numbered
// from 1 in these messages.
INSTANTIATE_TEST_SUITE_P(
    Shape, InputErrors,
    testing::Values(
        failing("SpeciesNodeWithSingleChild", "((a,b));\n(a,b);\n", "species tree has a node with a single child"),
        failing("GeneRootWithSingleChild", "((a,b),c);\n(a,b);\n((a,b));\n", "gene tree 2 has a node with a single child"),
        failing("GeneInnerNodeWithSingleChild", "((a,b),c);\n((a)x,b);\n", "gene tree 1 has a node with a single child"),
        failing("OneLeafGeneTree", "((a,b),c);\n(a);\n", "gene tree 1 has a node with a single child"),
        failing("SpeciesShapeBeforeGeneShape", "((a,b));\n((a,b));\n", "species tree has a node with a single child"),
        failing("LeafMappingBeforeShape", "((a,b));\n(A,b);\n", "species \"A\" is not covered in the species tree"),
        failing("AllLeavesBeforeAnyShape", "((a,b),c);\n((a,b));\n(,a);\n", "gene tree 2 has a leaf without a name")),
    caseName);

// Errors of the run come after every progress line of the reading and
// before "Computing...".
INSTANTIATE_TEST_SUITE_P(
    NotQuiet, InputErrors,
    testing::Values(EndToEndCase{"CoverageAfterProgressLines", {"--seed", "1"}, "((a,b),c);\n(A,b);\n",
                                 kSettings + kSpecies3 + "rooted input gene tree of 2 taxa\n" + total(1),
                                 "ERROR: species \"A\" is not covered in the species tree\n", 1},
                    EndToEndCase{"ShapeAfterProgressLines", {"--seed", "1"}, "((a,b),c);\n[&U]((a,b));\n",
                                 kSettings + kSpecies3 + "unrooted input gene tree of 2 taxa\n" + total(1),
                                 "ERROR: gene tree 1 has a node with a single child\n", 1},
                    EndToEndCase{"MissingGeneTreesAfterSpeciesLine", {"--seed", "1"}, "((a,b),c);\n",
                                 kSettings + kSpecies3, "ERROR: missing input for gene trees line 1 column 11\n",
                                 1}),
    caseName);

}  // namespace
