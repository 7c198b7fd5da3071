// Runs the engine inside the test process on valid input, with the global
// settings of one case, and reads back its report.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/settings.h"

#include "reconcile/dtl_model.h"

#include "tree/transition_aliases.h"

class SimpleHeuristicFirst;

// Keeps the global settings of the program for the duration of a test and
// restores them afterwards.
class GlobalSettingsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets the cost globals and quiet, and seeds the run's sequence.
    static void apply(const ModelCosts& costs, unsigned int seed);

private:
    int saved[6] = {};
    bool savedQuiet = true;
    RecipientRule savedRule = RecipientRule::Time;
};

// Reads the input into a fresh engine and runs it; the report text. With
// scan set the engine finds transfer recipients by the reference scan.
std::string runEngine(const std::string& input, bool summary = false, bool scan = false);

// Reads the input into engine without running it.
void readInto(SimpleHeuristicFirst& engine, const std::string& input);

// The gene tree in its current shape, in pre-order from its root.
ModelTree modelOf(GeneTreeRooted& tree);

// One reported gene tree.
struct ReportedTree {
    int cost = -1, duplications = -1, transfers = -1, losses = -1;
    std::string geneNewick;  // the line after the gene-tree label
    std::vector<std::string> lines;  // the lines between "Reconciliation:" and the cost line
};

std::vector<ReportedTree> parseReport(const std::string& report);

// The total line of summary mode as its four numbers.
struct ReportedTotal {
    int cost = -1, duplications = -1, transfers = -1, losses = -1;
};
ReportedTotal parseTotal(const std::string& report);
