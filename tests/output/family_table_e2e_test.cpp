// --family-table: one row per gene tree (per family in a families run) with
// its totals, which sum to the totals of -s, and for an unrooted tree the
// number of its rootings that reach the minimum.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

std::vector<std::vector<std::string>> rowsOf(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

// The total of -s: cost, duplications, transfers, losses.
std::vector<long long> summaryTotals(const std::string& out)
{
    long long cost = 0, d = 0, t = 0, l = 0;
    const size_t at = out.find("Total reconciliation cost: ");
    EXPECT_NE(at, std::string::npos) << out;
    std::sscanf(out.c_str() + at, "Total reconciliation cost: %lld (Duplications: %lld, Transfers: %lld, Losses: %lld)",
                &cost, &d, &t, &l);
    return {cost, d, t, l};
}

const char kHeader[] = "tree\tfamily\tstatus\treason\tgene_leaves\tinput_rooted\tcost\tduplications\ttransfers\t"
                       "losses\tspeciations\toptimal_roots\n";

TEST(FamilyTable, RowsOfAnInputRun)
{
    const std::string dir = makeTempDir();
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "-i", sourceDir() + "/examples/basic.txt",
                                     "--family-table", dir + "/t.tsv"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(dir + "/t.tsv"), std::string(kHeader) +
                                            "1\t1\tok\t\t5\tyes\t5\t1\t0\t3\t3\t\n"
                                            "2\t2\tok\t\t4\tno\t4\t0\t1\t1\t2\t4\n");
    std::filesystem::remove_all(dir);
}

// The rootings of ((a,c),(b,d)), each given rooted: the table counts those
// of the cheapest cost.
TEST(FamilyTable, OptimalRootsCountTheCheapestRootings)
{
    const std::string species = "((a,b),(c,d));\n";
    const char* const rootings[] = {"((a,c),(b,d))", "(a,(c,(b,d)))", "(c,(a,(b,d)))", "(b,(d,(a,c)))",
                                    "(d,(b,(a,c)))"};
    std::vector<long long> costs;
    for (const char* rooting : rootings)
        costs.push_back(summaryTotals(runDtlrec({"-q", "-s", "--seed", "1"}, species + rooting + ";\n").out)[0]);
    long long best = costs[0];
    for (long long cost : costs) best = std::min(best, cost);
    int cheapest = 0;
    for (long long cost : costs) cheapest += cost == best;

    const std::string dir = makeTempDir();
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "--family-table", dir + "/t.tsv"},
                                    species + "[&U]((a,c),(b,d));\n");
    const auto rows = rowsOf(readFile(dir + "/t.tsv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][6], std::to_string(best));
    EXPECT_EQ(rows[1][11], std::to_string(cheapest));
    std::filesystem::remove_all(dir);
}

// In a families run: the family names, the same table for every number of
// threads, and sums over the rows equal to the totals of -s.
TEST(FamilyTable, FamiliesRunSumsToTheSummary)
{
    const std::string fixture = sourceDir() + "/tests/data/families/";
    const std::string dir = makeTempDir();
    std::string first;
    struct Setting {
        const char* threads;
        std::vector<std::string> costs;
    };
    // With a transfer cost type, the report's losses take in the additional costs.
    const Setting settings[] = {{"1", {"-D", "1", "-T", "1"}},
                                {"2", {"-D", "1", "-T", "1"}},
                                {"4", {"-D", "1", "-T", "1"}},
                                {"1", {"-D", "9", "-T", "1", "-L", "3", "--type", "1", "--thr", "2", "--add", "2"}}};
    for (const Setting& setting : settings) {
        SCOPED_TRACE(testing::PrintToString(setting.costs) + setting.threads);
        std::vector<std::string> args = {"-q", "-s", "--seed", "3", "--threads", setting.threads, "--species",
                                         fixture + "species.nwk", "--families", fixture + "families.txt",
                                         "--family-table", dir + "/t.tsv"};
        args.insert(args.end(), setting.costs.begin(), setting.costs.end());
        const RunResult run = runDtlrec(args);
        EXPECT_EQ(run.status, 0);
        const std::string table = readFile(dir + "/t.tsv");
        if (first.empty()) first = table;
        if (setting.costs.size() == 4) {
            EXPECT_EQ(table, first);
        }
        const auto rows = rowsOf(table);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[1][1], "fam_raxml");
        EXPECT_EQ(rows[2][1], "fam_iqtree");
        EXPECT_EQ(rows[3][1], "fam_rooted");
        EXPECT_EQ(rows[3][5], "yes");
        EXPECT_EQ(rows[3][11], "");
        std::vector<long long> sums(4, 0);
        for (size_t r = 1; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r][2], "ok");
            for (int c = 0; c < 4; ++c) sums[c] += std::stoll(rows[r][6 + c]);
        }
        EXPECT_EQ(sums, summaryTotals(run.out));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
