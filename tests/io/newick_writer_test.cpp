/*
 * Compares the Newick text written from small trees, character for character, with the text
 * expected. Most trees are parsed from one line by geneTree or speciesTree and then printed either
 * with names alone or with m numbers taken from idx. A few tests change idx or child links between
 * parsing and writing, and one calls writeNewick directly on hand-linked nodes. Expected strings
 * end without a semicolon, so text that is to be read again gets one appended.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "base/RandomSequence.h"
#include "io/newick_writer.h"
#include "io/tree_text.h"

namespace {

// Drops the last character unseen, so text must not be empty; randomNewick ends its result with
// one ';'.
std::string withoutSemicolon(std::string text)
{
    text.pop_back();
    return text;
}

// A node type of its own, to show the writer needs nothing but the links
// and what the label callback reads.
struct PlainNode {
    PlainNode* child(int i) const { return children[i]; }
    // A node with one child is no leaf, whichever place the child is in.
    bool isLeaf() const { return !children[0] && !children[1]; }
    PlainNode* children[2] = {nullptr, nullptr};
    char label = 0;
};

}  // namespace

TEST(NewickWriter, SpeciesTreeNamesEveryInnerNode)
{
    auto tree = speciesTree("((A,B),E);");
    EXPECT_EQ(plainNewick(*tree), "((A,B)n2,E)n1");
}

TEST(NewickWriter, GeneTreeNumbersInnerNodesByPosition)
{
    struct Case {
        const char* text;
        const char* written;
    };
    // The number is the position in nodes plus one, and leaves use up positions without showing
    // them. In (a,(b,(c,d)y)) the order is root, a, inner node, b, y, so the inner nodes get m1,
    // m3 and m5, and a name follows its number: m5y.
    const Case cases[] = {
        {"((a,b),e);", "((a,b)m2,e)m1"},
        {"((a,b)x,e);", "((a,b)m2x,e)m1"},
        {"(a,(b,(c,d)y));", "(a,(b,(c,d)m5y)m3)m1"},
        {"((A)x,B);", "((A)m2x,B)m1"},
        {"(,A);", "(,A)m1"},
        {"(a,b)'r s';", "(a,b)m1'r s'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = geneTree(c.text);
        EXPECT_EQ(numberedNewick(*tree), c.written);
    }
}

TEST(NewickWriter, NumbersAreIdxPlusOne)
{
    auto tree = geneTree("((a,b),c);");
    // Set by hand and written without numberedNewick, which would overwrite idx with the
    // positions: 41 gives m42 at the root and 6 gives m7.
    tree->nodes[0]->idx = 41;
    tree->nodes[1]->idx = 6;
    std::ostringstream out;
    tree->writeReportNewick(out, tree->root);
    EXPECT_EQ(out.str(), "((a,b)m7,c)m42");
}

TEST(NewickWriter, NodesAddedForMultifurcationsAreNumberedToo)
{
    // Which two children are joined depends on the draws, so the seed is set before reading.
    testRandom().seed(1);
    testing::internal::CaptureStderr();
    auto tree = geneTree("(a,b,c);");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(numberedNewick(*tree), "(c,(a,b)m5)m1");
}

TEST(NewickWriter, QuotesNamesWithOtherThanLettersDigitsAndUnderscore)
{
    struct Case {
        const char* name;  // as read, quoted
        const char* written;
    };
    const Case cases[] = {
        {"'A. thaliana'", "'A. thaliana'"},
        {"Homo_sapiens", "Homo_sapiens"},
        {"'0123456789'", "0123456789"},
        {"'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_'",
         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"},
        {"'a-b'", "'a-b'"},
        {"'a.b'", "'a.b'"},
        {"'a b'", "'a b'"},
        {"'x,y'", "'x,y'"},
        {"'(z)'", "'(z)'"},
        {"'\xc3\xa9'", "'\xc3\xa9'"},
        {"''", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gene = geneTree(std::string("(") + c.name + ",z);");
        EXPECT_EQ(plainNewick(*gene), std::string("(") + c.written + ",z)");
        auto species = speciesTree(std::string("(") + c.name + ",z);");
        const std::string label = *c.written ? c.written : "n2";  // an empty name is a missing name
        EXPECT_EQ(plainNewick(*species), "(" + label + ",z)n1");
    }
}

TEST(NewickWriter, SingleChildForms)
{
    auto tree = geneTree("((X)y,b);");
    EXPECT_EQ(numberedNewick(*tree), "((X)m2y,b)m1");
    GeneNode* y = tree->nodes[1];
    // Child 1 must be set before child 0 is cleared, or the link to X would be lost.
    y->setChild(1, y->child(0));
    y->setChild(0, nullptr);
    EXPECT_EQ(numberedNewick(*tree), "((,X)m2y,b)m1");
    EXPECT_EQ(plainNewick(*tree), "((,X)y,b)");
}

TEST(NewickWriter, SubtreesAndSingleLeaves)
{
    auto tree = geneTree("((a,b)x,c);");
    std::ostringstream leaf, subtree, none;
    // nodes runs root, x, a, b, c here, a parent before its children.
    GeneNode* a = tree->nodes[2];
    GeneNode* x = tree->nodes[1];
    GeneNode* null = nullptr;
    tree->writeNamedNewick(leaf, a);
    tree->writeNamedNewick(subtree, x);
    tree->writeNamedNewick(none, null);
    EXPECT_EQ(leaf.str(), "a");
    EXPECT_EQ(subtree.str(), "(a,b)x");
    EXPECT_EQ(none.str(), "");
}

TEST(NewickWriter, WritesAnyNodeTypeThroughItsLabel)
{
    // r = ((a, b) x, c), and x written again with a missing child 0.
    PlainNode a, b, c, x, r;
    a.label = 'a';
    b.label = 'b';
    c.label = 'c';
    x.label = 'x';
    x.children[0] = &a;
    x.children[1] = &b;
    r.children[0] = &x;
    r.children[1] = &c;
    // r has no label, so nothing follows its closing parenthesis.
    auto label = [](std::ostream& out, const PlainNode* node) {
        if (node->label) out << node->label;
    };
    std::ostringstream whole, part;
    writeNewick(whole, &r, label);
    x.children[0] = nullptr;
    writeNewick(part, &x, label);
    EXPECT_EQ(whole.str(), "((a,b)x,c)");
    EXPECT_EQ(part.str(), "(,b)x");
}

// Writing what was read gives the text back; for the species tree the
// generated names survive a second round.
TEST(NewickWriter, RoundTripsRandomTrees)
{
    std::mt19937 random(2024);
    for (int leaves : {2, 3, 5, 17, 64, 200}) {
        for (int repeat = 0; repeat < 5; ++repeat) {
            const std::string text = randomNewick(random, leaves);
            SCOPED_TRACE(text);
            auto gene = geneTree(text);
            EXPECT_EQ(plainNewick(*gene), withoutSemicolon(text));
            const std::string speciesText = plainNewick(*speciesTree(text));
            // The first species text has gained n names and can't equal the input, so the second
            // round is compared with the first.
            EXPECT_EQ(plainNewick(*speciesTree(speciesText + ";")), speciesText);
        }
    }
}
