// The run over all gene trees, in input order.
#include <iostream>
#include <sstream>

#include "base/fail.h"
#include "cli/settings.h"
#include "reconcile/SimpleHeuristicFirst.h"
#include "reconcile/draw_count.h"
#include "base/memory.h"
#include "reconcile/progress.h"

namespace {

template <class TreeT>
bool hasSingleChild(const TreeT& tree)
{
    // The two negations differ when exactly one child is null; a leaf, with both null, and a node
    // with both children pass.
    for (auto* node : tree.nodes)
        if (!node->child(0) != !node->child(1)) return true;
    return false;
}

LeafMappingRule leafMappingRule() { return LeafMappingRule{leafMapFile, leafSeparator}; }

}  // namespace

void SimpleHeuristicFirst::readTrees(Input& in)
{
    treeSet.readTrees(in, runRandom(), quiet ? nullptr : &std::cout, this);
}

void SimpleHeuristicFirst::createLeafMapping() { treeSet.createLeafMapping(leafMappingRule()); }

void SimpleHeuristicFirst::checkShapes(size_t firstGeneTree) const
{
    if (hasSingleChild(*speciesTree)) fail("species tree has a node with a single child");
    for (size_t i = firstGeneTree; i < geneTrees.size(); ++i)
        if (hasSingleChild(*geneTrees[i]))
            fail("gene tree " + std::to_string(i + 1) + " has a node with a single child");
}

void SimpleHeuristicFirst::checkMemory(int i, size_t geneNodeCount) const
{
    const size_t needed = CostTables::bytesFor(geneNodeCount, static_cast<size_t>(species->size()));
    // Small tables pass without asking the system for its available memory.
    if (needed < smallTableBytes) return;
    const size_t available = availableMemoryBytes();
    if (needed > available)
        fail("gene tree " + std::to_string(i + 1) + " needs " + std::to_string(mebibytes(needed)) +
             " MiB of memory for its cost tables, but only " + std::to_string(available >> 20) +
             " MiB are available");
}

void SimpleHeuristicFirst::reconcileWhileReading(bool summary) { summaryWhileReading = summary; }

// Sets up the parallel run as soon as the species tree is there, so that gene trees can be
// reconciled while later ones are still being read. Without handingIn set, geneTreeRead just
// collects the trees and run() does the work.
void SimpleHeuristicFirst::speciesTreeRead(TreeSet& trees)
{
    speciesTree = trees.speciesTree.get();
    if (!summaryWhileReading || THREADS < 2 || hasSingleChild(*speciesTree)) return;
    try {
        trees.prepareLeafMapping(leafMappingRule());
    } catch (const Failure&) {
        return;  // the run ends with this error in its turn
    }
    prepareRun();
    parallel = std::make_unique<ParallelRun>(*this, THREADS, *summaryWhileReading);
    // Finished results may hold an eighth of the memory available now: with 8 GiB available the
    // limit is 1 GiB.
    heldWhileReadingLimit = availableMemoryBytes() / 8;
    handingIn = true;
}

// Collects the tree and, while handingIn holds, maps it, checks its shape and passes it to the
// parallel run. Once handingIn is cleared it is not set again here, so drawsOfTree covers an
// unbroken run of trees from the first, which run() relies on when it skips their shape check.
void SimpleHeuristicFirst::geneTreeRead(TreeSet& trees, size_t index)
{
    geneTrees.push_back(trees.geneTrees[index].get());
    if (!handingIn) return;
    GeneTreeRooted& tree = *geneTrees.back();
    try {
        trees.mapNextTree();
    } catch (const Failure&) {
        handingIn = false;  // the run ends with this error in its turn
        return;
    }
    if (hasSingleChild(tree)) {
        handingIn = false;
        return;
    }
    // A tree's draws start where those of the trees before it end: if the first two need 3 and 5
    // draws, the three trees start at 0, 3 and 8. The count goes up before the size check below,
    // so a tree too large to hand in still moves the start of the later ones.
    const uint64_t firstDraw = drawsWhileReading;
    drawsOfTree.push_back(reconciliationDraws(tree, species->size()));
    drawsWhileReading += drawsOfTree.back();
    // Larger tables are admitted by the memory available once all trees are in.
    if (CostTables::bytesFor(tree.nodes.size(), static_cast<size_t>(species->size())) >= smallTableBytes) return;
    // Results wait for the end of the reading: they may take part of the
    // memory, not all of it.
    if (parallel->heldBytes() > heldWhileReadingLimit) {
        handingIn = false;
        return;
    }
    // Trees handed in so far assumed that no later tree draws; once one has,
    // they are reconciled again after the reading and no more are handed in.
    if (!startWhileReading) startWhileReading = *random;
    // The copy was taken at the first tree to get this far; a difference means that reading has
    // drawn from the generator since, so the copy no longer gives the state from which the draws
    // will start.
    if (startWhileReading->currentState() != random->currentState()) {
        handingIn = false;
        return;
    }
    parallel->add(geneTrees.size() - 1, tree, *startWhileReading, firstDraw);
}

void SimpleHeuristicFirst::prepareRun()
{
    // Both speciesTreeRead and run() call this; the flag turns the second call into a no-op, so
    // the index and the species tree's Newick text are built once.
    if (runPrepared) return;
    runPrepared = true;
    speciesTree->buildLCAIndex();
    prepareSpecies();
    std::ostringstream newick;
    speciesTree->subtree2newickDFS(newick, speciesTree->root);
    speciesNewick = newick.str();
}

void SimpleHeuristicFirst::run(std::ostream& out, ReRoot, bool summary)
{
    createLeafMapping();
    checkShapes(drawsOfTree.size());  // the trees before were checked while read
    prepareRun();
    if (!quiet) std::cout << "Computing...\n";
    totalCost = totalDuplications = totalTransfers = totalLosses = 0;

    const int threads = THREADS < static_cast<int>(geneTrees.size()) ? THREADS : static_cast<int>(geneTrees.size());
    {
        // The block ends the progress line's life before the summary is written; progress points
        // to this local object and is therefore cleared first.
        ProgressLine line(geneTrees.size());
        progress = &line;
        // Trees may be running already, from the reading.
        if (threads > 1 || parallel) {
            runInParallel(out, summary, threads);
        } else {
            for (size_t i = 0; i < geneTrees.size(); ++i) {
                reconcileTree(static_cast<int>(i), summary);
                emit(out, report, reconciliation);
                report.clear();
            }
        }
        progress = nullptr;
    }

    if (summary) {
        // With a loss cost of 0 the losses cannot be derived by division, so the counted ones are
        // used. Otherwise they are what the total cost leaves: cost 17 with 2 duplications at 2, 3
        // transfers at 3 and losses at 1 gives 17 - 4 - 9 = 4.
        const long long losses =
            LCOST == 0 ? totalLosses : (totalCost - totalDuplications * DCOST - totalTransfers * TCOST) / LCOST;
        out << "\n\nTotal reconciliation cost: " << totalCost << " (Duplications: " << totalDuplications
            << ", Transfers: " << totalTransfers << ", Losses: " << losses << ")\n";
        out.flush();
    }
}

// Writes one tree's report and adds its result to the totals. The progress line is erased before
// the report is written, so that the two do not mix, and advances after the result has been
// counted.
void SimpleHeuristicFirst::emit(std::ostream& out, const std::string& treeReport, const TreeReconciliation& result)
{
    if (!treeReport.empty()) {
        if (progress) progress->erase();
        out << treeReport;
        out.flush();
    }
    if (sink) sink->add(result);
    totalDuplications += result.duplications;
    totalTransfers += result.transfers;
    totalLosses += result.losses;
    totalCost += result.cost;
    if (progress) progress->treeDone();
}

void SimpleHeuristicFirst::reconcileTree(int i, bool summary)
{
    GeneTreeRooted& tree = *geneTrees[i];
    reconciliation.number = i + 1;
    reconciliation.tree = &tree;
    reconciliation.optimallyRooted = !tree.rooted;
    checkMemory(i, tree.nodes.size());
    prepareGeneTree(tree);
    // The same object serves one tree after the other, so the counts of the tree before are
    // cleared here.
    duplicationCount = transferCount = 0;
    PostOrderGeneTree(tree.root);
    if (!tree.rooted) {
        // The provisional root is the first candidate, set before eulerTour runs, because reroot
        // takes whatever node bestRootNode holds afterwards. The output for the new rooting is
        // left to runForNewRoot.
        bestRootNode = tree.root;
        bestRootCost = rowMinimum(tree.root->idx);
        eulerTour(tree.root, tree.root);
        tree.reroot(bestRootNode);
        runForNewRoot(i, summary);
        return;
    }
    if (!summary) writeHeader(i, tree, true);
    leftRightDescendants(tree.root);
    OutputReconciliationCost(tree.root, summary);
}

// Appends to report rather than to a stream; the text reaches the output through emit, once the
// tree is done.
void SimpleHeuristicFirst::writeHeader(int i, GeneTreeRooted& tree, bool rooted)
{
    std::ostringstream geneNewick;
    tree.genesubtree2newickDFS(geneNewick, tree.root);
    report.append("\n\n ------------ Reconciliation for Gene Tree ").append(std::to_string(i + 1));
    report.append(rooted ? " (rooted) -------------\n" : " (Unrooted) -------------\n");
    report.append("Species Tree: \n").append(speciesNewick).append(";\n\n");
    report.append(rooted ? "Gene Tree: \n" : "Optimally rooted Gene Tree: \n");
    report.append(geneNewick.str()).append(";\n");
}
