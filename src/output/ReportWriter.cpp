/*
 * Produces the text report in two stages: prepare formats the part that depends on one tree into
 * the result's own text, and write prints the header and the species tree around it and adds to
 * the totals. prepare reads only what the constructor set, so it does not depend on which trees
 * were written before; write must follow prepare for the same result. In summary mode both skip
 * the text, and finish prints the totals instead.
 */
#include "output/ReportWriter.h"

#include <sstream>

#include "tree/SpeciesNode.h"

ReportWriter::ReportWriter(const RunSettings& settings, std::ostream& out, const SpeciesTree& species)
    : settings(settings), out(out)
{
    std::ostringstream newick;
    species.writeNamedNewick(newick, species.root);
    speciesNewick = newick.str();
    // Pointers to the names, not copies, so the species tree must outlive the writer. The position
    // in nodes is what node.species and node.recipient index.
    for (const SpeciesNode* node : species.nodes) speciesNames.push_back(&nodeName(node));
}

void ReportWriter::prepare(TreeResult& result) const
{
    if (settings.summary) return;
    // Indexed by the event, so the order must match the event values; leaves are handled before
    // the lookup.
    static const char* const kinds[] = {"Speciation", "Duplication", "Transfer"};
    const TreeReconciliation& tree = result.reconciliation;
    std::ostringstream geneNewick;
    tree.tree->writeReportNewick(geneNewick, tree.tree->root);
    std::string& report = result.preparedText;
    report.append(tree.optimallyRooted ? "Optimally rooted Gene Tree: \n" : "Gene Tree: \n");
    report.append(geneNewick.str()).append(";\n");
    report.append("\nReconciliation:");
    for (const ReconciledNode& node : tree.nodes) {
        GeneNode* gene = node.gene;
        if (node.event == LeafEvent) {
            report.append("\n").append(nodeName(gene)).append(": Leaf Node");
            continue;
        }
        // Inner nodes are labelled from 1, so the gene node with idx 6 appears as m7. The pair
        // after LCA names the leftmost and rightmost leaf kept for it.
        report.append("\nm").append(std::to_string(gene->idx + 1)).append(" = LCA[");
        report.append(nodeName(gene->leftLeaf)).append(", ").append(nodeName(gene->rightLeaf)).append("]: ");
        report.append(kinds[node.event]).append(", Mapping --> ").append(*speciesNames[node.species]);
        if (node.event == TransferEvent)
            report.append(", Recipient --> ").append(*speciesNames[node.recipient]);
    }
    report.append("\n\nThe minimum reconciliation cost is: ").append(std::to_string(tree.cost));
    report.append(" (Duplications: ").append(std::to_string(tree.duplications));
    report.append(", Transfers: ").append(std::to_string(tree.transfers));
    report.append(", Losses: ")
        .append(std::to_string(tree.reportedLosses))
        .append(")\n");
}

void ReportWriter::write(const TreeResult& result)
{
    const TreeReconciliation& tree = result.reconciliation;
    if (!settings.summary) {
        out << "\n\n ------------ Reconciliation for Gene Tree " << tree.number;
        if (!tree.tree->family.empty()) out << ", family " << tree.tree->family;
        out << (tree.optimallyRooted ? " (Unrooted) -------------\n" : " (rooted) -------------\n")
            << "Species Tree: \n"
            << speciesNewick << ";\n\n"
            << result.preparedText;
        out.flush();
    }
    totalDuplications += tree.duplications;
    totalTransfers += tree.transfers;
    // Sums losses, not the reportedLosses printed per tree; totals() derives the reported figure
    // once from the four sums.
    totalLosses += tree.losses;
    totalCost += tree.cost;
}

void ReportWriter::finish()
{
    // Outside summary mode each tree has already been written in full, so there is no closing
    // line.
    if (!settings.summary) return;
    const auto [cost, duplications, transfers, losses] = totals();
    out << "\n\nTotal reconciliation cost: " << cost << " (Duplications: " << duplications
        << ", Transfers: " << transfers << ", Losses: " << losses << ")\n";
    out.flush();
}

std::array<long long, 4> ReportWriter::totals() const
{
    return {totalCost, totalDuplications, totalTransfers,
            settings.costs.reportedLosses(totalCost, totalDuplications, totalTransfers, totalLosses)};
}
