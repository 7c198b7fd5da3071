// The reader of the Newick notation that phylogenetics programs write, on
// trees as RAxML-NG, IQ-TREE, FastTree and ASTRAL print them.
#include "io/StandardNewickReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/failure_text.h"

namespace {

// The records as Newick again: names, then ":length" where it is not 0, the
// children in record order; "?" for a nameless leaf.
std::string shapeOf(const ParsedTree& tree)
{
    // Records hold parent indexes, so the child lists are built first. Record 0 is the root and
    // has no parent to follow, which is why the loop starts at 1; going up by index keeps children
    // in record order.
    std::vector<std::vector<int>> children(tree.nodes.size());
    for (size_t i = 1; i < tree.nodes.size(); ++i) children[tree.nodes[i].parent].push_back(static_cast<int>(i));
    std::string text;
    struct Step {
        int node;
        size_t next;
    };
    // An explicit stack walks the tree: next counts the children already entered, so a node is on
    // top once per child and once more to be closed with its name and length.
    std::vector<Step> stack{{0, 0}};
    while (!stack.empty()) {
        Step& step = stack.back();
        const std::vector<int>& below = children[step.node];
        if (step.next == 0 && !below.empty()) text += '(';
        if (step.next < below.size()) {
            if (step.next > 0) text += ',';
            // next is advanced before the push, which may move the stack's elements and leave step
            // dangling; the loop then starts over and takes a new reference.
            stack.push_back({below[step.next++], 0});
            continue;
        }
        if (!below.empty()) text += ')';
        const ParsedTree::Node& node = tree.nodes[step.node];
        text += node.name.empty() && below.empty() ? "?" : node.name;
        if (node.branchLength != 0) {
            // A fresh stream prints at most six significant digits, so 2E-3 in the input shows as
            // 0.002 and 1.5e-02 as 0.015.
            std::ostringstream length;
            length << node.branchLength;
            text += ':';
            text += length.str();
        }
        stack.pop_back();
    }
    return text;
}

struct Read {
    std::vector<std::string> shapes;
    std::vector<bool> rooted;
};

// Every tree of text: the first as the species tree, the others as gene trees.
Read readAll(const std::string& text, bool unrootedByDefault, RandomSequence& random)
{
    std::istringstream stream(text);
    Input in(stream);
    StandardNewickReader reader(in, random);
    Read read;
    ParsedTree tree;
    StandardNewickReader::TreeFacts facts;
    // shapes is empty just for the first call, so the second argument turns true once the species
    // tree has been stored.
    while (reader.read(tree, !read.shapes.empty(), unrootedByDefault, facts)) {
        read.shapes.push_back(shapeOf(tree));
        read.rooted.push_back(facts.rooted);
    }
    return read;
}

TEST(StandardNewick, TreesAsPhylogeneticsProgramsWriteThem)
{
    struct Case {
        const char* what;
        std::string text;
        std::string gene;  // the gene tree as read
        bool rooted;
    };
    const std::string species = "((HUMAN,MOUSE),CHICK);\n";
    // A gene-tree root with three children keeps the first and gets a new node, without a length,
    // over the other two: (HUMAN,(MOUSE,RAT),CHICK) turns into (HUMAN,((MOUSE,RAT),CHICK)) and
    // counts as unrooted. Support such as 100 or 95.2/88 is dropped while the length after it
    // stays.
    const Case cases[] = {
        {"RAxML-NG: unrooted, support on inner nodes",
         "(HUMAN:0.1,(MOUSE:0.2,RAT:0.3)100:0.05,CHICK:0.4);", "(HUMAN:0.1,((MOUSE:0.2,RAT:0.3):0.05,CHICK:0.4))",
         false},
        {"IQ-TREE: two support values and exponent lengths",
         "(HUMAN:1e-06,(MOUSE:2E-3,RAT:0.3)95.2/88:1.5e-02,CHICK:0.4);",
         "(HUMAN:1e-06,((MOUSE:0.002,RAT:0.3):0.015,CHICK:0.4))", false},
        {"FastTree: fractional support", "(HUMAN:0.1,(MOUSE:0.2,RAT:0.3)0.950:0.05,CHICK:0.4);\n",
         "(HUMAN:0.1,((MOUSE:0.2,RAT:0.3):0.05,CHICK:0.4))", false},
        {"ASTRAL: rooted, support without lengths at the leaves", "((HUMAN,MOUSE)1:0.5,(RAT,CHICK)0.9:1.2);",
         "((HUMAN,MOUSE):0.5,(RAT,CHICK):1.2)", true},
        {"NHX comments, also two in a row", "((a:0.1[&&NHX:S=a],b[&&NHX:S=b][x])[&&NHX:B=100]:2,c)[&&NHX:D=N];",
         "((a:0.1,b):2,c)", true},
        {"names of any characters but the delimiters",
         "((g1|HUMAN,BRCA1_Homo.sapiens-2),\"x\"/y#z&);", "((g1|HUMAN,BRCA1_Homo.sapiens-2),\"x\"/y#z&)", true},
        {"quoted names, with '' inside", "(('it''s a b',' '),'(,):;[]');", "((it's a b, ),(,):;[])", true},
        {"a label that is no number stays", "((a,b)Primates,(c,d)95x);", "((a,b)Primates,(c,d)95x)", true},
        {"a quoted number stays a name", "((a,b)'95',c);", "((a,b)95,c)", true},
        {"blanks and line breaks between parts", " ( ( a : 1 ,\r\n b ) , c ) ;", "((a:1,b),c)", true},
        {"[&U] marks a tree unrooted", "[note][&U]((a,b),c);", "((a,b),c)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RandomSequence random(1);
        const Read read = readAll(species + c.text, false, random);
        // The checks below index both shapes, so a wrong count has to stop the test here.
        ASSERT_EQ(read.shapes.size(), 2u);
        EXPECT_EQ(read.shapes[0], "((HUMAN,MOUSE),CHICK)");
        EXPECT_EQ(read.shapes[1], c.gene);
        EXPECT_EQ(read.rooted[1], c.rooted);
    }
}

// A root of three children makes an unrooted gene tree and draws nothing;
// in the species tree, or marked [&R], it is a node to resolve at random.
TEST(StandardNewick, RootOfThreeChildren)
{
    {
        RandomSequence random(7);
        // The state is taken before reading, so that an equal state afterwards shows that joining
        // b and c took no draw.
        const uint32_t before = random.currentState();
        const Read read = readAll("((a,b),c);\n(a,b,c);\n", false, random);
        EXPECT_EQ(read.shapes[1], "(a,(b,c))");
        EXPECT_FALSE(read.rooted[1]);
        EXPECT_EQ(random.currentState(), before);
    }
    struct Case {
        const char* text;
        const char* warning;
    };
    // Column 9 is the second comma of [&R](a,b,c), the place where a third child shows up.
    const Case cases[] = {
        {"((a,b),c);\n[&R](a,b,c);\n", "WARNING: multifurcation detected at line 2 column 9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RandomSequence random(7);
        const uint32_t before = random.currentState();
        testing::internal::CaptureStderr();
        const Read read = readAll(c.text, false, random);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_NE(random.currentState(), before);
        EXPECT_TRUE(read.rooted[0]);
        EXPECT_TRUE(read.rooted[1]);
    }
}

TEST(StandardNewick, GeneTreeOfOneLeafAndLengthsBelowZero)
{
    RandomSequence random(1);
    // The lone leaves come after the species tree, since "a;" in first place is an error.
    const Read read = readAll("((a,b),c);\na;\n'b c':0.5;\n[&U] c ;\n((a:-1,b),c:-2);\n", true, random);
    EXPECT_EQ(read.shapes, (std::vector<std::string>{"((a,b),c)", "a", "b c:0.5", "c", "((a:-1,b),c:-2)"}));
    // The default is unrooted here, yet the species tree and the three single leaves count as
    // rooted, even the one marked [&U]. The last tree has three leaves and takes the default.
    EXPECT_EQ(read.rooted, (std::vector<bool>{true, true, true, true, false}));
}

TEST(StandardNewick, GeneTreesUnrootedByDefaultUnlessMarkedRooted)
{
    RandomSequence random(1);
    const Read read = readAll("((a,b),c);\n((a,b),c);\n[&R]((a,b),c);\n[&U]((a,b),c);\n", true, random);
    // In order: the species tree ignores the default, the second tree takes it, [&R] overrides it
    // and [&U] agrees with it.
    EXPECT_EQ(read.rooted, (std::vector<bool>{true, false, true, false}));
}

// Inner labels that are numbers are support values and give no name: the
// species node gets a generated name, the gene node none.
TEST(StandardNewick, SupportValuesAreNoNames)
{
    for (const char* label : {"95", "0.95", ".5", "1e-3", "95/100", "95.2/88", "100/0.9/88"})
        EXPECT_TRUE(isSupportValue(label)) << label;
    // Each part between slashes needs digits of its own, which rules out /95, 95/ and 95//88; a
    // sign or an exponent without digits is refused as well.
    for (const char* label : {"", "95x", "x95", "/95", "95/", "1e", "-1", "1.2.3", "95//88", "n3"})
        EXPECT_FALSE(isSupportValue(label)) << label;
}

TEST(StandardNewick, ByteOrderMarkAtTheStartIsSkipped)
{
    RandomSequence random(1);
    EXPECT_EQ(readAll("\xEF\xBB\xBF((a,b),c);", false, random).shapes, std::vector<std::string>{"((a,b),c)"});
    // Elsewhere the bytes are part of a name.
    const Read inside = readAll("((a,\xEF\xBB\xBF" "b),c);", false, random);
    // The literal is split before b because b is a hex digit and would otherwise be read into the
    // \xBF escape.
    EXPECT_EQ(inside.shapes, std::vector<std::string>{"((a,\xEF\xBB\xBF" "b),c)"});
}

TEST(StandardNewick, NothingButBlanksAndCommentsIsNoTree)
{
    // Input that ends before a tree begins makes the first read return false and is no error,
    // unlike an end inside a tree.
    for (const char* text : {"", "  \n", "[x][y]\n", "\xEF\xBB\xBF"}) {
        RandomSequence random(1);
        EXPECT_TRUE(readAll(text, false, random).shapes.empty()) << text;
    }
}

TEST(StandardNewick, ErrorsNameThePlace)
{
    struct Case {
        const char* text;
        const char* err;
    };
    // Columns count from 1. Number errors point to where the value should begin, past blanks and
    // comments: in ((a: [c] 1.2.3 that is column 10. Unclosed quotes and comments are reported
    // just after the end of the text instead, so the quote case with its 21 characters gives
    // column 22. 0x10 and inf are refused although strtod would take them.
    const Case cases[] = {
        {"((a,b),c)", "unexpected end in the tree expression line 1 column 10"},
        {"((a,b),c);((a,'b),c);", "unclosed quote in the tree expression line 1 column 22"},
        {"((a,b),c)[x", "unclosed comment in the tree expression line 1 column 12"},
        {"((a:1e,b),c);", "cannot read numeric value at line 1 column 5"},
        {"((a:abc,b),c);", "cannot read numeric value at line 1 column 5"},
        {"((a:0x10,b),c);", "cannot read numeric value at line 1 column 5"},
        {"((a:inf,b),c);", "cannot read numeric value at line 1 column 5"},
        {"((a: [c] 1.2.3,b),c);", "cannot read numeric value at line 1 column 10"},
        {"((a:,b),c);", "cannot read numeric value at line 1 column 5"},
        {"((a,b),c)d e;", "missing ';' in tree expression line 1 column 12"},
        {"((a,b)c d);", "missing ')' in input tree expression line 1 column 9"},
        {"a;", "problem in the tree expression line 1 column 1"},
        // A species tree written unrooted, or with a length below zero; gene trees may be both.
        {"(a,b,c);\n((a,b),c);\n", "the species tree is unrooted (its root has 3 children); root it first, for example at an outgroup"},
        {"((a,b),c,d,e);", "the species tree is unrooted (its root has 4 children); root it first, for example at an outgroup"},
        {"((a:1,b:-0.5),c);", "the species tree has a branch length below zero at line 1 column 9"},
        {"((a,b),c:-1e-9);", "the species tree has a branch length below zero at line 1 column 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RandomSequence random(1);
        // The text is compared whole, prefix and line end included, so a changed wording or column
        // fails.
        EXPECT_EQ(errorTextOf([&] { readAll(c.text, false, random); }), std::string("ERROR: ") + c.err + "\n");
    }
}

}  // namespace
