/*
 * Writes the family table's header and its two kinds of row. Reconciled and skipped trees share
 * appendStart for the columns up to input_rooted, and then fill or leave empty the rest. The same
 * FamilyTableColumns must be passed for the header and every row, or the cells no longer stand
 * under their names.
 */
#include "output/family_table.h"

#include "output/output_text.h"
#include "tree/GeneSample.h"

std::string familyTableHeader(const FamilyTableColumns& columns)
{
    std::string header = "tree\tfamily\tstatus\treason\tgene_leaves\tinput_rooted\tcost\tduplications\ttransfers\t"
                         "losses\tspeciations\toptimal_roots";
    // Both row functions test these flags in the same order; a new column has to be added in all
    // three places.
    if (columns.count) header += "\toptimal_reconciliations";
    if (columns.collapsed) header += "\tcollapsed_branches";
    if (columns.samples) header += "\tsample_trees\tdistinct_clades";
    return header += '\n';
}

namespace {

// The columns up to and with input_rooted.
void appendStart(std::string& out, const GeneTree& tree, int number, const char* status, const std::string& reason)
{
    appendNumber(out, number);
    out += '\t';
    appendTableText(out, familyLabel(tree, number));
    out += '\t';
    out += status;
    out += '\t';
    appendTableText(out, reason);
    out += '\t';
    appendNumber(out, static_cast<long long>(tree.leaves.size()));
    out += '\t';
    out += tree.rooted ? "yes" : "no";
}

// The columns of the family's sample, each after a tab; empty for a tree without one.
void appendSampleColumns(std::string& out, const GeneTree& tree)
{
    // The tabs are written even without a sample, so the row keeps its number of columns.
    out += '\t';
    if (tree.sample) appendNumber(out, static_cast<long long>(tree.sample->trees));
    out += '\t';
    if (tree.sample) appendNumber(out, static_cast<long long>(tree.sample->clades.size()));
}

}  // namespace

std::string familyLabel(const GeneTree& tree, int number)
{
    // An empty family name falls back to the tree's number: tree 7 without a name is labelled "7".
    return tree.family.empty() ? std::to_string(number) : tree.family;
}

void appendFamilyRow(TextOutput& sink, const TreeReconciliation& tree, const FamilyTableColumns& columns)
{
    std::string& out = sink.text;
    appendStart(out, *tree.tree, tree.number, "ok", "");
    // Counted from the nodes here, so only speciations at gene nodes are included, not those a
    // lineage passes on a loss chain.
    int speciations = 0;
    for (const ReconciledNode& node : tree.nodes)
        if (node.event == SpeciationEvent) ++speciations;
    for (long long value : {tree.cost, static_cast<long long>(tree.duplications),
                            static_cast<long long>(tree.transfers), tree.reportedLosses,
                            static_cast<long long>(speciations)}) {
        out += '\t';
        appendNumber(out, value);
    }
    out += '\t';
    // Left empty, not 0, when the tree is not optimally rooted.
    if (tree.optimallyRooted) appendNumber(out, tree.optimalRoots);
    if (columns.count) {
        out += '\t';
        if (tree.space) out += tree.space->count;
    }
    if (columns.collapsed) {
        out += '\t';
        if (tree.tree->collapsedBranches) appendNumber(out, *tree.tree->collapsedBranches);
    }
    if (columns.samples) appendSampleColumns(out, *tree.tree);
    out += '\n';
    sink.endOfRow();
}

void appendSkippedFamilyRow(TextOutput& sink, const GeneTree& tree, int number, const std::string& reason,
                            const FamilyTableColumns& columns)
{
    std::string& out = sink.text;
    appendStart(out, tree, number, "skipped", reason);
    // appendStart ends without a tab, so six tabs open six empty cells: cost, duplications,
    // transfers, losses, speciations and optimal_roots.
    out += "\t\t\t\t\t\t";
    if (columns.count) out += '\t';
    if (columns.collapsed) out += '\t';
    // A skipped tree can still have a sample, and its sizes are then shown.
    if (columns.samples) appendSampleColumns(out, tree);
    out += '\n';
    sink.endOfRow();
}
