#include "debug/printers.h"

#include <gtest/gtest.h>

#include "base/failure_text.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <unordered_map>

#include "cli/settings.h"
#include "e2e/run_binary.h"

namespace {

template <class T>
std::string text(T& x)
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

template <class T>
std::string dump(T& tree)
{
    std::ostringstream out;
    T::outputSubtree(out, tree.root, 0);
    return out.str();
}

std::unique_ptr<GeneTreeRooted> readGeneTree(const std::string& newick)
{
    std::istringstream stream(newick);
    Input input(stream);
    auto tree = std::make_unique<GeneTreeRooted>();
    EXPECT_TRUE(tree->stream2tree(input));
    return tree;
}

// Reads a whole input without the progress lines on standard output.
class QuietTreeSet : public testing::Test {
protected:
    void read(const std::string& text)
    {
        std::istringstream stream(text);
        Input input(stream);
        const bool wasQuiet = quiet;
        quiet = true;
        trees.readTrees(input);
        quiet = wasQuiet;
    }

    TreeSet trees;
};

// Root u (unnamed) with named children a and b; u's parent link points to a
// to show that the dump never follows the parent direction.
UnrootedGeneTreeBase* makeUnrootedTree()
{
    auto* tree = new UnrootedGeneTreeBase();
    auto* u = new GeneNodeUnrooted();
    auto* a = new NamedGeneNodeUnrooted("a");
    auto* b = new NamedGeneNodeUnrooted("b");
    u->links[0] = a;
    u->links[1] = a;
    u->links[2] = b;
    a->links[0] = u;
    b->links[0] = u;
    tree->root = u;
    tree->nodes = {u, a, b};
    tree->leaves = {a, b};
    return tree;
}

}  // namespace

TEST_F(QuietTreeSet, SpeciesNodeLineShowsEveryFieldInOrder)
{
    read("((a,b)x,c); (a,b);");
    SpeciesNode* root = trees.speciesTree->root;
    auto& x = static_cast<NamedSpeciesNode&>(*root->child(0));
    x.idx = 5;
    x.firstNo = 1;
    x.inorderNo = 2;
    x.lastNo = 3;
    x.dupCount0 = 4;
    x.dupCount1 = 5;
    x.dupCount2 = 6;
    x.dupCount3 = 7;

    const std::string unnamed = "addr:" + ptr(&x) + ", parent:" + ptr(root) + ", children:{" +
                                ptr(x.child(0)) + ", " + ptr(x.child(1)) +
                                "}, idx:5, order:(1<2<3), genedup:7(5[4]6)";
    EXPECT_EQ(text(x), "name:x, " + unnamed);
    EXPECT_EQ(text(static_cast<SpeciesNode&>(x)), unnamed);
    EXPECT_EQ(text(static_cast<NodeID&>(x)), "name:x");

    NamedSpeciesNode& c = *trees.speciesTree->leaves.back();
    EXPECT_EQ(text(static_cast<TreeNodeRooted<SpeciesNode>&>(c)),
              "addr:" + ptr(&c) + ", parent:" + ptr(root) + ", children:{" + ptr(nullptr) + ", " +
                  ptr(nullptr) + "}");
}

TEST_F(QuietTreeSet, RootedGeneNodeLinesShowBothMappings)
{
    read("((a,b),c); ((a,b),c);");
    GeneTreeRooted& gene = *trees.geneTrees[0];
    SpeciesTree& species = *trees.speciesTree;
    GeneNodeRooted* inner = gene.root->child(0);
    NamedGeneNodeRooted& a = *gene.leaves[0];
    a.primaryMapping = species.leaves[0];
    inner->secondaryMapping = species.root;

    EXPECT_EQ(text(a), "name:a, addr:" + ptr(&a) + ", parent:" + ptr(inner) + ", children:{" +
                           ptr(nullptr) + ", " + ptr(nullptr) + "}, 1st-map:" +
                           ptr(species.leaves[0]) + ", 2nd-map:" + ptr(nullptr));
    EXPECT_EQ(text(*inner), "addr:" + ptr(inner) + ", parent:" + ptr(gene.root) + ", children:{" +
                                ptr(inner->child(0)) + ", " + ptr(inner->child(1)) +
                                "}, 1st-map:" + ptr(nullptr) + ", 2nd-map:" + ptr(species.root));
}

TEST(Printers, UnrootedGeneNodeLinesTakeParentFromTheFirstLink)
{
    std::unique_ptr<UnrootedGeneTreeBase> tree(makeUnrootedTree());
    auto& u = static_cast<GeneNodeUnrooted&>(*tree->root);
    NamedGeneNodeUnrooted& a = *tree->leaves[0];
    NamedGeneNodeUnrooted& b = *tree->leaves[1];
    SpeciesNode s0, s2, s3;
    u.primaryMapping[0] = &s0;
    u.primaryMapping[2] = &s2;
    b.secondaryMapping = &s3;

    EXPECT_EQ(text(u), "addr:" + ptr(&u) + ", parent:" + ptr(&a) + ", children:{" + ptr(&a) + ", " +
                           ptr(&b) + "}, 1st-map:{" + ptr(&s0) + "," + ptr(nullptr) + "," +
                           ptr(&s2) + "}, 2nd-map:" + ptr(nullptr));
    EXPECT_EQ(text(b), "name:b, addr:" + ptr(&b) + ", parent:" + ptr(&u) + ", children:{" +
                           ptr(nullptr) + ", " + ptr(nullptr) + "}, 1st-map:{" + ptr(nullptr) +
                           "," + ptr(nullptr) + "," + ptr(nullptr) + "}, 2nd-map:" + ptr(&s3));
}

TEST(OutputSubtree, LeafIsOneIndentedLine)
{
    auto tree = readGeneTree("((a,b),c);");
    GeneNodeRooted* leaf = tree->leaves[1];
    std::ostringstream out;
    GeneTreeBase::outputSubtree(out, leaf, 2);
    EXPECT_EQ(out.str(), "    " + text(*tree->leaves[1]) + "\n");
}

TEST(OutputSubtree, SingleChildInEitherSlotIsBracketed)
{
    for (int slot : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "child " << slot);
        GeneTreeBase tree;
        auto* root = new GeneNodeRooted();
        auto* c = new NamedGeneNodeRooted("c");
        root->child(slot) = c;
        c->parent() = root;
        tree.root = root;
        tree.nodes = {root, c};

        std::ostringstream out;
        GeneTreeBase::outputSubtree(out, tree.root, 1);
        EXPECT_EQ(out.str(), "  " + text(*root) + " (\n    " + text(*c) + "\n  )\n");
    }
}

TEST(OutputSubtree, GeneTreeHasOneLinePerNodeAndClosingLines)
{
    auto tree = readGeneTree("((a,b),c);");
    GeneNodeRooted* root = tree->root;
    GeneNodeRooted* inner = root->child(0);
    NamedGeneNodeRooted& a = *tree->leaves[0];
    NamedGeneNodeRooted& b = *tree->leaves[1];
    NamedGeneNodeRooted& c = *tree->leaves[2];

    std::ostringstream out;
    out << *tree;
    EXPECT_EQ(out.str(), text(*root) + " (\n" +          //
                             "  " + text(*inner) + " (\n" +  //
                             "    " + text(a) + "\n" +       //
                             "    " + text(b) + "\n" +       //
                             "  )\n" +                       //
                             "  " + text(c) + "\n" +         //
                             ")\n");
    EXPECT_EQ(out.str().rfind("addr:", 0), 0u);
    EXPECT_EQ(text(a).rfind("name:a, addr:", 0), 0u);
}

TEST_F(QuietTreeSet, SpeciesTreeDumpNamesEveryNode)
{
    read("((a,b),c); (a,b);");
    SpeciesTree& species = *trees.speciesTree;
    auto named = [](SpeciesNode* node) { return text(static_cast<NamedSpeciesNode&>(*node)); };
    SpeciesNode* root = species.root;
    SpeciesNode* inner = root->child(0);

    std::ostringstream out;
    out << species;
    EXPECT_EQ(out.str(), named(root) + " (\n  " + named(inner) + " (\n    " +
                             named(inner->child(0)) + "\n    " + named(inner->child(1)) +
                             "\n  )\n  " + named(root->child(1)) + "\n)\n");
    EXPECT_EQ(out.str().rfind("name:n1, ", 0), 0u);
}

TEST(OutputSubtree, UnrootedTreeFollowsTheChildLinksOnly)
{
    std::unique_ptr<UnrootedGeneTreeBase> tree(makeUnrootedTree());
    std::ostringstream out;
    out << *tree;
    EXPECT_EQ(out.str(), text(static_cast<GeneNodeUnrooted&>(*tree->root)) + " (\n  " +
                             text(*tree->leaves[0]) + "\n  " + text(*tree->leaves[1]) + "\n)\n");
}

TEST_F(QuietTreeSet, DumpListsRootedThenUnrootedGeneTreesThenTheSpeciesTree)
{
    read("((a,b),c); ((a,b),c); [&U](a,c);");
    trees.unrootedGeneTrees.push_back(makeUnrootedTree());

    std::ostringstream out;
    out << trees;
    EXPECT_EQ(out.str(), "gene tree0:\n" + dump(*trees.geneTrees[0]) + "\n" +  //
                             "gene tree1:\n" + dump(*trees.geneTrees[1]) + "\n" +  //
                             "gene tree0:\n" + dump(*trees.unrootedGeneTrees[0]) + "\n" +
                             "species tree:\n" + dump(*trees.speciesTree) + "\n");
}

namespace {

class OddSpeciesNode : public SpeciesNode {
};

class OddGeneNode : public NamedGeneNodeRooted {
public:
    OddGeneNode() : NamedGeneNodeRooted("odd") {}
};

}  // namespace

TEST(OutputSubtreeFailure, NodeOfADerivedClassEndsTheProgram)
{
    SpeciesTreeBase species;
    species.root = new OddSpeciesNode();
    species.nodes = {species.root};
    std::ostringstream out;
    EXPECT_THAT(errorTextOf([&] { out << species; }), testing::Eq(std::string("ERROR: treenode of unknown type\n")));
}

TEST(OutputSubtreeFailure, LinesBeforeTheUnknownNodeReachTheFile)
{
    // A class derived from the named class is not the named class either.
    auto tree = readGeneTree("(a,b);");
    auto* odd = new OddGeneNode();
    odd->parent() = tree->root;
    tree->root->child(1) = odd;
    tree->nodes.push_back(odd);

    const std::string path = makeTempDir() + "/dump.txt";
    auto dumpToFile = [&] {
        std::ofstream file(path);
        file << *tree;
    };
    EXPECT_THAT(errorTextOf([&] { dumpToFile(); }), testing::Eq(std::string("ERROR: treenode of unknown type\n")));
    EXPECT_EQ(readFile(path), text(*tree->root) + " (\n  " + text(*tree->leaves[0]) + "\n  ");
}

namespace {

// Counts what is written and keeps only the last bytes, so that a dump far
// larger than memory can be checked.
class CountingSink : public std::streambuf {
public:
    uint64_t bytes = 0;
    std::string tail;

protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const char ch = static_cast<char>(c);
        xsputn(&ch, 1);
        return c;
    }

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
    std::string newick(levels, '(');
    newick += "x";
    for (int i = 0; i < levels; ++i) newick += ",x)";
    newick += ";";
    auto tree = readGeneTree(newick);

    // Expected size from each node's own text and depth; the reader creates
    // parents before their children.
    std::unordered_map<GeneNodeRooted*, uint64_t> depth;
    uint64_t expected = 0;
    for (GeneNodeRooted* node : tree->nodes) {
        const uint64_t d = node->parent() ? depth[node->parent()] + 1 : 0;
        depth[node] = d;
        const std::string own = node->isLeaf() ? text(static_cast<NamedGeneNodeRooted&>(*node))
                                         : text(*node);
        expected += 2 * d + own.size() + 1;
        if (!node->isLeaf()) expected += 2 + 2 * d + 2;
    }

    CountingSink sink;
    std::ostream out(&sink);
    out << *tree;
    EXPECT_EQ(sink.bytes, expected);
    // The root's last lines: its leaf child, then its closing bracket.
    EXPECT_TRUE(sink.tail.ends_with("2nd-map:" + ptr(nullptr) + "\n)\n")) << sink.tail;
}
