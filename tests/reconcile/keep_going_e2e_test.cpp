// --keep-going: a gene tree that cannot be reconciled is skipped with one
// warning, and the trees after it get the results they would get had it
// never been there, for every number of threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::string kSpecies = "(((a,b),(c,d)),((e,f),(g,h)));\n";
// The default costs scaled, so that ties are as many as with them, while a
// tree of many duplications costs more than the cost tables hold.
const std::vector<std::string> kCosts = {"-D", "2000000", "-T", "3000000", "-L", "1000000"};
const std::vector<std::string> kGood = {
    "((((a,c),(e,g)),((b,h),(d,f))),(((a,g),(c,e)),((b,f),(d,h))));",
    "[&U]((((a,h),(e,b)),((c,g),(d,a))),(((f,g),(c,a)),((b,e),(d,h))));",
    "((a,(h,(c,(f,(b,(g,(d,e))))))),(e,(d,(g,(b,(f,(c,(h,a))))))));",
    "(((a,b),(a,c)),((e,f),(e,g)));",
    "[&U](((h,g),(c,d)),((a,b),(h,e)));",
};
// A caterpillar of 110 leaves of one species: 109 duplications.
std::string manyDuplications()
{
    std::string tree = "a";
    for (int i = 0; i < 109; ++i) tree = "(a," + tree + ")";
    return tree + ";";
}
struct Bad {
    std::string tree;
    const char* reason;
};
// Every way a tree can fail after it is read: its costs (after all its
// draws), a leaf without species, a node with one child.
const Bad kBad[] = {
    {manyDuplications(), "has no reconciliation cheaper than 214748364"},
    {"((a,zz),b);", "species \"zz\" is not covered in the species tree"},
    {"((a,b),(c));", "has a node with a single child"},
};

struct Outcome {
    RunResult run;
    std::vector<std::string> events;  // per tree, its rows without the tree column
    std::string table;
};

Outcome runOn(const std::string& input, std::vector<std::string> args)
{
    const std::string dir = makeTempDir();
    args.insert(args.end(), kCosts.begin(), kCosts.end());
    for (const std::string word : {"-q", "--events", "events", "--family-table", "table"}) args.push_back(word);
    args[args.size() - 3] = dir + "/events";
    args[args.size() - 1] = dir + "/table";
    Outcome outcome{runDtlrec(args, input), {}, readFile(dir + "/table")};
    std::istringstream rows(readFile(dir + "/events"));
    std::string row;
    std::getline(rows, row);  // header
    std::string current = "";
    while (std::getline(rows, row)) {
        const std::string tree = row.substr(0, row.find('\t'));
        if (tree != current) outcome.events.emplace_back();
        current = tree;
        outcome.events.back() += row.substr(row.find('\t')) + "\n";
    }
    std::filesystem::remove_all(dir);
    return outcome;
}

std::string inputOf(const std::vector<std::string>& trees)
{
    std::string text = kSpecies;
    for (const std::string& tree : trees) text += tree + "\n";
    return text;
}

TEST(KeepGoing, LaterTreesGetTheResultsTheyWouldGetWithoutTheSkippedOne)
{
    // The good trees alone, and with a bad one of each kind after the first,
    // fourth and last of them.
    std::vector<std::string> mixed;
    for (size_t i = 0; i < kGood.size(); ++i) {
        mixed.push_back(kGood[i]);
        if (i == 0) mixed.push_back(kBad[0].tree);
        if (i == 2) mixed.push_back(kBad[1].tree);
        if (i == 2) mixed.push_back(kBad[2].tree);
        if (i == 4) mixed.push_back(kBad[0].tree);
    }
    const Outcome alone = runOn(inputOf(kGood), {"--seed", "11", "--threads", "1"});
    ASSERT_EQ(alone.run.status, 0) << alone.run.err;
    ASSERT_EQ(alone.events.size(), kGood.size());
    // The test sees positions: another seed changes some results.
    EXPECT_NE(runOn(inputOf(kGood), {"--seed", "12", "--threads", "1"}).events, alone.events);

    for (const char* threads : {"1", "2", "5"}) {
        SCOPED_TRACE(threads);
        const Outcome kept = runOn(inputOf(mixed), {"--seed", "11", "--keep-going", "--threads", threads});
        EXPECT_EQ(kept.run.status, 3);
        EXPECT_EQ(kept.events, alone.events);
        EXPECT_EQ(kept.run.err,
                  "WARNING: gene tree 2 skipped: gene tree 2 has no reconciliation cheaper than 214748364\n"
                  "WARNING: gene tree 5 skipped: species \"zz\" is not covered in the species tree\n"
                  "WARNING: gene tree 6 skipped: gene tree 6 has a node with a single child\n"
                  "WARNING: gene tree 9 skipped: gene tree 9 has no reconciliation cheaper than 214748364\n");
        std::istringstream rows(kept.table);
        std::string row;
        std::vector<std::string> statuses;
        std::getline(rows, row);
        while (std::getline(rows, row)) statuses.push_back(row.substr(row.find('\t', row.find('\t') + 1) + 1, 2));
        EXPECT_EQ(statuses, (std::vector<std::string>{"ok", "sk", "ok", "ok", "sk", "sk", "ok", "ok", "sk"}));
    }
}

TEST(KeepGoing, RunWithoutFailuresIsTheSameWithAndWithoutTheOption)
{
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(threads);
        const Outcome with = runOn(inputOf(kGood), {"--seed", "4", "--keep-going", "--threads", threads});
        const Outcome without = runOn(inputOf(kGood), {"--seed", "4", "--threads", threads});
        EXPECT_EQ(with.run.status, 0);
        EXPECT_EQ(with.run.out, without.run.out);
        EXPECT_EQ(with.run.err, without.run.err);
        EXPECT_EQ(with.events, without.events);
        EXPECT_EQ(with.table, without.table);
    }
}

// Without the option the first failure ends the run, naming the tree (the
// family in a families run); with it, an unreadable family file is skipped.
TEST(KeepGoing, WithoutTheOptionTheFirstFailureEndsTheRun)
{
    for (const Bad& bad : kBad) {
        SCOPED_TRACE(bad.tree);
        const Outcome ended = runOn(inputOf({kGood[0], bad.tree, kGood[1]}), {"--seed", "1"});
        EXPECT_EQ(ended.run.status, 1);
        EXPECT_NE(ended.run.err.find(bad.reason), std::string::npos) << ended.run.err;
        EXPECT_EQ(ended.run.err.rfind("ERROR: ", 0), 0u) << ended.run.err;
    }
    const std::string fixture = sourceDir() + "/tests/data/families/";
    const std::string dir = makeTempDir();
    {
        std::ofstream families(dir + "/families.txt");
        families << "[FAMILIES]\n- good\nstarting_gene_tree = " << fixture << "rooted.nwk\n"
                 << "- unreadable\nstarting_gene_tree = " << dir << "/bad.nwk\n"
                 << "- missing\nstarting_gene_tree = " << dir << "/missing.nwk\n";
        std::ofstream(dir + "/bad.nwk") << "((HUMAN,RAT);\n";
    }
    const std::vector<std::string> args = {"-q", "-s", "--seed", "1", "--species", fixture + "species.nwk",
                                           "--families", dir + "/families.txt"};
    const RunResult ended = runDtlrec(args);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, "ERROR: family unreadable: file " + dir +
                             "/bad.nwk: missing ')' in input tree expression line 1 column 13\n");
    std::vector<std::string> keep = args;
    keep.push_back("--keep-going");
    const RunResult kept = runDtlrec(keep);
    EXPECT_EQ(kept.status, 3);
    EXPECT_EQ(kept.err, "WARNING: family unreadable skipped: file " + dir +
                            "/bad.nwk: missing ')' in input tree expression line 1 column 13\n"
                            "WARNING: family missing skipped: gene tree file " + dir + "/missing.nwk not found\n");
    EXPECT_EQ(kept.out, "\n\nTotal reconciliation cost: 1 (Duplications: 0, Transfers: 0, Losses: 1)\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
