/*
 * Adds up, per species position, the events of each reconciliation passed to add, and prints the
 * sums as a table in append. An inner gene node counts its own event and then the losses on the
 * way to its two children, which have no gene nodes of their own. Nothing resets the sums, so
 * append shows whatever has been added until then.
 */
#include "output/SpeciesCounts.h"

#include "output/output_text.h"

SpeciesCounts::SpeciesCounts(const OutputSpecies& species) : counts(species.size()), species(species) {}

void SpeciesCounts::add(const TreeReconciliation& tree) { add(tree.nodes); }

void SpeciesCounts::add(const std::vector<ReconciledNode>& nodes)
{
    for (const ReconciledNode& node : nodes) {
        Counts& at = counts[node.species];
        // A leaf's continue goes on to the next node, as it has no children to walk to; the other
        // events break and reach the loss loop below.
        switch (node.event) {
        case LeafEvent: ++at.leaves; continue;
        case SpeciationEvent: ++at.speciations; break;
        case DuplicationEvent: ++at.duplications; break;
        case TransferEvent:
            ++at.transfersOut;
            ++counts[node.recipient].transfersIn;
            break;
        }
        for (int side = 0; side < 2; ++side) {
            lossChain(species, childEntry(species, node, side), childMapping(node, side), steps);
            for (const LossStep& step : steps) ++counts[step.lost].losses;
        }
    }
}

void SpeciesCounts::append(std::string& out) const
{
    out += "species\tparent\tspeciations\tduplications\ttransfers_out\ttransfers_in\tlosses\tleaves\n";
    for (int s = 0; s < species.size(); ++s) {
        out += species.tableNames[s];
        out += '\t';
        if (species.parent[s] >= 0) out += species.tableNames[species.parent[s]];
        for (const long long value : {counts[s].speciations, counts[s].duplications, counts[s].transfersOut,
                                      counts[s].transfersIn, counts[s].losses, counts[s].leaves}) {
            out += '\t';
            appendNumber(out, value);
        }
        out += '\n';
    }
}
