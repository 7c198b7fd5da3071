#include "output/family_table.h"

#include "output/output_text.h"
#include "tree/GeneSample.h"

const char kFamilyTableHeader[] = "tree\tfamily\tstatus\treason\tgene_leaves\tinput_rooted\tcost\tduplications\t"
                                  "transfers\tlosses\tspeciations\toptimal_roots\n";

std::string familyTableHeaderWithCount()
{
    std::string header = kFamilyTableHeader;
    return header.insert(header.size() - 1, "\toptimal_reconciliations");
}

std::string withSampleColumns(std::string header)
{
    return header.insert(header.size() - 1, "\tsample_trees\tdistinct_clades");
}

void appendSampleColumns(std::string& out, const GeneTree& tree)
{
    out += '\t';
    if (tree.sample) appendNumber(out, static_cast<long long>(tree.sample->trees));
    out += '\t';
    if (tree.sample) appendNumber(out, static_cast<long long>(tree.sample->clades.size()));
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

}  // namespace

std::string familyLabel(const GeneTree& tree, int number)
{
    return tree.family.empty() ? std::to_string(number) : tree.family;
}

void appendFamilyRow(TextOutput& sink, const TreeReconciliation& tree, bool countColumn, bool sampleColumns)
{
    std::string& out = sink.text;
    appendStart(out, *tree.tree, tree.number, "ok", "");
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
    if (tree.optimallyRooted) appendNumber(out, tree.optimalRoots);
    if (countColumn) {
        out += '\t';
        if (tree.space) out += tree.space->count;
    }
    if (sampleColumns) appendSampleColumns(out, *tree.tree);
    out += '\n';
    sink.endOfRow();
}

void appendSkippedFamilyRow(TextOutput& sink, const GeneTree& tree, int number, const std::string& reason,
                            bool countColumn, bool sampleColumns)
{
    std::string& out = sink.text;
    appendStart(out, tree, number, "skipped", reason);
    out += countColumn ? "\t\t\t\t\t\t\t" : "\t\t\t\t\t\t";
    if (sampleColumns) appendSampleColumns(out, tree);
    out += '\n';
    sink.endOfRow();
}
