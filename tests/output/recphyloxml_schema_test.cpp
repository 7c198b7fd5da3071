// The project's schema of the recPhyloXML documents (tests/data/recphyloxml):
// it accepts what dtlrec writes, including the documents of runs that end
// early, and rejects documents with a wrong element, a missing required
// attribute, a wrong shape or an event at a species node that does not exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "output/outputs_files.h"

namespace {

// The example of docs/outputs.md: a duplication with a loss in tree 1, a transfer in tree 2.
const std::string kTrees = "((a,b),c);\n((a,a),c);\n[&U]((a,c),(b,c));\n";

// A document written to a temporary file, checked against the schema.
std::string problemsOf(const std::string& document)
{
    const std::string dir = makeTempDir();
    const std::string path = dir + "/document.xml";
    std::ofstream(path, std::ios::binary) << document;
    const std::string problems = schemaProblems(path);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return problems;
}

struct Breakage {
    const char* what;
    std::string from, to;  // every occurrence of from (at least one) is replaced by to
};

class RecPhyloXmlSchema : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = schemaCheckUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        ASSERT_TRUE(std::filesystem::exists(schemaPath())) << "no schema at " << schemaPath();
    }
};

}  // namespace

TEST_F(RecPhyloXmlSchema, RejectsBrokenDocuments)
{
    const OutputRun run({"-q", "--seed", "1"}, kTrees);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    const std::string& good = run.files.xml;
    // The document itself passes, so each rejection below is the breakage's.
    ASSERT_EQ(problemsOf(good), "");

    const std::string loss = "<clade><name>loss</name><eventsRec><loss speciesLocation=\"b\"/></eventsRec></clade>";
    const std::string transferred =
        "<transferBack destinationSpecies=\"c\"/><leaf speciesLocation=\"c\" geneName=\"c\"/>";
    const Breakage breakages[] = {
        {"unknown event element", "<duplication speciesLocation=\"a\"/>", "<dupl speciesLocation=\"a\"/>"},
        {"unknown element beside the event", "<duplication speciesLocation=\"a\"/>",
         "<duplication speciesLocation=\"a\"/><note/>"},
        {"unknown attribute", "<duplication speciesLocation=\"a\"/>", "<duplication speciesLocation=\"a\" when=\"1\"/>"},
        {"unknown element in the species tree", "<clade><name>c</name></clade>",
         "<clade><name>c</name><note>1</note></clade>"},
        // A families run gives species clades their branch lengths: numbers.
        {"branch length that is no number", "<clade><name>c</name></clade>",
         "<clade><name>c</name><branch_length>x</branch_length></clade>"},
        {"branch length after the children", "<clade><name>b</name></clade>\n        </clade>",
         "<clade><name>b</name></clade>\n        <branch_length>1</branch_length></clade>"},
        {"loss without speciesLocation", "<loss speciesLocation=\"b\"/>", "<loss/>"},
        {"speciation without speciesLocation", "<speciation speciesLocation=\"n1\"/>", "<speciation/>"},
        {"branchingOut without speciesLocation", "<branchingOut speciesLocation=\"b\"/>", "<branchingOut/>"},
        {"leaf without speciesLocation", "<leaf speciesLocation=\"a\" geneName=\"a\"/>", "<leaf geneName=\"a\"/>"},
        {"leaf without geneName", "<leaf speciesLocation=\"a\" geneName=\"a\"/>", "<leaf speciesLocation=\"a\"/>"},
        {"transferBack without destinationSpecies", "<transferBack destinationSpecies=\"c\"/>", "<transferBack/>"},
        {"event at no species node", "<duplication speciesLocation=\"a\"/>", "<duplication speciesLocation=\"x\"/>"},
        {"loss at no species node", "<loss speciesLocation=\"b\"/>", "<loss speciesLocation=\"n3\"/>"},
        {"transfer to no species node", "<transferBack destinationSpecies=\"c\"/>",
         "<transferBack destinationSpecies=\"c2\"/>"},
        {"two species nodes of one name", "<clade><name>b</name></clade>", "<clade><name>a</name></clade>"},
        {"empty name", "<name>loss</name>", "<name></name>"},
        {"phylogeny without rooted", "<phylogeny rooted=\"true\">", "<phylogeny>"},
        {"phylogeny not rooted", "<phylogeny rooted=\"true\">", "<phylogeny rooted=\"false\">"},
        {"transferBack after the event", transferred,
         "<leaf speciesLocation=\"c\" geneName=\"c\"/><transferBack destinationSpecies=\"c\"/>"},
        {"transferBack before a loss", "<loss speciesLocation=\"b\"/>",
         "<transferBack destinationSpecies=\"b\"/><loss speciesLocation=\"b\"/>"},
        {"two events in one eventsRec", "<duplication speciesLocation=\"a\"/>",
         "<duplication speciesLocation=\"a\"/><speciation speciesLocation=\"a\"/>"},
        {"eventsRec without an event", "<eventsRec><duplication speciesLocation=\"a\"/></eventsRec>",
         "<eventsRec></eventsRec>"},
        {"gene clade without eventsRec", "<eventsRec><leaf speciesLocation=\"c\" geneName=\"c\"/></eventsRec>", ""},
        {"gene clade with one child", loss, ""},
        {"gene clade with three children", loss, loss + loss},
        {"species clade with one child", "<clade><name>b</name></clade>",
         "<clade><name>b</name><clade><name>b2</name></clade></clade>"},
        {"no species tree", good.substr(good.find("<spTree>"), good.find("<recGeneTree>") - good.find("<spTree>")), ""},
        {"gene tree before the species tree", "<recPhylo>\n",
         "<recPhylo>\n" + good.substr(good.find("<recGeneTree>"), good.find("</recGeneTree>") + 14 - good.find("<recGeneTree>"))},
        {"other root element", "recPhylo>", "recPhyloXML>"},
    };
    for (const Breakage& breakage : breakages) {
        SCOPED_TRACE(breakage.what);
        std::string broken = good;
        size_t at = broken.find(breakage.from);
        ASSERT_NE(at, std::string::npos) << breakage.from;
        for (; at != std::string::npos; at = broken.find(breakage.from, at + breakage.to.size()))
            broken.replace(at, breakage.from.size(), breakage.to);
        const std::string problems = problemsOf(broken);
        // A validity error: the broken document is still well-formed XML.
        EXPECT_NE(problems.find("Schemas validity error"), std::string::npos) << problems << broken;
    }
}

// A run that fails after some gene trees keeps them in the document and adds
// a comment before the end; the schema accepts that, with trees or without.
TEST_F(RecPhyloXmlSchema, AcceptsTheDocumentsOfRunsThatEndEarly)
{
    const std::string comment = "<!-- The run ended early";
    for (const auto& [input, trees] : {std::pair<std::string, size_t>{"((a,b),c);\n(a,b);\n(a,a);\n", 1},
                                       std::pair<std::string, size_t>{"((a,b),c);\n(a,a);\n(a,b);\n", 0}}) {
        SCOPED_TRACE(input);
        // No reconciliation of (a,a) is cheaper than the unreachable mark.
        const OutputRun run({"-q", "--seed", "1", "--threads", "1", "-D=2000000000"}, input);
        ASSERT_EQ(run.run.status, 1);
        const std::string& xml = run.files.xml;
        size_t count = 0;
        for (size_t at = xml.find("<recGeneTree>"); at != std::string::npos; at = xml.find("<recGeneTree>", at + 1)) ++count;
        EXPECT_EQ(count, trees);
        ASSERT_NE(xml.find(comment), std::string::npos) << xml;
        EXPECT_EQ(schemaProblems(run.xmlPath()), "") << xml;
    }
    // Comments elsewhere, too.
    const OutputRun run({"-q", "--seed", "1"}, kTrees);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    std::string xml = run.files.xml;
    for (const char* before : {"<spTree>", "<eventsRec>", "<name>", "</clade>", "<leaf "})
        xml.insert(xml.find(before), "<!-- a comment -->");
    EXPECT_EQ(problemsOf(xml), "") << xml;
}
