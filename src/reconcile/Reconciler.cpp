#include "reconcile/Reconciler.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "base/Failure.h"
#include "base/traversal.h"
#include "base/memory.h"
#include "recipients/LeafRecipient.h"
#include "recipients/RecipientScan.h"
#include "reconcile/OptimalSpace.h"
#include "reconcile/draw_count.h"
#include "reconcile/event_node.h"
#include "reconcile/rooting_tour.h"
#include "reconcile/TablesDoNotFit.h"
#include "tree/lca_mapping.h"

Reconciler::Reconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : settings(settings),
      species(species),
      index(species.index()),
      memoryForTables(memoryForTables),
      costs{settings.costs.duplication, settings.costs.transfer, settings.costs.loss}
{
    const RecipientPlan* plan = species.recipientPlan();
    if (plan) recipients = std::make_unique<RecipientCache>(*plan);
    if (!settings.transferCost.varies()) {
        extrasBounded = true;
    } else if (plan && plan->extrasBounded) {
        extrasBounded = true;
        extraLow = plan->extraLow;
    }
    leafSearches = extrasBounded && extraLow >= 0;
    speciesRank.resize(index.postorder.size());
    for (size_t k = 0; k < index.postorder.size(); ++k) speciesRank[index.postorder[k]] = static_cast<int>(k);
}

size_t Reconciler::tableBytes(const RunSettings& settings, size_t geneNodes, size_t speciesNodes)
{
    return CostTables::bytesFor(geneNodes, speciesNodes, settings.recipientSearch == RecipientSearchKind::ReferenceScan);
}

TreeReconciliation Reconciler::reconcile(GeneTree& tree, int number, RandomSequence& sequence)
{
    random = &sequence;
    treeStart = sequence;
    result = TreeReconciliation{};
    result.number = number;
    result.tree = &tree;
    result.optimallyRooted = !tree.rooted;
    checkMemory(tree.nodes.size());
    try {
        prepareGeneTree(tree);
    } catch (const std::bad_alloc&) {
        // The memory measured at the start was taken by others since.
        tablesDoNotFit(tableBytes(settings, tree.nodes.size(), static_cast<size_t>(index.size())),
                       availableMemoryBytes());
    }
    const uint64_t n = static_cast<uint64_t>(index.size());
    const uint64_t draws = reconciliationDraws(tree, index.size());
    computeSubtree(tree.root);
    if (!tree.rooted) {
        if (keepsEvents()) tourRootings(tree);
        else searchRootings(tree);
    }
    if (!keepsEvents()) {
        // The last pass drew the last draws of the tree, row by row in post-order.
        rowDraw.resize(geneNodes.size());
        uint64_t next = draws - static_cast<uint64_t>(tables.rows) * n;
        forEachPostOrder(tree.root, [&](GeneNode* node) {
            if (node->isLeaf()) return;
            rowDraw[node->idx] = next;
            next += n;
        });
    }
    backTrack(tree);
    if (settings.space.any())
        result.space = exploreOptimalSpace(FinishedCostRows(tables, rowOf, geneNodes, index, settings.costs.loss), index,
                                           settings, tree, number);
    if (!keepsEvents()) {
        sequence = treeStart;
        sequence.skip(draws);
    }
    random = nullptr;
    result.reportedLosses =
        settings.costs.reportedLosses(result.cost, result.duplications, result.transfers, result.losses);
    return std::move(result);
}

void Reconciler::checkMemory(size_t geneNodes) const
{
    const size_t needed = tableBytes(settings, geneNodes, static_cast<size_t>(index.size()));
    if (needed >= smallTableBytes && needed > memoryForTables) tablesDoNotFit(needed, memoryForTables);
}

void Reconciler::tablesDoNotFit(size_t needed, size_t available) const
{
    throw TablesDoNotFit("gene tree " + std::to_string(result.number) + " needs " + std::to_string(mebibytes(needed)) +
                         " MiB of memory for its cost tables, but only " + std::to_string(available >> 20) +
                         " MiB are available");
}

void Reconciler::numberAndMap(GeneTree& tree)
{
    geneNodes.assign(tree.nodes.begin(), tree.nodes.end());
    numberAndMapByLca(tree, species.tree());
}

void Reconciler::prepareGeneTree(GeneTree& tree)
{
    numberAndMap(tree);
    const int m = static_cast<int>(geneNodes.size());
    rowOf.resize(static_cast<size_t>(m));
    int rows = 0;
    for (GeneNode* node : geneNodes) rowOf[node->idx] = node->isLeaf() ? -1 : rows++;
    // A leaf's row costs 0 at its species.
    rowMin.assign(static_cast<size_t>(m), 0);
    tables.reset(rows, index.size(), keepsEvents());
    if (recipients) recipients->forgetRows(m);
    for (GeneNode* node : geneNodes)
        if (node->isLeaf() && !CostTables::leafFits(node->primaryMapping->idx, index.parent, settings.costs.loss))
            costsOutOfRange();
}

CostRows Reconciler::rowsOf(int g, int slot)
{
    const int row = rowOf[g];
    if (row >= 0) return {tables.costRow(row), tables.subRow(row)};
    return tables.leafRows(slot, g, geneNodes[g]->primaryMapping->idx, index.parent, settings.costs.loss);
}

void Reconciler::computeSubtree(GeneNode* g)
{
    forEachPostOrder(g, [&](GeneNode* node) {
        if (!node->isLeaf()) computeRow(node, node->child(0)->idx, node->child(1)->idx);
    });
}

void Reconciler::computeRow(GeneNode* g, int r1, int r2)
{
    if (g->isLeaf()) return;
    const int row = rowOf[g->idx];
    const CostRows rows1 = rowsOf(r1, 0), rows2 = rowsOf(r2, 1);
    if (keepsEvents()) {
        RecipientScan left(index, settings.recipients, settings.transferCost);
        RecipientScan right(index, settings.recipients, settings.transferCost);
        left.prepareRow(rows1.cost);
        right.prepareRow(rows2.cost);
        rowMin[g->idx] = fillRow<true>(left, right, rows1, rows2, 0, 0, tables.costRow(row), tables.subRow(row),
                                       tables.eventRow(row));
    } else {
        rowMin[g->idx] = combine(r1, rows1, rowMin[r1], r2, rows2, rowMin[r2], tables.costRow(row), tables.subRow(row));
        recipients->rowChanged(g->idx);
    }
}

template <class Use>
int Reconciler::withSearch(int id, const int* costRow, Use&& use)
{
    if (leafSearches && id < static_cast<int>(geneNodes.size()) && rowOf[id] < 0)
        return use(LeafRecipient(*species.recipientPlan(), geneNodes[id]->primaryMapping->idx));
    return use(recipients->answersFor(id, costRow));
}

int Reconciler::combine(int id1, CostRows rows1, int min1, int id2, CostRows rows2, int min2, int* cost, int* sub)
{
    return withSearch(id1, rows1.cost, [&](const auto& left) {
        return withSearch(id2, rows2.cost, [&](const auto& right) {
            return fillRow<false>(left, right, rows1, rows2, searchLow(min1), searchLow(min2), cost, sub, nullptr);
        });
    });
}

long long Reconciler::searchLow(int rowMinimum) const
{
    // Nothing is known without a bound of the extra costs.
    if (!extrasBounded) return std::numeric_limits<long long>::min() / 4;
    return std::min<long long>(rowMinimum + extraLow, INFCOST);
}

int Reconciler::recipientOf(int g, int s)
{
    const CostRows rows = rowsOf(g, 0);
    int recipient = -1;
    if (!recipients) {
        RecipientScan scan(index, settings.recipients, settings.transferCost);
        scan.prepareRow(rows.cost);
        scan.bestOut(s, recipient);
    } else {
        withSearch(g, rows.cost, [&](const auto& search) { return search.bestOut(s, recipient); });
    }
    return recipient;
}

int Reconciler::lowestBelow(int g, int s)
{
    const int row = rowOf[g];
    if (row < 0) {
        const int mapped = geneNodes[g]->primaryMapping->idx;
        return index.isAncestorOrSelf(s, mapped) ? mapped : -1;
    }
    // The pass keeps s unless a child's subtree, one loss further, is
    // strictly cheaper; s1 is tried before s2.
    const int* cost = tables.costRow(row);
    const int* sub = tables.subRow(row);
    const long long L = costs.loss;
    while (!index.isLeaf(s)) {
        const int s1 = index.child0[s], s2 = index.child1[s];
        long long best = cost[s];
        int next = -1;
        if (L + sub[s1] < best) {
            best = L + sub[s1];
            next = s1;
        }
        if (L + sub[s2] < best) next = s2;
        if (next < 0) break;
        s = next;
    }
    return s;
}

void Reconciler::noReconciliation() const
{
    fail("gene tree " + std::to_string(result.number) + " has no reconciliation cheaper than " +
         std::to_string(INFCOST));
}

void Reconciler::costsOutOfRange() const
{
    fail("costs of gene tree " + std::to_string(result.number) + " fall below -" + std::to_string(INFCOST) +
         ", out of the range of the cost tables");
}

// Every cell of the row in species post-order. left answers the transfer
// searches of rows1, right those of rows2. A cell only keeps a value of at
// most INFCOST.
template <bool KeepEvents, class LeftFinder, class RightFinder>
int Reconciler::fillRow(const LeftFinder& left, const RightFinder& right, CostRows rows1, CostRows rows2,
                        long long low1, long long low2, int* cost, int* sub, uint8_t* chosen)
{
    const int* child0 = index.child0.data();
    const int* child1 = index.child1.data();
    const long long L = costs.loss, T = costs.transfer;
    // Recipients are not kept: the back-track asks for those it follows.
    int recipient = -1;
    int smallest = INFCOST;
    for (const int s : index.postorder) {
        const int s1 = child0[s], s2 = child1[s];
        long long min = INFCOST;
        // Transfers come last: when only the cost counts, one whose lower
        // bound cannot go below the cheapest so far needs no search.
        auto outRight = [&] {
            if (!KeepEvents && rows1.sub[s] + low2 + T >= min) return low2;
            return static_cast<long long>(right.bestOut(s, recipient));
        };
        auto outLeft = [&] {
            if (!KeepEvents && rows2.sub[s] + low1 + T >= min) return low1;
            return static_cast<long long>(left.bestOut(s, recipient));
        };
        if constexpr (KeepEvents) {
            CandidateList list;
            offerCandidates(s, s1, s2, rows1, rows2, costs, outRight, outLeft,
                            [&](Candidate c, long long value) { list.offer(c, value); });
            const int r = random->next();
            min = list.min;
            chosen[s] = list.list[r % list.count];
        } else {
            offerCandidates(s, s1, s2, rows1, rows2, costs, outRight, outLeft,
                            [&](Candidate, long long value) { min = std::min(min, value); });
        }
        if (min < -INFCOST) costsOutOfRange();
        cost[s] = static_cast<int>(min);
        smallest = std::min(smallest, cost[s]);

        long long best = min;
        if (s1 >= 0) best = std::min({best, L + sub[s1], L + sub[s2]});
        if (best < -INFCOST) costsOutOfRange();
        sub[s] = static_cast<int>(best);
    }
    return smallest;
}

int Reconciler::rowMinimum(int g, int* best)
{
    const int* cost = rowsOf(g, 0).cost;
    int minimum = INFCOST;
    const int n = index.size();
    for (int j = 0; j < n; ++j) {
        if (cost[j] < minimum) {
            minimum = cost[j];
            if (best) *best = j;
        }
    }
    return minimum;
}

void Reconciler::tourRootings(GeneTree& tree)
{
    GeneNode* root = tree.root;
    GeneNode* cheapest = cheapestRootingEdge(
        root, rowMinimum(root->idx),
        [&](GeneNode* w, GeneNode* a, GeneNode* b) { computeRow(w, a->idx, b->idx); },
        [&] { return rowMinimum(root->idx); }, &result.optimalRoots);
    result.rootedAbove = cheapest->idx;
    tree.reroot(cheapest);
    prepareGeneTree(tree);
    computeSubtree(tree.root);
}

void Reconciler::searchRootings(GeneTree& tree)
{
    GeneNode* cheapest = cheapestEdge(tree.root);
    result.rootedAbove = cheapest->idx;
    if (cheapest == tree.root) return;
    // Rerooting changes the children of the nodes above the new root's edge
    // and nothing else: only their rows are computed again.
    std::vector<char> changed(geneNodes.size(), 0);
    for (GeneNode* node = cheapest->parent(); node; node = node->parent()) changed[node->idx] = 1;
    tree.reroot(cheapest);
    numberAndMap(tree);
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        if (changed[node->idx]) computeRow(node, node->child(0)->idx, node->child(1)->idx);
    });
}

Candidate Reconciler::chosenCandidate(GeneNode* g, int s)
{
    if (keepsEvents()) return static_cast<Candidate>(tables.event(rowOf[g->idx], s));
    return drawnCandidate(g, s);
}

Candidate Reconciler::drawnCandidate(GeneNode* g, int s)
{
    const int g1 = g->child(0)->idx, g2 = g->child(1)->idx;
    const CostRows rows1 = rowsOf(g1, 0), rows2 = rowsOf(g2, 1);
    const long long cellCost = tables.costRow(rowOf[g->idx])[s];
    int recipient = -1;
    // A transfer whose lower bound already costs more than the cell is not
    // among the cheapest, and its exact cost changes nothing.
    auto out = [&](int child, CostRows rows, const int* stays) -> long long {
        const long long low = searchLow(rowMin[child]);
        if (stays[s] + low + costs.transfer > cellCost) return low;
        return withSearch(child, rows.cost, [&](const auto& search) { return search.bestOut(s, recipient); });
    };
    CandidateList list;
    offerCandidates(
        s, index.child0[s], index.child1[s], rows1, rows2, costs, [&] { return out(g2, rows2, rows1.sub); },
        [&] { return out(g1, rows1, rows2.sub); }, [&](Candidate c, long long value) { list.offer(c, value); });
    RandomSequence draw = treeStart;
    draw.skip(rowDraw[g->idx] + static_cast<uint64_t>(speciesRank[s]));
    return list.list[draw.next() % list.count];
}

Reconciler::Event Reconciler::eventOf(GeneNode* g, int s)
{
    const Candidate c = chosenCandidate(g, s);
    const int g1 = g->child(0)->idx, g2 = g->child(1)->idx;
    const int s1 = index.child0[s], s2 = index.child1[s];
    int left = s, right = s, recipient = -1;
    switch (c) {
    case SpeciationS1S2: case DuplicationS1S2: left = lowestBelow(g1, s1); right = lowestBelow(g2, s2); break;
    case SpeciationS2S1: case DuplicationS2S1: left = lowestBelow(g1, s2); right = lowestBelow(g2, s1); break;
    case DuplicationLeftStaysRightS2: right = lowestBelow(g2, s2); break;
    case DuplicationLeftStaysRightS1: right = lowestBelow(g2, s1); break;
    case DuplicationRightStaysLeftS2: left = lowestBelow(g1, s2); break;
    case DuplicationRightStaysLeftS1: left = lowestBelow(g1, s1); break;
    case DuplicationBothStay: break;
    case DuplicationBothS1: left = lowestBelow(g1, s1); right = lowestBelow(g2, s1); break;
    case DuplicationBothS2: left = lowestBelow(g1, s2); right = lowestBelow(g2, s2); break;
    case TransferRight: left = lowestBelow(g1, s); right = recipient = recipientOf(g2, s); break;
    case TransferLeft: left = recipient = recipientOf(g1, s); right = lowestBelow(g2, s); break;
    case NotComputed: break;
    }
    return {left, right, recipient, c};
}

void Reconciler::backTrack(GeneTree& tree)
{
    tree.markOuterLeaves();
    int rootSpecies = 0;
    const int best = rowMinimum(tree.root->idx, &rootSpecies);
    // Without any cell below INFCOST there is no root mapping to follow.
    if (best >= INFCOST) noReconciliation();
    result.cost = best;

    // Each node's mapping follows from its parent's event on the way down;
    // the nodes are recorded on the way up, in post-order.
    mappedTo.resize(geneNodes.size());
    events.resize(geneNodes.size());
    mappedTo[tree.root->idx] = rootSpecies;
    const std::vector<int>& depth = index.depth;
    auto enter = [&](GeneNode* gene) {
        if (gene->isLeaf()) return;
        const Event e = events[gene->idx] = eventOf(gene, mappedTo[gene->idx]);
        // Negative costs can pull a sum with an unreachable part below
        // INFCOST; the part has no mapping to follow.
        if (e.leftMapping < 0 || e.rightMapping < 0) noReconciliation();
        mappedTo[gene->child(0)->idx] = e.leftMapping;
        mappedTo[gene->child(1)->idx] = e.rightMapping;
    };
    auto leave = [&](GeneNode* gene) {
        const int at = mappedTo[gene->idx];
        if (gene->isLeaf()) {
            result.nodes.push_back({gene, at, LeafEvent, -1, -1, -1, -1, 0});
            return;
        }
        const Event& e = events[gene->idx];
        const ReconciledNode node = eventNode(gene, at, e.candidate, e.leftMapping, e.rightMapping, e.recipient, depth);
        if (node.event == DuplicationEvent) ++result.duplications;
        if (node.event == TransferEvent) ++result.transfers;
        result.losses += node.losses;
        result.nodes.push_back(node);
    };
    walkTree(tree.root, enter, [](GeneNode*) {}, leave);
}
