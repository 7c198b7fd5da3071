#include "reconcile/Reconciler.h"

#include <algorithm>
#include <new>
#include <string>

#include "base/Failure.h"
#include "base/traversal.h"
#include "base/memory.h"
#include "recipients/RecipientScan.h"
#include "reconcile/rooting_tour.h"
#include "reconcile/TablesDoNotFit.h"
#include "tree/lca_mapping.h"

Reconciler::Reconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : settings(settings), species(species), index(species.index()), memoryForTables(memoryForTables)
{
    if (const RecipientPlan* plan = species.recipientPlan()) recipients = std::make_unique<RecipientCache>(*plan);
}

TreeReconciliation Reconciler::reconcile(GeneTree& tree, int number, RandomSequence& sequence)
{
    random = &sequence;
    result = TreeReconciliation{};
    result.number = number;
    result.tree = &tree;
    result.optimallyRooted = !tree.rooted;
    checkMemory(tree.nodes.size());
    try {
        prepareGeneTree(tree);
    } catch (const std::bad_alloc&) {
        // The memory measured at the start was taken by others since.
        tablesDoNotFit(CostTables::bytesFor(tree.nodes.size(), static_cast<size_t>(index.size())),
                       availableMemoryBytes());
    }
    computeSubtree(tree.root);
    if (!tree.rooted) {
        rootOnCheapestEdge(tree);
        prepareGeneTree(tree);
        computeSubtree(tree.root);
    }
    backTrack(tree);
    random = nullptr;
    result.reportedLosses =
        settings.costs.reportedLosses(result.cost, result.duplications, result.transfers, result.losses);
    return std::move(result);
}

void Reconciler::checkMemory(size_t geneNodes) const
{
    const size_t needed = CostTables::bytesFor(geneNodes, static_cast<size_t>(index.size()));
    if (needed >= smallTableBytes && needed > memoryForTables) tablesDoNotFit(needed, memoryForTables);
}

void Reconciler::tablesDoNotFit(size_t needed, size_t available) const
{
    throw TablesDoNotFit("gene tree " + std::to_string(result.number) + " needs " + std::to_string(mebibytes(needed)) +
                         " MiB of memory for its cost tables, but only " + std::to_string(available >> 20) +
                         " MiB are available");
}

void Reconciler::prepareGeneTree(GeneTree& tree)
{
    const int m = static_cast<int>(tree.nodes.size());
    geneNodes.assign(tree.nodes.begin(), tree.nodes.end());
    for (int i = 0; i < m; ++i) geneNodes[i]->idx = i;
    for (GeneNode* node : geneNodes)
        if (!node->isLeaf()) node->primaryMapping = nullptr;
    mapByLca(tree.root, species.tree());

    rowOf.resize(static_cast<size_t>(m));
    int rows = 0;
    for (GeneNode* node : geneNodes) rowOf[node->idx] = node->isLeaf() ? -1 : rows++;
    tables.reset(rows, index.size());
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
    const CostRows rows1 = rowsOf(r1, 0), rows2 = rowsOf(r2, 1);
    const int row = rowOf[g->idx];
    if (!recipients) {
        RecipientScan left(index, settings.recipients, settings.transferCost);
        RecipientScan right(index, settings.recipients, settings.transferCost);
        left.prepareRow(rows1.cost);
        right.prepareRow(rows2.cost);
        computeCells(left, right, row, rows1, rows2);
    } else {
        const RecipientAnswers& left = recipients->answersFor(r1, rows1.cost);
        const RecipientAnswers& right = recipients->answersFor(r2, rows2.cost);
        computeCells(left, right, row, rows1, rows2);
        recipients->rowChanged(g->idx);
    }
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
        recipients->answersFor(g, rows.cost).bestOut(s, recipient);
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
    const long long L = settings.costs.loss;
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

// Offers the candidate events of every cell of row g in species post-order.
// left answers the transfer searches of row r1, right those of row r2.
// Candidates are summed in 64 bits: cells lie within INFCOST either way and
// the settings are ints, so no sum overflows, and a cell only keeps a value
// of at most INFCOST. Wherever 32-bit sums would not overflow this is the
// same arithmetic.
template <class Finder>
void Reconciler::computeCells(const Finder& left, const Finder& right, int row, CostRows rows1, CostRows rows2)
{
    int* cost = tables.costRow(row);
    int* sub = tables.subRow(row);
    uint8_t* chosen = tables.eventRow(row);
    const int* cost1 = rows1.cost;
    const int* cost2 = rows2.cost;
    const int* sub1 = rows1.sub;
    const int* sub2 = rows2.sub;
    const int* child0 = index.child0.data();
    const int* child1 = index.child1.data();
    using Wide = long long;
    const Wide D = settings.costs.duplication, T = settings.costs.transfer, L = settings.costs.loss;
    RandomSequence& draws = *random;
    // Recipients are not kept: the back-track asks for those it follows.
    int recipient = -1;

    for (const int s : index.postorder) {
        uint8_t list[13];
        int count = 0;
        Wide min = INFCOST;
        auto offer = [&](Candidate c, Wide value) {
            if (value < min) {
                min = value;
                count = 0;
                list[count++] = c;
            } else if (value == min || min == INFCOST) {
                list[count++] = c;
            }
        };
        const int s1 = child0[s], s2 = child1[s];
        if (s1 >= 0) {
            offer(SpeciationS1S2, Wide(sub1[s1]) + sub2[s2]);
            offer(SpeciationS2S1, Wide(sub1[s2]) + sub2[s1]);
            offer(DuplicationLeftStaysRightS2, cost1[s] + L + sub2[s2] + D);
            offer(DuplicationLeftStaysRightS1, cost1[s] + L + sub2[s1] + D);
            offer(DuplicationRightStaysLeftS2, cost2[s] + L + sub1[s2] + D);
            offer(DuplicationRightStaysLeftS1, cost2[s] + L + sub1[s1] + D);
        }
        offer(DuplicationBothStay, Wide(cost1[s]) + cost2[s] + D);
        if (s1 >= 0) {
            offer(DuplicationS1S2, 2 * L + sub1[s1] + sub2[s2] + D);
            offer(DuplicationS2S1, 2 * L + sub1[s2] + sub2[s1] + D);
            offer(DuplicationBothS1, 2 * L + sub1[s1] + sub2[s1] + D);
            offer(DuplicationBothS2, 2 * L + sub1[s2] + sub2[s2] + D);
        }
        if (s != 0) {
            offer(TransferRight, Wide(sub1[s]) + right.bestOut(s, recipient) + T);
            offer(TransferLeft, Wide(sub2[s]) + left.bestOut(s, recipient) + T);
        }

        const int r = draws.next();
        if (min < -INFCOST) costsOutOfRange();
        cost[s] = static_cast<int>(min);
        chosen[s] = list[r % count];

        Wide best = min;
        if (s1 >= 0) best = std::min({best, L + sub[s1], L + sub[s2]});
        if (best < -INFCOST) costsOutOfRange();
        sub[s] = static_cast<int>(best);
    }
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

void Reconciler::rootOnCheapestEdge(GeneTree& tree)
{
    GeneNode* root = tree.root;
    GeneNode* cheapest = cheapestRootingEdge(
        root, rowMinimum(root->idx),
        [&](GeneNode* w, GeneNode* a, GeneNode* b) { computeRow(w, a->idx, b->idx); },
        [&] { return rowMinimum(root->idx); }, &result.optimalRoots);
    tree.reroot(cheapest);
}

Reconciler::Event Reconciler::eventOf(GeneNode* g, int s)
{
    const Candidate c = static_cast<Candidate>(tables.event(rowOf[g->idx], s));
    if (c == NotComputed) return {-1, -1, -1, -1};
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
    return {left, right, recipient, candidateEvent[c]};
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
    mappedTo[tree.root->idx] = rootSpecies;
    const std::vector<int>& depth = index.depth;
    auto enter = [&](GeneNode* gene) {
        if (gene->isLeaf()) return;
        const Event e = eventOf(gene, mappedTo[gene->idx]);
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
        const Event e = eventOf(gene, at);
        const int d = depth[at];
        const int left = depth[e.leftMapping] - d, right = depth[e.rightMapping] - d;
        ReconciledNode node{gene, at, static_cast<EventKind>(e.kind), e.leftMapping, e.rightMapping, -1, -1, 0};
        if (e.kind == SpeciationEvent) node.losses = left - 1 + right - 1;
        if (e.kind == DuplicationEvent) {
            node.losses = left + right;
            ++result.duplications;
        }
        if (e.kind == TransferEvent) {
            node.transferredChild = tables.event(rowOf[gene->idx], at) == TransferLeft ? 0 : 1;
            node.recipient = e.recipient;
            node.losses = node.transferredChild == 0 ? right : left;
            ++result.transfers;
        }
        result.losses += node.losses;
        result.nodes.push_back(node);
    };
    walkTree(tree.root, enter, [](GeneNode*) {}, leave);
}
