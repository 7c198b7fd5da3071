// What a gene tree's optimal reconciliations are, beyond the one reported:
// how many there are, how many of them hold each event, some drawn at random
// and a median. Plain values computed from the tree alone, so that they can
// be written out and read back as text: counts are exact decimal numbers.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "reconcile/ReconciledNode.h"

struct EventSupport {
    GeneNode* gene;
    EventKind kind;
    int species;        // idx of the species node the gene node is mapped to
    int recipient;      // transfers: idx of the recipient; -1 otherwise
    std::string count;  // optimal reconciliations with this event
    double support;     // count divided by the tree's count
};

struct ReconciliationSpace {
    std::string count;  // optimal reconciliations of the tree
    // Inner gene nodes in post-order; a node's events by kind, species and recipient.
    std::vector<EventSupport> supports;
    // Each in the post-order of its own tree: that of TreeReconciliation::nodes
    // but over a tree's resolutions, where each has its own.
    std::vector<std::vector<ReconciledNode>> samples;
    std::vector<ReconciledNode> median;  // empty unless asked for
    // Over every resolution of a tree's polytomies, the clades that are no
    // node of the reported tree: each a node of its own, without links and
    // with idx -1, named after the reported tree's nodes it unites, its outer
    // leaves those of the clade in the reported tree. Events and samples
    // point to them.
    std::shared_ptr<std::deque<GeneNode>> cladeNodes;

    // About what the value holds in memory.
    size_t bytes() const
    {
        size_t total = count.size() + supports.size() * (sizeof(EventSupport) + count.size());
        for (const std::vector<ReconciledNode>& sample : samples) total += sample.size() * sizeof(ReconciledNode);
        return total + median.size() * sizeof(ReconciledNode);
    }
};
