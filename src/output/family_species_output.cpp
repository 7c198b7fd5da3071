/*
 * Writes one long-format table in which a family takes as many rows as it has branches with a
 * history. For each tree, add gets the histories of all species branches from familyHistory and
 * prints those that are not empty, in the order of species positions.
 */
#include "output/ContextWriter.h"
#include "output/output_text.h"
#include "output/output_writers.h"
#include "output/species_history.h"
#include "output/tree_columns.h"

namespace {

// The history of each family on each species branch, one row per family and
// branch; a branch where nothing of the family happens has no row.
class FamilySpeciesOutput : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};

}  // namespace

void FamilySpeciesOutput::start(TextOutput& out)
{
    // The tree columns come from the same familiesRun flag here and in add, so header and rows
    // match.
    out.text += treeColumnsHeader(context.familiesRun);
    out.text += "species\tcopies_in\toriginations\tduplications\ttransfers_out\ttransfers_in\tlosses\tspeciations"
                "\tcopies_out\n";
}

void FamilySpeciesOutput::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
{
    const std::vector<BranchHistory> history = familyHistory(tree, layout, context.species);
    for (int s = 0; s < context.species.size(); ++s) {
        const BranchHistory& at = history[s];
        // Left out before anything is appended, so a skipped branch leaves no half-written row
        // behind.
        if (at.empty()) continue;
        std::string& out = sink.text;
        appendTreeColumns(out, tree, context.familiesRun);
        out += context.species.tableNames[s];
        // The order must be that of the names in start, as nothing else ties a number to its
        // column.
        for (const long long value : {at.copiesIn, at.originations, at.duplications, at.transfersOut,
                                      at.transfersIn, at.losses, at.speciations, at.copiesOut}) {
            out += '\t';
            appendNumber(out, value);
        }
        out += '\n';
        // Called per row rather than per tree, so a family with many branches can still go out in
        // blocks.
        sink.endOfRow();
    }
}

OutputWriterPtr makeFamilySpeciesOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<FamilySpeciesOutput>(context);
}
