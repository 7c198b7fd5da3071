#include "reconcile/in_process.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/random_sequence.h"
#include "cli/settings.h"
#include "io/Input.h"
#include "reconcile/SimpleHeuristicFirst.h"

void GlobalSettingsTest::SetUp()
{
    const int current[6] = {DCOST, TCOST, LCOST, TYPE, THRESHOLD, ADD};
    std::copy(current, current + 6, saved);
    savedQuiet = quiet;
    savedRule = recipientRule;
}

void GlobalSettingsTest::TearDown()
{
    DCOST = saved[0];
    TCOST = saved[1];
    LCOST = saved[2];
    TYPE = saved[3];
    THRESHOLD = saved[4];
    ADD = saved[5];
    quiet = savedQuiet;
    recipientRule = savedRule;
}

void GlobalSettingsTest::apply(const ModelCosts& costs, unsigned int seed)
{
    DCOST = costs.duplication;
    TCOST = costs.transfer;
    LCOST = costs.loss;
    TYPE = costs.type;
    THRESHOLD = costs.threshold;
    ADD = costs.add;
    quiet = true;
    runRandom().seed(seed);
}

void readInto(SimpleHeuristicFirst& engine, const std::string& input)
{
    // Nothing reads the input after readTrees, so the stream may go with it.
    std::istringstream text(input);
    Input in(text);
    engine.readTrees(in);
}

std::string runEngine(const std::string& input, bool summary, bool scan)
{
    SimpleHeuristicFirst engine;
    engine.useScan = scan;
    readInto(engine, input);
    std::ostringstream out;
    engine.run(out, OptimalReroot, summary);
    return out.str();
}

ModelTree modelOf(GeneTreeRooted& tree)
{
    ModelTree model;
    std::vector<std::pair<GeneNodeRooted*, int>> stack{{tree.root, -1}};
    while (!stack.empty()) {
        auto [node, parentIndex] = stack.back();
        stack.pop_back();
        const int v = model.size();
        model.parent.push_back(parentIndex);
        model.child0.push_back(-1);
        model.child1.push_back(-1);
        model.names.push_back(node->isLeaf() ? nodeName(node) : "");
        model.length.push_back(0);
        if (parentIndex >= 0) {
            int& slot = model.child0[parentIndex] < 0 ? model.child0[parentIndex] : model.child1[parentIndex];
            slot = v;
        }
        if (!node->isLeaf()) {
            stack.push_back({node->child(1), v});
            stack.push_back({node->child(0), v});
        }
    }
    return model;
}

namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The four numbers of "<prefix>C (Duplications: D, Transfers: T, Losses: L)".
bool readCounts(const std::string& line, const std::string& prefix, int& cost, int& dups, int& transfers,
                int& losses)
{
    if (!startsWith(line, prefix)) return false;
    return std::sscanf(line.c_str() + prefix.size(), "%d (Duplications: %d, Transfers: %d, Losses: %d)", &cost,
                       &dups, &transfers, &losses) == 4;
}

}  // namespace

std::vector<ReportedTree> parseReport(const std::string& report)
{
    std::vector<ReportedTree> trees;
    std::istringstream lines(report);
    std::string line;
    bool inLines = false, geneNext = false;
    while (std::getline(lines, line)) {
        if (startsWith(line, " ------------ Reconciliation for Gene Tree")) {
            trees.emplace_back();
            continue;
        }
        if (trees.empty()) continue;
        ReportedTree& tree = trees.back();
        if (geneNext) {
            tree.geneNewick = line;
            geneNext = false;
        } else if (line == "Gene Tree: " || line == "Optimally rooted Gene Tree: ") {
            geneNext = true;
        } else if (line == "Reconciliation:") {
            inLines = true;
        } else if (line.empty()) {
            inLines = false;
        } else if (inLines) {
            tree.lines.push_back(line);
        } else {
            readCounts(line, "The minimum reconciliation cost is: ", tree.cost, tree.duplications, tree.transfers,
                       tree.losses);
        }
    }
    return trees;
}

ReportedTotal parseTotal(const std::string& report)
{
    ReportedTotal total;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line))
        readCounts(line, "Total reconciliation cost: ", total.cost, total.duplications, total.transfers,
                   total.losses);
    return total;
}
