/*
 * Reconciles a gene tree with the species tree by filling rows of costs, one cell per species
 * node, from the leaves up. Each cell keeps its lowest cost and, in drawn, one of the equally
 * cheap candidates picked at random. An unrooted tree is then toured for its cheapest rooting and
 * computed again from there. The back track reads the stored choices, so it must follow the last
 * computation of the rows. The order and number of draws are part of the result.
 */
#include "reconcile/reference/ReferenceEngine.h"

#include <string>

#include "base/Failure.h"
#include "base/traversal.h"
#include "recipients/RecipientScan.h"
#include "reconcile/back_track.h"
#include "reconcile/draw_count.h"
#include "reconcile/reference/rooting_tour.h"
#include "reconcile/row_pass.h"
#include "reconcile/tree_failures.h"

const TreeEngineKind& referenceEngines()
{
    // Made on the first call and shared by all callers, so the reference stays valid after the
    // return.
    static const EngineKindOf<ReferenceEngine> kind;
    return kind;
}

ReferenceEngine::ReferenceEngine(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : settings(settings),
      index(species.index()),
      memoryForTables(memoryForTables),
      costs(wideCosts(settings.costs)),
      rows(species, settings.costs.loss)
{
}

size_t ReferenceEngine::tableBytes(size_t geneNodes, size_t speciesNodes)
{
    // A binary tree of 7 nodes has 7 / 2 = 3 inner ones; each takes one byte per species node for
    // its drawn candidates, on top of the cost tables.
    return CostTables::bytesFor(geneNodes, speciesNodes) + geneNodes / 2 * speciesNodes * sizeof(uint8_t);
}

TreeReconciliation ReferenceEngine::reconcile(GeneTree& tree, int treeNumber, RandomSequence& sequence)
{
    // computeRow draws through random and reports failures under number, so both are set before
    // any row is computed.
    random = &sequence;
    number = treeNumber;
    const RandomSequence start = sequence;
    TreeReconciliation result = startReconciliation(tree, number);
    const size_t n = static_cast<size_t>(index.size());
    rows.fit(tree, number, tableBytes(tree.nodes.size(), n), memoryForTables);
    drawn.resize(static_cast<size_t>(rows.tables.rows) * n);
    // Counted from the tree as it came in, before the tour can reroot it.
    const uint64_t draws = reconciliationDraws(tree, index.size());
    computeSubtree(tree.root);
    if (!tree.rooted) tourRootings(tree, result);
    backTrack(
        tree, rows, index, [&](GeneNode* g, int s) { return chosen(g, s); },
        [&](int g, int s) { return recipientOf(g, s); }, result);
    finishReconciliation(result, rows, index, settings, settings.space.any());
    // Skipping the counted draws from the saved start must lead to the state the run ended in. A
    // rooted tree with 3 inner nodes over 5 species nodes takes 15 draws, one per cell.
    RandomSequence counted = start;
    counted.skip(draws);
    if (counted.currentState() != sequence.currentState())
        fail("gene tree " + std::to_string(number) + " drew otherwise than its count of draws says");
    random = nullptr;
    return result;
}

void ReferenceEngine::releaseLargeTables()
{
    // The drawn candidates are given up only when the cost tables were; the temporary takes their
    // storage with it.
    if (rows.tables.releaseLarge()) Table<uint8_t>().swap(drawn);
}

void ReferenceEngine::releaseTables()
{
    rows.tables.releaseAll();
    Table<uint8_t>().swap(drawn);
}

void ReferenceEngine::prepare(GeneTree& tree)
{
    rows.prepare(tree, number);
    drawn.resize(static_cast<size_t>(rows.tables.rows) * static_cast<size_t>(index.size()));
}

void ReferenceEngine::computeSubtree(GeneNode* g)
{
    // Post-order, because computeRow reads the finished rows of both children.
    forEachPostOrder(g, [&](GeneNode* node) {
        if (!node->isLeaf()) computeRow(node, node->child(0)->idx, node->child(1)->idx);
    });
}

// The two rows below g are passed in rather than taken from its children, since the tour also
// joins g to other neighbours.
void ReferenceEngine::computeRow(GeneNode* g, int r1, int r2)
{
    if (g->isLeaf()) return;
    const CostRows rows1 = rows.rowsOf(r1, 0), rows2 = rows.rowsOf(r2, 1);
    RecipientScan left(index, settings.recipients, settings.transferCost);
    RecipientScan right(index, settings.recipients, settings.transferCost);
    left.prepareRow(rows1.cost);
    right.prepareRow(rows2.cost);
    uint8_t* cells = drawn.data() + static_cast<size_t>(rows.rowOf[g->idx]) * static_cast<size_t>(index.size());
    int recipient = -1;
    auto cellCost = [&](int s, int s1, int s2) {
        auto moved = [&](auto child, long long) -> long long {
            // Only the cost of the best transfer matters here; recipientOf finds its recipient
            // again when the back track asks.
            return (decltype(child)::value == 1 ? right : left).bestOut(s, recipient);
        };
        CandidateList list;
        offerCandidates(s, s1, s2, rows1, rows2, costs, moved,
                        [&](Candidate c, long long value) { list.offer(c, value); });
        // Draws even when a single candidate is left, so the number of draws does not depend on
        // ties. With two tied, an even draw takes the first and an odd one the second.
        const int r = random->next();
        cells[s] = list.list[r % list.count];
        return list.min;
    };
    rows.rowMin[g->idx] = fillCostRow(index, costs.loss, rows.tables.costRow(rows.rowOf[g->idx]), rows.tables.subRow(rows.rowOf[g->idx]), cellCost,
                                      [&] { costsOutOfRange(number); });
}

void ReferenceEngine::tourRootings(GeneTree& tree, TreeReconciliation& result)
{
    GeneNode* root = tree.root;
    // The tour overwrites rows as it tries rootings, so after the rerooting all inner rows are
    // computed again, with draws of their own.
    GeneNode* cheapest = cheapestRootingEdge(
        root, rows.rowMinimum(root->idx),
        [&](GeneNode* w, GeneNode* a, GeneNode* b) { computeRow(w, a->idx, b->idx); },
        [&] { return rows.rowMinimum(root->idx); }, &result.optimalRoots);
    result.rootedAbove = cheapest->idx;
    tree.reroot(cheapest);
    prepare(tree);
    computeSubtree(tree.root);
}

int ReferenceEngine::recipientOf(int g, int s)
{
    // Uses the same rule, transfer costs and row as the scan in computeRow, so that it finds the
    // transfer behind the stored cost; the row must not have changed since.
    RecipientScan scan(index, settings.recipients, settings.transferCost);
    scan.prepareRow(rows.rowsOf(g, 0).cost);
    int recipient = -1;
    scan.bestOut(s, recipient);
    return recipient;
}

Candidate ReferenceEngine::chosen(GeneNode* g, int s) const
{
    // Same layout as in computeRow: with 5 species nodes, row 2 and s = 3 give cell 13. Leaves
    // have no drawn cells, so g must be an inner node.
    return static_cast<Candidate>(drawn[static_cast<size_t>(rows.rowOf[g->idx]) * static_cast<size_t>(index.size()) +
                                        static_cast<size_t>(s)]);
}
