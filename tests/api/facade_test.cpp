// The library's results are the command line's report, tree by tree and
// node by node, for the same trees, settings and seed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include <dtlrec/reconcile.h>

#include "e2e/run_binary.h"
#include "reconcile/in_process.h"

namespace {

struct FacadeCase {
    const char* name;
    std::string species;
    std::vector<std::string> genes;
    dtlrec::Settings settings;
    std::vector<std::string> options;  // the same settings on the command line, besides the seed

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the object.
    friend void PrintTo(const FacadeCase& c, std::ostream* out) { *out << c.name; }
};

// Takes the settings by value, so a caller's object keeps its own seed; without a second argument
// the library's defaults apply.
dtlrec::Settings withSeed(unsigned int seed, dtlrec::Settings settings = {})
{
    settings.seed = seed;
    return settings;
}

std::vector<FacadeCase> facadeCases()
{
    // Each Settings object built here is paired below with a list of options that must say the
    // same. This one goes with "-T 2 --type 1 --thr 2"; changing a number on one side only makes
    // the two runs solve different problems.
    dtlrec::Settings threshold = withSeed(5);
    threshold.transferCost = 2;
    threshold.transferCostType = dtlrec::TransferCostType::Threshold;
    threshold.transferThreshold = 2;
    dtlrec::Settings perThreshold = withSeed(11);
    perThreshold.duplicationCost = 1;
    perThreshold.lossCost = 2;
    perThreshold.transferCostType = dtlrec::TransferCostType::PerThreshold;
    perThreshold.transferThreshold = 1;
    perThreshold.transferExtra = 3;
    dtlrec::Settings incomparable = withSeed(9);
    incomparable.recipients = dtlrec::RecipientRule::Incomparable;
    dtlrec::Settings example = withSeed(7);
    example.transferCost = 2;
    dtlrec::Settings standard = withSeed(2);
    standard.notation = dtlrec::Notation::Standard;
    // The branch lengths put each leaf at distance 3 from the root: a by 1+1+1, c by 2+1, d by
    // 2+1.
    const std::string dated = "(((a:1,b:1):1,c:2):1,(d:2,e:2):1);";
    // One gene tree per string: a multifurcation (resolved by draws while
    // reading), an unrooted tree and a rooted one.
    const std::vector<std::string> mixed = {"((a,b,c,d),e);", "[&U] ((a,d),(b,e),c);", "(((a,e),b),(d,c));"};
    return {
        // The program of examples/api, as docs/library.md shows it.
        {"TheExample", "((a,b),(c,d));", {"(((a,b),c),(d,a));"}, example, {"-T", "2"}},
        {"DefaultCosts", "((a,b),(c,d));", {"[&R] (((a,b),c),(d,a));", "[&U] ((a,c),(b,d));"}, withSeed(1), {}},
        {"ThresholdExtra", dated, mixed, threshold, {"-T", "2", "--type", "1", "--thr", "2"}},
        {"ExtraPerThreshold",
         dated,
         mixed,
         perThreshold,
         {"-D", "1", "-L", "2", "--type", "2", "--thr", "1", "--add", "3"}},
        {"IncomparableRecipients", dated, mixed, incomparable, {"--recipients", "incomparable"}},
        {"StandardNotation",
         "((A,B)x:1,(C,D)y:2)r;",
         {"((A:0.1,B:0.2)0.9:1,(C,D));", "((A,C),B,D);"},
         standard,
         {"--newick", "standard"}},
    };
}

// The report's text of a node's event, as the library gives it.
std::string eventText(const dtlrec::NodeEvent& node)
{
    // Indexed by the numeric value of the event, so the order of the words must follow
    // dtlrec::Event. Leaves return before the lookup.
    static const char* const kinds[] = {"", "Speciation", "Duplication", "Transfer"};
    if (node.event == dtlrec::Event::Leaf) return node.gene + ": Leaf Node";
    std::string text = node.gene + ": " + kinds[static_cast<int>(node.event)] + ", Mapping --> " + node.species;
    if (node.event == dtlrec::Event::Transfer) text += ", Recipient --> " + node.recipient;
    return text;
}

// A report line without the pair of leaves the report names each gene node by.
std::string withoutLeafPair(const std::string& line)
{
    // A line such as "m1 = LCA[a, b]: Duplication" becomes "m1: Duplication": the text before the
    // pair is kept, and adding 1 to the position of "]: " drops the bracket but keeps the colon.
    // Lines without a pair, such as those of leaves, pass unchanged.
    const size_t pair = line.find(" = LCA[");
    if (pair == std::string::npos) return line;
    return line.substr(0, pair) + line.substr(line.find("]: ", pair) + 1);
}

// By gene tree: whether the report calls it unrooted.
std::vector<bool> unrootedInReport(const std::string& report)
{
    std::vector<bool> unrooted;
    const std::string header = " ------------ Reconciliation for Gene Tree";
    // The first " (" after a header has to open the remark on rooting, because the 12 characters
    // of " (Unrooted) " are compared right there. A header with no " (" anywhere after it would
    // make compare throw std::out_of_range. The results stand in report order, one per header.
    for (size_t at = report.find(header); at != std::string::npos; at = report.find(header, at + 1))
        unrooted.push_back(report.compare(report.find(" (", at + header.size()), 12, " (Unrooted) ") == 0);
    return unrooted;
}

std::string commandLineInput(const FacadeCase& c)
{
    std::string text = c.species + "\n";
    for (const std::string& gene : c.genes) text += gene + "\n";
    return text;
}

class FacadeTest : public testing::TestWithParam<FacadeCase> {};

// Solves one case twice, by the program and by the library, and compares warnings, costs, event
// counts, trees and node lines. Ties and multifurcations are settled by draws, so the results can
// only agree when both sides use the same seed.
TEST_P(FacadeTest, ResultsAreTheCommandLineReport)
{
    const FacadeCase& c = GetParam();
    std::vector<std::string> args = c.options;
    // The seed comes from the settings rather than from the options of the case, so it is written
    // in one place for both runs.
    args.insert(args.end(), {"-q", "--seed", std::to_string(c.settings.seed)});
    const RunResult run = runDtlrec(args, commandLineInput(c));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ReportedTree> reported = parseReport(run.out);
    dtlrec::Settings settings = c.settings;
    std::string warnings;
    // Rebuilds the form the program gives a warning on its error stream. The whole stream is
    // compared with this text, so the order of warnings counts and any other output there fails
    // the test.
    settings.onWarning = [&](const std::string& message) { warnings += "WARNING: " + message + "\n"; };
    const std::vector<dtlrec::GeneTreeResult> results = dtlrec::reconcile(c.species, c.genes, settings);
    EXPECT_EQ(warnings, run.err);
    const std::vector<bool> unrooted = unrootedInReport(run.out);
    // Has to stop the test on a mismatch, because the loop below indexes reported by the positions
    // of results.
    ASSERT_EQ(results.size(), reported.size());
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE("gene tree " + std::to_string(i + 1));
        const dtlrec::GeneTreeResult& tree = results[i];
        EXPECT_EQ(tree.cost, reported[i].cost);
        EXPECT_EQ(tree.duplications, reported[i].duplications);
        EXPECT_EQ(tree.transfers, reported[i].transfers);
        EXPECT_EQ(tree.losses, reported[i].losses);
        // The library's tree text comes without the closing semicolon that the report writes.
        EXPECT_EQ(tree.geneTree + ";", reported[i].geneNewick);
        EXPECT_EQ(tree.optimallyRooted, unrooted[i]);
        std::vector<std::string> lines, expected;
        for (const dtlrec::NodeEvent& node : tree.events) lines.push_back(eventText(node));
        for (const std::string& line : reported[i].lines) expected.push_back(withoutLeafPair(line));
        // Comparing whole vectors checks the number and order of the nodes as well as their texts.
        EXPECT_EQ(lines, expected);
    }
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Inputs, FacadeTest, testing::ValuesIn(facadeCases()),
                         [](const testing::TestParamInfo<FacadeCase>& info) { return info.param.name; });

// Calls on several threads at once keep their warnings apart, and a call
// without a function for them drops them.
TEST(FacadeWarnings, ReachTheCallThatHadThem)
{
    const std::string species = "((a,b),(c,d));";
    // Sized before a thread starts and never resized while they run. Each thread appends to its
    // own string alone, so no lock is needed.
    std::vector<std::string> received(4);
    std::vector<std::thread> callers;
    for (size_t k = 0; k < received.size(); ++k)
        callers.emplace_back([&, k] {
            dtlrec::Settings settings;
            // The four threads cover each combination: 0 has a warning and a function for it, 1 a
            // warning but no function, 2 a function but a binary tree that gives no warning, 3
            // neither. Thus only received[0] may fill; text in received[2] would have come from
            // another thread's call.
            if (k % 2 == 0) settings.onWarning = [&](const std::string& message) { received[k] += message + "\n"; };
            for (int round = 0; round < 20; ++round)
                dtlrec::reconcile(species, {k < 2 ? "((a,b,c),d);" : "(((a,b),c),d);"}, settings);
        });
    // Joining comes before the comparison, so that the strings are complete and no thread outlives
    // them.
    for (std::thread& caller : callers) caller.join();
    std::string twenty;
    for (int round = 0; round < 20; ++round) twenty += "multifurcation detected at line 2 column 6\n";
    EXPECT_EQ(received, (std::vector<std::string>{twenty, "", "", ""}));
}

// What the library refuses, with the message the command line prints after
// "ERROR: " where the command line has the same fault.
TEST(FacadeErrors, CarryTheCommandLineMessage)
{
    struct Refused {
        const char* name;
        std::string species;
        std::vector<std::string> genes;
        std::vector<std::string> options;
    };
    // The last case has neither species nor gene trees, so the program reads just an empty line.
    const std::vector<Refused> refused = {
        {"UnfinishedGeneTree", "((a,b),(c,d));", {"(a,b,(c,d)"}, {}},
        {"UnknownSpecies", "((a,b),(c,d));", {"((a,x),c);"}, {}},
        {"NoSpeciesTree", "", {}, {}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        std::string input = r.species;
        for (const std::string& gene : r.genes) input += "\n" + gene;
        const RunResult run = runDtlrec({"-q", "--seed", "1"}, input + "\n");
        ASSERT_EQ(run.status, 1);
        // ADD_FAILURE is what catches a call that returns normally; without it, a missing error
        // would pass unnoticed.
        try {
            dtlrec::reconcile(r.species, r.genes);
            ADD_FAILURE() << "no error";
        } catch (const dtlrec::Error& error) {
            // Warnings, if any, come before it.
            EXPECT_THAT(run.err, testing::EndsWith("ERROR: " + error.message + "\n"));
        }
    }
}

// Settings given in code do not pass through the option parser, so the library has to refuse bad
// values itself, by the same dtlrec::Error as for bad trees.
TEST(FacadeErrors, RefuseSettingsTheCommandLineRefuses)
{
    dtlrec::Settings zeroThreshold;
    zeroThreshold.transferCostType = dtlrec::TransferCostType::PerThreshold;
    zeroThreshold.transferThreshold = 0;
    EXPECT_THROW(dtlrec::reconcile("((a,b),c);", {"((a,b),c);"}, zeroThreshold), dtlrec::Error);
    dtlrec::Settings unknownType;
    // The cast stores 3 without a check at compile time, so the refusal has to happen at run time.
    unknownType.transferCostType = static_cast<dtlrec::TransferCostType>(3);
    EXPECT_THROW(dtlrec::reconcile("((a,b),c);", {"((a,b),c);"}, unknownType), dtlrec::Error);
}

}  // namespace
