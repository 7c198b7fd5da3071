// The tree set in the process: what it reads, what it says while reading,
// whom it tells, and how it ties gene leaves to species leaves.
#include "tree/TreeSet.h"

#include <gtest/gtest.h>

#include "base/failure_text.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/RandomSequence.h"
#include "e2e/run_binary.h"
#include "io/tree_text.h"

namespace {

// The first tree of the input becomes the species tree, the rest the gene trees. Leaf mapping is
// not part of reading: it happens only if the observer does it or the test asks for it afterwards.
void readInto(TreeSet& trees, const std::string& input, std::ostream* progress = nullptr,
              TreeReadObserver* observer = nullptr)
{
    std::istringstream stream(input);
    Input in(stream);
    trees.readTrees(in, testRandom(), progress, observer);
}

// Notes each call with what the set holds at that moment; maps each gene
// tree when told of it, as the engine does while reading.
class Recorder : public TreeReadObserver {
public:
    explicit Recorder(bool mapWhileReading = false) : mapWhileReading(mapWhileReading) {}

    void speciesTreeRead(TreeSet& trees) override
    {
        calls.push_back("species " + std::to_string(trees.speciesTree->leaves.size()) + " leaves, " +
                        std::to_string(trees.geneTrees.size()) + " gene trees");
        // The mapping is prepared here because the species tree is in and no gene tree has been
        // reported yet; each later mapNextTree relies on it.
        if (mapWhileReading) trees.prepareLeafMapping(LeafMappingRule{});
    }
    void geneTreeRead(TreeSet& trees, size_t index) override
    {
        calls.push_back("gene " + std::to_string(index) + " of " + std::to_string(trees.geneTrees.size()) + ", " +
                        std::to_string(trees.geneTrees[index]->leaves.size()) + " leaves");
        // mapNextTree takes no index but goes on from mappedTrees. One call per reported tree
        // keeps that count in step with index.
        if (mapWhileReading) trees.mapNextTree();
    }

    bool mapWhileReading;
    std::vector<std::string> calls;
};

// Lists the species names in leaf order. Each leaf must have been mapped before, as primaryMapping
// is followed without a check.
std::vector<std::string> mappingOf(const GeneTree& tree)
{
    std::vector<std::string> names;
    for (const GeneNode* leaf : tree.leaves) names.push_back(leaf->primaryMapping->name());
    return names;
}

}  // namespace

// A gene tree is rooted unless marked, and the last marker wins: [&U][&R] gives rooted, [&R] [&U]
// unrooted. Only the exact spelling counts, so [&u] and [ &U] change nothing, and a comment such
// as [note] does not cancel an earlier [&U].
TEST(TreeSet, MarkersDecideTheRootedFlag)
{
    struct Case {
        const char* markers;
        bool rooted;
    };
    const Case cases[] = {
        {"", true},          {"[&R]", true},         {"[&U]", false},         {"[&U][&R]", true},
        {"[&R] [&U]", false}, {"[&U][note]", false}, {"[&u]", true},          {"[ &U]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markers);
        TreeSet trees;
        // The markers stand after the species tree's semicolon, so they apply to the gene tree
        // that follows.
        readInto(trees, std::string("((a,b),c);") + c.markers + "(a,b);");
        ASSERT_EQ(trees.geneTrees.size(), 1u);
        EXPECT_EQ(trees.geneTrees[0]->rooted, c.rooted);
    }
}

TEST(TreeSet, ProgressLinesGoToTheStreamGiven)
{
    TreeSet trees;
    std::ostringstream progress;
    testing::internal::CaptureStdout();
    // The taxa reported are leaves, not distinct names: ((a,b),(c,a)) counts as 4 although a
    // occurs twice.
    readInto(trees, "((a,b),c);\n((a,b),c);\n[&U]((a,b),(c,a));\n", &progress);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(progress.str(),
              "input species tree of 3 taxa\n"
              "rooted input gene tree of 3 taxa\n"
              "unrooted input gene tree of 4 taxa\n"
              "2 input gene trees total\n");

    TreeSet quiet;
    testing::internal::CaptureStdout();
    readInto(quiet, "((a,b),c);\n(a,b);\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(quiet.geneTrees.size(), 1u);
}

TEST(TreeSet, ObserverIsToldOfEveryTreeOnceItIsIn)
{
    TreeSet trees;
    Recorder recorder;
    readInto(trees, "((a,b),c); (a,b); [&U]((a,b),(c,a)); (c,b);", nullptr, &recorder);
    // The set already holds the tree being reported, so index 0 comes with a size of 1.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"species 3 leaves, 0 gene trees", "gene 0 of 1, 2 leaves",
                                                        "gene 1 of 2, 4 leaves", "gene 2 of 3, 2 leaves"}));
}

// Mapped while read, a tree with an unknown leaf fails before a broken tree
// after it is read; mapped afterwards, the broken tree fails first.
TEST(TreeSet, MappingWhileReadingFailsAtTheFirstBadTree)
{
    // The text has 28 characters and ends inside the last tree, so the reader's error names column
    // 29, one past the end.
    const std::string input = "((a,b),c); (a,b); (a,z); (a,";
    {
        TreeSet trees;
        Recorder recorder(true);
        EXPECT_THAT(errorTextOf([&] { readInto(trees, input, nullptr, &recorder); }),
                    testing::Eq(std::string("ERROR: species \"z\" is not covered in the species tree\n")));
        // The tree with z had been added to the set before its mapping failed, hence two gene
        // trees but only one counted as mapped.
        EXPECT_EQ(trees.mappedTrees, 1u);
        EXPECT_EQ(trees.geneTrees.size(), 2u);
    }
    TreeSet trees;
    EXPECT_THAT(errorTextOf([&] { readInto(trees, input); }),
                testing::Eq(std::string("ERROR: unexpected end in the tree expression line 1 column 29\n")));
}

TEST(TreeSet, LeafMappingRules)
{
    const std::string mapFile = makeTempDir() + "/map.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a rule reads it.
    std::ofstream(mapFile) << "h1 a\nh2 b\nh3 c\n";
    struct Case {
        const char* name;
        bool byMapFile;
        char separator;  // 0 for none
        const char* genes;
    };
    // All three spellings must lead to the species a, b, c, a. With a separator the species is the
    // part before its first occurrence: b_c_2 gives b, and a_ gives a, with nothing after the
    // separator.
    const Case cases[] = {
        {"equal names", false, 0, "((a,b),(c,a));"},
        {"prefix", false, '_', "((a_1,b_c_2),(c_x,a_));"},
        {"map file", true, 0, "((h1,h2),(h3,h1));"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeafMappingRule rule;
        if (c.byMapFile) rule.mapFile = mapFile;
        if (c.separator) rule.prefixSeparator = c.separator;
        TreeSet trees;
        // The same gene tree is given twice, to show that the rule holds beyond the first tree.
        readInto(trees, std::string("((a,b),c);") + c.genes + c.genes);
        trees.createLeafMapping(rule);
        const std::vector<std::string> species = {"a", "b", "c", "a"};
        EXPECT_EQ(trees.mappedTrees, 2u);
        EXPECT_EQ(mappingOf(*trees.geneTrees[0]), species);
        EXPECT_EQ(mappingOf(*trees.geneTrees[1]), species);
    }
}

// Trees mapped while reading keep their mapping; the rest follow.
TEST(TreeSet, CreateLeafMappingMapsTheTreesNotMappedYet)
{
    TreeSet trees;
    readInto(trees, "((a,b),c); (a,b); (b,c); (c,a);");
    trees.prepareLeafMapping(LeafMappingRule{});
    trees.mapNextTree();
    EXPECT_EQ(trees.mappedTrees, 1u);
    // This deliberately false mapping, a to c, serves as a mark: if createLeafMapping did the
    // first tree again, the leaf would be back at a and the expected c would be lost.
    trees.geneTrees[0]->leaves[0]->primaryMapping = trees.speciesTree->leaves[2];
    trees.createLeafMapping(LeafMappingRule{});
    EXPECT_EQ(trees.mappedTrees, 3u);
    EXPECT_EQ(mappingOf(*trees.geneTrees[0]), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(mappingOf(*trees.geneTrees[1]), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(mappingOf(*trees.geneTrees[2]), (std::vector<std::string>{"c", "a"}));
}

// Messages number gene trees from 1, so tree 2 is geneTrees[1]. Trees are mapped in input order:
// in the third case the unknown d in the first tree is reported before the nameless leaf in the
// second. A quoted empty name fails like a missing one.
TEST(TreeSet, LeafMappingFailures)
{
    struct Case {
        const char* input;
        const char* err;
    };
    const Case cases[] = {
        {"((a,b),c); (a,b); (a,);", "ERROR: gene tree 2 has a leaf without a name\n"},
        {"((a,b),c); (a,b); (a,'');", "ERROR: gene tree 2 has a leaf without a name\n"},
        {"((a,b),c); (a,d); (a,);", "ERROR: species \"d\" is not covered in the species tree\n"},
        {"((a,b),b); (a,b);", "ERROR: \"b\" is not a unique species\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TreeSet trees;
        // Reading stands outside errorTextOf because it has to succeed for each input, even with b
        // twice in the species tree; the error comes from the mapping step.
        readInto(trees, c.input);
        EXPECT_THAT(errorTextOf([&] { trees.createLeafMapping(LeafMappingRule{}); }),
                    testing::Eq(std::string(c.err)));
    }
}
