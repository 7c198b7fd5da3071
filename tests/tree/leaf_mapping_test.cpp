// The rules that tie gene leaf names to species leaves: the prefix rule, the
// map-file reader and the index of species leaves, in the process.
#include <gtest/gtest.h>

#include "base/failure_text.h"

#include <map>
#include <sstream>
#include <string>

#include "io/tree_text.h"
#include "tree/leaf_mapping.h"

namespace {

// Species leaves whose names are prefixes of each other, an inner node with a
// name of its own and leaves that need quotes.
class LeafMappingTest : public testing::Test {
protected:
    // Must stay declared before species, since members are initialized in the order of declaration
    // and the index is built from the leaves of this tree. Note that a_b is no leaf although a and
    // a_b_c are, and that Nandina_all names an inner node.
    std::unique_ptr<SpeciesTree> tree =
        speciesTree("(((Nandina,Nandina_domestica)Nandina_all,(a,a_b_c)),((x,'x.y'),'x-'));");
    SpeciesLeafIndex species = indexSpeciesLeaves(tree->leaves);
};

// Turns a failed lookup into text, so that the tables below can list it like a name and a failing
// check prints it.
std::string nameOf(const SpeciesNode* leaf) { return leaf ? leaf->name() : "(none)"; }

// The candidates are the parts of the gene name that end just before a separator, and the longest
// one that equals a leaf name wins. The whole name is no candidate: Nandina_domestica gives
// Nandina, and Nandina alone gives nothing.
TEST_F(LeafMappingTest, PrefixRuleTakesTheLongestPrefixThatNamesASpeciesLeaf)
{
    struct Case {
        const char* gene;
        char separator;
        const char* species;
    };
    // For a_b_c_d_e the part a_b_c_d names no leaf and a_b_c does. For a_b_d the part a_b names
    // none, so the search goes on to a. Separators may also occur in species names: x--1 gives x-
    // before the shorter x is considered.
    const Case cases[] = {
        {"Nandina_domestica_13764", '_', "Nandina_domestica"},
        {"Nandina_serrulata_7", '_', "Nandina"},
        {"Nandina_domestica", '_', "Nandina"},
        {"Nandina_", '_', "Nandina"},
        {"Nandina__", '_', "Nandina"},
        {"Nandina", '_', "(none)"},
        {"_Nandina", '_', "(none)"},
        {"_", '_', "(none)"},
        {"", '_', "(none)"},
        {"nandina_1", '_', "(none)"},
        {"Nandina_all_1", '_', "Nandina"},
        {"Nandina_all", '_', "Nandina"},
        {"a_b_c_d_e", '_', "a_b_c"},
        {"a_b_d", '_', "a"},
        {"b_a_1", '_', "(none)"},
        {"x.y.z", '.', "x.y"},
        {"x.1", '.', "x"},
        {"x.y_1", '_', "x.y"},
        {"x.y_1", '.', "x"},
        {"x--1", '-', "x-"},
        {"x-y", '-', "x"},
        {"Nandina_domestica_13764", '-', "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gene) + " with " + c.separator);
        EXPECT_EQ(nameOf(speciesByPrefix(species, c.gene, c.separator)), c.species);
    }
}

// The mirror image of the prefix rule: the candidates are the parts that start just after a
// separator. Again the whole name does not count, so a alone finds nothing although it is a leaf.
TEST_F(LeafMappingTest, SuffixRuleTakesTheLongestEndThatNamesASpeciesLeaf)
{
    struct Case {
        const char* gene;
        char separator;
        const char* species;
    };
    // In 1_a_b_c the end a_b_c is longer than b_c and c and names a leaf. In a_ the only end is
    // empty, which names none.
    const Case cases[] = {
        {"g12|x", '|', "x"},
        {"BRCA1_Nandina_domestica", '_', "Nandina_domestica"},
        {"BRCA1_Nandina", '_', "Nandina"},
        {"1_a_b_c", '_', "a_b_c"},
        {"1_b_c", '_', "(none)"},  // "b_c" and "c" name no leaf
        {"_a", '_', "a"},
        {"a_", '_', "(none)"},
        {"a", '_', "(none)"},
        {"", '_', "(none)"},
        {"g.x.y", '.', "x.y"},
        {"g-x-", '-', "x-"},
        {"g_x.y", '_', "x.y"},
        {"g|Nandina_all", '|', "(none)"},  // an inner node is no leaf
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gene) + " with " + c.separator);
        EXPECT_EQ(nameOf(speciesBySuffix(species, c.gene, c.separator)), c.species);
    }
}

TEST_F(LeafMappingTest, SpeciesLinesMapEveryGeneAndAreCheckedLikeLines)
{
    // The second form of a map line: a species, a colon and its genes separated by semicolons. The
    // species comes first here, while in the form with blanks the gene does.
    std::istringstream in("Nandina:g1;g2\nx.y:g3\n");
    const GeneSpeciesMap map = readGeneSpeciesMap(in, "m.txt", species);
    EXPECT_EQ(nameOf(listedSpecies(map, "g1")), "Nandina");
    EXPECT_EQ(nameOf(listedSpecies(map, "g2")), "Nandina");
    EXPECT_EQ(nameOf(listedSpecies(map, "g3")), "x.y");
    // The first line is good, so the error must carry the number of the second.
    std::istringstream unknown("a:g1\nzz:g2\n");
    EXPECT_EQ(errorTextOf([&] { readGeneSpeciesMap(unknown, "m.txt", species); }),
              "ERROR: map file m.txt line 2: \"zz\" is not a species leaf\n");
    // A gene may not move to another species, even when it is not the first in its list. The
    // message quotes the species of the earlier line.
    std::istringstream twice("a:g1\nx:g2;g1\n");
    EXPECT_EQ(errorTextOf([&] { readGeneSpeciesMap(twice, "m.txt", species); }),
              "ERROR: map file m.txt line 2: gene leaf \"g1\" is already mapped to \"a\"\n");
}

TEST_F(LeafMappingTest, EqualNamesFindOnlyLeaves)
{
    EXPECT_EQ(nameOf(speciesNamed(species, "a_b_c")), "a_b_c");
    EXPECT_EQ(nameOf(speciesNamed(species, "x.y")), "x.y");
    // An inner node is not found by its name, because the index is built from the leaves alone.
    // The last check shows that case matters.
    EXPECT_EQ(nameOf(speciesNamed(species, "Nandina_all")), "(none)");
    EXPECT_EQ(nameOf(speciesNamed(species, "n1")), "(none)");
    EXPECT_EQ(nameOf(speciesNamed(species, "A_b_c")), "(none)");
}

TEST_F(LeafMappingTest, MapFileLinesWithCommentsBlanksTabsAndDosLineEnds)
{
    // Lines of blanks and lines whose first visible character is # are skipped. Tabs and runs of
    // spaces separate names, a carriage return before the line feed is dropped, and the last line
    // needs no line end. Listing g1 twice with the same species is allowed.
    std::istringstream in(
        "# gene species\n"
        "\n"
        "g1 Nandina\n"
        "   \t\n"
        "  # indented comment\n"
        "\tg2\t\tNandina_domestica\t\r\n"
        "g1   Nandina\n"
        "#g3 nothing at all\n"
        "'q' x.y\r\n"
        "g4 a_b_c");
    const GeneSpeciesMap map = readGeneSpeciesMap(in, "m.txt", species);
    std::map<std::string, std::string> names;
    for (const auto& [gene, leaf] : map) names[gene] = leaf->name();
    // The quotes around q stay part of the gene name, since the map file does not treat them as
    // tree text does.
    const std::map<std::string, std::string> expected = {
        {"'q'", "x.y"}, {"g1", "Nandina"}, {"g2", "Nandina_domestica"}, {"g4", "a_b_c"}};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(nameOf(listedSpecies(map, "g2")), "Nandina_domestica");
    EXPECT_EQ(nameOf(listedSpecies(map, "g3")), "(none)");
    // The map is keyed by gene names, so a species name that occurs in it finds nothing.
    EXPECT_EQ(nameOf(listedSpecies(map, "Nandina")), "(none)");
}

TEST_F(LeafMappingTest, EmptyMapFileListsNothing)
{
    // A file without lines is valid and gives an empty map, not an error.
    std::istringstream in("");
    EXPECT_TRUE(readGeneSpeciesMap(in, "m.txt", species).empty());
}

TEST_F(LeafMappingTest, MapFileErrorsNameTheFileAndTheLine)
{
    struct Case {
        const char* text;
        const char* err;
    };
    const Case cases[] = {
        {"g1\n", "map file m.txt line 1: expected a gene leaf name and a species leaf name"},
        {"g1 a\n\n# c\ng2 a b\n", "map file m.txt line 4: expected a gene leaf name and a species leaf name"},
        {"g1 a # note\n", "map file m.txt line 1: expected a gene leaf name and a species leaf name"},
        {"g1 b\n", "map file m.txt line 1: \"b\" is not a species leaf"},
        {"g1 Nandina_all\n", "map file m.txt line 1: \"Nandina_all\" is not a species leaf"},
        {"g1 'x.y'\n", "map file m.txt line 1: \"'x.y'\" is not a species leaf"},
        {"g1 a\r\ng2 x\r\ng1 x\r\n", "map file m.txt line 3: gene leaf \"g1\" is already mapped to \"a\""},
        // The species of a line is checked before its gene is.
        {"g1 a\ng1 c\n", "map file m.txt line 2: \"c\" is not a species leaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_THAT(errorTextOf([&] { readGeneSpeciesMap(in, "m.txt", species); }), testing::Eq(std::string("ERROR: ") + c.err + "\n"));
    }
}

TEST(SpeciesLeafIndex, NamesMustBeUnique)
{
    // The inner node named a repeats the name of a leaf without harm. Only b, which names two
    // leaves, is reported.
    auto tree = speciesTree("((a,b)a,(c,b));");
    EXPECT_THAT(errorTextOf([&] { indexSpeciesLeaves(tree->leaves); }), testing::Eq(std::string("ERROR: \"b\" is not a unique species\n")));
}

}  // namespace
