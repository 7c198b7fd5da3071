#include "output/ContextWriter.h"
#include "output/output_text.h"
#include "output/output_writers.h"
#include "output/species_history.h"
#include "output/tree_columns.h"

namespace {

// The gene copies of each family at the lower end of every species branch,
// as one matrix: a row per family, a column per species node.
class CopiesOutput : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};

}  // namespace

void CopiesOutput::start(TextOutput& out)
{
    std::string& text = out.text;
    text += treeColumnsHeader(context.familiesRun);
    for (int s = 0; s < context.species.size(); ++s) {
        if (s > 0) text += '\t';
        text += context.species.tableNames[s];
    }
    text += '\n';
}

void CopiesOutput::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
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
    return std::make_unique<CopiesOutput>(context);
}
