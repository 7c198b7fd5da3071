/*
 * Writes the groups of familyOrthogroups as a tab-separated table, one row per group with its
 * genes joined by commas. The header and the rows both pass context.familiesRun to the shared tree
 * columns, which keeps the two in step.
 */
#include "output/ContextWriter.h"
#include "output/orthogroups.h"
#include "output/output_text.h"
#include "output/output_writers.h"
#include "output/tree_columns.h"

namespace {

// The hierarchical orthogroups of each family, one row per group.
class OrthogroupsOutput : public ContextWriter {
public:
    using ContextWriter::ContextWriter;

    void start(TextOutput& out) override;
    void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) override;
};

}  // namespace

void OrthogroupsOutput::start(TextOutput& out)
{
    out.text += treeColumnsHeader(context.familiesRun);
    out.text += "species\tgroup\tgenes\tsize\n";
}

void OrthogroupsOutput::add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& sink)
{
    // No species position is -1, so the first group of a tree gets number 1.
    int previousSpecies = -1, number = 0;
    for (const Orthogroup& group : familyOrthogroups(tree, layout, context.species)) {
        // Numbers restart at each species and rely on the groups coming sorted by species: species
        // 4, 4, 7 get the numbers 1, 2, 1.
        number = group.species == previousSpecies ? number + 1 : 1;
        previousSpecies = group.species;
        std::string& out = sink.text;
        appendTreeColumns(out, tree, context.familiesRun);
        out += context.species.tableNames[group.species];
        out += '\t';
        appendNumber(out, number);
        out += '\t';
        for (size_t k = 0; k < group.genes.size(); ++k) {
            if (k > 0) out += ',';
            appendTableText(out, leafName(tree.nodes[group.genes[k]].gene));
        }
        out += '\t';
        appendNumber(out, static_cast<long long>(group.genes.size()));
        out += '\n';
        sink.endOfRow();
    }
}

OutputWriterPtr makeOrthogroupsOutput(const OutputContext& context, OutputTallies&)
{
    return std::make_unique<OrthogroupsOutput>(context);
}
