// The output writers on reconciliations made by hand: one fixture per event
// kind and per shape of loss chain, with the exact recPhyloXML clades, and
// the table rows of the events, the transfers and the counts per species.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/event_tables.h"
#include "output/RecPhyloXmlWriter.h"
#include "output/SpeciesCounts.h"
#include "output/outputs_hand_made.h"

namespace {

// The line break at the end lets a fixture append its gene tree directly as the second tree of the
// input.
const std::string kThreeSpecies = "((A,B)AB,C)R;\n";
// The extra level ABC makes loss chains of two possible: from R down to A the way passes ABC and
// AB.
const std::string kFourSpecies = "(((A,B)AB,C)ABC,D)R;\n";

// The fields left out keep their defaults, no transferred child and no losses.
HandMadeNode leafIn(const std::string& species) { return {LeafEvent, species}; }
// losses is the sum over the chains to both children, such as 3 for chains of two and one.
// HandMade copies it without checking it against the mapping; CladesAndLossCount does that by
// counting loss clades.
HandMadeNode event(EventKind kind, const std::string& species, int losses = 0) { return {kind, species, -1, losses}; }
// The node itself is mapped to the donor. The recipient follows from the species of child 0 or 1,
// whichever is transferred, and losses can only come from the child that stays.
HandMadeNode transfer(const std::string& donor, int transferred, int losses = 0)
{
    return {TransferEvent, donor, transferred, losses};
}

// The clade of a gene leaf on one line with its line break but no indentation, which the fixtures
// put in front. A transferBack has to stand before the leaf element, inside the same eventsRec.
std::string leaf(const std::string& gene, const std::string& species, const std::string& transferBack = "")
{
    return "<clade><name>" + gene + "</name><eventsRec>" + transferBack + "<leaf speciesLocation=\"" + species +
           "\" geneName=\"" + gene + "\"/></eventsRec></clade>\n";
}
// A lost lineage has no gene, so the clade is named "loss" and only the species tells one from
// another.
std::string lossIn(const std::string& species)
{
    return "<clade><name>loss</name><eventsRec><loss speciesLocation=\"" + species + "\"/></eventsRec></clade>\n";
}
// An element without a clade or line break of its own, for use inside the eventsRec of the
// transferred child.
std::string back(const std::string& species) { return "<transferBack destinationSpecies=\"" + species + "\"/>"; }

struct XmlCase {
    // Serves as the test's suffix and as the key for xmlCase, so it must be unique and made of
    // letters and digits.
    std::string name;
    std::string input;  // species tree and gene tree
    // Leaves take part in the numbering of inner nodes: in (((a1,c1),a2),(b1,d1)) the three leaves
    // of the left subtree use up 4 to 6, so the right inner node is m7.
    std::map<std::string, HandMadeNode> nodes;
    std::string clades;  // the gene tree's clades, from indentation 0
};

// gtest finds this overload through the type's namespace and shows the case's name when it prints
// a parameter.
void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

// Each species node that a lineage passes without a gene node of its own gives a "-path" clade
// with a speciation, which holds a loss in one species child and the continuing lineage in the
// other, in species child order. In SpeciationLossChainOfOne b1 comes from R through AB to B, so A
// is lost and its clade stands before b1. The strings above must stay defined before this table,
// as globals of one source file are initialised in order of definition.
const std::vector<XmlCase> kXmlCases = {
    {"Speciation", kThreeSpecies + "((a1,b1),c1);",
     {{"a1", leafIn("A")}, {"b1", leafIn("B")}, {"c1", leafIn("C")}, {"m2", event(SpeciationEvent, "AB")},
      {"m1", event(SpeciationEvent, "R")}},
     "<clade><name>m1</name><eventsRec><speciation speciesLocation=\"R\"/></eventsRec>\n"
     "  <clade><name>m2</name><eventsRec><speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "    " + leaf("a1", "A") +
     "    " + leaf("b1", "B") +
     "  </clade>\n"
     "  " + leaf("c1", "C") +
     "</clade>\n"},
    // The example of the format's description: the way continues in the
    // second child, so the loss clade comes first.
    {"SpeciationLossChainOfOne", kThreeSpecies + "(b1,c1);",
     {{"b1", leafIn("B")}, {"c1", leafIn("C")}, {"m1", event(SpeciationEvent, "R", 1)}},
     "<clade><name>m1</name><eventsRec><speciation speciesLocation=\"R\"/></eventsRec>\n"
     "  <clade><name>AB-path</name><eventsRec><speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "    " + lossIn("A") +
     "    " + leaf("b1", "B") +
     "  </clade>\n"
     "  " + leaf("c1", "C") +
     "</clade>\n"},
    // Gene child 0 goes to species child 1; the chain starts below ABC's parent.
    {"SpeciationLossChainOfTwo", kFourSpecies + "(d1,a1);",
     {{"d1", leafIn("D")}, {"a1", leafIn("A")}, {"m1", event(SpeciationEvent, "R", 2)}},
     "<clade><name>m1</name><eventsRec><speciation speciesLocation=\"R\"/></eventsRec>\n"
     "  " + leaf("d1", "D") +
     "  <clade><name>ABC-path</name><eventsRec><speciation speciesLocation=\"ABC\"/></eventsRec>\n"
     "    <clade><name>AB-path</name><eventsRec><speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "      " + leaf("a1", "A") +
     "      " + lossIn("B") +
     "    </clade>\n"
     "    " + lossIn("C") +
     "  </clade>\n"
     "</clade>\n"},
    {"Duplication", kThreeSpecies + "(a1,a2);",
     {{"a1", leafIn("A")}, {"a2", leafIn("A")}, {"m1", event(DuplicationEvent, "A")}},
     "<clade><name>m1</name><eventsRec><duplication speciesLocation=\"A\"/></eventsRec>\n"
     "  " + leaf("a1", "A") +
     "  " + leaf("a2", "A") +
     "</clade>\n"},
    // A duplication leaves both children in its own species node: chains of
    // two and one, the first one starting at ABC itself.
    {"DuplicationLossChains", kFourSpecies + "(a1,c1);",
     {{"a1", leafIn("A")}, {"c1", leafIn("C")}, {"m1", event(DuplicationEvent, "ABC", 3)}},
     "<clade><name>m1</name><eventsRec><duplication speciesLocation=\"ABC\"/></eventsRec>\n"
     "  <clade><name>ABC-path</name><eventsRec><speciation speciesLocation=\"ABC\"/></eventsRec>\n"
     "    <clade><name>AB-path</name><eventsRec><speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "      " + leaf("a1", "A") +
     "      " + lossIn("B") +
     "    </clade>\n"
     "    " + lossIn("C") +
     "  </clade>\n"
     "  <clade><name>ABC-path</name><eventsRec><speciation speciesLocation=\"ABC\"/></eventsRec>\n"
     "    " + lossIn("AB") +
     "    " + leaf("c1", "C") +
     "  </clade>\n"
     "</clade>\n"},
    {"Transfer", kThreeSpecies + "(a1,c1);",
     {{"a1", leafIn("A")}, {"c1", leafIn("C")}, {"m1", transfer("A", 1)}},
     "<clade><name>m1</name><eventsRec><branchingOut speciesLocation=\"A\"/></eventsRec>\n"
     "  " + leaf("a1", "A") +
     "  " + leaf("c1", "C", back("C")) +
     "</clade>\n"},
    // The transferred child's own event follows its transferBack.
    {"TransferredInnerNode", kFourSpecies + "((a1,b1),d1);",
     {{"a1", leafIn("A")}, {"b1", leafIn("B")}, {"d1", leafIn("D")}, {"m2", event(SpeciationEvent, "AB")},
      {"m1", transfer("D", 0)}},
     "<clade><name>m1</name><eventsRec><branchingOut speciesLocation=\"D\"/></eventsRec>\n"
     "  <clade><name>m2</name><eventsRec>" + back("AB") + "<speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "    " + leaf("a1", "A") +
     "    " + leaf("b1", "B") +
     "  </clade>\n"
     "  " + leaf("d1", "D") +
     "</clade>\n"},
    {"TransferStayingChildChainOfOne", kFourSpecies + "(c1,d1);",
     {{"c1", leafIn("C")}, {"d1", leafIn("D")}, {"m1", transfer("ABC", 1, 1)}},
     "<clade><name>m1</name><eventsRec><branchingOut speciesLocation=\"ABC\"/></eventsRec>\n"
     "  <clade><name>ABC-path</name><eventsRec><speciation speciesLocation=\"ABC\"/></eventsRec>\n"
     "    " + lossIn("AB") +
     "    " + leaf("c1", "C") +
     "  </clade>\n"
     "  " + leaf("d1", "D", back("D")) +
     "</clade>\n"},
    {"TransferStayingChildChainOfTwo", kFourSpecies + "(d1,a1);",
     {{"d1", leafIn("D")}, {"a1", leafIn("A")}, {"m1", transfer("ABC", 0, 2)}},
     "<clade><name>m1</name><eventsRec><branchingOut speciesLocation=\"ABC\"/></eventsRec>\n"
     "  " + leaf("d1", "D", back("D")) +
     "  <clade><name>ABC-path</name><eventsRec><speciation speciesLocation=\"ABC\"/></eventsRec>\n"
     "    <clade><name>AB-path</name><eventsRec><speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "      " + leaf("a1", "A") +
     "      " + lossIn("B") +
     "    </clade>\n"
     "    " + lossIn("C") +
     "  </clade>\n"
     "</clade>\n"},
    // Chains under several gene nodes of one tree, one below a transfer's
    // recipient.
    {"ChainsBelowEveryKind", kFourSpecies + "(((a1,c1),a2),(b1,d1));",
     {{"a1", leafIn("A")}, {"c1", leafIn("C")}, {"a2", leafIn("A")}, {"b1", leafIn("B")}, {"d1", leafIn("D")},
      {"m3", event(SpeciationEvent, "ABC", 1)}, {"m2", event(DuplicationEvent, "ABC", 2)},
      {"m7", transfer("D", 0)}, {"m1", event(SpeciationEvent, "R")}},
     "<clade><name>m1</name><eventsRec><speciation speciesLocation=\"R\"/></eventsRec>\n"
     "  <clade><name>m2</name><eventsRec><duplication speciesLocation=\"ABC\"/></eventsRec>\n"
     "    <clade><name>m3</name><eventsRec><speciation speciesLocation=\"ABC\"/></eventsRec>\n"
     "      <clade><name>AB-path</name><eventsRec><speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "        " + leaf("a1", "A") +
     "        " + lossIn("B") +
     "      </clade>\n"
     "      " + leaf("c1", "C") +
     "    </clade>\n"
     "    <clade><name>ABC-path</name><eventsRec><speciation speciesLocation=\"ABC\"/></eventsRec>\n"
     "      <clade><name>AB-path</name><eventsRec><speciation speciesLocation=\"AB\"/></eventsRec>\n"
     "        " + leaf("a2", "A") +
     "        " + lossIn("B") +
     "      </clade>\n"
     "      " + lossIn("C") +
     "    </clade>\n"
     "  </clade>\n"
     "  <clade><name>m7</name><eventsRec><branchingOut speciesLocation=\"D\"/></eventsRec>\n"
     "    " + leaf("b1", "B", back("B")) +
     "    " + leaf("d1", "D") +
     "  </clade>\n"
     "</clade>\n"},
};

// Counts the places where part begins. The search resumes one character after each hit, which
// makes no difference for the tags counted here, as they cannot overlap themselves.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class RecPhyloXmlCases : public testing::TestWithParam<XmlCase> {};

// Writes each fixture's tree and compares the whole text, then checks the losses twice: their
// total against the number given in the fixture, and their species against SpeciesCounts.
TEST_P(RecPhyloXmlCases, CladesAndLossCount)
{
    const XmlCase& c = GetParam();
    HandMade made(c.input, c.nodes);
    RecPhyloXmlWriter writer(*made.species);
    TextOutput sink;
    writer.appendTree(sink, made.tree, made.layout);
    const std::string& out = sink.text;
    // The fixtures start at indentation 0, while the clades stand three levels deep in the
    // document at two blanks each, hence 6.
    EXPECT_EQ(out, "  <recGeneTree>\n    <phylogeny rooted=\"true\">\n" + indentLines(c.clades, 6) +
                       "    </phylogeny>\n  </recGeneTree>\n");
    // For DuplicationLossChains both sides are 3: the losses in B, C and AB. The blank after
    // "<loss" limits the match to the element with its attribute.
    EXPECT_EQ(occurrences(out, "<loss "), static_cast<size_t>(made.tree.losses));

    // The counts per species see the same loss chains.
    SpeciesCounts counts(*made.species);
    // SpeciesCounts gets the tree without the written text, so its losses are a second result to
    // compare with.
    counts.add(made.tree);
    // Going species by species catches a loss booked in the wrong place, which the total would
    // miss. The closing quote in the pattern keeps "A" from also matching "AB".
    for (int s = 0; s < made.species->size(); ++s)
        EXPECT_EQ(counts.counts[s].losses,
                  occurrences(out, "<loss speciesLocation=\"" + made.species->names[s] + "\"/>"))
            << made.species->names[s];
}

// The last argument names each test after its case, so a single fixture can be selected with a
// gtest filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, RecPhyloXmlCases, testing::ValuesIn(kXmlCases),
                         [](const testing::TestParamInfo<XmlCase>& info) { return info.param.name; });

// The name must be in kXmlCases, as the search result is dereferenced without a check. The
// reference points into that table and stays valid for the whole run.
const XmlCase& xmlCase(const std::string& name)
{
    return *std::find_if(kXmlCases.begin(), kXmlCases.end(), [&](const XmlCase& c) { return c.name == name; });
}

TEST(RecPhyloXml, DocumentHoldsTheSpeciesTreeInChildOrder)
{
    // HandMade needs a complete gene tree with an event for every node, though only the species
    // tree is written here.
    HandMade made(kFourSpecies + "(a1,d1);", {{"a1", leafIn("A")}, {"d1", leafIn("D")}, {"m1", event(SpeciationEvent, "R", 2)}});
    RecPhyloXmlWriter writer(*made.species);
    std::string out;
    // The start already closes spTree, so start and end alone make a complete document; the gene
    // trees go between the two calls.
    writer.appendStart(out);
    RecPhyloXmlWriter::appendEnd(out);
    EXPECT_EQ(out,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<recPhylo>\n"
              "  <spTree>\n"
              "    <phylogeny rooted=\"true\">\n"
              "      <clade><name>R</name>\n"
              "        <clade><name>ABC</name>\n"
              "          <clade><name>AB</name>\n"
              "            <clade><name>A</name></clade>\n"
              "            <clade><name>B</name></clade>\n"
              "          </clade>\n"
              "          <clade><name>C</name></clade>\n"
              "        </clade>\n"
              "        <clade><name>D</name></clade>\n"
              "      </clade>\n"
              "    </phylogeny>\n"
              "  </spTree>\n"
              "</recPhylo>\n");
}

TEST(RecPhyloXml, NamesAreEscaped)
{
    // Quoted names may hold what XML must escape; either quote sign ends a
    // quoted name, so quotes themselves cannot occur.
    HandMade made("('A&B','<C>')'R\tx';\n('g&1','g<2>');",
                  {{"g&1", leafIn("A&B")}, {"g<2>", leafIn("<C>")}, {"m1", event(SpeciationEvent, "R\tx")}});
    // The fixture maps its nodes by the raw names, because speciesAt compares them with the names
    // as read. Escapes appear only in what the writer puts out.
    RecPhyloXmlWriter writer(*made.species);
    TextOutput sink;
    // Start and tree go into the same text, so the checks below reach species names both as clade
    // names and as attribute values.
    writer.appendStart(sink.text);
    writer.appendTree(sink, made.tree, made.layout);
    const std::string& out = sink.text;
    EXPECT_NE(out.find("<clade><name>R&#9;x</name>\n"), std::string::npos) << out;
    EXPECT_NE(out.find("<clade><name>A&amp;B</name></clade>"), std::string::npos) << out;
    EXPECT_NE(out.find("<clade><name>m1</name><eventsRec><speciation speciesLocation=\"R&#9;x\"/></eventsRec>"),
              std::string::npos)
        << out;
    // A gene leaf's name is written twice, as the clade's name and as geneName, and both places
    // have to be escaped.
    EXPECT_NE(out.find("<clade><name>g&lt;2&gt;</name><eventsRec><leaf speciesLocation=\"&lt;C&gt;\" "
                       "geneName=\"g&lt;2&gt;\"/></eventsRec></clade>"),
              std::string::npos)
        << out;
}

TEST(RecPhyloXml, DeepTreeIsWrittenWithBoundedIndentation)
{
    // A caterpillar of 100,000 leaves, every inner node a duplication in A.
    const int leaves = 100000;
    // A binary tree with n leaves has n - 1 inner nodes, and here all their parentheses open at
    // the front; each pass of the loop below adds a leaf and closes one. Three leaves would give
    // ((a1,a2),a3).
    std::string gene(leaves - 1, '(');
    std::map<std::string, HandMadeNode> nodes;
    gene += "a1";
    nodes["a1"] = leafIn("A");
    auto label = [](const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); };
    for (int i = 2; i <= leaves; ++i) {
        gene.append(",").append(label("a", i)).append(")");
        nodes[label("a", i)] = leafIn("A");
    }
    // The reader numbers the caterpillar's inner nodes from the root down, the leaves after them.
    for (int i = 1; i < leaves; ++i) nodes[label("m", i)] = event(DuplicationEvent, "A");
    // HandMade walks the tree with a stack of its own, so the depth of nearly 100,000 does not use
    // up the call stack.
    HandMade made("(A,B)R;\n" + gene + ";", nodes);
    RecPhyloXmlWriter writer(*made.species);
    TextOutput sink;
    writer.appendTree(sink, made.tree, made.layout);
    const std::string& out = sink.text;
    // 100,000 leaves and 99,999 inner nodes make 199,999 clades. With every node in A there are no
    // loss chains that would add more.
    EXPECT_EQ(occurrences(out, "<clade>"), static_cast<size_t>(2 * leaves - 1));
    EXPECT_EQ(occurrences(out, "</clade>"), static_cast<size_t>(2 * leaves - 1));
    EXPECT_EQ(occurrences(out, "<duplication "), static_cast<size_t>(leaves - 1));
    size_t longest = 0;
    // Measures each line up to its line break; the output ends with one, as the fixtures above
    // require.
    for (size_t start = 0, end; start < out.size(); start = end + 1) {
        end = out.find('\n', start);
        longest = std::max(longest, end - start);
    }
    // At two blanks per level the deepest lines would hold nearly 200,000 blanks, and the size of
    // the output would grow with the square of the depth.
    EXPECT_LT(longest, 200u);
}

TEST(EventTables, EventRowsInReportOrder)
{
    const XmlCase& c = xmlCase("TransferredInnerNode");
    // Tree number 3 and the rooting flag differ from HandMade's defaults, so the first and last
    // columns show that both are passed on.
    HandMade made(c.input, c.nodes, 3, true);
    TextOutput out;
    // The caller adds the header, once, because appendEventRows writes rows only and may be called
    // for many trees.
    out.text = kEventsHeader;
    // The rows follow tree.nodes, children before their parent. Only the transfer m1 fills the
    // recipient column: its child 0, m2, is mapped to AB.
    appendEventRows(out, made.tree, *made.species);
    EXPECT_EQ(out.text,
              "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted\n"
              "3\ta1\tleaf\tA\t\ta1\ta1\t0\tyes\n"
              "3\tb1\tleaf\tB\t\tb1\tb1\t0\tyes\n"
              "3\tm2\tspeciation\tAB\t\ta1\tb1\t0\tyes\n"
              "3\td1\tleaf\tD\t\td1\td1\t0\tyes\n"
              "3\tm1\ttransfer\tD\tAB\ta1\td1\t0\tyes\n");
}

// The losses of a row belong to the chains directly below that node, not to its whole subtree. m3
// loses B on the way to a1, which gives 1; m2 loses C and B on the way to a2, which gives 2 and
// leaves out m3's loss.
TEST(EventTables, EventRowsCarryTheLossesBelowEachNode)
{
    const XmlCase& c = xmlCase("ChainsBelowEveryKind");
    HandMade made(c.input, c.nodes);
    TextOutput out;
    appendEventRows(out, made.tree, *made.species);
    EXPECT_EQ(out.text,
              "1\ta1\tleaf\tA\t\ta1\ta1\t0\tno\n"
              "1\tc1\tleaf\tC\t\tc1\tc1\t0\tno\n"
              "1\tm3\tspeciation\tABC\t\ta1\tc1\t1\tno\n"
              "1\ta2\tleaf\tA\t\ta2\ta2\t0\tno\n"
              "1\tm2\tduplication\tABC\t\ta1\ta2\t2\tno\n"
              "1\tb1\tleaf\tB\t\tb1\tb1\t0\tno\n"
              "1\td1\tleaf\tD\t\td1\td1\t0\tno\n"
              "1\tm7\ttransfer\tD\tB\tb1\td1\t0\tno\n"
              "1\tm1\tspeciation\tR\t\ta1\td1\t0\tno\n");
}

// One row per transfer, described by the subtree that moves: its number of leaves and its first
// and last leaf.
TEST(EventTables, TransferRowsCountTheCarriedLeavesAndNameTheOuterOnes)
{
    struct Row {
        const char* fixture;
        const char* rows;
    };
    // In the first fixture m2 moves with a1 and b1, hence 2 leaves; the next two move a single
    // leaf, which is then both first and last. The last fixture has no transfer and must give no
    // text at all.
    for (const Row& row : {Row{"TransferredInnerNode", "1\tm1\tD\tAB\t2\ta1\tb1\n"},
                           Row{"TransferStayingChildChainOfOne", "1\tm1\tABC\tD\t1\td1\td1\n"},
                           Row{"ChainsBelowEveryKind", "1\tm7\tD\tB\t1\tb1\tb1\n"}, Row{"DuplicationLossChains", ""}}) {
        SCOPED_TRACE(row.fixture);
        const XmlCase& c = xmlCase(row.fixture);
        HandMade made(c.input, c.nodes);
        TextOutput out;
        // The layout has to come from the same tree, as HandMade builds it from that tree's node
        // list.
        appendTransferRows(out, made.tree, made.layout, *made.species);
        EXPECT_EQ(out.text, row.rows);
    }
}

TEST(EventTables, TransferOfASubtreeAfterOthers)
{
    // The carried subtree is child 1 of a node whose child 0 holds leaves of its own.
    HandMade made(kFourSpecies + "(a1,((c1,c2),d1));",
                  {{"a1", leafIn("A")}, {"c1", leafIn("C")}, {"c2", leafIn("C")}, {"d1", leafIn("D")},
                   {"m4", event(DuplicationEvent, "C")}, {"m3", transfer("C", 1, 0)}, {"m1", transfer("A", 1, 0)}});
    TextOutput out;
    out.text = kTransfersHeader;
    // The transfers are nested. m3 sends only d1 to D, while m1 sends all of m3's subtree to C, so
    // its row counts c1, c2 and d1 and leaves out a1. m3 comes first because the rows are in
    // post-order.
    appendTransferRows(out, made.tree, made.layout, *made.species);
    EXPECT_EQ(out.text,
              "tree\tnode\tdonor\trecipient\tcarried_leaf_count\tcarried_left_leaf\tcarried_right_leaf\n"
              "1\tm3\tC\tD\t1\td1\td1\n"
              "1\tm1\tA\tC\t3\tc1\td1\n");
}

TEST(SpeciesCountsTable, SumsOverTreesInSpeciesOrder)
{
    const XmlCase& chains = xmlCase("ChainsBelowEveryKind");
    const XmlCase& transferred = xmlCase("TransferredInnerNode");
    HandMade first(chains.input, chains.nodes);
    HandMade second(transferred.input, transferred.nodes);
    // The counts are made for the first tree's species but also take the second tree, whose
    // species numbers come from its own copy. This works because both fixtures use kFourSpecies
    // and so number the species alike.
    SpeciesCounts counts(*first.species);
    counts.add(first.tree);
    counts.add(second.tree);
    std::string out;
    // Species passed on a loss chain do not count as speciations: AB has 1, from m2 of the second
    // tree, although two chains of the first tree run through it. B's two losses come from the
    // chains to a1 and a2, and D's two outgoing transfers come one from each tree. A species
    // without events still gets its row, and the root's parent is empty.
    counts.append(out);
    EXPECT_EQ(out,
              "species\tparent\tspeciations\tduplications\ttransfers_out\ttransfers_in\tlosses\tleaves\n"
              "R\t\t1\t0\t0\t0\t0\t0\n"
              "ABC\tR\t1\t1\t0\t0\t0\t0\n"
              "AB\tABC\t1\t0\t0\t1\t0\t0\n"
              "A\tAB\t0\t0\t0\t0\t0\t3\n"
              "B\tAB\t0\t0\t0\t1\t2\t2\n"
              "C\tABC\t0\t0\t0\t0\t1\t1\n"
              "D\tR\t0\t0\t2\t0\t0\t2\n");
}

}  // namespace
