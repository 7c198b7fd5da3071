/*
 * Turns a gene tree or a sample into a flat list of clades and their splits, and links chosen
 * splits back into the tree. Clades of a tree are added in post-order and unions by growing subset
 * number, so both parts of a split have lower numbers than their clade, which the cost pass relies
 * on. A polytomy contributes a clade for each union of two or more of its children, and its unused
 * nodes are given to the chosen unions when the tree is linked.
 */
#include "reconcile/CladeSet.h"

#include <bit>
#include <unordered_map>

#include "base/traversal.h"

// Bit i of a subset stands for child i. The entries of the single children, and of all smaller
// subsets if from is not at the start, must be filled in cladeOfSet beforehand.
void addUnions(CladeSet& set, int p, std::vector<int>& cladeOfSet, unsigned from, unsigned to)
{
    // A subset's own subsets are smaller numbers: their clades come first.
    for (unsigned members = from; members < to; ++members) {
        // Single children have their clades already, and the empty set has no lowest bit to split
        // on.
        if (std::popcount(members) < 2) continue;
        CladeSet::Clade clade;
        clade.polytomy = p;
        clade.firstSplit = static_cast<int>(set.splits.size());
        // The lowest set bit. Keeping that child in the first part lists each split once, not also
        // with its parts exchanged.
        const unsigned first = members & (~members + 1);
        const unsigned rest = members ^ first;
        // Every part with the first child other than the whole: sub runs over
        // the subsets of rest, the first child added.
        for (unsigned sub = 0;; sub = (sub - rest) & rest) {
            // For members 7, first is 1 and rest is 6, so sub runs through 0, 2, 4, 6 and gives
            // the splits 1|6, 3|4 and 5|2; the last part is 7 itself and is skipped.
            const unsigned part = sub | first;
            if (part != members) set.splits.push_back({cladeOfSet[part], cladeOfSet[members ^ part]});
            if (sub == rest) break;
        }
        clade.splitCount = static_cast<int>(set.splits.size()) - clade.firstSplit;
        cladeOfSet[members] = static_cast<int>(set.clades.size());
        set.clades.push_back(clade);
    }
}

namespace {

// Adds the unions of polytomy p, whose children are the clades parts, and
// returns the clade of all of them.
int addUnions(CladeSet& set, int p, const std::vector<int>& parts)
{
    const unsigned k = static_cast<unsigned>(parts.size());
    // The table doubles with each child: three children take 8 entries, of which 1, 2 and 4 are
    // set here and 3, 5, 6 and 7 by the unions.
    std::vector<int> cladeOfSet(size_t(1) << k, -1);
    for (unsigned i = 0; i < k; ++i) cladeOfSet[size_t(1) << i] = parts[i];
    addUnions(set, p, cladeOfSet, 1, 1u << k);
    return cladeOfSet.back();
}

}  // namespace

CladeSet cladesOf(GeneTree& tree)
{
    CladeSet set;
    std::unordered_map<const GeneNode*, int> cladeOfNode;
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        // Such a node has no clade of its own; its children are gathered at the input node above
        // it.
        if (node->resolving) return;
        if (node->isLeaf()) {
            cladeOfNode[node] = static_cast<int>(set.clades.size());
            set.clades.push_back({node, 0, 0, -1});
            return;
        }
        Polytomy polytomy = polytomyAt(node);
        std::vector<int> parts;
        for (GeneNode* child : polytomy.children) parts.push_back(cladeOfNode.at(child));
        if (polytomy.made.empty()) {
            // The split as the input has it, child 0 first.
            if (node->child(0) != polytomy.children[0]) std::swap(parts[0], parts[1]);
            set.splits.push_back({parts[0], parts[1]});
            cladeOfNode[node] = static_cast<int>(set.clades.size());
            set.clades.push_back({node, static_cast<int>(set.splits.size()) - 1, 1, -1});
            return;
        }
        const int p = static_cast<int>(set.polytomies.size());
        set.polytomies.push_back(std::move(polytomy));
        const int whole = addUnions(set, p, parts);
        // Only the union of all children gets the input node. linkResolution starts from it, and
        // the other unions keep a null node until one is assigned.
        set.clades[static_cast<size_t>(whole)].node = node;
        cladeOfNode[node] = whole;
    });
    return set;
}

void linkResolution(const CladeSet& set, const std::vector<int>& chosen)
{
    for (size_t p = 0; p < set.polytomies.size(); ++p) {
        const Polytomy& polytomy = set.polytomies[p];
        size_t nextMade = 0;
        auto nodeOf = [&](int c) {
            const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
            // Children from outside the polytomy and its whole have their own nodes. Any other
            // union takes the next unused one; a binary tree over k children needs k - 2 of them,
            // so four children use two.
            if (clade.polytomy != static_cast<int>(p) || clade.node) return clade.node;
            return polytomy.made[nextMade++];
        };
        // Clades of the polytomy still to link, with their nodes.
        std::vector<std::pair<int, GeneNode*>> open;
        for (size_t c = 0; c < set.clades.size(); ++c)
            if (set.clades[c].node == polytomy.node) open.push_back({static_cast<int>(c), polytomy.node});
        while (!open.empty()) {
            const auto [c, node] = open.back();
            open.pop_back();
            const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
            const std::array<int, 2>& split = set.splits[static_cast<size_t>(clade.firstSplit + chosen[static_cast<size_t>(c)])];
            for (int side = 0; side < 2; ++side) {
                GeneNode* child = nodeOf(split[side]);
                node->setChild(side, child);
                child->setParent(node);
                // Only unions of this polytomy are followed further; a child that is itself the
                // whole of another polytomy is linked in that one's turn.
                if (set.clades[static_cast<size_t>(split[side])].polytomy == static_cast<int>(p))
                    open.push_back({split[side], child});
            }
        }
    }
}

CladeSet cladesOf(const GeneSample& sample)
{
    CladeSet set;
    set.clades.reserve(sample.clades.size());
    // Clades keep their positions, so the part numbers in the sample's splits stay valid when
    // copied unchanged.
    for (const GeneSample::Clade& clade : sample.clades) set.clades.push_back({clade.node, clade.firstSplit, clade.splitCount, -1});
    set.splits = sample.splits;
    return set;
}
