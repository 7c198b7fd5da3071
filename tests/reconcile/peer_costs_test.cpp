// Minimum costs checked against an independent published tool on 36
// instances (shared/peer-costs beside the project): with transfers priced
// out the problem is duplication-loss only and the costs must be equal; with
// transfers, the time test admits more recipients than that tool's rule
// without branch lengths (cost at most the tool's) and fewer with them (at least).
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
// escapes or whole numbers.
std::vector<PeerInstance> readInstances(const std::string& path)
{
    const std::string text = readFile(path);
    std::vector<PeerInstance> instances;
    static const std::regex object("\\{([^{}]*)\\}");
    static const std::regex field("\"(\\w+)\"\\s*:\\s*(\"([^\"]*)\"|(-?\\d+))");
    for (auto o = std::sregex_iterator(text.begin(), text.end(), object); o != std::sregex_iterator(); ++o) {
        const std::string body = (*o)[1];
        PeerInstance instance;
        for (auto f = std::sregex_iterator(body.begin(), body.end(), field); f != std::sregex_iterator(); ++f) {
            const std::string key = (*f)[1], text = (*f)[3], number = (*f)[4];
            if (key == "name") instance.name = text;
            if (key == "species") instance.species = text;
            if (key == "species_dated") instance.speciesDated = text;
            if (key == "gene") instance.gene = text;
            if (key == "peer_T3") instance.peerT3 = std::stoll(number);
            if (key == "peer_T1000") instance.peerT1000 = std::stoll(number);
        }
        instances.push_back(instance);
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
        instances = readInstances(sourceDir() + "/../shared/peer-costs/undated_incomparable.json");
        ASSERT_EQ(instances.size(), 36u);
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
