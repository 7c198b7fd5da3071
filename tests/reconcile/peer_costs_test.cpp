// Minimum costs checked against an independent published tool on 36
// instances (tests/data/peer_costs, see its README): with transfers priced
// out the problem is duplication-loss only and the costs must be equal; with
// transfers, the time test admits more recipients than that tool's rule
// without branch lengths (cost at most the tool's) and fewer with them (at
// least), and the incomparable rule is that tool's rule, so the costs must be
// equal whatever the branch lengths.
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "e2e/run_binary.h"

namespace {

struct PeerInstance {
    std::string name, species, speciesDated, gene;
    long long peerT3 = 0, peerT1000 = 0;
};

// The file is an array of flat objects whose values are strings without
// escapes or whole numbers. (Read by hand: std::regex recurses once per
// character and overflows the stack on the long Newick strings.)
std::vector<PeerInstance> readInstances(const std::string& path)
{
    const std::string text = readFile(path);
    std::vector<PeerInstance> instances;
    size_t at = 0;
    auto quoted = [&](size_t from, size_t& after) {
        const size_t open = text.find('"', from), close = text.find('"', open + 1);
        after = close + 1;
        return text.substr(open + 1, close - open - 1);
    };
    while ((at = text.find('{', at)) != std::string::npos) {
        const size_t end = text.find('}', at);
        PeerInstance instance;
        size_t next = text.find('"', at);
        while (next < end) {
            const std::string key = quoted(next, next);
            const size_t colon = text.find(':', next);
            const size_t valueStart = text.find_first_not_of(" \t\r\n", colon + 1);
            if (text[valueStart] == '"') {
                const std::string value = quoted(valueStart, next);
                if (key == "name") instance.name = value;
                if (key == "species") instance.species = value;
                if (key == "species_dated") instance.speciesDated = value;
                if (key == "gene") instance.gene = value;
            } else {
                const long long value = std::stoll(text.substr(valueStart));
                if (key == "peer_T3") instance.peerT3 = value;
                if (key == "peer_T1000") instance.peerT1000 = value;
                next = valueStart;
            }
            next = text.find('"', next);
        }
        instances.push_back(instance);
        at = end;
    }
    return instances;
}

// The total cost of a summary run.
long long totalCost(const std::string& species, const std::string& gene, std::vector<std::string> args)
{
    args.insert(args.end(), {"-q", "-s", "--seed", "1"});
    const RunResult result = runDtlrec(args, species + "\n" + gene + "\n");
    EXPECT_EQ(result.status, 0) << result.err;
    static const std::regex total("Total reconciliation cost: (-?\\d+) ");
    std::smatch match;
    if (!std::regex_search(result.out, match, total)) {
        ADD_FAILURE() << "no total line in: " << result.out;
        return -1;
    }
    return std::stoll(match[1]);
}

class PeerCosts : public testing::Test {
protected:
    void SetUp() override
    {
        // The figures are part of the project: a missing file is a failure.
        const std::string path = sourceDir() + "/tests/data/peer_costs/undated_incomparable.json";
        ASSERT_TRUE(std::ifstream(path)) << "no peer figures at " << path;
        instances = readInstances(path);
        ASSERT_EQ(instances.size(), 36u);
        for (const PeerInstance& instance : instances) {
            SCOPED_TRACE(instance.name);
            ASSERT_FALSE(instance.name.empty() || instance.species.empty() || instance.speciesDated.empty() ||
                         instance.gene.empty());
            // Every instance of the file costs something (a figure left at 0 was
            // not read), and transfers priced out can only make it dearer.
            ASSERT_GT(instance.peerT3, 0);
            ASSERT_GE(instance.peerT1000, instance.peerT3);
        }
    }
    std::vector<PeerInstance> instances;
};

}  // namespace

TEST_F(PeerCosts, DuplicationLossCostsAreEqual)
{
    for (const PeerInstance& instance : instances) {
        SCOPED_TRACE(instance.name);
        EXPECT_EQ(totalCost(instance.species, instance.gene, {"-T", "1000"}), instance.peerT1000);
        EXPECT_EQ(totalCost(instance.speciesDated, instance.gene, {"-T", "1000"}), instance.peerT1000);
    }
}

TEST_F(PeerCosts, TimeTestBoundsThePeerCost)
{
    for (const PeerInstance& instance : instances) {
        SCOPED_TRACE(instance.name);
        EXPECT_LE(totalCost(instance.species, instance.gene, {}), instance.peerT3);
        EXPECT_GE(totalCost(instance.speciesDated, instance.gene, {}), instance.peerT3);
    }
}

TEST_F(PeerCosts, IncomparableRuleGivesThePeerCost)
{
    const std::vector<std::string> rule{"--recipients", "incomparable"};
    std::vector<std::string> pricedOut = rule;
    pricedOut.insert(pricedOut.end(), {"-T", "1000"});
    for (const PeerInstance& instance : instances) {
        SCOPED_TRACE(instance.name);
        for (const std::string* species : {&instance.species, &instance.speciesDated}) {
            SCOPED_TRACE(species == &instance.species ? "without lengths" : "with lengths");
            EXPECT_EQ(totalCost(*species, instance.gene, rule), instance.peerT3);
            EXPECT_EQ(totalCost(*species, instance.gene, pricedOut), instance.peerT1000);
        }
    }
}
