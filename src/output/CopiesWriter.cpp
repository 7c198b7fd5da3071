/*
 * Writes a matrix whose header and rows both walk the species by index, which keeps each number
 * under its species. The counts come from familyHistory, one per species, zeros included, so rows
 * have equal width.
 */
#include "output/CopiesWriter.h"

#include "output/output_text.h"
#include "output/output_writers.h"
#include "output/species_history.h"
#include "output/tree_columns.h"

void CopiesWriter::start(TextOutput& out)
{
    std::string& text = out.text;
    text += treeColumnsHeader(context.familiesRun);
    for (int s = 0; s < context.species.size(); ++s) {
        // No tab precedes the first species, so the tree columns must bring their own closing tab.
        if (s > 0) text += '\t';
        text += context.species.tableNames[s];
    }
    text += '\n';
}

void CopiesWriter::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
{
    const std::vector<BranchHistory> history = familyHistory(tree, layout, context.species);
    std::string& out = sink.text;
    appendTreeColumns(out, tree, context.familiesRun);
    for (int s = 0; s < context.species.size(); ++s) {
        if (s > 0) out += '\t';
        appendNumber(out, history[s].copiesOut);
    }
    out += '\n';
    sink.endOfRow();
}

OutputWriterPtr makeCopiesOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<CopiesWriter>(context);
}
