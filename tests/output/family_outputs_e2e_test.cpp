// The families' outputs through the program, each checked by another route:
// the relations recomputed from the NHX trees read back, the orthogroups
// recomputed from those trees and the transfers table, the histories summed
// against the species counts, the copies against the histories, and the
// supports against the events' supports; the same bytes for any number of
// threads and for shards merged.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "output/nhx_text.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows tableRows(const std::string& text)
{
    Rows rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        if (!line.empty() && line.back() == '\t') fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

// Ten species with lengths; gene trees of 2 to 24 leaves named SPECIES_NUMBER
// with branch lengths, every third unrooted.
std::string randomInput(unsigned seed, int trees)
{
    std::mt19937 random(seed);
    std::string text = "((((s1:1,s2:1):1,s3:2):1,(s4:2,s5:2):1):1,(((s6:1,s7:1):1,s8:2):1,(s9:2,s10:2):1):1);\n";
    for (int t = 0; t < trees; ++t) {
        std::vector<std::string> parts;
        const int leaves = 2 + static_cast<int>(random() % 23);
        for (int i = 0; i < leaves; ++i) {
            std::ostringstream leaf;
            leaf << 's' << 1 + random() % 10 << '_' << i << ':' << random() % 5 << ".5";
            parts.push_back(leaf.str());
        }
        while (parts.size() > 1) {
            const size_t a = random() % parts.size();
            std::string node = "(";
            node += parts[a];
            parts.erase(parts.begin() + static_cast<long>(a));
            const size_t b = random() % parts.size();
            node += ",";
            node += parts[b];
            std::ostringstream length;
            length << "):" << random() % 3 << ".25";
            node += length.str();
            parts[b] = node;
        }
        if (t % 3 == 2) text += "[&U]";
        text += parts.front().substr(0, parts.front().rfind(':'));
        text += ";\n";
    }
    return text;
}

const char* const kFamilyOutputs[] = {"--orthology", "--orthogroups", "--family-species", "--copies", "--nhx"};

std::vector<std::string> familyOutputArgs(const std::string& folder)
{
    std::vector<std::string> args;
    for (const char* option : kFamilyOutputs) {
        args.push_back(option);
        args.push_back(folder + "/" + std::string(option + 2));
    }
    return args;
}

std::vector<std::string> joined(std::vector<std::string> words, const std::vector<std::string>& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

class FamilyOutputs : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        input = dir + "/input.txt";
        std::ofstream(input) << randomInput(11, 40);
        whole = dir + "/whole";
        std::filesystem::create_directory(whole);
        const RunResult run = runDtlrec(joined(joined(common(), familyOutputArgs(whole)),
                                               {"--events", whole + "/events", "--transfers", whole + "/transfers",
                                                "--species-counts", whole + "/counts", "--support",
                                                whole + "/support", "--family-table", whole + "/families"}));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> common() const { return {"-q", "-s", "--seed", "3", "--sep", "_", "-i", input}; }
    std::string file(const char* name) const { return readFile(whole + "/" + name); }

    std::string dir, input, whole;
};

// The NHX trees by tree number, in input order (every tree is reconciled).
std::vector<NhxTree> readNhx(const std::string& text)
{
    std::vector<NhxTree> trees;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) trees.push_back(parseNhx(line));
    return trees;
}

// The relation an inner node's tags give.
std::string relationFromTags(const NhxNode& node)
{
    if (node.tags.at("D") == "Y") return "paralogs";
    return node.tags.at("H") == "N" ? "orthologs" : "xenologs";
}

TEST_F(FamilyOutputs, RelationsAreThoseOfTheNhxTreesAndTheirTagsThoseOfTheEvents)
{
    const std::vector<NhxTree> trees = readNhx(file("nhx"));
    ASSERT_EQ(trees.size(), 40u);
    std::set<std::vector<std::string>> expected, written;
    for (size_t t = 0; t < trees.size(); ++t) {
        const NhxTree& tree = trees[t];
        const std::vector<int> leaves = tree.leaves();
        for (size_t i = 0; i < leaves.size(); ++i)
            for (size_t j = i + 1; j < leaves.size(); ++j) {
                const NhxNode& lca = tree.nodes[tree.lca(leaves[i], leaves[j])];
                expected.insert({std::to_string(t + 1), tree.nodes[leaves[i]].name, tree.nodes[leaves[j]].name,
                                 relationFromTags(lca), lca.tags.at("ND"), lca.tags.at("S")});
            }
    }
    for (const std::vector<std::string>& row : tableRows(file("orthology"))) {
        ASSERT_EQ(row.size(), 7u);
        // A pair may come either way round.
        std::vector<std::string> key{row[0], row[1], row[2], row[3], row[4], row[5]};
        if (!expected.count(key)) std::swap(key[1], key[2]);
        written.insert(key);
    }
    EXPECT_EQ(written, expected);

    // Each node's tags are its row of the events table.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> events;
    for (const std::vector<std::string>& row : tableRows(file("events"))) events[{row[0], row[1]}] = row;
    size_t nodes = 0;
    for (size_t t = 0; t < trees.size(); ++t)
        for (const NhxNode& node : trees[t].nodes) {
            const std::string label = node.children.empty() ? node.name : node.tags.at("ND");
            const std::vector<std::string>& row = events.at({std::to_string(t + 1), label});
            EXPECT_EQ(node.tags.at("S"), row[3]) << label;
            EXPECT_EQ(node.tags.at("D"), row[2] == "duplication" ? "Y" : "N") << label;
            EXPECT_EQ(node.tags.at("H"), row[2] == "transfer" ? "Y@" + row[3] + "@" + row[4] : "N") << label;
            ++nodes;
        }
    EXPECT_EQ(nodes, events.size());
}

// The species tree as the species counts give it: parent by name.
std::map<std::string, std::string> speciesParents(const std::string& counts)
{
    std::map<std::string, std::string> parent;
    for (const std::vector<std::string>& row : tableRows(counts)) parent[row[0]] = row[1];
    return parent;
}

bool ancestorOrSelf(const std::map<std::string, std::string>& parent, const std::string& a, std::string x)
{
    for (; !x.empty(); x = parent.at(x))
        if (x == a) return true;
    return false;
}

// Two genes share a copy at s when their lineages split below the lower end
// of s's branch: at a node mapped strictly below s, or at a speciation at s.
// A gene has a copy at s when its lineage, traced up to the transfer that
// brought it or to the root, starts at s or above.
TEST_F(FamilyOutputs, OrthogroupsAreThoseTheTreesAndTransfersGive)
{
    const std::vector<NhxTree> trees = readNhx(file("nhx"));
    const std::map<std::string, std::string> parent = speciesParents(file("counts"));
    // The transferred children, by tree and the outer leaves of the subtree carried.
    std::set<std::vector<std::string>> carried;
    for (const std::vector<std::string>& row : tableRows(file("transfers"))) carried.insert({row[0], row[5], row[6]});

    std::map<std::pair<std::string, std::string>, std::set<std::set<std::string>>> expected, written;
    for (size_t t = 0; t < trees.size(); ++t) {
        const NhxTree& tree = trees[t];
        const std::string number = std::to_string(t + 1);
        // Where each node's lineage starts: the root's species, or a transfer's recipient.
        std::vector<std::string> start(tree.nodes.size());
        for (int v : tree.preOrder()) {
            const NhxNode& node = tree.nodes[v];
            const int up = node.parent;
            const bool transferred = up >= 0 && carried.count({number, tree.outerLeaf(v, 0), tree.outerLeaf(v, 1)}) &&
                                     tree.nodes[up].tags.at("H") != "N";
            if (up < 0) start[v] = node.tags.at("S");
            else if (transferred) start[v] = tree.nodes[up].tags.at("H").substr(tree.nodes[up].tags.at("H").rfind('@') + 1);
            else start[v] = start[up];
        }
        for (const auto& [s, above] : parent) {
            std::vector<int> members;
            for (int leaf : tree.leaves())
                if (ancestorOrSelf(parent, s, tree.nodes[leaf].tags.at("S")) && ancestorOrSelf(parent, start[leaf], s))
                    members.push_back(leaf);
            std::vector<std::set<std::string>> groups;
            std::vector<int> firsts;
            for (int x : members) {
                size_t g = 0;
                for (; g < groups.size(); ++g) {
                    const NhxNode& split = tree.nodes[tree.lca(x, firsts[g])];
                    const std::string& at = split.tags.at("S");
                    if ((at != s && ancestorOrSelf(parent, s, at)) ||
                        (at == s && split.tags.at("D") == "N" && split.tags.at("H") == "N"))
                        break;
                }
                if (g == groups.size()) {
                    groups.emplace_back();
                    firsts.push_back(x);
                }
                groups[g].insert(tree.nodes[x].name);
            }
            if (!groups.empty()) expected[{number, s}] = {groups.begin(), groups.end()};
        }
    }
    std::map<std::pair<std::string, std::string>, int> groupCounts;
    for (const std::vector<std::string>& row : tableRows(file("orthogroups"))) {
        std::set<std::string> genes;
        std::istringstream list(row[3]);
        for (std::string gene; std::getline(list, gene, ',');) genes.insert(gene);
        EXPECT_EQ(std::to_string(genes.size()), row[4]);
        EXPECT_EQ(row[2], std::to_string(++groupCounts[{row[0], row[1]}])) << "groups numbered from 1";
        written[{row[0], row[1]}].insert(genes);
    }
    EXPECT_EQ(written, expected);

    // No two genes of a group are xenologs.
    std::set<std::vector<std::string>> xenologs;
    for (const std::vector<std::string>& row : tableRows(file("orthology")))
        if (row[3] == "xenologs") xenologs.insert({row[0], std::min(row[1], row[2]), std::max(row[1], row[2])});
    for (const auto& [key, groups] : written)
        for (const std::set<std::string>& group : groups)
            for (const std::string& a : group)
                for (const std::string& b : group)
                    EXPECT_FALSE(a < b && xenologs.count({key.first, a, b})) << a << " " << b;

    // A group per copy leaving the branch.
    for (const std::vector<std::string>& row : tableRows(file("family-species")))
        EXPECT_EQ(std::to_string(written[{row[0], row[1]}].size()), row[9]) << row[0] << " " << row[1];
}

TEST_F(FamilyOutputs, HistoriesBalanceAndSumToTheSpeciesCountsAndCopiesAreTheirCopiesOut)
{
    const Rows history = tableRows(file("family-species"));
    const std::map<std::string, std::string> parent = speciesParents(file("counts"));
    std::map<std::string, std::vector<long long>> sums;  // speciations, duplications, out, in, losses, leaves
    std::map<std::pair<std::string, std::string>, long long> copiesOut;
    for (const std::vector<std::string>& row : history) {
        ASSERT_EQ(row.size(), 10u);
        std::vector<long long> v;
        for (size_t k = 2; k < 10; ++k) v.push_back(std::stoll(row[k]));
        const long long in = v[0], origin = v[1], dup = v[2], out = v[3], transferIn = v[4], loss = v[5],
                        speciations = v[6], copies = v[7];
        EXPECT_EQ(copies, in + dup + transferIn - loss) << row[0] << " " << row[1];
        std::vector<long long>& sum = sums[row[1]];
        sum.resize(6);
        const bool leaf = std::none_of(parent.begin(), parent.end(), [&](const auto& p) { return p.second == row[1]; });
        for (const auto& [k, value] : std::vector<std::pair<int, long long>>{
                 {0, speciations}, {1, dup}, {2, out}, {3, transferIn}, {4, loss}, {5, leaf ? copies : 0}})
            sum[k] += value;
        copiesOut[{row[0], row[1]}] = copies;
        (void)origin;
    }
    // What enters a branch is what leaves its parent, and the family's start.
    for (const std::vector<std::string>& row : history) {
        const std::string& above = parent.at(row[1]);
        const long long fromAbove = above.empty() ? 0 : copiesOut[{row[0], above}];
        EXPECT_EQ(std::stoll(row[2]), fromAbove + std::stoll(row[3])) << row[0] << " " << row[1];
    }
    for (const std::vector<std::string>& row : tableRows(file("counts"))) {
        std::vector<long long> expected;
        for (size_t k = 2; k < 8; ++k) expected.push_back(std::stoll(row[k]));
        sums[row[0]].resize(6);
        EXPECT_EQ(sums[row[0]], expected) << row[0];
    }

    std::istringstream copies(file("copies"));
    std::string header;
    std::getline(copies, header);
    std::vector<std::string> columns;
    std::istringstream names(header);
    for (std::string name; std::getline(names, name, '\t');) columns.push_back(name);
    ASSERT_EQ(columns.size(), 1 + parent.size());
    int rows = 0;
    for (const std::vector<std::string>& row : tableRows(file("copies"))) {
        ASSERT_EQ(row.size(), columns.size());
        for (size_t k = 1; k < row.size(); ++k)
            EXPECT_EQ(std::stoll(row[k]), (copiesOut[{row[0], columns[k]}])) << row[0] << " " << columns[k];
        EXPECT_EQ(row[0], std::to_string(++rows));
    }
    EXPECT_EQ(rows, 40);
}

TEST_F(FamilyOutputs, SupportsAreTheSharesOfTheEventsOfTheirKind)
{
    std::map<std::string, mpz_class> total;
    for (const std::vector<std::string>& row : tableRows(file("families"))) total[row[0]] = mpz_class(row.back());
    std::map<std::vector<std::string>, mpz_class> held;  // tree, node, kind
    for (const std::vector<std::string>& row : tableRows(file("support"))) held[{row[1], row[2], row[3]}] += mpz_class(row[6]);
    const std::map<std::string, std::string> kinds{{"orthologs", "speciation"}, {"paralogs", "duplication"},
                                                   {"xenologs", "transfer"}};
    int shared = 0;
    for (const std::vector<std::string>& row : tableRows(file("orthology"))) {
        mpq_class share(held[{row[0], row[4], kinds.at(row[3])}], total.at(row[0]));
        share.canonicalize();
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", share.get_d());
        EXPECT_EQ(row[6], text) << row[0] << " " << row[4];
        shared += row[6] != "1";
    }
    EXPECT_GT(shared, 0) << "some relation is not in every optimal reconciliation";
}

TEST_F(FamilyOutputs, SameBytesForAnyThreadsAndForShardsMerged)
{
    for (const char* threads : {"1", "4"}) {
        const std::string folder = dir + "/threads" + threads;
        std::filesystem::create_directory(folder);
        ASSERT_EQ(runDtlrec(joined(joined(common(), {"--threads", threads}), familyOutputArgs(folder))).status, 0);
        for (const char* option : kFamilyOutputs)
            EXPECT_TRUE(readFile(folder + "/" + (option + 2)) == file(option + 2)) << option << " " << threads;
    }
    std::string folders;
    for (int k = 1; k <= 3; ++k) {
        const std::string folder = dir + "/shard" + std::to_string(k);
        folders += (k > 1 ? "," : "") + folder;
        // The shards explore what the merge writes: the supports of the orthology.
        const RunResult shard = runDtlrec(joined(common(), {"--shard", std::to_string(k) + "/3", "--shard-dir",
                                                            folder, "--orthology", "/dev/null"}));
        ASSERT_EQ(shard.status, 0) << shard.err;
    }
    const std::string merged = dir + "/merged";
    std::filesystem::create_directory(merged);
    const RunResult merge = runDtlrec(joined(joined(common(), {"--merge", folders}), familyOutputArgs(merged)));
    ASSERT_EQ(merge.status, 0) << merge.err;
    for (const char* option : kFamilyOutputs)
        EXPECT_TRUE(readFile(merged + "/" + (option + 2)) == file(option + 2)) << option << " merged";
}

// A run that fails at its second tree leaves each file holding the first
// tree's rows, as a run of the first tree alone writes them.
TEST(FamilyOutputsEnd, AFailingRunKeepsTheTreesBefore)
{
    const std::string dir = makeTempDir();
    const std::vector<std::string> costs{"-q", "--seed", "1", "-D=300000000", "-T=300000000"};
    const std::string first = dir + "/first", failing = dir + "/failing";
    std::filesystem::create_directory(first);
    std::filesystem::create_directory(failing);
    ASSERT_EQ(runDtlrec(joined(costs, familyOutputArgs(first)), "((a,b),c);\n((a,b),c);\n").status, 0);
    const RunResult run = runDtlrec(joined(costs, familyOutputArgs(failing)), "((a,b),c);\n((a,b),c);\n(a,a);\n");
    EXPECT_EQ(run.status, 1);
    for (const char* option : kFamilyOutputs) {
        EXPECT_NE(readFile(first + "/" + (option + 2)), "") << option;
        EXPECT_EQ(readFile(failing + "/" + (option + 2)), readFile(first + "/" + (option + 2))) << option;
    }
    std::filesystem::remove_all(dir);
}

// The record of the run names each of these files only in a run that writes
// it, after the other outputs.
TEST(FamilyOutputsEnd, TheRunRecordNamesThem)
{
    const std::string dir = makeTempDir();
    const std::string input = sourceDir() + "/examples/basic.txt";
    ASSERT_EQ(runDtlrec({"-q", "-i", input, "--run-info", dir + "/plain.json"}).status, 0);
    EXPECT_EQ(readFile(dir + "/plain.json").find("\"nhx\""), std::string::npos);
    ASSERT_EQ(runDtlrec({"-q", "-i", input, "--copies", dir + "/c.tsv", "--nhx", dir + "/g.nhx", "--run-info",
                         dir + "/run.json"})
                  .status,
              0);
    const std::string json = readFile(dir + "/run.json");
    EXPECT_NE(json.find("\"copies\": \"" + dir + "/c.tsv\",\n    \"nhx\": \"" + dir + "/g.nhx\"\n  },"),
              std::string::npos)
        << json;
    // Neither the others nor those of the optimal reconciliations, which these do not explore.
    for (const char* absent : {"\"orthology\"", "\"orthogroups\"", "\"family_species\"", "\"support\""})
        EXPECT_EQ(json.find(absent), std::string::npos) << absent << "\n" << json;
    std::filesystem::remove_all(dir);
}

// The orthology resolves polytomies as a run without it does: optimally in
// the standard notation, at random when the rule says so; its supports are
// counted over every resolution or over the one drawn.
TEST(FamilyOutputsEnd, TheOrthologyResolvesPolytomiesAsTheRunDoes)
{
    const std::string dir = makeTempDir();
    // Resolved optimally it costs 4, at random (seed 3) 6.
    const std::string input = "((A,B),(C,D));\n(A_1,C_2,B_3,D_4,A_5,C_6);\n";
    const std::vector<std::string> common{"-q", "--seed", "3", "--newick", "standard", "--sep", "_"};
    for (const char* rule : {"optimal", "random"}) {
        SCOPED_TRACE(rule);
        const std::vector<std::string> ruled = joined(common, {"--polytomies", rule});
        const RunResult alone = runDtlrec(joined(ruled, {"--events", dir + "/alone.tsv"}), input);
        ASSERT_EQ(alone.status, 0) << alone.err;
        const RunResult orthology =
            runDtlrec(joined(ruled, {"--orthology", dir + "/o.tsv", "--events", dir + "/with.tsv"}), input);
        ASSERT_EQ(orthology.status, 0) << orthology.err;
        EXPECT_EQ(readFile(dir + "/with.tsv"), readFile(dir + "/alone.tsv"));
        EXPECT_NE(readFile(dir + "/o.tsv").find("\torthologs\t"), std::string::npos);
    }
    const RunResult byDefault = runDtlrec(joined(common, {"--orthology", dir + "/o.tsv", "--events", dir + "/d.tsv"}), input);
    ASSERT_EQ(byDefault.status, 0) << byDefault.err;
    const RunResult optimal = runDtlrec(joined(common, {"--polytomies", "optimal", "--events", dir + "/o2.tsv"}), input);
    EXPECT_EQ(readFile(dir + "/d.tsv"), readFile(dir + "/o2.tsv"));
    std::filesystem::remove_all(dir);
}

}  // namespace
