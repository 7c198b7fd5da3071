/*
 * Lists the inner branches of a gene tree with their support values, marks the nodes of the weak
 * ones as resolving, and later clears the support and length of those still marked. The resolving
 * flag on the nodes is the shared state: innerBranches skips nodes that carry it, so listing the
 * tree again after contractWeakBranches leaves the contracted branches out. settleContracted
 * therefore works on the list that contractWeakBranches returned.
 */
#include "tree/weak_branches.h"

#include <algorithm>
#include <charconv>

#include "base/Failure.h"

double supportNumber(const std::string& support)
{
    double value = 0;
    // Reading stops at the first character that cannot continue the number, so "95/100" gives 95;
    // text with no number at its start leaves value at 0.
    std::from_chars(support.data(), support.data() + support.size(), value);
    return value;
}

namespace {

std::optional<double> supportOf(const GeneNode* node)
{
    if (node->support.empty()) return std::nullopt;
    return supportNumber(node->support);
}

bool isInputInnerNode(const GeneNode* node) { return !node->isLeaf() && !node->resolving; }

}  // namespace

std::vector<InnerBranch> innerBranches(const GeneTree& tree)
{
    std::vector<InnerBranch> branches;
    for (GeneNode* node : tree.nodes) {
        if (!isInputInnerNode(node) || node == tree.root) continue;
        GeneNode* above = node->parent();
        GeneNode* sibling = above->child(0) == node ? above->child(1) : above->child(0);
        // Unrooted, the root lies on one edge between its two children.
        if (tree.rooted || above != tree.root || !sibling || sibling->resolving) {
            branches.push_back({{node}, supportOf(node)});
            continue;
        }
        // With both children inner nodes, the root's edge would be met twice, once from each end;
        // child 0 alone records it, for both.
        if (sibling->isLeaf() || node != above->child(0)) continue;  // a leaf's edge, or listed at child 0
        const std::optional<double> own = supportOf(node), other = supportOf(sibling);
        // With supports 90 and 70 on the two halves the edge counts as 70; with one half
        // unlabelled, the other's value stands.
        std::optional<double> least = own ? own : other;
        if (own && other) least = std::min(*own, *other);
        branches.push_back({{node, sibling}, least});
    }
    return branches;
}

std::optional<std::vector<InnerBranch>> contractWeakBranches(GeneTree& tree, double threshold,
                                                             const std::string& prefix)
{
    std::vector<InnerBranch> branches = innerBranches(tree);
    if (branches.empty()) return branches;
    // A written support of 0 counts as a value here, since the test is whether the optional holds
    // one.
    if (std::none_of(branches.begin(), branches.end(), [](const InnerBranch& branch) { return branch.support; })) {
        warn(prefix + "no inner branch has a support value; --collapse-below leaves the tree as it is");
        return std::nullopt;
    }
    std::vector<InnerBranch> weak;
    for (InnerBranch& branch : branches) {
        if (!branch.support || *branch.support >= threshold) continue;
        // Both ends of the root's edge are marked together, which lets settleContracted look at
        // the first node alone.
        for (GeneNode* node : branch.nodes) node->resolving = true;
        weak.push_back(std::move(branch));
    }
    return weak;
}

int settleContracted(const std::vector<InnerBranch>& branches)
{
    int contracted = 0;
    for (const InnerBranch& branch : branches) {
        if (!branch.nodes.front()->resolving) continue;
        ++contracted;
        for (GeneNode* node : branch.nodes) {
            node->support.clear();
            node->branchLength = 0;
        }
    }
    return contracted;
}
