/*
 * Takes an input text through reading, reconciling and reporting, then turns the report back into
 * numbers a test can compare. runEngine joins the first steps: readInto fills a fresh tree set and
 * reportOf runs an engine over it; parseReport or parseTotal then takes the text apart. Reading
 * and reconciling draw from one random sequence, so two runs are comparable only when apply seeds
 * it before each. OneTree and Keeper serve tests that work on prepared species or on the
 * reconciliations themselves instead of the text.
 */
#include "reconcile/in_process.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/traversal.h"
#include "e2e/run_binary.h"
#include "io/Input.h"
#include "output/ReconciliationOutputs.h"
#include "output/RunOutputs.h"
#include "reconcile/Run.h"
#include "reconcile/reference/ReferenceEngine.h"
#include "recipients/recipient_trees.h"

void readInto(TreeSet& trees, const std::string& input, RandomSequence& random)
{
    // Nothing reads the input after readTrees, so the stream may go with it.
    std::istringstream text(input);
    Input in(text);
    trees.readTrees(in, random, nullptr);
}

std::string reportOf(TreeSet& trees, const RunSettings& settings, RandomSequence& random,
                     const OutputFileNames& names, const TreeEngineKind& engines)
{
    std::ostringstream out;
    // outputs is built on out and files, and run on outputs, so the order of these declarations
    // matters: each is destroyed before what it was built on.
    ReconciliationOutputs files{names};
    RunOutputs outputs(settings, out, files);
    Run run(settings, trees, random, outputs, nullptr, engines);
    run.reconcileAll();
    return out.str();
}

void EngineTest::apply(const ModelCosts& costs, unsigned int seed)
{
    settings.costs = {costs.duplication, costs.transfer, costs.loss};
    settings.transferCost = {costs.type, costs.threshold, costs.add};
    random.seed(seed);
}

std::string EngineTest::runEngine(const std::string& input, bool summary, bool reference, bool familyTable)
{
    // A copy, so the summary choice of one call does not carry over to the next.
    RunSettings run = settings;
    run.summary = summary;
    const TreeEngineKind& engines = reference ? referenceEngines() : reconcilers();
    TreeSet trees;
    readInto(trees, input, random);
    if (!familyTable) return reportOf(trees, run, random, {}, engines);
    const std::string dir = makeTempDir(), path = dir + "/families.tsv";
    OutputFileNames names;
    names.of("--family-table") = path;
    std::string text = reportOf(trees, run, random, names, engines);
    text += readFile(path);
    // The file goes first, since a directory can be removed only when it is empty.
    std::remove(path.c_str());
    std::remove(dir.c_str());
    return text;
}

// Numbers a node when it is popped, so a parent has its index before its children need it. For
// ((a,b),c) the root is 0, the inner node 1, a 2, b 3 and c 4, and parent holds -1, 0, 1, 1, 0.
// Names of inner nodes are left empty and lengths are 0.
ModelTree modelOf(GeneTree& tree)
{
    ModelTree model;
    std::vector<std::pair<GeneNode*, int>> stack{{tree.root, -1}};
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
            // The first child to arrive takes child0 and the second child1. This keeps the sides
            // right only because child 0 is pushed last below and so popped first.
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
        // Tested before the labels, so the line after a gene-tree label is taken whatever it
        // holds.
        if (geneNext) {
            tree.geneNewick = line;
            geneNext = false;
        } else if (line == "Gene Tree: " || line == "Optimally rooted Gene Tree: ") {
            geneNext = true;
        } else if (line == "Reconciliation:") {
            inLines = true;
        } else if (line.empty()) {
            // The blank line ends the mapping; without it the cost line would be stored among the
            // lines and the counts would stay at -1.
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

// If several lines match, the last one wins; if none does, all four numbers stay at -1.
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

void Keeper::consume(TreeResult& result)
{
    GeneTree& tree = *result.reconciliation.tree;
    models.push_back(modelOf(tree));
    std::map<const GeneNode*, int> order;
    // The right side of an assignment is evaluated first, so size() does not yet count the new
    // node and the root gets 0.
    forEachPreOrder(tree.root, [&](GeneNode* node) { order[node] = static_cast<int>(order.size()); });
    modelIndex.push_back(order);
    // Moved last, after the model and the index have been taken from the tree it refers to.
    trees.push_back(std::move(result.reconciliation));
}

OneTree::OneTree(const std::string& input, const RunSettings& given, RandomSequence& random) : settings(given)
{
    readInto(trees, input, random);
    // Drops mapping choices in the given settings, such as a prefix separator, before the leaves
    // are mapped.
    settings.leafMapping = {};
    trees.createLeafMapping(settings.leafMapping);
    species = std::make_unique<PreparedSpecies>(*trees.speciesTree, settings);
}

std::string randomGeneInput(std::mt19937& rng, int speciesLeaves, int geneLeaves, int geneTrees)
{
    const ModelTree species = randomTimedSpeciesTree(rng, speciesLeaves, Lengths::Distinct);
    std::string input = species.newick(true) + "\n";
    for (int t = 0; t < geneTrees; ++t) {
        // geneLeaves must be at least 2, or the range is invalid.
        const int leaves = std::uniform_int_distribution<int>(2, geneLeaves)(rng);
        if (std::bernoulli_distribution(0.5)(rng)) input += "[&U]";
        input += randomGeneTree(rng, leaves, species).newick(false) + "\n";
    }
    return input;
}
