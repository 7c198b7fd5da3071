/*
 * Writes the counts familyHistory gives for a tree as one row per species that has something to
 * report. Each row repeats the tree columns and the species name, so it can be read without its
 * neighbours.
 */
#include "output/FamilySpeciesWriter.h"

#include "output/output_text.h"
#include "output/output_writers.h"
#include "output/species_history.h"
#include "output/tree_columns.h"

void FamilySpeciesWriter::start(TextOutput& out)
{
    out.text += treeColumnsHeader(context.familiesRun);
    out.text += "species\tcopies_in\toriginations\tduplications\ttransfers_out\ttransfers_in\tlosses\tspeciations"
                "\tcopies_out\n";
}

void FamilySpeciesWriter::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
{
    const std::vector<BranchHistory> history = familyHistory(tree, layout, context.species);
    for (int s = 0; s < context.species.size(); ++s) {
        const BranchHistory& at = history[s];
        // Skipped before anything is appended, so no partial row is left behind.
        if (at.empty()) continue;
        std::string& out = sink.text;
        appendTreeColumns(out, tree, context.familiesRun);
        out += context.species.tableNames[s];
        // The order must be that of the header in start. The braced list also needs all its fields
        // to have one type, or the loop won't compile.
        for (const long long value : {at.copiesIn, at.originations, at.duplications, at.transfersOut,
                                      at.transfersIn, at.losses, at.speciations, at.copiesOut}) {
            out += '\t';
            appendNumber(out, value);
        }
        out += '\n';
        sink.endOfRow();
    }
}

OutputWriterPtr makeFamilySpeciesOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<FamilySpeciesWriter>(context);
}
