// The reconciliation report of one gene tree: the root mapping, one line per
// gene node in post-order, the cost line; or, in summary mode, the totals.
#include <sstream>
#include <vector>

#include "base/fail.h"
#include "cli/settings.h"
#include "reconcile/SimpleHeuristicFirst.h"

namespace {

const std::string& geneName(GeneNodeRooted* node) { return nodeName(node); }

}  // namespace

// Sets leftLeaf and rightLeaf, which writeLines prints as the LCA pair of an inner node. Each node
// is visited twice: first to push its children, then, once their subtrees are done, to take the
// left leaf of child 0 and the right leaf of child 1. The explicit stack keeps a deep tree from
// exhausting the call stack.
void SimpleHeuristicFirst::leftRightDescendants(GeneNodeRooted* g)
{
    if (!g) return;
    std::vector<std::pair<GeneNodeRooted*, bool>> stack{{g, false}};
    while (!stack.empty()) {
        auto& [node, expanded] = stack.back();
        if (!expanded && !node->isLeaf()) {
            // Must come before the pushes: node and expanded refer into the vector, whose storage
            // push_back may move.
            expanded = true;
            GeneNodeRooted* c0 = node->child(0);
            GeneNodeRooted* c1 = node->child(1);
            if (c1) stack.push_back({c1, false});
            if (c0) stack.push_back({c0, false});
            continue;
        }
        GeneNodeRooted* current = node;
        stack.pop_back();
        if (current->isLeaf()) {
            current->leftLeaf = current->rightLeaf = current;
        } else {
            current->leftLeaf = current->child(0) ? current->child(0)->leftLeaf : nullptr;
            current->rightLeaf = current->child(1) ? current->child(1)->rightLeaf : nullptr;
        }
    }
}

// Turns the candidate stored for gene g at species s into the species nodes of both children, the
// recipient and the event kind. A cell without a candidate gives null nodes and event -1;
// otherwise g must have two children.
SimpleHeuristicFirst::data SimpleHeuristicFirst::eventOf(GeneNodeRooted* g, int s) const
{
    const Candidate c = static_cast<Candidate>(tables.eventTable[tables.at(g->idx, s)]);
    if (c == NotComputed) return {nullptr, nullptr, nullptr, -1};
    const int g1 = g->child(0)->idx, g2 = g->child(1)->idx;
    const int s1 = species->child0[s], s2 = species->child1[s];
    // A child sent below x need not map to x itself: the table gives the node where it settles in
    // that subtree.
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
    // The moved child maps to the recipient itself, while the other may settle at s or anywhere
    // below it.
    case TransferRight: left = below(g1, s); right = recipient = received(g2); break;
    case TransferLeft: left = recipient = received(g1); right = below(g2, s); break;
    case NotComputed: break;
    }
    auto node = [&](int x) { return x >= 0 ? species->nodes[x] : nullptr; };
    return {node(left), node(right), node(recipient), candidateEvent[c]};
}

// Ties go to the lowest species index, since only a strictly smaller cost replaces the minimum.
// With no cell below INFCOST the result is INFCOST and best is left untouched; best may be null.
int SimpleHeuristicFirst::rowMinimum(int g, int* best) const
{
    int minimum = INFCOST;
    const int n = species->size();
    for (int j = 0; j < n; ++j) {
        const int value = tables.costTable[tables.at(g, j)];
        if (value < minimum) {
            minimum = value;
            if (best) *best = j;
        }
    }
    return minimum;
}

// Follows the stored choices from g at s down to the leaves, appending one node per gene and
// adding to the loss, duplication and transfer totals. Each inner gene's cell it reaches must hold
// a candidate, as both child mappings are dereferenced.
void SimpleHeuristicFirst::backTrack(GeneNodeRooted* g, int s)
{
    // Post-order: child 0's subtree, child 1's subtree, the node itself.
    struct Frame {
        GeneNodeRooted* gene;
        int species;
        bool expanded;
    };
    std::vector<Frame> stack{{g, s, false}};
    const std::vector<int>& depth = species->depth;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        GeneNodeRooted* gene = frame.gene;
        const int at = frame.species;
        if (gene->isLeaf()) {
            stack.pop_back();
            reconciliation.nodes.push_back({gene, at, LeafEvent, -1, -1, -1, -1, 0});
            continue;
        }
        const data e = eventOf(gene, at);
        if (!frame.expanded) {
            frame.expanded = true;
            // Child 1 goes in first so that child 0 lies on top and is finished first. frame may
            // dangle after this push.
            stack.push_back({gene->child(1), e.rightMapping->idx, false});
            stack.push_back({gene->child(0), e.leftMapping->idx, false});
            continue;
        }
        stack.pop_back();
        const int d = depth[at];
        const int left = depth[e.leftMapping->idx] - d, right = depth[e.rightMapping->idx] - d;
        ReconciledNode node{gene, at, static_cast<EventKind>(e.event), e.leftMapping->idx,
                            e.rightMapping->idx, -1, -1, 0};
        // The first step down to each child is the speciation itself, so only further steps are
        // losses: from depth 2 to children at depths 3 and 5, 0 + 2 = 2. A duplication pays for
        // each step: children at depths 2 and 4 also give 2.
        if (e.event == SpeciationEvent) node.losses = left - 1 + right - 1;
        if (e.event == DuplicationEvent) {
            node.losses = left + right;
            ++duplicationCount;
        }
        if (e.event == TransferEvent) {
            node.transferredChild = tables.eventTable[tables.at(gene->idx, at)] == TransferLeft ? 0 : 1;
            node.recipient = e.recipient->idx;
            // Only the staying child walks down the species tree; the jump to the recipient loses
            // nothing.
            node.losses = node.transferredChild == 0 ? right : left;
            ++transferCount;
        }
        reconciliation.losses += node.losses;
        reconciliation.nodes.push_back(node);
    }
}

void SimpleHeuristicFirst::writeLines()
{
    // Indexed by node.event, so the order must match the EventKind values. Leaves are written
    // before the lookup and need no entry.
    static const char* const kinds[] = {"Speciation", "Duplication", "Transfer"};
    for (const ReconciledNode& node : reconciliation.nodes) {
        GeneNodeRooted* gene = node.gene;
        if (node.event == LeafEvent) {
            report.append("\n").append(geneName(gene)).append(": Leaf Node");
            continue;
        }
        report.append("\nm").append(std::to_string(gene->idx + 1)).append(" = LCA[");
        report.append(geneName(gene->leftLeaf)).append(", ").append(geneName(gene->rightLeaf)).append("]: ");
        report.append(kinds[node.event]).append(", Mapping --> ").append(*species->names[node.species]);
        if (node.event == TransferEvent) report.append(", Recipient --> ").append(*species->names[node.recipient]);
    }
}

void SimpleHeuristicFirst::OutputReconciliationCost(GeneNodeRooted* root, bool summary)
{
    int b = 0;
    const int best = rowMinimum(root->idx, &b);
    // Without any cell below INFCOST there is no root mapping to follow.
    if (best >= INFCOST)
        fail("gene tree " + std::to_string(reconciliation.number) + " has no reconciliation cheaper than " +
             std::to_string(INFCOST));
    // Nodes and losses start afresh here, but duplicationCount and transferCount do not: backTrack
    // adds to whatever they hold.
    reconciliation.nodes.clear();
    reconciliation.losses = 0;
    backTrack(root, b);
    reconciliation.cost = best;
    reconciliation.duplications = duplicationCount;
    reconciliation.transfers = transferCount;
    // A summary needs only the totals stored above, so the report text stays untouched.
    if (summary) return;
    report.append("\nReconciliation:");
    writeLines();
    // What duplications and transfers leave of the cost is put down to losses: cost 10 with one
    // duplication at 2, two transfers at 3 and a loss cost of 1 gives 2. A loss cost of zero
    // cannot be divided by, so the steps counted by backTrack serve instead.
    const long long losses =
        LCOST == 0 ? reconciliation.losses
                   : (best - static_cast<long long>(duplicationCount) * DCOST - static_cast<long long>(transferCount) * TCOST) /
                         LCOST;
    report.append("\n\nThe minimum reconciliation cost is: ").append(std::to_string(best));
    report.append(" (Duplications: ").append(std::to_string(duplicationCount));
    report.append(", Transfers: ").append(std::to_string(transferCount));
    report.append(", Losses: ").append(std::to_string(losses)).append(")\n");
}
