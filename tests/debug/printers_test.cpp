/*
 * Checks the text that the stream operators and outputSubtree write for single nodes, whole trees
 * and a TreeSet. The node tests spell out the fields of a line by hand; the tree tests then take
 * such lines from text() and check only the layout around them, that is indentation, brackets and
 * headings. Addresses are part of the output, so the expected texts are built at run time from the
 * same nodes. The last test sends a very deep tree to a stream buffer that counts bytes instead of
 * keeping them.
 */
#include "debug/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_map>

#include "base/RandomSequence.h"
#include "io/tree_text.h"

namespace {

// The operator is chosen by the static type of the argument, so a SpeciesNode cast to its TreeNode
// base prints its links alone.
template <class T>
std::string text(const T& x)
{
    std::ostringstream out;
    out << x;
    return out.str();
}

// A pointer as the printers write it.
std::string ptr(const void* p)
{
    std::ostringstream out;
    out << p;
    return out.str();
}

// Writes from the root at depth 0, which gives the expected text for one tree inside the dump of a
// TreeSet.
template <class T>
std::string dump(const T& tree)
{
    std::ostringstream out;
    outputSubtree(out, tree.root, 0);
    return out.str();
}

// Reads a whole input without the progress lines.
class ReadTreeSet : public testing::Test {
protected:
    // The first tree of the input becomes the species tree and the later ones the gene trees in
    // order, so an input here starts with a species tree.
    void read(const std::string& input)
    {
        std::istringstream stream(input);
        Input in(stream);
        trees.readTrees(in, testRandom(), nullptr);
    }

    TreeSet trees;
};

}  // namespace

TEST_F(ReadTreeSet, SpeciesNodeLineShowsEveryFieldInOrder)
{
    read("((a,b)x,c); (a,b);");
    SpeciesNode* root = trees.speciesTree->root;
    SpeciesNode& x = *root->child(0);
    // Four different values, so that two fields printed in each other's place would show: the
    // order part must read firstNo, inorderNo, lastNo.
    x.idx = 5;
    x.firstNo = 1;
    x.inorderNo = 2;
    x.lastNo = 3;

    const std::string links = "addr:" + ptr(&x) + ", parent:" + ptr(root) + ", children:{" + ptr(x.child(0)) +
                              ", " + ptr(x.child(1)) + "}";
    EXPECT_EQ(text(x), "name:x, " + links + ", idx:5, order:(1<2<3)");
    EXPECT_EQ(text(static_cast<const TreeNode<SpeciesNode>&>(x)), links);

    // The last leaf of ((a,b)x,c) is c, a child of the root. Its missing children are still
    // printed, as null pointers in whatever form the standard library gives them, hence
    // ptr(nullptr) in the expected text.
    SpeciesNode& c = *trees.speciesTree->leaves.back();
    EXPECT_EQ(text(static_cast<const TreeNode<SpeciesNode>&>(c)),
              "addr:" + ptr(&c) + ", parent:" + ptr(root) + ", children:{" + ptr(nullptr) + ", " +
                  ptr(nullptr) + "}");

    // A node without a name has no name field.
    SpeciesNode unnamed;
    EXPECT_EQ(text(unnamed), "addr:" + ptr(&unnamed) + ", parent:" + ptr(nullptr) + ", children:{" + ptr(nullptr) +
                                 ", " + ptr(nullptr) + "}, idx:0, order:(0<0<0)");
}

TEST_F(ReadTreeSet, GeneNodeLinesShowTheMapping)
{
    read("((a,b),c); ((a,b),c); ((a,b)lab,c);");
    GeneTree& gene = *trees.geneTrees[0];
    SpeciesTree& species = *trees.speciesTree;
    GeneNode* inner = gene.root->child(0);
    GeneNode& a = *gene.leaves[0];
    // Set by hand, so the test needs no reconciliation to have a mapping to print.
    a.primaryMapping = species.leaves[0];
    inner->primaryMapping = species.root;

    EXPECT_EQ(text(a), "name:a, addr:" + ptr(&a) + ", parent:" + ptr(inner) + ", children:{" + ptr(nullptr) + ", " +
                           ptr(nullptr) + "}, 1st-map:" + ptr(species.leaves[0]));
    EXPECT_EQ(text(*inner), "addr:" + ptr(inner) + ", parent:" + ptr(gene.root) + ", children:{" +
                                ptr(inner->child(0)) + ", " + ptr(inner->child(1)) + "}, 1st-map:" + ptr(species.root));
    // An inner gene node keeps its label as its name.
    GeneNode* labelled = trees.geneTrees[1]->root->child(0);
    // rfind with position 0 can match only at the very start, so this asks whether the line begins
    // with the name.
    EXPECT_EQ(text(*labelled).rfind("name:lab, addr:" + ptr(labelled) + ", ", 0), 0u);
}

TEST(OutputSubtree, LeafIsOneIndentedLine)
{
    auto tree = geneTree("((a,b),c);");
    GeneNode* leaf = tree->leaves[1];
    std::ostringstream out;
    // Depth 2 gives four blanks, two for each level, and a leaf gets no brackets.
    outputSubtree(out, leaf, 2);
    EXPECT_EQ(out.str(), "    " + text(*tree->leaves[1]) + "\n");
}

TEST(OutputSubtree, SingleChildInEitherSlotIsBracketed)
{
    for (int slot : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "child " << slot);
        auto tree = geneTree("(c);");
        GeneNode* root = tree->root;
        GeneNode* c = root->child(0);
        // The slot is cleared before the child is set again. The other way round, slot 0 would end
        // up empty and slot 1 would leave c in both slots.
        root->setChild(0, nullptr);
        root->setChild(slot, c);

        std::ostringstream out;
        outputSubtree(out, root, 1);
        // The output is the same for both slots: an empty slot leaves no line, and the closing
        // bracket stands at the indentation of its own node.
        EXPECT_EQ(out.str(), "  " + text(*root) + " (\n    " + text(*c) + "\n  )\n");
    }
}

TEST(OutputSubtree, GeneTreeHasOneLinePerNodeAndClosingLines)
{
    auto tree = geneTree("((a,b),c);");
    GeneNode* root = tree->root;
    GeneNode* inner = root->child(0);
    GeneNode& a = *tree->leaves[0];
    GeneNode& b = *tree->leaves[1];
    GeneNode& c = *tree->leaves[2];

    std::ostringstream out;
    out << *tree;
    EXPECT_EQ(out.str(), text(*root) + " (\n" +          //
                             "  " + text(*inner) + " (\n" +  //
                             "    " + text(a) + "\n" +       //
                             "    " + text(b) + "\n" +       //
                             "  )\n" +                       //
                             "  " + text(c) + "\n" +         //
                             ")\n");
    // The comparison above uses text() on both sides, so these two checks tie it to real lines:
    // the unnamed root starts with its address, the leaf with its name.
    EXPECT_EQ(out.str().rfind("addr:", 0), 0u);
    EXPECT_EQ(text(a).rfind("name:a, addr:", 0), 0u);
}

TEST_F(ReadTreeSet, SpeciesTreeDumpNamesEveryNode)
{
    read("((a,b),c); (a,b);");
    SpeciesTree& species = *trees.speciesTree;
    SpeciesNode* root = species.root;
    SpeciesNode* inner = root->child(0);

    std::ostringstream out;
    out << species;
    EXPECT_EQ(out.str(), text(*root) + " (\n  " + text(*inner) + " (\n    " + text(*inner->child(0)) + "\n    " +
                             text(*inner->child(1)) + "\n  )\n  " + text(*root->child(1)) + "\n)\n");
    // The input names no inner node, yet the root prints as n1: unlike the gene tree's root, the
    // species tree's root has been given a name.
    EXPECT_EQ(out.str().rfind("name:n1, ", 0), 0u);
}

TEST_F(ReadTreeSet, DumpListsTheGeneTreesThenTheSpeciesTree)
{
    read("((a,b),c); ((a,b),c); [&U](a,c);");

    std::ostringstream out;
    out << trees;
    // Gene trees are numbered from 0, and an empty line follows each tree, the species tree
    // included.
    EXPECT_EQ(out.str(), "gene tree0:\n" + dump(*trees.geneTrees[0]) + "\n" +  //
                             "gene tree1:\n" + dump(*trees.geneTrees[1]) + "\n" +  //
                             "species tree:\n" + dump(*trees.speciesTree) + "\n");
}

namespace {

// Counts what is written and keeps only the last bytes, so that a dump far
// larger than memory can be checked.
class CountingSink : public std::streambuf {
public:
    uint64_t bytes = 0;
    std::string tail;

protected:
    // The class sets up no buffer, so single characters arrive here; passing them on to xsputn
    // keeps the count and the tail in one place. For eof there is nothing to write, and not_eof
    // reports success.
    int overflow(int c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = static_cast<char>(c);
        xsputn(&ch, 1);
        return c;
    }

    // At most 32 bytes of a block are appended before the tail is cut back to 32, so the string
    // never holds more than 64. Five bytes after a full tail make 37, and the oldest five go.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        bytes += static_cast<uint64_t>(n);
        const std::streamsize kept = std::min<std::streamsize>(n, 32);
        tail.append(s + n - kept, static_cast<size_t>(kept));
        if (tail.size() > 32) tail.erase(0, tail.size() - 32);
        return n;
    }
};

}  // namespace

TEST(OutputSubtree, DeepTreeIsWrittenWithoutExhaustingTheStack)
{
    // ((((x,x),x),x)...); with the inner nodes 100000 levels deep.
    const int levels = 100000;
    // With 2 levels this would give ((x,x),x); so that each closing bracket adds one leaf and one
    // level.
    std::string newick(levels, '(');
    newick += "x";
    for (int i = 0; i < levels; ++i) newick += ",x)";
    newick += ";";
    auto tree = geneTree(newick);

    // Expected size from each node's own text and depth; the reader creates
    // parents before their children.
    std::unordered_map<GeneNode*, uint64_t> depth;
    // Needs 64 bits: the indentation alone comes to about 30000000000 bytes, as the lines at depth
    // d start with 2 * d blanks.
    uint64_t expected = 0;
    for (GeneNode* node : tree->nodes) {
        const uint64_t d = node->parent() ? depth[node->parent()] + 1 : 0;
        depth[node] = d;
        const std::string own = text(*node);
        // A node's line is its indentation, its text and a line break. An inner node adds " (" to
        // that line and a closing line of indentation, bracket and line break: at depth 1 that is
        // 2 + 2 + 2 = 6 bytes more.
        expected += 2 * d + own.size() + 1;
        if (!node->isLeaf()) expected += 2 + 2 * d + 2;
    }

    CountingSink sink;
    std::ostream out(&sink);
    out << *tree;
    EXPECT_EQ(sink.bytes, expected);
    // The root's last lines: its leaf child, then its closing bracket.
    EXPECT_TRUE(sink.tail.ends_with("1st-map:" + ptr(nullptr) + "\n)\n")) << sink.tail;
}
