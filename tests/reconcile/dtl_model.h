// A direct model of DTL reconciliation for tiny trees, written from the
// event rules alone: it scores one complete assignment of gene nodes to
// species nodes and finds the cheapest one by trying them all. The engine's
// dynamic program must agree with it.
#pragma once

#include <ostream>
#include <random>
#include <string>
#include <vector>

// A rooted binary tree in pre-order (the root is 0, a node's child 0 subtree
// comes before its child 1 subtree), the order in which the reader creates
// nodes from the Newick text.
struct ModelTree {
    std::vector<int> parent;  // -1 at the root
    std::vector<int> child0;  // -1 at a leaf
    std::vector<int> child1;
    std::vector<std::string> names;  // every species node; gene leaves only
    std::vector<double> length;      // branch length above the node
    bool withLengths = false;

    int size() const { return static_cast<int>(parent.size()); }
    bool isLeaf(int v) const { return child0[v] < 0; }
    int depth(int v) const;  // 1 at the root
    bool isAncestorOrSelf(int a, int v) const;
    // Newick text ended by ";": leaves and, for species trees, inner nodes
    // named; branch lengths when withLengths is set.
    std::string newick(bool nameInnerNodes) const;
};

// A random binary shape with the given number of leaves, in pre-order.
ModelTree randomShape(std::mt19937& rng, int leaves);

// A species tree: leaves named A, B, ... and inner nodes S0, S1, ... in
// pre-order; lengths drawn from a small set that includes zero and a
// negative value.
ModelTree randomSpeciesTree(std::mt19937& rng, int leaves, bool withLengths);

// A gene tree whose leaves carry names of random species leaves.
ModelTree randomGeneTree(std::mt19937& rng, int leaves, const ModelTree& species);

struct ModelCosts {
    int duplication = 2, transfer = 3, loss = 1;
    int type = 0, threshold = 10, add = 1;
};

// A named setting of the costs for tables of cases.
struct CostCase {
    const char* name;
    ModelCosts costs;
};
void PrintTo(const CostCase& c, std::ostream* os);

// Fixed, cheap-transfer, cheap-duplication, free-loss and expensive-loss
// settings and both variable transfer-cost types, also with loss costs that
// do not divide the additional transfer costs. The species trees of the
// tests are a few edges deep, so the thresholds are small enough to be crossed.
extern const std::vector<CostCase> kCostCases;

// Which nodes may receive a transfer (the program's --recipients).
enum class ModelRecipients {
    Time,          // branches that meet in time, without the children and the parent of the donor
    Incomparable,  // neither an ancestor nor a descendant of the donor
};

class DtlModel {
public:
    DtlModel(const ModelTree& species, const ModelCosts& costs, ModelRecipients recipients = ModelRecipients::Time);

    // Index of the species node with this name; -1 when there is none.
    int speciesByName(const std::string& name) const;

    // Whether a transfer out of the branch above s may land on x.
    bool admitsRecipient(int s, int x) const;
    // Edges from s to x as the transfer cost counts them: from the parent of
    // s upwards to the first ancestor of x.
    int transferDistance(int s, int x) const;
    int transferExtra(int distance) const;

    static constexpr int Impossible = 1 << 28;
    // Cheapest event at gene node mapped to s whose children are mapped to
    // x1 and x2, with the losses on both child paths; Impossible when no
    // event allows that placement.
    int cheapestEvent(int s, int x1, int x2) const;

    // Kind 0 speciation, 1 duplication, 2 transfer (recipient is where the
    // transferred child is mapped). Impossible when the event is not allowed.
    int eventCost(int kind, int s, int x1, int x2, int recipient) const;
    // Losses the event above counts on its child paths.
    int eventLosses(int kind, int s, int x1, int x2, int recipient) const;

    // Cheapest total over every mapping of the inner gene nodes.
    int bruteForceCost(const ModelTree& gene) const;

    const ModelTree& species;
    const ModelCosts costs;
    const ModelRecipients recipients;

private:
    bool below(int s, int x) const { return species.isAncestorOrSelf(s, x); }
    int edges(int s, int x) const { return species.depth(x) - species.depth(s); }
    std::vector<double> rootDistance;
};
