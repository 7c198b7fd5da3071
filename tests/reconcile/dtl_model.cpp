/*
 * Draws small random species and gene trees and finds their cheapest reconciliation by exhaustive
 * search. Trees are parallel arrays in pre-order with the root at 0, an order that the naming, the
 * distance sums and the recipient check rely on. bruteForceCost tries each mapping of the inner
 * gene nodes, cheapestEvent prices one node of it, and eventCost decides whether an event is
 * allowed and adds its losses. Transfers also depend on the root distances summed in the
 * constructor.
 */
#include "reconcile/dtl_model.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>

// The numbers are duplication, transfer, loss, type, threshold and add, in that order. Type 0
// ignores the last two. Under Type1Threshold3 a transfer over distance 2 costs 2, and one over
// distance 3 costs 2 + 5 = 7.
const std::vector<CostCase> kCostCases = {
    {"Defaults", {2, 3, 1, 0, 10, 1}},
    {"CheapTransfers", {2, 1, 1, 0, 10, 1}},
    {"CheapDuplications", {1, 4, 2, 0, 10, 1}},
    {"FreeLosses", {2, 3, 0, 0, 10, 1}},
    {"ExpensiveLosses", {3, 2, 3, 0, 10, 1}},
    {"Type1Threshold2", {2, 1, 1, 1, 2, 3}},
    {"Type1Threshold3", {1, 2, 1, 1, 3, 5}},
    {"Type2Threshold1", {2, 1, 1, 2, 1, 1}},
    {"Type2Threshold2", {2, 2, 1, 2, 2, 3}},
    // The additional costs leave remainders for the loss figure to truncate.
    {"Type1LossTwo", {2, 1, 2, 1, 2, 1}},
    {"Type2LossThree", {1, 2, 3, 2, 1, 1}},
};

void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

int ModelTree::depth(int v) const
{
    int d = 1;
    for (; parent[v] >= 0; v = parent[v]) ++d;
    return d;
}

bool ModelTree::isAncestorOrSelf(int a, int v) const
{
    for (; v >= 0; v = parent[v])
        if (v == a) return true;
    return false;
}

std::string ModelTree::newick(bool nameInnerNodes) const
{
    std::ostringstream text;
    // Every digit, so that the program reads the very lengths the model uses.
    text.precision(std::numeric_limits<double>::max_digits10);
    std::function<void(int)> write = [&](int v) {
        if (!isLeaf(v)) {
            text << '(';
            write(child0[v]);
            text << ',';
            write(child1[v]);
            text << ')';
        }
        if (isLeaf(v) || nameInnerNodes) text << names[v];
        if (withLengths) text << ':' << length[v];
    };
    write(0);
    text << ';';
    return text.str();
}

ModelTree randomShape(std::mt19937& rng, int leaves)
{
    ModelTree tree;
    // Splits the leaves of each node at random, writing nodes in pre-order.
    std::function<int(int, int)> grow = [&](int parentNode, int count) {
        // The index is taken before either subtree grows, which is what puts a parent ahead of its
        // children.
        const int v = tree.size();
        tree.parent.push_back(parentNode);
        tree.child0.push_back(-1);
        tree.child1.push_back(-1);
        if (count > 1) {
            // Both sides get at least one leaf, so each inner node has two children: a count of 4
            // gives a left side of 1 to 3.
            const int left = std::uniform_int_distribution<int>(1, count - 1)(rng);
            // Kept in a local first, because growing the subtree appends to child0 and may move
            // its storage.
            const int c0 = grow(v, left);
            tree.child0[v] = c0;
            const int c1 = grow(v, count - left);
            tree.child1[v] = c1;
        }
        return v;
    };
    grow(-1, leaves);
    tree.names.assign(tree.size(), "");
    tree.length.assign(tree.size(), 0);
    return tree;
}

ModelTree randomSpeciesTree(std::mt19937& rng, int leaves, bool withLengths)
{
    ModelTree tree = randomShape(rng, leaves);
    tree.withLengths = withLengths;
    static const double lengths[] = {0, 0.5, 1, 1, 2, 3, -1};
    int leafNo = 0, innerNo = 0;
    for (int v = 0; v < tree.size(); ++v) {
        // Leaves and inner nodes advance separate counters, so ((A,B),C) gets S0, S1, A, B, C in
        // pre-order.
        tree.names[v] = tree.isLeaf(v) ? std::string(1, static_cast<char>('A' + leafNo++))
                                       : std::string(1, 'S').append(std::to_string(innerNo++));
        if (withLengths) tree.length[v] = lengths[std::uniform_int_distribution<int>(0, 6)(rng)];
    }
    return tree;
}

// Leaves draw their species with replacement, so a species may occur several times or not at all.
// Inner nodes keep the empty names from randomShape.
ModelTree randomGeneTree(std::mt19937& rng, int leaves, const ModelTree& species)
{
    ModelTree tree = randomShape(rng, leaves);
    std::vector<std::string> speciesLeaves;
    for (int v = 0; v < species.size(); ++v)
        if (species.isLeaf(v)) speciesLeaves.push_back(species.names[v]);
    std::uniform_int_distribution<size_t> pick(0, speciesLeaves.size() - 1);
    for (int v = 0; v < tree.size(); ++v)
        if (tree.isLeaf(v)) tree.names[v] = speciesLeaves[pick(rng)];
    return tree;
}

// Only a reference to the species tree is kept, so the tree must outlive the model.
DtlModel::DtlModel(const ModelTree& speciesTree, const ModelCosts& settings, ModelRecipients rule)
    : species(speciesTree), costs(settings), recipients(rule), rootDistance(speciesTree.size())
{
    // Pre-order, so every parent is summed before its children.
    for (int v = 0; v < species.size(); ++v)
        rootDistance[v] = (species.parent[v] < 0 ? 0 : rootDistance[species.parent[v]]) + species.length[v];
}

int DtlModel::speciesByName(const std::string& name) const
{
    auto found = std::find(species.names.begin(), species.names.end(), name);
    return found == species.names.end() ? -1 : static_cast<int>(found - species.names.begin());
}

bool DtlModel::admitsRecipient(int s, int x) const
{
    const int parentOfS = species.parent[s];
    // The root is ruled out on both sides, which also keeps the parent lookups below within the
    // arrays.
    if (x == 0 || parentOfS < 0) return false;
    if (recipients == ModelRecipients::Incomparable)
        return !species.isAncestorOrSelf(x, s) && !species.isAncestorOrSelf(s, x);
    if (x == s || species.parent[x] == s || x == parentOfS) return false;
    const double topS = rootDistance[parentOfS], bottomS = rootDistance[s];
    const double topX = rootDistance[species.parent[x]], bottomX = rootDistance[x];
    // Each branch is an interval from its parent's distance to its own. Intervals that merely
    // touch do not meet: 1 to 2 and 2 to 3 fail every test. Equal tops always pass, so siblings
    // qualify even when a branch has length zero.
    return (topS > topX && bottomX > topS) || (topX < bottomS && bottomS < bottomX) ||
           (topX > topS && bottomS > topX) || topX == topS;
}

int DtlModel::transferDistance(int s, int x) const
{
    // The climb starts at the parent, so s must not be the root. A recipient two edges below s is
    // therefore counted through that parent, at distance 4; a sibling of s is at distance 2.
    int y = species.parent[s];
    while (species.parent[y] >= 0 && !species.isAncestorOrSelf(y, x)) y = species.parent[y];
    return species.depth(s) + species.depth(x) - 2 * species.depth(y);
}

int DtlModel::transferExtra(int distance) const
{
    if (costs.type == 0 || distance < costs.threshold) return 0;
    if (costs.type == 1) return costs.add;
    // Integer division charges add once per full threshold: threshold 2, add 3 and distance 5 give
    // 3 * 2 = 6.
    return costs.add * (distance / costs.threshold);
}

int DtlModel::eventCost(int kind, int s, int x1, int x2, int recipient) const
{
    const int L = costs.loss;
    if (kind == 0) {
        const int s1 = species.child0[s], s2 = species.child1[s];
        if (s1 < 0) return Impossible;
        const bool split = (below(s1, x1) && below(s2, x2)) || (below(s2, x1) && below(s1, x2));
        // The children must lie under different children of s. The first edge of each path belongs
        // to the speciation itself, so a gene child mapped to a grandchild of s costs one loss.
        return split ? L * (edges(s, x1) - 1 + edges(s, x2) - 1) : Impossible;
    }
    if (kind == 1)
        return below(s, x1) && below(s, x2) ? costs.duplication + L * (edges(s, x1) + edges(s, x2))
                                           : Impossible;
    int best = Impossible;
    const int mapped[2] = {x1, x2};
    for (int moved = 0; moved < 2; ++moved) {
        const int stays = mapped[1 - moved];
        // The moved child must sit exactly on the recipient, while the other stays at or below s.
        // That check comes first, so edges is not negative when losses are priced.
        if (mapped[moved] != recipient || !below(s, stays) || !admitsRecipient(s, recipient)) continue;
        best = std::min(best, costs.transfer + transferExtra(transferDistance(s, recipient)) + L * edges(s, stays));
    }
    return best;
}

// Counts losses without checking that the event is allowed, so call it only for events that
// eventCost accepts.
int DtlModel::eventLosses(int kind, int s, int x1, int x2, int recipient) const
{
    if (kind == 0) return edges(s, x1) - 1 + edges(s, x2) - 1;
    if (kind == 1) return edges(s, x1) + edges(s, x2);
    return edges(s, x1 == recipient ? x2 : x1);
}

// A transfer lands where the moved child is mapped, so x1 and x2 are the only recipients worth
// trying.
int DtlModel::cheapestEvent(int s, int x1, int x2) const
{
    return std::min({eventCost(0, s, x1, x2, -1), eventCost(1, s, x1, x2, -1), eventCost(2, s, x1, x2, x1),
                     eventCost(2, s, x1, x2, x2)});
}

int DtlModel::bruteForceCost(const ModelTree& gene) const
{
    std::vector<int> inner, mapping(gene.size(), -1);
    for (int v = 0; v < gene.size(); ++v) {
        // Leaves stay fixed on the species they are named after; only inner nodes take part in the
        // search.
        if (gene.isLeaf(v)) mapping[v] = speciesByName(gene.names[v]);
        else inner.push_back(v);
    }
    const int n = species.size();
    int best = Impossible;
    // Odometer over every mapping of the inner nodes.
    std::vector<int> digit(inner.size(), 0);
    while (true) {
        for (size_t i = 0; i < inner.size(); ++i) mapping[inner[i]] = digit[i];
        // Impossible is 1 << 28, so up to seven impossible nodes still add up within an int.
        int total = 0;
        for (int v : inner) total += cheapestEvent(mapping[v], mapping[gene.child0[v]], mapping[gene.child1[v]]);
        best = std::min(best, total);
        // With three species nodes, digits {2, 0} turn into {0, 1}, and {2, 2} carries past the
        // end and stops the loop. A gene tree of one leaf has no digits, so it is scored once, at
        // 0.
        size_t i = 0;
        while (i < digit.size() && ++digit[i] == n) digit[i++] = 0;
        if (i == digit.size()) break;
    }
    return best;
}
