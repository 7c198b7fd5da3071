// Gene leaves mapped to species leaves by a map file (--map) or by a name
// prefix before a separator (--sep), end to end: which leaf each gene leaf
// finds, that the report keeps the gene leaves' own names, and every error of
// the two options and of the map file, in the order they are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_case.h"

namespace {

// A gene leaf name as the Newick writer prints it.
std::string newickName(const std::string& name)
{
    const bool plain = name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
                       std::string::npos;
    return plain ? name : "'" + name + "'";
}

// The report of a gene tree ((x,y),z) whose leaves map to the species leaves
// ((p,q),r) in this order: speciations only, at cost 0.
std::string report(const std::string& speciesNewick, const std::string& x, const std::string& y,
                   const std::string& z)
{
    return "\n\n"
           " ------------ Reconciliation for Gene Tree 1 (rooted) -------------\n"
           "Species Tree: \n" +
           speciesNewick +
           "\n"
           "\n"
           "Gene Tree: \n"
           "((" + newickName(x) + "," + newickName(y) + ")m2," + newickName(z) + ")m1;\n"
           "\n"
           "Reconciliation:\n" +
           x + ": Leaf Node\n" + y + ": Leaf Node\n" +
           "m2 = LCA[" + x + ", " + y + "]: Speciation, Mapping --> n2\n" +
           z + ": Leaf Node\n" +
           "m1 = LCA[" + x + ", " + z + "]: Speciation, Mapping --> n1\n"
           "\n"
           "The minimum reconciliation cost is: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n";
}

// Species leaves where one name is a prefix of another before a "_".
const std::string kPrefixSpecies = "((a,a_b),c);\n";
const std::string kPrefixSpeciesNewick = "((a,a_b)n2,c)n1;";

const std::string kSpecies = "((a,b),c);\n";
const std::string kSpeciesNewick = "((a,b)n2,c)n1;";
// The gene tree of the map-file cases; its leaves carry no species name.
const std::string kGenes = kSpecies + "((x1,y2),z3);\n";

const std::string kSummary = "\n\nTotal reconciliation cost: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n";

std::string notCovered(const std::string& leaf)
{
    return "ERROR: species \"" + leaf + "\" is not covered in the species tree\n";
}

std::string invalidSeparator(const std::string& value)
{
    return "ERROR: invalid value of argument --sep " + value + "\n";
}

// The map file of a case is its in.txt; the trees come on standard input.
const std::string kMap = "@DIR@/in.txt";

std::string mapLineError(int line, const std::string& what)
{
    return "ERROR: map file " + kMap + " line " + std::to_string(line) + ": " + what + "\n";
}

const std::string kTwoWords = "expected a gene leaf name and a species leaf name";
const std::string kBoth = "ERROR: options --map and --sep cannot be used together\n";

class MappingCases : public EndToEndTest {};

TEST_P(MappingCases, Run) { expectCase(GetParam()); }

// --sep: the longest prefix before the separator that names a species leaf.
std::vector<EndToEndCase> separatorCases()
{
    return {
        // a_b_1 has the prefixes a_b and a; c_x_y has c_x (no species) and c.
        {.name = "LongestMatchingPrefix", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_2,a_b_1),c_x_y);\n",
         .out = report(kPrefixSpeciesNewick, "a_2", "a_b_1", "c_x_y")},
        {.name = "SeparatorAtTheEnd", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_,a_b_),c_);\n", .out = report(kPrefixSpeciesNewick, "a_", "a_b_", "c_")},
        // The whole name is no prefix before a separator: a_b maps to a.
        {.name = "WholeNameIsNoPrefix", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_b,a_b_1),c_1);\n", .out = report(kPrefixSpeciesNewick, "a_b", "a_b_1", "c_1")},
        {.name = "NameWithoutSeparator", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_1,a_b_1),c);\n", .err = notCovered("c"), .status = 1},
        {.name = "SeparatorAtTheStart", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_1,_a),c_1);\n", .err = notCovered("_a"), .status = 1},
        {.name = "NoPrefixNamesASpecies", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_1,b_a_1),c_1);\n", .err = notCovered("b_a_1"), .status = 1},
        // Prefixes are matched exactly, case included.
        {.name = "PrefixCaseMatters", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((A_1,a_1),c_1);\n", .err = notCovered("A_1"), .status = 1},
        // Inner species nodes, named or not, are not leaves to map to.
        {.name = "PrefixNamingAnInnerNode", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = "((a,b)ab,c);\n((a_1,ab_1),n1_1);\n", .err = notCovered("ab_1"), .status = 1},
        // The coverage error names the first unmapped leaf in leaf order.
        {.name = "FirstUnmappedLeafIsNamed", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_1,c_1),c_2);\n((d_1,e_1),a_1);\n", .err = notCovered("d_1"), .status = 1},
        {.name = "UnnamedLeafKeepsItsError", .args = {"-q", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_1,c_1),c_2);\n((,d_1),a_1);\n",
         .err = "ERROR: gene tree 2 has a leaf without a name\n", .status = 1},
        // A "-" as value must be attached, or it would be an option word.
        {.name = "OtherSeparatorCharacter", .args = {"-q", "--seed", "1", "--sep=-"},
         .input = kPrefixSpecies + "(('a-1','a_b-2'),'c-3');\n",
         .out = report(kPrefixSpeciesNewick, "a-1", "a_b-2", "c-3")},
        {.name = "BlankAsSeparator", .args = {"-q", "--seed", "1", "--sep", " "},
         .input = kPrefixSpecies + "(('a 1','a_b 2 3'),'c 1');\n",
         .out = report(kPrefixSpeciesNewick, "a 1", "a_b 2 3", "c 1")},
        // The settings and progress lines are those of a run by equal names.
        {.name = "NotQuiet", .args = {"--seed", "1", "--sep", "_"}, .input = kPrefixSpecies + "((a_2,a_b_1),c_3);\n",
         .out = "Duplication cost: 2, Transfer cost: 3, Loss cost: 1\n"
                "Random seed: 1\n"
                "input species tree of 3 taxa\n"
                "rooted input gene tree of 3 taxa\n"
                "1 input gene trees total\n"
                "Computing...\n" +
                report(kPrefixSpeciesNewick, "a_2", "a_b_1", "c_3") + "\ntime: 0s\n"},
        {.name = "ReportFileKeepsGeneNames", .args = {"-q", "--seed", "1", "--sep", "_", "-o", "@DIR@/out.txt"},
         .input = kPrefixSpecies + "((a_2,a_b_1),c_3);\n",
         .outputFile = report(kPrefixSpeciesNewick, "a_2", "a_b_1", "c_3")},
        {.name = "SeveralGeneTrees", .args = {"-q", "-s", "--seed", "1", "--sep", "_"},
         .input = kPrefixSpecies + "((a_1,a_b_1),c_1);\n((a_2,a_b_2),c_2);\n", .out = kSummary},
    };
}

// --map: every gene leaf must be listed, and only listed leaves map.
std::vector<EndToEndCase> mapFileCases()
{
    return {
        {.name = "CommentsBlankLinesAndTabs", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .out = report(kSpeciesNewick, "x1", "y2", "z3"),
         .inputFile = "# gene species\n\nx1 a\n \t \n   # an indented comment\ny2\tb\r\n  z3 \t  c"},
        {.name = "RepeatedLineIsAccepted", .args = {"-q", "-s", "--seed", "1", "--map", kMap}, .input = kGenes,
         .out = kSummary, .inputFile = "x1 a\ny2 b\nx1 a\nz3 c\n"},
        {.name = "UnusedLinesAreAccepted", .args = {"-q", "-s", "--seed", "1", "--map", kMap}, .input = kGenes,
         .out = kSummary, .inputFile = "w0 a\nx1 a\ny2 b\nz3 c\n"},
        {.name = "ReportFileKeepsGeneNames", .args = {"-q", "--seed", "1", "--map", kMap, "-o", "@DIR@/out.txt"},
         .input = kGenes, .outputFile = report(kSpeciesNewick, "x1", "y2", "z3"),
         .inputFile = "x1 a\ny2 b\nz3 c\n"},
        {.name = "UnlistedLeaf", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = "ERROR: gene leaf \"y2\" has no species in map file @DIR@/in.txt\n", .status = 1,
         .inputFile = "x1 a\nz3 c\n"},
        // A gene leaf named like a species leaf must be listed all the same.
        {.name = "NoFallBackToEqualNames", .args = {"-q", "--seed", "1", "--map", kMap},
         .input = kSpecies + "((a,y2),z3);\n", .err = "ERROR: gene leaf \"a\" has no species in map file @DIR@/in.txt\n",
         .status = 1,
         .inputFile = "y2 b\nz3 c\n"},
        {.name = "UnnamedLeafKeepsItsError", .args = {"-q", "--seed", "1", "--map", kMap},
         .input = kSpecies + "((,y2),z3);\n", .err = "ERROR: gene tree 1 has a leaf without a name\n",
         .status = 1, .inputFile = "y2 b\nz3 c\n"},
        // Line numbers count every line, comments and empty ones included.
        {.name = "UnknownSpecies", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(4, "\"d\" is not a species leaf"), .status = 1,
         .inputFile = "# map\nx1 a\n\ny2 d\nz3 c\n"},
        {.name = "SpeciesCaseMatters", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(1, "\"A\" is not a species leaf"), .status = 1, .inputFile = "x1 A\n"},
        {.name = "SpeciesNamingAnInnerNode", .args = {"-q", "--seed", "1", "--map", kMap},
         .input = "((a,b)ab,c);\n((x1,y2),z3);\n", .err = mapLineError(2, "\"ab\" is not a species leaf"),
         .status = 1, .inputFile = "x1 a\nx1 ab\n"},
        {.name = "ConflictingRepeat", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(3, "gene leaf \"x1\" is already mapped to \"a\""), .status = 1,
         .inputFile = "x1 a\ny2 b\nx1 c\nz3 c\n"},
        // The whole file is checked, even lines about leaves of no gene tree.
        {.name = "ErrorInAnUnusedLine", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(4, "\"e\" is not a species leaf"), .status = 1,
         .inputFile = "x1 a\ny2 b\nz3 c\nw0 e\n"},
        {.name = "OneWord", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(2, kTwoWords), .status = 1, .inputFile = "x1 a\ny2\n"},
        {.name = "ThreeWords", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(1, kTwoWords), .status = 1, .inputFile = "x1 a b\n"},
        // A "#" starts a comment only at the start of a line.
        {.name = "CommentAfterALine", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(1, kTwoWords), .status = 1, .inputFile = "x1 a # the first\n"},
        // Malformed lines are reported before unknown species on later lines.
        {.name = "FirstBadLineWins", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .err = mapLineError(1, "\"d\" is not a species leaf"), .status = 1, .inputFile = "x1 d\ny2\n"},
    };
}

// Reading the map file and the errors of the two options.
std::vector<EndToEndCase> errorCases()
{
    return {
        {.name = "MissingMapFile", .args = {"-q", "--seed", "1", "--map", "@DIR@/missing.txt"}, .input = kGenes,
         .err = "ERROR: map file @DIR@/missing.txt not found\n", .status = 1},
        {.name = "MapFileIsADirectory", .args = {"-q", "--seed", "1", "--map", "@DIR@"}, .input = kGenes,
         .err = "ERROR: map file @DIR@ is a folder\n", .status = 1},
        {.name = "MapNameStandingLast", .args = {"-q", "--seed", "1", "--map"}, .input = kGenes,
         .err = "ERROR: option --map needs a file name\n", .status = 1},
        // The file is read when the run maps the leaves: after the trees are
        // read, before anything is computed.
        {.name = "MapFileReadAfterTheTrees", .args = {"--seed", "1", "--map", "@DIR@/missing.txt"},
         .input = kGenes,
         .out = "Duplication cost: 2, Transfer cost: 3, Loss cost: 1\n"
                "Random seed: 1\n"
                "input species tree of 3 taxa\n"
                "rooted input gene tree of 3 taxa\n"
                "1 input gene trees total\n",
         .err = "ERROR: map file @DIR@/missing.txt not found\n", .status = 1},
        {.name = "TreeErrorBeforeMapFile", .args = {"-q", "--seed", "1", "--map", "@DIR@/missing.txt"},
         .input = kSpecies, .err = "ERROR: missing input for gene trees line 1 column 11\n", .status = 1},
        {.name = "UniqueSpeciesBeforeMapFile", .args = {"-q", "--seed", "1", "--map", "@DIR@/missing.txt"},
         .input = "((a,b),a);\n((x1,y2),z3);\n", .err = "ERROR: \"a\" is not a unique species\n", .status = 1},
        {.name = "VersionDoesNotReadTheMapFile", .args = {"-q", "-v", "--map", "@DIR@/missing.txt"},
         .out = "1.0\n"},
        {.name = "SeparatorEmpty", .args = {"-q", "--sep", ""}, .err = invalidSeparator(""), .status = 1},
        {.name = "SeparatorEmptyAfterEquals", .args = {"-q", "--sep="}, .err = invalidSeparator(""), .status = 1},
        {.name = "SeparatorStandingLast", .args = {"-q", "--sep"}, .err = invalidSeparator(""), .status = 1},
        {.name = "SeparatorTwoCharacters", .args = {"-q", "--sep", "__"}, .err = invalidSeparator("__"),
         .status = 1},
        {.name = "BothOptions", .args = {"-q", "--map", kMap, "--sep", "_"}, .input = kGenes, .err = kBoth,
         .status = 1, .inputFile = "x1 a\ny2 b\nz3 c\n"},
        {.name = "BothOptionsWithHelp", .args = {"-h", "--sep", "_", "--map", "@DIR@/missing.txt"}, .err = kBoth,
         .status = 1},
        {.name = "BadSeparatorBeforeBothOptions", .args = {"-q", "--map", kMap, "--sep", "ab"},
         .err = invalidSeparator("ab"), .status = 1},
        // The options are checked with the other settings: after --add,
        // before the input file is opened and before the version is shown.
        {.name = "AddBeforeSeparator", .args = {"--sep", "ab", "--add", "x"},
         .err = "ERROR: invalid value of argument --add x\n", .status = 1},
        {.name = "SeparatorBeforeInputFile", .args = {"-i", "@DIR@/missing.txt", "--sep", "ab"},
         .err = invalidSeparator("ab"), .status = 1},
        {.name = "BothOptionsBeforeVersion", .args = {"-v", "--map", kMap, "--sep", "_"}, .err = kBoth,
         .status = 1},
    };
}

// --sep-end: the longest end after the separator that names a species leaf,
// and --map with a file of species lines.
std::vector<EndToEndCase> endSeparatorCases()
{
    const std::string endSpecies = "((a,b_a),c);\n";
    const std::string endSpeciesNewick = "((a,b_a)n2,c)n1;";
    return {
        {.name = "LongestMatchingEnd", .args = {"-q", "--seed", "1", "--sep-end", "_"},
         .input = endSpecies + "((g1_a,g2_b_a),x_y_c);\n",
         .out = report(endSpeciesNewick, "g1_a", "g2_b_a", "x_y_c")},
        {.name = "EndOtherCharacter", .args = {"-q", "--seed", "1", "--sep-end", "|"},
         .input = kSpecies + "(('g1|a','g2|b'),'g3|c');\n", .out = report(kSpeciesNewick, "g1|a", "g2|b", "g3|c")},
        {.name = "NoEndNamesASpecies", .args = {"-q", "--seed", "1", "--sep-end", "_"},
         .input = endSpecies + "((g1_a,g2_b_a),c_);\n", .err = notCovered("c_"), .status = 1},
        {.name = "EndSeparatorTwoCharacters", .args = {"-q", "--sep-end", "__"},
         .err = "ERROR: invalid value of argument --sep-end __\n", .status = 1},
        {.name = "EndWithPrefix", .args = {"-q", "--sep", "_", "--sep-end", "_"},
         .err = "ERROR: options --sep and --sep-end cannot be used together\n", .status = 1},
        {.name = "EndWithMap", .args = {"-q", "--map", kMap, "--sep-end", "_"},
         .err = "ERROR: options --map and --sep-end cannot be used together\n", .status = 1,
         .inputFile = "x1 a\n"},
        {.name = "MapOfSpeciesLines", .args = {"-q", "--seed", "1", "--map", kMap}, .input = kGenes,
         .out = report(kSpeciesNewick, "x1", "y2", "z3"), .inputFile = "# species\na:x1\nb:y2;w9\nc:z3\n"},
        {.name = "MapOfSpeciesLinesWithATwoWordLine", .args = {"-q", "--seed", "1", "--map", kMap},
         .input = kGenes, .err = mapLineError(2, "expected a line SPECIES:GENE1;GENE2;... as the first line of the file has it"),
         .status = 1, .inputFile = "a:x1\ny2 b\n"},
    };
}

INSTANTIATE_TEST_SUITE_P(EndSeparator, MappingCases, testing::ValuesIn(endSeparatorCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Separator, MappingCases, testing::ValuesIn(separatorCases()), caseName);
INSTANTIATE_TEST_SUITE_P(MapFile, MappingCases, testing::ValuesIn(mapFileCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Errors, MappingCases, testing::ValuesIn(errorCases()), caseName);

}  // namespace
