// The machine-readable outputs of whole runs: each file agrees with the
// report of the same run, the recPhyloXML document passes the schema, and
// the files do not depend on -s or on the number of threads.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "e2e/e2e_case.h"
#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"
#include "output/outputs_files.h"

namespace {

using Row = std::vector<std::string>;

// Splits a tab-separated table into rows after checking its header. A wrong or missing header is
// recorded as a failure but does not stop the reading, so callers still check the sizes of what
// they get.
std::vector<Row> rowsOf(const std::string& table, const std::string& header)
{
    std::vector<Row> rows;
    std::istringstream lines(table);
    std::string line;
    if (!std::getline(lines, line) || line != header) ADD_FAILURE() << "header " << line;
    while (std::getline(lines, line)) {
        Row row;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t')) row.push_back(field);
        // getline yields no field after a final tab, so the empty last column is added by hand:
        // "x, tab, y, tab" would otherwise give two fields and not three. Empty fields in the
        // middle, such as the recipient of a leaf, are kept by getline itself.
        if (!line.empty() && line.back() == '\t') row.push_back("");
        rows.push_back(row);
    }
    return rows;
}

// Counts the places where part starts, moving on by one character, so overlapping matches count as
// well. Callers that look for a tag include the space after its name, which keeps a longer tag
// name with the same beginning out of the count.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The recGeneTree elements of a document, in order.
std::vector<std::string> geneTreesOf(const std::string& xml)
{
    std::vector<std::string> trees;
    for (size_t at = xml.find("<recGeneTree>"); at != std::string::npos;) {
        // A piece runs from the opening tag up to its closing tag, without the latter. If the
        // closing tag were absent, the piece would run to the end of the document and the next
        // search would find nothing, which ends the loop.
        const size_t end = xml.find("</recGeneTree>", at);
        trees.push_back(xml.substr(at, end - at));
        at = xml.find("<recGeneTree>", end);
    }
    return trees;
}

// Species name -> parent name ("" at the root), read from the nesting of the spTree clades.
std::map<std::string, std::string> speciesParents(const std::string& xml)
{
    // This works line by line and needs the layout the document is written in: at most one clade
    // opens on a line, and a leaf's clade closes on the line that opens it. For ((a,b)n2,c)n1, n1
    // and n2 are pushed, a and b get the parent n2, the lone closing tag pops n2, and c gets n1.
    std::map<std::string, std::string> parents;
    std::vector<std::string> open;
    std::istringstream lines(xml.substr(0, xml.find("</spTree>")));
    std::string line;
    const std::string start = "<clade><name>";
    while (std::getline(lines, line)) {
        const size_t at = line.find(start);
        if (at == std::string::npos) {
            if (line.find("</clade>") != std::string::npos) open.pop_back();
            continue;
        }
        const size_t nameEnd = line.find("</name>", at);
        const std::string name = line.substr(at + start.size(), nameEnd - at - start.size());
        parents[name] = open.empty() ? "" : open.back();
        // A clade that is still open at the end of its line has children on the next lines, so it
        // becomes their parent.
        if (line.find("</clade>", nameEnd) == std::string::npos) open.push_back(name);
    }
    return parents;
}

// Whether each reported tree was given unrooted, from the report's headers.
std::vector<bool> unrootedTrees(const std::string& report)
{
    std::vector<bool> unrooted;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(" ------------ Reconciliation for Gene Tree", 0) == 0)
            unrooted.push_back(line.find("(Unrooted)") != std::string::npos);
    return unrooted;
}

// Turns the kinds of the events table into the words of the report. Leaves are not listed because
// reportLine deals with them first; another kind makes at() throw, which fails the test.
const std::map<std::string, std::string> kReportKinds = {
    {"speciation", "Speciation"}, {"duplication", "Duplication"}, {"transfer", "Transfer"}};

// Events row fields.
enum { Tree, Node, Kind, Species, Recipient, LeftLeaf, RightLeaf, Losses, Rooted };

// Rebuilds the report's line from an events row, so the two outputs can be compared as text. The
// row of m5 in the small run below becomes "m5 = LCA[b, c]: Transfer, Mapping --> b, Recipient -->
// c".
std::string reportLine(const Row& row)
{
    if (row[Kind] == "leaf") return row[Node] + ": Leaf Node";
    std::string line = row[Node] + " = LCA[" + row[LeftLeaf] + ", " + row[RightLeaf] + "]: " + kReportKinds.at(row[Kind]) +
                       ", Mapping --> " + row[Species];
    if (row[Kind] == "transfer") line += ", Recipient --> " + row[Recipient];
    return line;
}

// What the events rows say about one species, added up over the gene trees of a run and later
// compared with that species' row in the species counts.
struct SpeciesTally {
    long long speciations = 0, duplications = 0, transfersOut = 0, transfersIn = 0, losses = 0, leaves = 0;
};

// Checks every file against the report of the same run.
void expectFilesAgreeWithReport(const std::string& report, const OutputFiles& files)
{
    const std::vector<ReportedTree> reported = parseReport(report);
    const std::vector<bool> unrooted = unrootedTrees(report);
    // Without this an unreadable report would pass, as the loops below would have nothing to
    // compare. A failed ASSERT leaves only this function; the calling test goes on with its next
    // input.
    ASSERT_FALSE(reported.empty());
    ASSERT_EQ(unrooted.size(), reported.size());

    const std::vector<std::string> xmlTrees = geneTreesOf(files.xml);
    ASSERT_EQ(xmlTrees.size(), reported.size());
    // The closing tag and its newline are 12 characters, so this holds only if the document ends
    // with them and was not cut short.
    EXPECT_EQ(files.xml.rfind("</recPhylo>\n"), files.xml.size() - 12);

    std::map<int, std::vector<Row>> eventsByTree;
    for (const Row& row : rowsOf(files.events, "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted")) {
        ASSERT_EQ(row.size(), 9u);
        eventsByTree[std::stoi(row[Tree])].push_back(row);
    }
    // A gene tree has at least one row, so a tree without rows shows here. The table numbers the
    // trees from 1, while t below starts at 0.
    ASSERT_EQ(eventsByTree.size(), reported.size());

    // Collected in the order of the events rows, by gene tree and then in post-order, so the
    // comparison further down also fixes the order of the transfers table.
    std::vector<Row> expectedTransfers;
    std::map<std::string, SpeciesTally> tally;
    for (size_t t = 0; t < reported.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "gene tree " << t + 1);
        const ReportedTree& tree = reported[t];
        const std::string& xml = xmlTrees[t];
        // The document must hold as many elements of each sort as the report counts for this tree.
        // A transfer takes two: branchingOut where it leaves and transferBack where it arrives,
        // hence the same number for both.
        EXPECT_EQ(occurrences(xml, "<duplication "), static_cast<size_t>(tree.duplications));
        EXPECT_EQ(occurrences(xml, "<branchingOut "), static_cast<size_t>(tree.transfers));
        EXPECT_EQ(occurrences(xml, "<transferBack "), static_cast<size_t>(tree.transfers));
        EXPECT_EQ(occurrences(xml, "<loss "), static_cast<size_t>(tree.losses));

        const std::vector<Row>& rows = eventsByTree[static_cast<int>(t) + 1];
        std::vector<std::string> lines;
        int losses = 0;
        // The rows are in post-order: a stack of the subtrees' leaves and mappings
        // gives the children of every node.
        struct Subtree {
            int leaves;
            std::string leftLeaf, rightLeaf, species;
        };
        // For gene tree 2 of the small run below the rows are b, c, m5, a, m2, c, m1. At m5 the
        // stack holds b and c; they are replaced by one subtree of two leaves from b to c. After
        // m1 a single subtree of four leaves is left.
        std::vector<Subtree> stack;
        for (const Row& row : rows) {
            lines.push_back(reportLine(row));
            losses += std::stoi(row[Losses]);
            EXPECT_EQ(row[Rooted], unrooted[t] ? "yes" : "no");
            // Adding the recipient's entry to the map below does not move this one, as references
            // into a std::map stay valid on insertion.
            SpeciesTally& at = tally[row[Species]];
            if (row[Kind] == "leaf") {
                ++at.leaves;
                stack.push_back({1, row[Node], row[Node], row[Species]});
                continue;
            }
            // back() on an empty vector is undefined, so a table whose rows are not in post-order
            // has to stop here.
            ASSERT_GE(stack.size(), 2u);
            // In post-order the right child's subtree ends just before its parent, so it is on top
            // and is popped first.
            const Subtree right = stack.back();
            stack.pop_back();
            const Subtree left = stack.back();
            stack.pop_back();
            if (row[Kind] == "speciation") ++at.speciations;
            if (row[Kind] == "duplication") ++at.duplications;
            if (row[Kind] == "transfer") {
                ++at.transfersOut;
                ++tally[row[Recipient]].transfersIn;
                // A recipient is never the donor's own lineage, so it names the carried child.
                const Subtree& carried = left.species == row[Recipient] ? left : right;
                EXPECT_EQ(carried.species, row[Recipient]);
                // The events table does not say which child was transferred. The size and the
                // outer leaves are worked out here from the rows alone, which makes this a check
                // of the transfers table independent of that table.
                expectedTransfers.push_back({row[Tree], row[Node], row[Species], row[Recipient],
                                             std::to_string(carried.leaves), carried.leftLeaf, carried.rightLeaf});
            }
            // The joined subtree keeps the left child's leftmost leaf and the right child's
            // rightmost one, and takes the mapping of the node itself, which its parent's row may
            // need to find the carried child.
            stack.push_back({left.leaves + right.leaves, left.leftLeaf, right.rightLeaf, row[Species]});
        }
        // One subtree must remain, the whole gene tree. More would mean that a node is absent from
        // the table.
        EXPECT_EQ(stack.size(), 1u);
        // Comparing the whole lists checks the order of the rows as well as their content.
        EXPECT_EQ(lines, tree.lines);
        EXPECT_EQ(losses, tree.losses);
    }

    EXPECT_EQ(rowsOf(files.transfers,
                     "tree\tnode\tdonor\trecipient\tcarried_leaf_count\tcarried_left_leaf\tcarried_right_leaf"),
              expectedTransfers);

    const std::map<std::string, std::string> parents = speciesParents(files.xml);
    const std::vector<Row> counts =
        rowsOf(files.speciesCounts, "species\tparent\tspeciations\tduplications\ttransfers_out\ttransfers_in\tlosses\tleaves");
    EXPECT_EQ(counts.size(), parents.size());
    long long duplications = 0, transfers = 0, losses = 0;
    for (const Row& row : counts) {
        SCOPED_TRACE(row[0]);
        ASSERT_EQ(row.size(), 8u);
        // Fatal, because at() on the next line would throw for a species the document does not
        // hold.
        ASSERT_EQ(parents.count(row[0]), 1u);
        EXPECT_EQ(row[1], parents.at(row[0]));
        // A species without events has no entry yet; operator[] then adds one with zeros, which is
        // what its row must show.
        const SpeciesTally& expected = tally[row[0]];
        EXPECT_EQ(std::stoll(row[2]), expected.speciations);
        EXPECT_EQ(std::stoll(row[3]), expected.duplications);
        EXPECT_EQ(std::stoll(row[4]), expected.transfersOut);
        EXPECT_EQ(std::stoll(row[5]), expected.transfersIn);
        // The events table cannot give the losses by species: its losses column belongs to a gene
        // node, not to the species where the loss happens. In the small run m1 is mapped to n1 and
        // has 1 loss, but the loss is in b. So they are counted in the document, and the closing
        // quote in the search text keeps n1 from matching n10.
        EXPECT_EQ(std::stoll(row[6]), static_cast<long long>(occurrences(files.xml, "<loss speciesLocation=\"" + row[0] + "\"/>")));
        EXPECT_EQ(std::stoll(row[7]), expected.leaves);
        duplications += std::stoll(row[3]);
        transfers += std::stoll(row[4]);
        losses += std::stoll(row[6]);
    }
    // Summed over the species, the table must give the same totals as the report summed over the
    // gene trees. Transfers are taken from the column of outgoing ones, so that each counts once.
    long long reportedDuplications = 0, reportedTransfers = 0, reportedLosses = 0;
    for (const ReportedTree& tree : reported) {
        reportedDuplications += tree.duplications;
        reportedTransfers += tree.transfers;
        reportedLosses += tree.losses;
    }
    EXPECT_EQ(duplications, reportedDuplications);
    EXPECT_EQ(transfers, reportedTransfers);
    EXPECT_EQ(losses, reportedLosses);
}

// A species tree and up to the given number of rooted and unrooted gene
// trees of random shapes.
std::string randomInput(unsigned int seed, int maxTrees = 6)
{
    // The seed settles the input for one build, but not across standard libraries: the algorithm
    // of uniform_int_distribution is not specified, nor is the order in which the arguments of a
    // call draw their numbers. The tests that use random input therefore name it or its seed in
    // their traces.
    std::mt19937 rng(seed);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const ModelTree species = randomSpeciesTree(rng, between(3, 12), between(0, 1) == 1);
    std::string input = species.newick(true) + "\n";
    // The number of trees is drawn once, from 1 to maxTrees. About one in three is marked as
    // unrooted.
    for (int t = between(1, maxTrees); t > 0; --t) {
        if (between(0, 2) == 0) input += "[&U]";
        input += randomGeneTree(rng, between(2, 25), species).newick(false) + "\n";
    }
    return input;
}

struct Input {
    std::string name, text;
};

// Two example inputs and twelve random ones, 14 in all. The seed is part of the name, so a failing
// input can be made again.
std::vector<Input> inputs()
{
    std::vector<Input> all = {{"basic", readFile(sourceDir() + "/examples/basic.txt")},
                              {"families", readFile(sourceDir() + "/examples/families.txt")}};
    for (unsigned int seed = 1; seed <= 12; ++seed) all.push_back({"random " + std::to_string(seed), randomInput(seed)});
    return all;
}

// Fixed transfer costs only: then the report's loss figure is the number of losses.
const std::vector<std::vector<std::string>> kCosts = {{}, {"-T", "1"}, {"-D", "1", "-L", "2"}, {"-T", "5", "-L", "0"}};

// Runs the 14 inputs under four sets of costs, 56 runs. The seed is fixed, and the report and the
// files compared come from the same run, so a choice among equally cheap reconciliations cannot
// make them differ.
TEST(OutputFilesRun, AgreeWithTheReport)
{
    for (const Input& input : inputs()) {
        for (const std::vector<std::string>& costs : kCosts) {
            SCOPED_TRACE(testing::Message() << input.name << " " << testing::PrintToString(costs) << "\n" << input.text);
            std::vector<std::string> args{"-q", "--seed", "7"};
            args.insert(args.end(), costs.begin(), costs.end());
            OutputRun run(args, input.text);
            ASSERT_EQ(run.run.status, 0) << run.run.err;
            expectFilesAgreeWithReport(run.run.out, run.files);
        }
    }
}

TEST(OutputFilesRun, EveryDocumentPassesTheSchema)
{
    const std::string unavailable = schemaCheckUnavailable();
    // Where the schema check cannot run, the test is reported as skipped with the reason and not
    // as passed.
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    std::vector<Input> all = inputs();
    // Names that XML must escape, and bytes it cannot hold.
    all.push_back({"escapes", "(('A&B':1,'<C>':1)'R &\tx':1,'D\xFF\x01':2);\n"
                              "(('A&B','<C>'),('D\xFF\x01','A&B'));\n[&U]('<C>',('A&B','D\xFF\x01'));\n"});
    for (const Input& input : all) {
        SCOPED_TRACE(input.name);
        // Both ways of running are checked, with the full report and with only the summary, as the
        // document must be valid in either.
        for (const char* mode : {"-T=1", "-s"}) {
            OutputRun run({"-q", "--seed", "3", mode}, input.text);
            ASSERT_EQ(run.run.status, 0) << run.run.err;
            EXPECT_EQ(schemaProblems(run.xmlPath()), "");
        }
    }
}

// The run with one thread and the full report is the reference. Four more runs of the same input,
// with other thread counts and with -s, must give equal files. With up to 16 gene trees there can
// be work for all 8 threads.
TEST(OutputFilesRun, SameFilesWithSummaryAndForEveryThreadCount)
{
    for (unsigned int seed = 1; seed <= 6; ++seed) {
        const std::string input = randomInput(100 + seed, 16);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        const OutputRun first({"-q", "--seed", "5", "-T", "2", "--threads", "1"}, input);
        ASSERT_EQ(first.run.status, 0) << first.run.err;
        for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{
                 {"--threads", "2"}, {"--threads", "8"}, {"-s", "--threads", "1"}, {"-s", "--threads", "8"}}) {
            SCOPED_TRACE(testing::PrintToString(mode));
            std::vector<std::string> args{"-q", "--seed", "5", "-T", "2"};
            args.insert(args.end(), mode.begin(), mode.end());
            const OutputRun other(args, input);
            ASSERT_EQ(other.run.status, 0) << other.run.err;
            EXPECT_TRUE(other.files == first.files);
            // Only the runs with -s go on from here, as they print the total line that is read
            // next.
            if (mode[0] != "-s") continue;
            // The summary's totals are the columns' sums.
            const ReportedTotal total = parseTotal(other.run.out);
            long long duplications = 0, transfers = 0, losses = 0;
            for (const Row& row : rowsOf(other.files.speciesCounts, "species\tparent\tspeciations\tduplications\ttransfers_out\ttransfers_in\tlosses\tleaves")) {
                duplications += std::stoll(row[3]);
                // The incoming transfers are summed here, and the outgoing ones in
                // expectFilesAgreeWithReport. A transfer has one donor and one recipient, so both
                // columns have the same sum.
                transfers += std::stoll(row[5]);
                losses += std::stoll(row[6]);
            }
            EXPECT_EQ(duplications, total.duplications);
            EXPECT_EQ(transfers, total.transfers);
            EXPECT_EQ(losses, total.losses);
        }
    }
}

// Compares a run without output files to one with them: status, standard output and standard error
// must agree. There is no -q here, so the lines printed without it, such as the costs, are
// compared too. The elapsed time varies from run to run and is evened out first.
TEST(OutputFilesRun, EverythingElseTheRunWritesStaysTheSame)
{
    for (const Input& input : inputs()) {
        SCOPED_TRACE(input.name);
        for (const char* mode : {"-T=1", "-s"}) {
            const RunResult plain = runDtlrec({"--seed", "9", mode}, input.text);
            const OutputRun withFiles({"--seed", "9", mode}, input.text);
            EXPECT_EQ(withFiles.run.status, plain.status);
            EXPECT_EQ(withElapsedZero(withFiles.run.out), withElapsedZero(plain.out));
            EXPECT_EQ(withFiles.run.err, plain.err);
        }
    }
}

// Whole files of a small run, byte for byte, each written to @DIR@/out.txt
// over an older content.
const std::string kTrees = "((a,b),c);\n((a,a),c);\n[&U]((a,c),(b,c));\n";
// What the file holds before the run. A case that expects kOld afterwards claims that the run left
// the file alone; the other cases that start from it claim that none of it remains.
const std::string kOld = "an older and longer content\n\n\n\n\n\n\n\n";
// Both trees cost 3 under the default costs of 2, 3 and 1 for duplication, transfer and loss: tree
// 1 has a duplication and a loss, 2 + 1, and tree 2 has one transfer, 3. That is the total of 6 in
// the summary case below.
const std::string kReportOfTrees =
    "\n"
    "\n"
    " ------------ Reconciliation for Gene Tree 1 (rooted) -------------\n"
    "Species Tree: \n"
    "((a,b)n2,c)n1;\n"
    "\n"
    "Gene Tree: \n"
    "((a,a)m2,c)m1;\n"
    "\n"
    "Reconciliation:\n"
    "a: Leaf Node\n"
    "a: Leaf Node\n"
    "m2 = LCA[a, a]: Duplication, Mapping --> a\n"
    "c: Leaf Node\n"
    "m1 = LCA[a, c]: Speciation, Mapping --> n1\n"
    "\n"
    "The minimum reconciliation cost is: 3 (Duplications: 1, Transfers: 0, Losses: 1)\n"
    "\n"
    "\n"
    " ------------ Reconciliation for Gene Tree 2 (Unrooted) -------------\n"
    "Species Tree: \n"
    "((a,b)n2,c)n1;\n"
    "\n"
    "Optimally rooted Gene Tree: \n"
    "(((b,c)m5,a)m2,c)m1;\n"
    "\n"
    "Reconciliation:\n"
    "b: Leaf Node\n"
    "c: Leaf Node\n"
    "m5 = LCA[b, c]: Transfer, Mapping --> b, Recipient --> c\n"
    "a: Leaf Node\n"
    "m2 = LCA[b, a]: Speciation, Mapping --> n2\n"
    "c: Leaf Node\n"
    "m1 = LCA[b, c]: Speciation, Mapping --> n1\n"
    "\n"
    "The minimum reconciliation cost is: 3 (Duplications: 0, Transfers: 1, Losses: 0)\n";

// Adds nothing to its base; it gives the cases of this file a suite name of their own, under which
// the two lists below are registered.
class OutputFileCases : public EndToEndTest {};

TEST_P(OutputFileCases, Run) { expectCase(GetParam()); }

// The expected files follow from the report above. In tree 1, m1 is mapped to n1 and its child m2
// to a, so the lineage passes through n2: the document shows this as the extra clade n2-path, with
// the loss in b beside m2. In the species counts n1 has 2 speciations, m1 of each tree, and a has
// 3 leaves, two from tree 1 and one from tree 2. Designated initialisers must keep the order in
// which EndToEndCase declares its fields.
std::vector<EndToEndCase> wholeFileCases()
{
    return {
        {.name = "RecPhyloXml", .args = {"-q", "--seed", "1", "--recphyloxml", "@DIR@/out.txt"}, .input = kTrees,
         .out = kReportOfTrees,
         .outputFile =
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<recPhylo>\n"
             "  <spTree>\n"
             "    <phylogeny rooted=\"true\">\n"
             "      <clade><name>n1</name>\n"
             "        <clade><name>n2</name>\n"
             "          <clade><name>a</name></clade>\n"
             "          <clade><name>b</name></clade>\n"
             "        </clade>\n"
             "        <clade><name>c</name></clade>\n"
             "      </clade>\n"
             "    </phylogeny>\n"
             "  </spTree>\n"
             "  <recGeneTree>\n"
             "    <phylogeny rooted=\"true\">\n"
             "      <clade><name>m1</name><eventsRec><speciation speciesLocation=\"n1\"/></eventsRec>\n"
             "        <clade><name>n2-path</name><eventsRec><speciation speciesLocation=\"n2\"/></eventsRec>\n"
             "          <clade><name>m2</name><eventsRec><duplication speciesLocation=\"a\"/></eventsRec>\n"
             "            <clade><name>a</name><eventsRec><leaf speciesLocation=\"a\" geneName=\"a\"/></eventsRec></clade>\n"
             "            <clade><name>a</name><eventsRec><leaf speciesLocation=\"a\" geneName=\"a\"/></eventsRec></clade>\n"
             "          </clade>\n"
             "          <clade><name>loss</name><eventsRec><loss speciesLocation=\"b\"/></eventsRec></clade>\n"
             "        </clade>\n"
             "        <clade><name>c</name><eventsRec><leaf speciesLocation=\"c\" geneName=\"c\"/></eventsRec></clade>\n"
             "      </clade>\n"
             "    </phylogeny>\n"
             "  </recGeneTree>\n"
             "  <recGeneTree>\n"
             "    <phylogeny rooted=\"true\">\n"
             "      <clade><name>m1</name><eventsRec><speciation speciesLocation=\"n1\"/></eventsRec>\n"
             "        <clade><name>m2</name><eventsRec><speciation speciesLocation=\"n2\"/></eventsRec>\n"
             "          <clade><name>m5</name><eventsRec><branchingOut speciesLocation=\"b\"/></eventsRec>\n"
             "            <clade><name>b</name><eventsRec><leaf speciesLocation=\"b\" geneName=\"b\"/></eventsRec></clade>\n"
             "            <clade><name>c</name><eventsRec><transferBack destinationSpecies=\"c\"/><leaf speciesLocation=\"c\" geneName=\"c\"/></eventsRec></clade>\n"
             "          </clade>\n"
             "          <clade><name>a</name><eventsRec><leaf speciesLocation=\"a\" geneName=\"a\"/></eventsRec></clade>\n"
             "        </clade>\n"
             "        <clade><name>c</name><eventsRec><leaf speciesLocation=\"c\" geneName=\"c\"/></eventsRec></clade>\n"
             "      </clade>\n"
             "    </phylogeny>\n"
             "  </recGeneTree>\n"
             "</recPhylo>\n",
         .outputBefore = kOld},
        {.name = "Events", .args = {"-q", "--seed", "1", "--events", "@DIR@/out.txt"}, .input = kTrees,
         .out = kReportOfTrees,
         .outputFile =
             "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted\n"
             "1\ta\tleaf\ta\t\ta\ta\t0\tno\n"
             "1\ta\tleaf\ta\t\ta\ta\t0\tno\n"
             "1\tm2\tduplication\ta\t\ta\ta\t0\tno\n"
             "1\tc\tleaf\tc\t\tc\tc\t0\tno\n"
             "1\tm1\tspeciation\tn1\t\ta\tc\t1\tno\n"
             "2\tb\tleaf\tb\t\tb\tb\t0\tyes\n"
             "2\tc\tleaf\tc\t\tc\tc\t0\tyes\n"
             "2\tm5\ttransfer\tb\tc\tb\tc\t0\tyes\n"
             "2\ta\tleaf\ta\t\ta\ta\t0\tyes\n"
             "2\tm2\tspeciation\tn2\t\tb\ta\t0\tyes\n"
             "2\tc\tleaf\tc\t\tc\tc\t0\tyes\n"
             "2\tm1\tspeciation\tn1\t\tb\tc\t0\tyes\n",
         .outputBefore = kOld},
        {.name = "Transfers", .args = {"-q", "--seed", "1", "--transfers", "@DIR@/out.txt"}, .input = kTrees,
         .out = kReportOfTrees,
         .outputFile =
             "tree\tnode\tdonor\trecipient\tcarried_leaf_count\tcarried_left_leaf\tcarried_right_leaf\n"
             "2\tm5\tb\tc\t1\tc\tc\n",
         .outputBefore = kOld},
        {.name = "SpeciesCountsInSummaryMode", .args = {"-q", "-s", "--seed", "1", "--species-counts", "@DIR@/out.txt"},
         .input = kTrees, .out = "\n\nTotal reconciliation cost: 6 (Duplications: 1, Transfers: 1, Losses: 1)\n",
         .outputFile =
             "species\tparent\tspeciations\tduplications\ttransfers_out\ttransfers_in\tlosses\tleaves\n"
             "n1\t\t2\t0\t0\t0\t0\t0\n"
             "n2\tn1\t1\t0\t0\t0\t0\t0\n"
             "a\tn2\t0\t1\t0\t0\t0\t3\n"
             "b\tn2\t0\t0\t1\t0\t1\t1\n"
             "c\tn1\t0\t0\t0\t1\t0\t3\n",
         .outputBefore = kOld},
    };
}

// The line printed ahead of the version when -q is not given, with the default costs.
const std::string kCosts0 = "Duplication cost: 2, Transfer cost: 3, Loss cost: 1\n";

std::string notCreated(const std::string& name) { return "ERROR: Output file " + name + " not created\n"; }

// Files that cannot be created, and the early ends that leave an existing
// one as it was (a missing one is still created where it always was).
std::vector<EndToEndCase> fileCases()
{
    // The loop gives three cases for each of four options, 12 in all: a folder that does not
    // exist, an option with no value after it, and -v, which ends the program before the file is
    // touched.
    std::vector<EndToEndCase> cases;
    for (const char* option : {"--recphyloxml", "--events", "--transfers", "--species-counts"}) {
        std::string name = option + 2;
        // Test names may hold only letters, digits and underscores, so species-counts becomes
        // species_counts. The leading dashes were skipped by the + 2 above.
        for (char& c : name) c = c == '-' ? '_' : c;
        cases.push_back({.name = "MissingDirectory_" + name, .args = {"--seed", "1", option, "@DIR@/no/file"},
                         .input = kTrees, .err = notCreated("@DIR@/no/file"), .status = 1});
        cases.push_back({.name = "NameStandingLast_" + name, .args = {"-q", option}, .input = kTrees,
                         .err = "ERROR: option " + std::string(option) + " needs a file name\n", .status = 1});
        cases.push_back({.name = "KeptByVersion_" + name, .args = {"-v", option, "@DIR@/out.txt"},
                         .out = kCosts0 + "1.0\n", .outputFile = kOld, .outputBefore = kOld});
    }
    // Where several paths are bad, only the first one tried appears in the error, so the message
    // shows the order: the report's file and the input file come before the events table, and the
    // others follow as recPhyloXML, events, transfers, species counts. The cases give the options
    // in another order than that. The Kept cases end before the files are opened;
    // EmptiedOnceTheRunStarts fails later, when the table has its header but no row.
    const std::vector<EndToEndCase> more = {
        // Created right after the report's file, in a fixed order whatever the command line's.
        {.name = "AfterTheReportFile", .args = {"-o", "@DIR@/out.txt", "--events", "@DIR@/no/e"}, .input = kTrees,
         .out = "Output file: @DIR@/out.txt\n", .err = notCreated("@DIR@/no/e"), .status = 1, .outputFile = ""},
        {.name = "ReportFileFirst", .args = {"--events", "@DIR@/no/e", "-o", "@DIR@/no/out.txt"}, .input = kTrees,
         .out = "Output file: @DIR@/no/out.txt\n", .err = notCreated("@DIR@/no/out.txt"), .status = 1},
        {.name = "InputFileFirst", .args = {"-q", "--events", "@DIR@/no/e", "-i", "@DIR@/missing.txt"},
         .err = "ERROR: input file @DIR@/missing.txt not found\n", .status = 1},
        {.name = "EventsBeforeTransfers",
         .args = {"-q", "--species-counts", "@DIR@/no/c", "--transfers", "@DIR@/no/t", "--events", "@DIR@/no/e"},
         .err = notCreated("@DIR@/no/e"), .status = 1},
        {.name = "RecPhyloXmlFirst", .args = {"-q", "--events", "@DIR@/no/e", "--recphyloxml", "@DIR@/no/r"},
         .err = notCreated("@DIR@/no/r"), .status = 1},
        {.name = "TransfersBeforeSpeciesCounts", .args = {"-q", "--species-counts", "@DIR@/no/c", "--transfers", "@DIR@/no/t"},
         .err = notCreated("@DIR@/no/t"), .status = 1},
        {.name = "ADirectory", .args = {"-q", "--transfers", "@DIR@"}, .err = notCreated("@DIR@"), .status = 1},
        {.name = "KeptByUnknownArgument", .args = {"-q", "--recphyloxml", "@DIR@/out.txt", "--bogus"},
         .err = "ERROR: Unknown argument --bogus\nTry dtlrec --help for a list of arguments\n", .status = 1,
         .outputFile = kOld, .outputBefore = kOld},
        {.name = "KeptByAnInputError", .args = {"-q", "--events", "@DIR@/out.txt"}, .input = "((a,b),c);\n((a,b);\n",
         .err = "ERROR: missing ')' in input tree expression line 2 column 7\n", .status = 1, .outputFile = kOld,
         .outputBefore = kOld},
        {.name = "KeptByAMappingError", .args = {"-q", "--family-table", "@DIR@/out.txt"}, .input = "((a,b),c);\n(a,z);\n",
         .err = "ERROR: species \"z\" is not covered in the species tree\n", .status = 1, .outputFile = kOld,
         .outputBefore = kOld},
        {.name = "KeptByAMissingPictureFamily", .args = {"-q", "--svg", "@DIR@/out.txt", "--svg-family", "7"},
         .input = kTrees, .err = "ERROR: --svg-family 7: the input holds 2 gene trees\n", .status = 1,
         .outputFile = kOld, .outputBefore = kOld},
        // Once the run starts, the early end of a failing tree.
        {.name = "EmptiedOnceTheRunStarts", .args = {"-q", "-D=2000000000", "--events", "@DIR@/out.txt"},
         .input = "((a,b),c);\n(a,a);\n",
         .err = "ERROR: gene tree 1 has no reconciliation cheaper than 214748364\n", .status = 1,
         .outputFile = "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted\n",
         .outputBefore = kOld},
        // Malformed input ends the run before anything is written.
        {.name = "EmptyAfterAnInputError", .args = {"-q", "--recphyloxml", "@DIR@/out.txt"}, .input = "((a,b),c);\n((a,b);\n",
         .err = "ERROR: missing ')' in input tree expression line 2 column 7\n", .status = 1, .outputFile = ""},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// Two instantiations of one suite, so names must be unique within each list; the prefixes
// WholeFiles and Files keep the lists apart.
INSTANTIATE_TEST_SUITE_P(WholeFiles, OutputFileCases, testing::ValuesIn(wholeFileCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Files, OutputFileCases, testing::ValuesIn(fileCases()), caseName);

// On Linux /dev/full can be opened, but writes to it fail as on a full disk. This reaches the
// errors of writing, whereas a missing folder above already fails at creation. Each of the four
// files is tried with the full report and with the summary, 8 runs, and the error must name the
// right content.
TEST(OutputFilesRun, FailedWriteIsAnError)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"--recphyloxml", "the recPhyloXML document"}, {"--events", "the events table"},
        {"--transfers", "the transfers table"}, {"--species-counts", "the species counts"}};
    for (const auto& [option, content] : files) {
        for (const char* mode : {"-T=1", "-s"}) {
            SCOPED_TRACE(option + " " + mode);
            const RunResult result = runDtlrec({"-q", "--seed", "1", mode, option, "/dev/full"}, kTrees);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "ERROR: cannot write " + content + " to /dev/full\n");
        }
    }
}

}  // namespace
