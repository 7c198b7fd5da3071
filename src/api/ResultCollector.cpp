/*
 * Converts each tree result of a run into the library's public result type. The species names are
 * stored once, by index, and then looked up for each gene node, so speciesPrepared has to come
 * before the first consume.
 */
#include "api/ResultCollector.h"

#include <sstream>

#include "tree/SpeciesNode.h"

namespace {

dtlrec::Event eventOf(EventKind kind)
{
    switch (kind) {
    case SpeciationEvent: return dtlrec::Event::Speciation;
    case DuplicationEvent: return dtlrec::Event::Duplication;
    case TransferEvent: return dtlrec::Event::Transfer;
    case LeafEvent: break;
    }
    // Leaves break out of the switch to here, so a kind outside the four cases would also come
    // back as Leaf.
    return dtlrec::Event::Leaf;
}

}  // namespace

void ResultCollector::speciesPrepared(const SpeciesTree& species)
{
    for (const SpeciesNode* node : species.nodes) speciesNames.push_back(nodeName(node));
}

void ResultCollector::consume(TreeResult& result)
{
    const TreeReconciliation& tree = result.reconciliation;
    dtlrec::GeneTreeResult& out = results.emplace_back();
    out.cost = tree.cost;
    out.duplications = tree.duplications;
    out.transfers = tree.transfers;
    out.losses = tree.reportedLosses;
    out.optimallyRooted = tree.optimallyRooted;
    std::ostringstream newick;
    tree.tree->writeReportNewick(newick, tree.tree->root);
    out.geneTree = newick.str();
    for (const ReconciledNode& node : tree.nodes) {
        dtlrec::NodeEvent& event = out.events.emplace_back();
        event.event = eventOf(node.event);
        // Inner nodes are numbered from 1: idx 0 becomes "m1".
        if (node.event == LeafEvent)
            event.gene = nodeName(node.gene);
        else
            event.gene.append("m").append(std::to_string(node.gene->idx + 1));
        event.species = speciesNames[node.species];
        // The recipient is used as an index for transfers alone; for other events the string stays
        // empty.
        if (node.event == TransferEvent) event.recipient = speciesNames[node.recipient];
    }
}
