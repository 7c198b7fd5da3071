#include "reconcile/Reconciler.h"

#include <new>
#include <string>

#include "base/Failure.h"
#include "base/traversal.h"
#include "base/memory.h"
#include "recipients/RecipientScan.h"
#include "reconcile/OptimalSpace.h"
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
    if (settings.space.any()) result.space = exploreOptimalSpace(tables, index, settings, tree, number);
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
    numberAndMapByLca(tree, species.tree());

    tables.reset(m, index.size());
    if (recipients) recipients->forgetRows(m);
    for (GeneNode* node : geneNodes)
        if (node->isLeaf() && !tables.seedLeaf(node->idx, node->primaryMapping->idx, index.parent, settings.costs.loss))
            costsOutOfRange();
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
    if (!recipients) {
        RecipientScan left(index, settings.recipients, settings.transferCost);
        RecipientScan right(index, settings.recipients, settings.transferCost);
        left.prepareRow(tables.costRow(r1));
        right.prepareRow(tables.costRow(r2));
        computeCells(left, right, g->idx, r1, r2);
    } else {
        const RecipientAnswers& left = recipients->answersFor(r1, tables.costRow(r1));
        const RecipientAnswers& right = recipients->answersFor(r2, tables.costRow(r2));
        computeCells(left, right, g->idx, r1, r2);
        recipients->rowChanged(g->idx);
    }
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
void Reconciler::computeCells(const Finder& left, const Finder& right, int g, int r1, int r2)
{
    const size_t n = static_cast<size_t>(index.size());
    int* cost = tables.costTable.data() + g * n;
    int* sub = tables.subtreeCostTable.data() + g * n;
    int* subNode = tables.subtreeNodeTable.data() + g * n;
    uint8_t* chosen = tables.eventTable.data() + g * n;
    const int* cost1 = tables.costTable.data() + r1 * n;
    const int* cost2 = tables.costTable.data() + r2 * n;
    const int* sub1 = tables.subtreeCostTable.data() + r1 * n;
    const int* sub2 = tables.subtreeCostTable.data() + r2 * n;
    int* recv1 = tables.receiverTable.data() + r1 * n;
    int* recv2 = tables.receiverTable.data() + r2 * n;
    const int* child0 = index.child0.data();
    const int* child1 = index.child1.data();
    using Wide = long long;
    const Wide D = settings.costs.duplication, T = settings.costs.transfer, L = settings.costs.loss;
    RandomSequence& draws = *random;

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
            offer(TransferRight, Wide(sub1[s]) + right.bestOut(s, recv2[s]) + T);
            offer(TransferLeft, Wide(sub2[s]) + left.bestOut(s, recv1[s]) + T);
        }

        const int r = draws.next();
        if (min < -INFCOST) costsOutOfRange();
        cost[s] = static_cast<int>(min);
        chosen[s] = list[r % count];

        Wide best = min;
        int bestNode = s;
        if (s1 >= 0) {
            if (L + sub[s1] < best) {
                best = L + sub[s1];
                bestNode = subNode[s1];
            }
            if (L + sub[s2] < best) {
                best = L + sub[s2];
                bestNode = subNode[s2];
            }
        }
        if (best < -INFCOST) costsOutOfRange();
        sub[s] = static_cast<int>(best);
        subNode[s] = bestNode;
    }
}

int Reconciler::rowMinimum(int g, int* best) const
{
    int minimum = INFCOST;
    const int n = index.size();
    for (int j = 0; j < n; ++j) {
        const int value = tables.costTable[tables.at(g, j)];
        if (value < minimum) {
            minimum = value;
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
    result.rootedAbove = cheapest->idx;
    tree.reroot(cheapest);
}

Reconciler::Event Reconciler::eventOf(GeneNode* g, int s) const
{
    const Candidate c = static_cast<Candidate>(tables.eventTable[tables.at(g->idx, s)]);
    if (c == NotComputed) return {-1, -1, -1, -1};
    const int g1 = g->child(0)->idx, g2 = g->child(1)->idx;
    const int s1 = index.child0[s], s2 = index.child1[s];
    auto below = [&](int row, int x) { return tables.subtreeNodeTable[tables.at(row, x)]; };
    auto received = [&](int row) { return tables.receiverTable[tables.at(row, s)]; };
    int left = s, right = s, recipient = -1;
    switch (c) {
    case SpeciationS1S2: case DuplicationS1S2: left = below(g1, s1); right = below(g2, s2); break;
    case SpeciationS2S1: case DuplicationS2S1: left = below(g1, s2); right = below(g2, s1); break;
    case DuplicationLeftStaysRightS2: right = below(g2, s2); break;
    case DuplicationLeftStaysRightS1: right = below(g2, s1); break;
    case DuplicationRightStaysLeftS2: left = below(g1, s2); break;
    case DuplicationRightStaysLeftS1: left = below(g1, s1); break;
    case DuplicationBothStay: break;
    case DuplicationBothS1: left = below(g1, s1); right = below(g2, s1); break;
    case DuplicationBothS2: left = below(g1, s2); right = below(g2, s2); break;
    case TransferRight: left = below(g1, s); right = recipient = received(g2); break;
    case TransferLeft: left = recipient = received(g1); right = below(g2, s); break;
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
            node.transferredChild = tables.eventTable[tables.at(gene->idx, at)] == TransferLeft ? 0 : 1;
            node.recipient = e.recipient;
            node.losses = node.transferredChild == 0 ? right : left;
            ++result.transfers;
        }
        result.losses += node.losses;
        result.nodes.push_back(node);
    };
    walkTree(tree.root, enter, [](GeneNode*) {}, leave);
}
