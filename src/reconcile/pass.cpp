// The dynamic program over one gene tree and the species tree.
#include <vector>

#include "base/fail.h"
#include "cli/settings.h"
#include "reconcile/RecipientScan.h"
#include "reconcile/SimpleHeuristicFirst.h"
#include "tree/lca_mapping.h"

// An explicit stack keeps a deep species tree from using up call depth. Child 1 is pushed first,
// so child 0's subtree is visited first.
void SimpleHeuristicFirst::doNodePreOrder(SpeciesNode* node, int depth)
{
    std::vector<std::pair<SpeciesNode*, int>> stack{{node, depth}};
    while (!stack.empty()) {
        auto [current, d] = stack.back();
        stack.pop_back();
        current->depth = d;
        if (current->child(1)) stack.push_back({current->child(1), d + 1});
        if (current->child(0)) stack.push_back({current->child(0), d + 1});
    }
}

// Each distance builds on the parent's, so the caller must have set that of node's parent. With 1
// at the root and branches of 2 and then 4 below it, the distances are 3 and 7.
void SimpleHeuristicFirst::doBranchPreOrder(SpeciesNode* node)
{
    std::vector<SpeciesNode*> stack{node};
    while (!stack.empty()) {
        SpeciesNode* current = stack.back();
        stack.pop_back();
        current->rootDistance = current->parent() ? current->parent()->rootDistance + current->branchLength
                                                  : current->branchLength;
        if (current->child(1)) stack.push_back(current->child(1));
        if (current->child(0)) stack.push_back(current->child(0));
    }
}

// The root is set by hand because both walks start at its children, and doBranchPreOrder reads its
// distance. With useScan on, no recipient cache is made here, which is why prepareGeneTree tests
// for one.
void SimpleHeuristicFirst::prepareSpecies()
{
    SpeciesNode* root = speciesTree->root;
    root->depth = 1;
    for (int i = 0; i < 2; ++i)
        if (root->child(i)) doNodePreOrder(root->child(i), 2);
    root->rootDistance = root->branchLength;
    for (int i = 0; i < 2; ++i)
        if (root->child(i)) doBranchPreOrder(root->child(i));
    species = std::make_unique<SpeciesIndex>(*speciesTree);
    if (useScan) return;
    recipientPlan = std::make_unique<RecipientPlan>(*species);
    recipients = std::make_unique<RecipientCache>(*recipientPlan);
}

void SimpleHeuristicFirst::prepareGeneTree(GeneTreeRooted& tree)
{
    const int m = static_cast<int>(tree.nodes.size());
    geneNodes.assign(tree.nodes.begin(), tree.nodes.end());
    for (int i = 0; i < m; ++i) geneNodes[i]->idx = i;
    // Inner nodes drop the mapping of any earlier pass; leaves keep theirs, which the seeding
    // below reads.
    for (GeneNodeRooted* node : geneNodes)
        if (!node->isLeaf()) node->primaryMapping = nullptr;
    mapByLca(tree.root, *speciesTree);

    geneChild0.resize(m);
    geneChild1.resize(m);
    for (int i = 0; i < m; ++i) {
        geneChild0[i] = geneNodes[i]->child(0) ? geneNodes[i]->child(0)->idx : -1;
        geneChild1[i] = geneNodes[i]->child(1) ? geneNodes[i]->child(1)->idx : -1;
    }

    // The tables are reset before the leaves are seeded into them. Cached recipient answers go
    // too, since the same idx now stands for a node of this tree.
    tables.reset(m, species->size());
    if (recipients) recipients->forgetRows(m);
    for (GeneNodeRooted* node : geneNodes)
        if (node->isLeaf() && !tables.seedLeaf(node->idx, node->primaryMapping->idx, species->parent, LCOST))
            costsOutOfRange();
}

// Fills the row of each inner node once its children's rows are done; leaves are passed over
// because prepareGeneTree has seeded theirs. Child 0's subtree goes before child 1's, and changing
// that would change which random draws each row gets.
void SimpleHeuristicFirst::PostOrderGeneTree(GeneNodeRooted* g)
{
    if (!g) return;
    std::vector<std::pair<GeneNodeRooted*, bool>> stack{{g, false}};
    while (!stack.empty()) {
        auto& [node, expanded] = stack.back();
        if (node->isLeaf()) {
            stack.pop_back();
            continue;
        }
        if (expanded) {
            // node refers into the stack, so the pointer is copied before the pop destroys its
            // entry.
            GeneNodeRooted* current = node;
            stack.pop_back();
            PostOrderSpeciesTreeReroot(current, current->child(0)->idx, current->child(1)->idx);
            continue;
        }
        // The flag is set and both children are read before the pushes, which may move the stack's
        // entries and leave node and expanded dangling.
        expanded = true;
        GeneNodeRooted* c0 = node->child(0);
        GeneNodeRooted* c1 = node->child(1);
        if (c1) stack.push_back({c1, false});
        if (c0) stack.push_back({c0, false});
    }
}

int SimpleHeuristicFirst::getBestOut(GeneNodeRooted* gc, SpeciesNode* s)
{
    RecipientScan scan(*species);
    scan.prepareRow(tables.costRow(gc->idx));
    return scan.bestOut(s->idx, tables.receiverTable[tables.at(gc->idx, s->idx)]);
}

// Rows r1 and r2 must be finished before this call. They are passed in rather than taken from g's
// children, so a caller can combine other rows. The cache is told afterwards that row g changed,
// or it could go on answering from the old costs.
void SimpleHeuristicFirst::PostOrderSpeciesTreeReroot(GeneNodeRooted* g, int r1, int r2)
{
    if (g->isLeaf()) return;
    if (useScan) {
        RecipientScan left(*species), right(*species);
        left.prepareRow(tables.costRow(r1));
        right.prepareRow(tables.costRow(r2));
        computeRow(left, right, g->idx, r1, r2);
    } else {
        const RecipientAnswers& left = recipients->answersFor(r1, tables.costRow(r1));
        const RecipientAnswers& right = recipients->answersFor(r2, tables.costRow(r2));
        computeRow(left, right, g->idx, r1, r2);
        recipients->rowChanged(g->idx);
    }
}

void SimpleHeuristicFirst::costsOutOfRange() const
{
    fail("costs of gene tree " + std::to_string(reconciliation.number) + " fall below -" +
         std::to_string(INFCOST) + ", out of the range of the cost tables");
}

// Offers the candidate events of every cell of row g in species post-order.
// left answers the transfer searches of row r1, right those of row r2.
// Candidates are summed in 64 bits: cells lie within INFCOST either way and
// the settings are ints, so no sum overflows, and a cell only keeps a value
// of at most INFCOST. Wherever 32-bit sums would not overflow this is the
// same arithmetic.
template <class Finder>
void SimpleHeuristicFirst::computeRow(const Finder& left, const Finder& right, int g, int r1, int r2)
{
    const size_t n = static_cast<size_t>(species->size());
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
    const int* child0 = species->child0.data();
    const int* child1 = species->child1.data();
    using Wide = long long;
    const Wide D = DCOST, T = TCOST, L = LCOST;

    // Post-order finishes the children's cells of this same row first; the subtree minimum at the
    // end of the loop reads them.
    for (const int s : species->postorder) {
        uint8_t list[13];
        int count = 0;
        Wide min = INFCOST;
        // Keeps the candidates tied for the minimum: offers of 5, 7 and 5 leave the first and
        // third, and a later 4 replaces both. While min is still INFCOST every offer is listed, so
        // the list is not empty even when nothing is reachable.
        auto offer = [&](Candidate c, Wide value) {
            if (value < min) {
                min = value;
                count = 0;
                list[count++] = c;
            } else if (value == min || min == INFCOST) {
                list[count++] = c;
            }
        };
        // Only the first child is tested, so a species node with a child 0 must have a child 1 as
        // well.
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
            // L is paid once for each gene child that moves below s: with D = 2, L = 1 and both
            // subtree costs 0, each of these comes to 4, against 3 when one child stays at s at
            // cost 0.
            offer(DuplicationS1S2, 2 * L + sub1[s1] + sub2[s2] + D);
            offer(DuplicationS2S1, 2 * L + sub1[s2] + sub2[s1] + D);
            offer(DuplicationBothS1, 2 * L + sub1[s1] + sub2[s1] + D);
            offer(DuplicationBothS2, 2 * L + sub1[s2] + sub2[s2] + D);
        }
        if (s != 0) {
            offer(TransferRight, Wide(sub1[s]) + right.bestOut(s, recv2[s]) + T);
            offer(TransferLeft, Wide(sub2[s]) + left.bestOut(s, recv1[s]) + T);
        }

        // A number is drawn even when one candidate is left, because reconciliationDraws counts
        // one per species node for every row.
        const int r = random->next();
        if (min < -INFCOST) costsOutOfRange();
        cost[s] = static_cast<int>(min);
        chosen[s] = list[r % count];

        // The cheapest cell of this row at or below s, with L added for each edge down to it. Ties
        // keep s, then the first child: with min = 5, L = 1 and 3 in both children, best is 4 and
        // the node comes from s1.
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

