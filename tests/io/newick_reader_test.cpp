/*
 * Reads Newick texts and checks the result in two forms, the flat ParsedTree records and the
 * linked trees built from them. Most tests read through geneTree or parsedTree; those that need
 * several reads or the comment hook set up Input and NewickReader themselves. Nodes with more than
 * two children are resolved by draws from the generator behind testRandom, which the tests share,
 * so a test whose result depends on the draws seeds it just before it reads. Warnings go to the
 * error stream, which such tests capture.
 */
#include <gtest/gtest.h>

#include "base/failure_text.h"

#include <sstream>
#include <string>
#include <vector>

#include "base/RandomSequence.h"
#include "io/tree_text.h"

namespace {

testing::Matcher<const std::string&> exactly(const std::string& text)
{
    // Equality with the whole text, so an additional warning or a missing line end makes the
    // comparison fail.
    return testing::Matcher<const std::string&>(text);
}

std::vector<std::string> namesInNodesOrder(GeneTree& tree)
{
    std::vector<std::string> names;
    // Unnamed inner nodes contribute "", so an index in the result is also the index in
    // tree.nodes.
    for (GeneNode* node : tree.nodes) names.push_back(nodeName(node));
    return names;
}

std::vector<std::string> leafNames(GeneTree& tree)
{
    std::vector<std::string> names;
    // The marker makes a leaf with an empty name easy to tell from a named one in a failure
    // message.
    for (GeneNode* leaf : tree.leaves) names.push_back(leaf->name().empty() ? "<unnamed>" : leaf->name());
    return names;
}

using Comments = std::vector<std::vector<std::string>>;

// The comments of every record, in record order.
Comments commentsOf(const ParsedTree& tree)
{
    Comments comments;
    // Records without comments add an empty list, which keeps the result aligned with the record
    // numbers.
    for (const ParsedTree::Node& node : tree.nodes) comments.push_back(node.comments);
    return comments;
}

std::vector<int> parentsOf(const ParsedTree& tree)
{
    std::vector<int> parents;
    // A parent is given as an index into the same vector, and the root has -1.
    for (const ParsedTree::Node& node : tree.nodes) parents.push_back(node.parent);
    return parents;
}

}  // namespace

TEST(NewickReader, NodesInOrderOfAppearanceRootFirst)
{
    auto tree = geneTree("((A,B),E);");
    ASSERT_EQ(tree->nodes.size(), 5u);
    // A node takes its place where its text begins: the outer "(" is 0, the inner "(" is 1, then
    // A, B and E are 2, 3 and 4.
    EXPECT_EQ(namesInNodesOrder(*tree), (std::vector<std::string>{"", "", "A", "B", "E"}));
    EXPECT_EQ(leafNames(*tree), (std::vector<std::string>{"A", "B", "E"}));
    GeneNode* root = tree->nodes[0];
    EXPECT_EQ(tree->root, root);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(root->child(0), tree->nodes[1]);
    EXPECT_EQ(root->child(1), tree->nodes[4]);
    EXPECT_EQ(tree->nodes[1]->child(0), tree->nodes[2]);
    EXPECT_EQ(tree->nodes[1]->child(1), tree->nodes[3]);
    // Starts at 1 because the root has no parent. Each other node must be found again among its
    // parent's children, so a link set in one direction only is noticed.
    for (size_t i = 1; i < tree->nodes.size(); ++i) {
        GeneNode* node = tree->nodes[i];
        GeneNode* parent = node->parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_TRUE(parent->child(0) == node || parent->child(1) == node);
    }
}

// The records the trees are built from: parents by position, names and
// branch lengths as written.
TEST(NewickReader, RecordsInOrderOfAppearance)
{
    const ParsedTree tree = parsedTree("((A:1,B)x:2,'e f':0.5)r;");
    EXPECT_EQ(parentsOf(tree), (std::vector<int>{-1, 0, 1, 1, 0}));
    // The labels r and x are written after the children of their nodes but stand before them here,
    // because a record's place is fixed by its opening parenthesis.
    const char* names[] = {"r", "x", "A", "B", "e f"};
    // B and the root have no length in the text and read as 0, so a missing length cannot be told
    // from a written 0.
    const double lengths[] = {0, 2, 1, 0, 0.5};
    ASSERT_EQ(tree.nodes.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tree.nodes[i].name, names[i]) << i;
        EXPECT_DOUBLE_EQ(tree.nodes[i].branchLength, lengths[i]) << i;
    }
}

TEST(NewickReader, ReadsShapesAndLabels)
{
    struct Case {
        const char* text;
        const char* written;
    };
    // The expected text is the tree as plainNewick writes it: without branch lengths and the final
    // ";", and with quotes around the names here that hold a blank or punctuation. Unquoted X Y
    // becomes XY because white space inside a plain name is skipped.
    const Case cases[] = {
        {"(A,B);", "(A,B)"},
        {"(A,B)x;", "(A,B)x"},
        {"(A,B)'x y';", "(A,B)'x y'"},
        {"(A,B)X Y;", "(A,B)XY"},
        {"(A , B) x ;", "(A,B)x"},
        {"((A,B)x,(C,D)y)z;", "((A,B)x,(C,D)y)z"},
        {"((A,B));", "((A,B))"},  // a node with a single child stays so
        {"((A)x,B);", "((A)x,B)"},
        {"(,A);", "(,A)"},  // a leaf with an empty name
        {"(A,);", "(A,)"},
        {"(A,B)\n;", "(A,B)"},
        {"('a,b':1,\"c;d\")'(e)';", "('a,b','c;d')'(e)'"},
        {"(A,B):2;", "(A,B)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = geneTree(c.text);
        EXPECT_EQ(plainNewick(*tree), c.written);
    }
}

TEST(NewickReader, BranchLengths)
{
    auto tree = geneTree("(A:0.5,B:1.5):0;");
    EXPECT_DOUBLE_EQ(tree->nodes[0]->branchLength, 0);
    EXPECT_DOUBLE_EQ(tree->nodes[1]->branchLength, 0.5);
    EXPECT_DOUBLE_EQ(tree->nodes[2]->branchLength, 1.5);

    auto mixed = geneTree("((A,B:2)x:-3,C:'1e-3')y:7;");
    // In node order y, x, A, B, C: the 7 written last in the text comes first. A negative length
    // is kept as it is, and A without a length gets 0.
    const double expected[] = {7, -3, 0, 2, 0.001};
    ASSERT_EQ(mixed->nodes.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(mixed->nodes[i]->branchLength, expected[i]) << i;
    EXPECT_EQ(plainNewick(*mixed), "((A,B)x,C)y");
}

TEST(NewickReader, UnnamedLeafIsAPlainNode)
{
    auto tree = geneTree("(,A);");
    // The empty place before the comma still makes a node, so there are three and not two.
    ASSERT_EQ(tree->nodes.size(), 3u);
    EXPECT_TRUE(tree->nodes[1]->isLeaf());
    EXPECT_EQ(nodeName(tree->nodes[1]), "");
    // The leaf list keeps its place, so the leaf mapping can report it.
    EXPECT_EQ(leafNames(*tree), (std::vector<std::string>{"<unnamed>", "A"}));
}

TEST(NewickReader, NoFurtherTreeReturnsFalseSilently)
{
    for (const char* text : {"", "  \n\t", "[only a comment] "}) {
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        Input in(stream);
        NewickReader reader(in, testRandom());
        ParsedTree tree;
        // A leftover record shows that a read which finds no tree empties the result, so the
        // caller cannot take an earlier tree for a new one.
        tree.nodes.push_back({-1, "stale", 0, {}, {}});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(reader.read(tree));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(tree.nodes.empty());
    }
}

TEST(NewickReader, ReadsTreesOneAfterAnother)
{
    std::istringstream stream("(a,b);\n((c,d),e) ;(f,g);");
    Input in(stream);
    NewickReader reader(in, testRandom());
    ParsedTree first, second, third, none;
    EXPECT_TRUE(reader.read(first));
    EXPECT_TRUE(reader.read(second));
    EXPECT_TRUE(reader.read(third));
    EXPECT_FALSE(reader.read(none));
    // Moving hands the records over to the tree; second and third are not looked at again as
    // ParsedTree.
    EXPECT_EQ(plainNewick(GeneTree(std::move(second))), "((c,d),e)");
    EXPECT_EQ(plainNewick(GeneTree(std::move(third))), "(f,g)");
    // No hook was installed before the reads, so none may be left after them, the last read
    // without a tree included.
    EXPECT_EQ(in.callback, nullptr);
}

TEST(NewickReader, CommentsBelongToTheNodeTheyFollowOrPrecede)
{
    struct Case {
        const char* text;
        Comments comments;  // per record: root first, in order of appearance
    };
    // In the first text the root is record 0, a is 1 and (b,c) is 2. [x] precedes a, [y] follows
    // its name and [z] its length, and all three go to record 1, since the comma has not come yet.
    // A comment before an inner "(", as [r], goes to the node that the parenthesis opens. [after]
    // stands behind the ";" where the read has ended, so it belongs to no record.
    const Case cases[] = {
        {"([x]a[y]:1[z],(b,c)[w]);", {{}, {"[x]", "[y]", "[z]"}, {"[w]"}, {}, {}}},
        {"(A[&c1],[&c2]B)[&c3];", {{"[&c3]"}, {"[&c1]"}, {"[&c2]"}}},
        {"([r](a,b)[l]lab[n]:1[o],c)[p];", {{"[p]"}, {"[r]", "[l]", "[n]", "[o]"}, {}, {}, {}}},
        {"(a,b[c] [d]);", {{}, {}, {"[c]", "[d]"}}},
        {"(a,b)x[q];[after]", {{"[q]"}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(commentsOf(parsedTree(c.text)), c.comments);
    }
}

TEST(NewickReader, CommentsBeforeTheTreeAreNotCollected)
{
    // Three empty lists, one for each record: a comment ahead of the root's "(" is not given to
    // the root, although one ahead of an inner "(" is given to the inner node.
    EXPECT_EQ(commentsOf(parsedTree("[before] (a,b);")), (Comments{{}, {}, {}}));
}

// The reader takes the input's comments only while it reads a tree, also
// when the tree fails: the hook installed before is back afterwards.
TEST(NewickReader, GivesTheCommentHookBack)
{
    struct Dropped : InputCommentCallbackBase {
        void commentFound(std::string&) override {}
    } before;
    // The first text fails inside the tree, where x stands in place of a number and a comment has
    // already been passed; the second is read to its end. The expectation below the try block
    // therefore covers both ways out of read.
    for (const char* text : {"(a[1]:x,b);", "(a,b);"}) {
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        Input in(stream);
        in.callback = &before;
        NewickReader reader(in, testRandom());
        ParsedTree tree;
        try {
            reader.read(tree);
        } catch (const Failure&) {
        }
        EXPECT_EQ(in.callback, &before);
    }
}

TEST(NewickReaderFailure, ErrorsNameTheirPosition)
{
    struct Case {
        const char* name;
        const char* text;
        const char* err;
    };
    // The errors count columns in two ways. A missing ")" is reported at the offending character
    // itself: in "(A;B)" the ";" is in column 3. The others give the place after the last
    // character read: "(A,B)X,Y;" has its comma in column 7 and reports column 8, and "(A,B)" ends
    // at column 5 and reports 6. A multifurcation warning gives the column of the comma before the
    // surplus child and comes while the tree is still being read, so it precedes the error.
    const Case cases[] = {
        {"end after last paren", "(A,B)", "ERROR: unexpected end in the tree expression line 1 column 6\n"},
        {"end after open paren", "(", "ERROR: unexpected end in the tree expression line 1 column 2\n"},
        {"end after comma", "(A,", "ERROR: unexpected end in the tree expression line 1 column 4\n"},
        {"end after name", "(A,\nB", "ERROR: unexpected end in the tree expression line 2 column 2\n"},
        {"end after inner paren", "(A,(B,C)", "ERROR: unexpected end in the tree expression line 1 column 9\n"},
        {"end after label", "(A,B)X", "ERROR: unexpected end in the tree expression line 1 column 7\n"},
        {"end in quoted label", "(A,B)'x y", "ERROR: unexpected end in the tree expression line 1 column 10\n"},
        {"end after colon", "(A,B):", "ERROR: unexpected end in the tree expression line 1 column 7\n"},
        {"end after number", "(A,B):1", "ERROR: unexpected end in the tree expression line 1 column 8\n"},
        {"end in comment", "(A,B)[x", "ERROR: unexpected end in the tree expression line 1 column 8\n"},
        {"semicolon before paren", "(A,B;", "ERROR: missing ')' in input tree expression line 1 column 5\n"},
        {"semicolon after leaf", "(A;B)", "ERROR: missing ')' in input tree expression line 1 column 3\n"},
        {"inner closed by semicolon", "((A,B)x;", "ERROR: missing ')' in input tree expression line 1 column 8\n"},
        {"no paren at start", "A;", "ERROR: problem in the tree expression line 1 column 2\n"},
        {"no paren after blank line", "\n  A;", "ERROR: problem in the tree expression line 2 column 4\n"},
        {"comma after root", "(A,B)X,Y;", "ERROR: missing ';' in tree expression line 1 column 8\n"},
        {"second tree without semicolon", "(A,B)(E,F);", "ERROR: missing ';' in tree expression line 1 column 7\n"},
        {"bracket after root", "(A,B)];", "ERROR: missing ';' in tree expression line 1 column 7\n"},
        // A label is a name: a support value with a point ends it early.
        {"support value at the root", "(a,b)0.95:0.1;", "ERROR: missing ';' in tree expression line 1 column 8\n"},
        {"support value inside", "((a,b)0.95,c);", "ERROR: missing ')' in input tree expression line 1 column 8\n"},
        {"bad branch length", "(A:abc,B);", "ERROR: cannot read numeric value at line 1 column 5\n"},
        {"two points", "(A:1.5.2,B);", "ERROR: cannot read numeric value at line 1 column 10\n"},
        {"warning then error", "(A,B,C",
         "WARNING: multifurcation detected at line 1 column 5\n"
         "ERROR: unexpected end in the tree expression line 1 column 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(errorTextOf([&] { geneTree(c.text); }), exactly(c.err));
    }
}

TEST(NewickReaderFailure, SpeciesTreeErrorsAreTheSame)
{
    // The text has nine characters, so its end is reported at column 10, just as for a gene tree.
    EXPECT_THAT(errorTextOf([&] { speciesTree("((a,b),c)"); }), exactly("ERROR: unexpected end in the tree expression line 1 column 10\n"));
}

// The resolution of a node with q > 2 children takes 2*(q-2) draws, each
// choosing position floor(r*m/32768) of the current child list.
TEST(NewickReader, MultifurcationsAreResolvedByTheSeed)
{
    // Seed 1 draws 16838, 5758, 10113, 17515, 31051, ...
    struct Case {
        const char* text;
        const char* written;
        const char* warnings;
        int nextDraw;  // the value drawn after the read
    };
    // For the first text 16838*4/32768 is 2.06, position 2 of [A,B,E,F], which is E. E leaves the
    // list, and 5758*3/32768 is 0.53, position 0, which is A. The new node goes to the end of the
    // list, so the next draw again has three to choose from. E was drawn first, yet the node is
    // (A,E): in these cases the two children stand in list order, not in the order drawn.
    const Case cases[] = {
        // root list [A,B,E,F]: 16838*4 -> E, 5758*3 -> A, so n5 = (A,E); list [B,F,n5]:
        // 10113*3 -> B, 17515*2 -> n5, so n6 = (B,n5); the root keeps F, then n6.
        {"(A,B,E,F);", "(F,(B,(A,E)))",
         "WARNING: multifurcation detected at line 1 column 5\n"
         "WARNING: multifurcation detected at line 1 column 7\n",
         31051},
        // The root (record 0) is resolved before the inner node (record 1).
        // root [x,d,e]: 16838*3 -> d, 5758*2 -> x, so n7 = (x,d), root (e,n7);
        // x [a,b,c]: 10113*3 -> a, 17515*2 -> c, so n8 = (a,c), x = (b,n8).
        {"((a,b,c),d,e);", "(e,((b,(a,c)),d))",
         "WARNING: multifurcation detected at line 1 column 6\n"
         "WARNING: multifurcation detected at line 1 column 11\n",
         31051},
        // [a,b,c]: 16838*3 -> b, 5758*2 -> a: n4 = (a,b) after c.
        {"(a,b,c);", "(c,(a,b))", "WARNING: multifurcation detected at line 1 column 5\n", 10113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from the same seed; otherwise its tree would depend on how many draws
        // the cases before it had used.
        testRandom().seed(1);
        testing::internal::CaptureStderr();
        auto tree = geneTree(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings);
        EXPECT_EQ(plainNewick(*tree), c.written);
        // Two added nodes use four draws, so the fifth value, 31051, comes next; "(a,b,c);" adds
        // one node and leaves the third, 10113. A draw more or less would also change whatever is
        // drawn later.
        EXPECT_EQ(testRandom().next(), c.nextDraw);
        for (GeneNode* node : tree->nodes)
            EXPECT_TRUE(node->isLeaf() || (node->child(0) && node->child(1)));
    }
}

TEST(NewickReader, NewNodesFollowTheReadNodesAndHangLast)
{
    testRandom().seed(1);
    testing::internal::CaptureStderr();
    auto tree = geneTree("((a,b,c),d,e);");
    testing::internal::GetCapturedStderr();
    // Seven nodes were read, and each of the two nodes with three children needs one more.
    ASSERT_EQ(tree->nodes.size(), 9u);
    GeneNode* x = tree->nodes[1];
    GeneNode* n7 = tree->nodes[7];
    GeneNode* n8 = tree->nodes[8];
    EXPECT_EQ(tree->root->child(1), n7);
    // x was a child of the root in the text; the resolution has moved it below n7, and its own new
    // node n8 then hangs below x.
    EXPECT_EQ(n7->child(0), x);
    EXPECT_EQ(nodeName(n7->child(1)), "d");
    EXPECT_EQ(x->child(1), n8);
    EXPECT_EQ(n8->parent(), x);
    EXPECT_EQ(nodeName(n8->child(0)), "a");
    EXPECT_EQ(nodeName(n8->child(1)), "c");
    // The leaf list keeps the order of the text, although a and c now hang below n8 and d below
    // n7.
    EXPECT_EQ(leafNames(*tree), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// The records after the resolution: the added ones follow the read ones and
// take over the drawn children, the resolved node keeps two.
TEST(NewickReader, ResolvedRecordsNameTheirNewParents)
{
    testRandom().seed(1);
    testing::internal::CaptureStderr();
    const ParsedTree tree = parsedTree("((a,b,c),d,e);");
    testing::internal::GetCapturedStderr();
    // Records: 0 root, 1 x, 2 a, 3 b, 4 c, 5 d, 6 e; 7 = (x,d) below the
    // root, 8 = (a,c) below x.
    EXPECT_EQ(parentsOf(tree), (std::vector<int>{-1, 7, 8, 1, 8, 7, 0, 0, 1}));
    // The added records have no text of their own, so they carry an empty name, length 0 and no
    // comments.
    for (size_t i = 7; i < 9; ++i) {
        EXPECT_EQ(tree.nodes[i].name, "");
        EXPECT_DOUBLE_EQ(tree.nodes[i].branchLength, 0);
        EXPECT_TRUE(tree.nodes[i].comments.empty());
    }
}

TEST(NewickReader, DrawsTwiceForEveryAddedNode)
{
    struct Case {
        const char* text;
        int draws;
    };
    // The last text has nodes with 3, 4 and 3 children, the root being the third, and each takes
    // 2*(q-2) draws. A tree with two children everywhere must leave the generator untouched.
    const Case cases[] = {
        {"((a,b),c);", 0},
        {"(a,b,c,d,e,f);", 8},
        {"((a,b,c),(d,e,f,g),h);", 2 + 4 + 2},
    };
    for (uint32_t seed : {1u, 7u, 123456u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " seed " << seed);
            testRandom().seed(seed);
            testing::internal::CaptureStderr();
            auto first = geneTree(c.text);
            testing::internal::GetCapturedStderr();
            // A second generator is moved on by the expected number of draws from the same seed.
            // Equal states then prove the count without looking at the values drawn, and the
            // comparison has to come before the shared generator is seeded again.
            RandomSequence expected(seed);
            for (int i = 0; i < c.draws; ++i) expected.next();
            EXPECT_EQ(testRandom().currentState(), expected.currentState());

            // The first read has moved the generator on. Seeding it again gives the second read
            // the same draws, so the same text must yield the same tree.
            testRandom().seed(seed);
            testing::internal::CaptureStderr();
            auto again = geneTree(c.text);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(plainNewick(*again), plainNewick(*first));
        }
    }
}
