// The reconciliation engine: reconciles every gene tree of the tree set with
// the species tree by a dynamic program over both trees, roots unrooted gene
// trees on their cheapest edge, and reports each result.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/random_sequence.h"
#include "reconcile/CostTables.h"
#include "reconcile/ParallelRun.h"
#include "reconcile/Reconciliation.h"
#include "reconcile/RecipientCache.h"
#include "reconcile/RecipientPlan.h"
#include "reconcile/SpeciesIndex.h"
#include "reconcile/progress.h"
#include "reconcile/recipient_setting.h"
#include "tree/TreeSet.h"

// The driver passes OptimalReroot; whether a tree is rerooted follows from
// its own rooted flag.
enum ReRoot { NoReroot = 0, OptimalReroot = 1 };

class SimpleHeuristicFirst : public TreeReadObserver {
public:
    // The event chosen for a gene node mapped to a species node.
    struct data {
        SpeciesNode* leftMapping;   // where child 0 is mapped
        SpeciesNode* rightMapping;  // where child 1 is mapped
        SpeciesNode* recipient;     // transfers: where the transferred child is mapped
        int event;                  // 0 speciation, 1 duplication, 2 transfer, -1 not computed
    };

    SimpleHeuristicFirst() = default;

    // Reads the trees of in into treeSet, telling the engine of each tree as
    // it is read (see reconcileWhileReading).
    void readTrees(Input& in);
    // Maps the gene leaves of every tree read by the run's rule.
    void createLeafMapping();

    // Reconciles every gene tree and writes the report (or, in summary mode,
    // the totals) to out. With more than one thread (THREADS) the trees are
    // reconciled concurrently; every byte written stays the same.
    void run(std::ostream& out, ReRoot mode, bool summary);
    // With more than one thread, gene trees start on the workers while later
    // ones are still read, for a run with this summary flag. A tree's start
    // in the sequence is only certain once the input is read (the trees after
    // it may draw for multifurcations), so a tree is reconciled again when
    // its start turns out to differ.
    void reconcileWhileReading(bool summary);

    // Species preparation, once per run.
    void doNodePreOrder(SpeciesNode* node, int depth);
    void doBranchPreOrder(SpeciesNode* node);
    void prepareSpecies();

    // One gene tree: numbering, LCA mapping, seeded tables.
    void prepareGeneTree(GeneTreeRooted& tree);
    // Computes the rows of every inner node of the subtree of g, in post-order.
    void PostOrderGeneTree(GeneNodeRooted* g);
    // Rewrites the row of g over all species nodes, reading rows r1 and r2 as
    // the rows of its children. Draws one random value per species node.
    void PostOrderSpeciesTreeReroot(GeneNodeRooted* g, int r1, int r2);
    // The reference transfer search (a scan over all species nodes) for the
    // row of gc leaving species node s; records the recipient.
    int getBestOut(GeneNodeRooted* gc, SpeciesNode* s);

    // Optimal rooting.
    void eulerTour(GeneNodeRooted* v, GeneNodeRooted* root);
    void runForNewRoot(int i, bool summary);

    // Report.
    void leftRightDescendants(GeneNodeRooted* g);
    // Selects the root mapping, follows the back-track into reconciliation
    // and, unless summary, appends the lines and the cost line to report.
    void OutputReconciliationCost(GeneNodeRooted* root, bool summary);
    data eventOf(GeneNodeRooted* g, int s) const;
    // Smallest cost of the row of g; the first species node with it in best.
    int rowMinimum(int g, int* best = nullptr) const;

    int duplicationCount = 0;
    int transferCount = 0;
    long long totalCost = 0;
    long long totalDuplications = 0;
    long long totalTransfers = 0;
    long long totalLosses = 0;
    GeneNodeRooted* bestRootNode = nullptr;
    int bestRootCost = 0;

    CostTables tables;
    // Use the reference scan for transfer recipients instead of the fast
    // search; read when the run prepares the species tree.
    bool useScan = scanRecipientsByDefault;
    RandomSequence* random = &runRandom();
    // Receives every tree's reconciliation in input order; none when null.
    ReconciliationSink* sink = nullptr;

    TreeSet treeSet;  // what readTrees read; empty in a worker
    // The trees reconciled: treeSet's, or in a worker the shared engine's.
    SpeciesTree* speciesTree = nullptr;
    std::vector<GeneTreeRooted*> geneTrees;

protected:
    void speciesTreeRead(TreeSet& trees) override;
    void geneTreeRead(TreeSet& trees, size_t index) override;

private:
    friend class ParallelRun;
    struct Worker {};
    // An engine that reconciles trees of shared for one thread: it reads the
    // shared species tree and its index and owns only its tables.
    SimpleHeuristicFirst(const SimpleHeuristicFirst& shared, Worker);

    // Reconciles tree i into report and reconciliation.
    void reconcileTree(int i, bool summary);
    // A worker: reconciles tree, handed in as gene tree i.
    void reconcileHandedTree(size_t i, GeneTreeRooted& tree, bool summary);
    // The species tree's indexes and text, once per run.
    void prepareRun();
    // Writes tree i's report, hands its reconciliation on and adds it to the totals.
    void emit(std::ostream& out, const std::string& treeReport, const TreeReconciliation& result);
    void runInParallel(std::ostream& out, bool summary, int threads);
    void writeHeader(int i, GeneTreeRooted& tree, bool rooted);
    // Follows the event table from g mapped to s into reconciliation,
    // counting events and losses.
    void backTrack(GeneNodeRooted* g, int s);
    void writeLines();
    template <class Finder>
    void computeRow(const Finder& left, const Finder& right, int g, int r1, int r2);
    // Gene trees before firstGeneTree were checked while they were read.
    void checkShapes(size_t firstGeneTree) const;
    // Ends the run: a reachable cost of the current tree is below -INFCOST.
    [[noreturn]] void costsOutOfRange() const;
    // Ends the run when the tables of tree i would not fit in memory.
    void checkMemory(int i, size_t geneNodeCount) const;

    ProgressLine* progress = nullptr;  // during a run, the line on a terminal
    RandomSequence ownRandom;
    std::shared_ptr<const SpeciesIndex> species;
    std::shared_ptr<const RecipientPlan> recipientPlan;
    std::unique_ptr<RecipientCache> recipients;
    std::vector<GeneNodeRooted*> geneNodes;  // of the current tree, by idx
    std::vector<int> geneChild0, geneChild1;  // by idx; -1 when absent
    std::string speciesNewick;
    std::string report;  // the current gene tree's output, written at its end
    TreeReconciliation reconciliation;  // of the current gene tree

    // Reconciling while reading, as reconcileWhileReading asks.
    std::optional<bool> summaryWhileReading;
    bool handingIn = false;            // trees are handed to the workers as they are read
    bool runPrepared = false;
    std::vector<uint64_t> drawsOfTree;  // by gene tree, for the trees mapped and checked while read
    uint64_t drawsWhileReading = 0;    // their sum
    std::optional<RandomSequence> startWhileReading;  // the trees handed in start from it
    size_t heldWhileReadingLimit = 0;  // results kept until the reading ends
    std::unique_ptr<ParallelRun> parallel;
};
